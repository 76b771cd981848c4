#pragma once
// The game link's traffic over windows of at least a second: bytes and messages each way and the writer's flushes.
// The node counts on its main thread; the link tasks only add flushes to the shared counter.
#include <cstdint>

namespace ov {

struct LinkStats {
    std::uint64_t rx_bytes = 0;
    std::uint64_t tx_bytes = 0;
    std::uint32_t rx_frames = 0;
    std::uint32_t tx_frames = 0;
    std::uint32_t window_flushes = 0;
    float window_elapsed = 0.0F;
    // The rates of the last closed window.
    float rx_kbps = 0.0F;
    float tx_kbps = 0.0F;
    float rx_pps = 0.0F;
    float tx_pps = 0.0F;
    float tx_fps = 0.0F;
    float tx_batch_avg = 0.0F;

    void count_inbound(std::size_t bytes) {
        rx_bytes += bytes;
        ++rx_frames;
    }
    void count_outbound(std::size_t bytes) {
        tx_bytes += bytes;
        ++tx_frames;
    }
    // One frame: takes the flushes since the last one and closes the window once a second has passed. The window
    // is divided by its measured length; what passes beyond the second is not carried over.
    void step(double delta, std::uint32_t flushes);
};

}  // namespace ov
