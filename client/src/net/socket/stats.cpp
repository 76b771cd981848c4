/*
 * Turns running byte, frame and flush counts into rates once a window of at least one second has
 * passed, then clears the counts for the next window. Between windows the published rates keep
 * their last values, and those are what the bound getters are there to report to scripts.
 */
#include "net/socket/link_stats.h"
#include "net/socket/network_socket.h"

namespace ov {

void LinkStats::step(double delta, std::uint32_t flushes) {
    window_flushes += flushes;
    window_elapsed += static_cast<float>(delta);
    if (window_elapsed < 1.0F) return;
    const float e = window_elapsed;
    // Divides by the time really elapsed, not by one second: 125000 bytes over 1.25 s are 1000000
    // bits / 1250 = 800 kbps.
    rx_kbps = static_cast<float>(rx_bytes) * 8.0F / (e * 1000.0F);
    tx_kbps = static_cast<float>(tx_bytes) * 8.0F / (e * 1000.0F);
    rx_pps = static_cast<float>(rx_frames) / e;
    tx_pps = static_cast<float>(tx_frames) / e;
    tx_fps = static_cast<float>(window_flushes) / e;
    // Guards a window without flushes, which would otherwise divide by zero. With 30 frames in 10
    // flushes the average is 3.
    tx_batch_avg = window_flushes == 0 ? 0.0F : static_cast<float>(tx_frames) / static_cast<float>(window_flushes);
    rx_bytes = tx_bytes = 0;
    rx_frames = tx_frames = window_flushes = 0;
    window_elapsed = 0.0F;
}

void OvNetworkSocket::bind_stats(engine::Class<OvNetworkSocket>& c) {
    c.method<&OvNetworkSocket::rx_kbps>("rx_kbps").doc("Inbound kilobits per second (updated every 1s).");
    c.method<&OvNetworkSocket::tx_kbps>("tx_kbps").doc("Outbound kilobits per second (updated every 1s).");
    c.method<&OvNetworkSocket::rx_pps>("rx_pps").doc("Inbound packets per second (updated every 1s).");
    c.method<&OvNetworkSocket::tx_pps>("tx_pps").doc("Outbound packets per second (updated every 1s).");
    c.method<&OvNetworkSocket::tx_fps>("tx_fps").doc(
        "Outbound wire flushes per second — one per drain+flush cycle, i.e. the actual [code]write()[/code] syscall "
        "rate (updated every 1s).");
    c.method<&OvNetworkSocket::tx_batch_avg>("tx_batch_avg")
        .doc(
            "Average number of messages per outbound flush — how many messages get coalesced into a single wire "
            "write by the feed+flush batcher. Values &gt; 1 mean batching is active; ~1.0 means flush-per-message.");
}

}  // namespace ov
