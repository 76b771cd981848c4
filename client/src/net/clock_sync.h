#pragma once
// The estimate of the zone server's clock from ping round trips: the median of the last 16 offsets, and the mean
// and standard deviation of the last 16 round-trip times. Plain state on the main thread; the clock node is a shell
// over it.

#include <array>
#include <cstdint>

namespace ov {

struct ClockSync {
    static constexpr std::size_t kSamples = 16;
    static constexpr float kPingInterval = 2.0F;

    // Counts the frame's time off the ping timer; true when a ping is due, and then the timer starts again from the
    // full interval (the overshoot is dropped, so pings never come closer than the interval).
    bool tick(double delta);

    // One round trip: `sent` is our ping's time stamp as the server returned it, `server_time` the server's clock in
    // the same reply, `now` our clock on its arrival. All in milliseconds.
    void add_sample(std::uint64_t sent, std::uint64_t server_time, std::uint64_t now);

    float ping_timer = 0.0F;  // 0: the first ping goes out on the first frame
    std::array<std::int64_t, kSamples> offset_samples{};
    std::array<std::uint64_t, kSamples> rtt_samples{};
    std::size_t sample_count = 0;
    std::size_t next_slot = 0;
    std::int64_t offset_ms = 0;  // server time minus our time
    double mean_rtt_ms = 0.0;
    double rtt_std_dev_ms = 0.0;  // of the same held samples as the mean
};

}  // namespace ov
