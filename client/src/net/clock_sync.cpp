#include "net/clock_sync.h"

#include <cmath>

namespace ov {

bool ClockSync::tick(double delta) {
    ping_timer -= static_cast<float>(delta);
    if (ping_timer > 0.0F) return false;
    ping_timer = kPingInterval;
    return true;
}

void ClockSync::add_sample(std::uint64_t sent, std::uint64_t server_time, std::uint64_t now) {
    // The midpoint of the round trip, each half rounded down; the difference wraps as the server's clock may be
    // behind ours.
    const std::uint64_t midpoint = sent / 2 + now / 2;
    offset_samples[next_slot] = static_cast<std::int64_t>(server_time - midpoint);
    rtt_samples[next_slot] = now >= sent ? now - sent : 0;  // a time stamp from our future counts as no delay
    next_slot = (next_slot + 1) % kSamples;
    if (sample_count < kSamples) ++sample_count;

    // A median, so that one delayed reply does not move the clock; insertion sort on a copy of at most 16.
    std::array<std::int64_t, kSamples> sorted{};
    for (std::size_t i = 0; i < sample_count; ++i) {
        const std::int64_t v = offset_samples[i];
        std::size_t j = i;
        for (; j > 0 && sorted[j - 1] > v; --j) sorted[j] = sorted[j - 1];
        sorted[j] = v;
    }
    const std::size_t mid = sample_count / 2;
    if (sample_count % 2 == 1) {
        offset_ms = sorted[mid];
    } else {
        // (a + b) / 2 truncated toward zero, worked from the halves so that two offsets near the limits cannot
        // overflow their sum: a + b = 2q + r exactly.
        const std::int64_t a = sorted[mid - 1], b = sorted[mid];
        const std::int64_t q = a / 2 + b / 2, r = a % 2 + b % 2;
        if (r == 2 || r == -2)
            offset_ms = q + r / 2;
        else if (r == 1)
            offset_ms = q < 0 ? q + 1 : q;
        else if (r == -1)
            offset_ms = q > 0 ? q - 1 : q;
        else
            offset_ms = q;
    }

    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < sample_count; ++i) sum += rtt_samples[i];
    const auto count = static_cast<double>(sample_count);
    mean_rtt_ms = static_cast<double>(sum) / count;
    double squares = 0.0;
    for (std::size_t i = 0; i < sample_count; ++i) {
        const double deviation = static_cast<double>(rtt_samples[i]) - mean_rtt_ms;
        squares += deviation * deviation;
    }
    rtt_std_dev_ms = std::sqrt(squares / count);
}

}  // namespace ov
