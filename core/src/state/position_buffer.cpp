// Reading a remote ship's report history. The buffer may come straight off the wire, so every read trusts only the
// samples that are really there: at most 64, at indices below the stored length. The tick also records samples in
// client mode, so times need not be ordered; the reads walk the ring in order rather than search it.
#include <algorithm>
#include <cmath>

#include "common/num.h"
#include "state/world.h"

namespace ov {

namespace {
constexpr std::uint64_t kMask = PositionBuffer::kCapacity - 1;

SampledPosition as_read(const PositionSample& s) noexcept {
    return {.time_ms = s.time_ms, .x = s.x, .y = s.y, .heading = s.heading, .speed = s.speed};
}

// Index of the i-th held sample, oldest first.
std::uint64_t ring_index(const PositionBuffer& b, std::uint64_t i) noexcept {
    const std::uint64_t offset = b.count < PositionBuffer::kCapacity ? 0 : b.head + 1;
    return (i + offset) & kMask;
}
}  // namespace

PositionBuffer PositionBuffer::create() {
    PositionBuffer b;
    b.samples.reserve(kCapacity);
    return b;
}

std::uint64_t PositionBuffer::push(const PositionSample& s) {
    if (samples.size() > kCapacity - 1) {
        head = (head + 1) & kMask;
        samples[head] = s;
        count = kCapacity;
    } else {
        head = samples.size();
        samples.push_back(s);
        count = samples.size();
    }
    return count;
}

std::optional<SampledPosition> PositionBuffer::sample(std::uint64_t t) const noexcept {
    const std::uint64_t held = std::min<std::uint64_t>(count, kCapacity);
    const PositionSample* prev = nullptr;
    const PositionSample* next = nullptr;
    // The first held sample, oldest first, that is later than t, and the one held before it. The times need not be
    // ordered, so this is a walk and not a search; a ring whose stored samples are all held is walked as the one or
    // two runs of memory it is.
    const auto walk = [&](const PositionSample* from, const PositionSample* to) {
        for (const PositionSample* s = from; s != to; ++s) {
            if (s->time_ms > t) {
                next = s;
                if (s != from) prev = s - 1;
                return true;
            }
        }
        if (from != to) prev = to - 1;
        return false;
    };
    const PositionSample* data = samples.data();
    if (count < kCapacity && held <= samples.size()) {
        walk(data, data + held);
    } else if (count >= kCapacity && samples.size() == kCapacity) {
        const std::uint64_t start = ring_index(*this, 0);
        if (!walk(data + start, data + kCapacity)) walk(data, data + start);
    } else {
        for (std::uint64_t i = 0; i < held; ++i) {
            const std::uint64_t at = ring_index(*this, i);
            if (at >= samples.size()) continue;
            const PositionSample& s = samples[at];
            if (s.time_ms > t) {
                next = &s;
                break;
            }
            prev = &s;
        }
    }
    if (next != nullptr && prev == nullptr) return as_read(*next);
    if (next != nullptr) {
        const float f =
            fmin(1.0F, static_cast<float>(t - prev->time_ms) / static_cast<float>(next->time_ms - prev->time_ms));
        const float d = wrap_angle(next->heading - prev->heading);
        return SampledPosition{.time_ms = t,
                               .x = prev->x + f * (next->x - prev->x),
                               .y = prev->y + f * (next->y - prev->y),
                               .heading = prev->heading + f * d,
                               .speed = prev->speed + f * (next->speed - prev->speed)};
    }
    if (prev == nullptr) return std::nullopt;
    // The newest report is at or before t: carry it forward along its heading.
    const float elapsed = static_cast<float>(t - prev->time_ms) / 1000.0F;
    return SampledPosition{.time_ms = t,
                           .x = prev->x + prev->speed * std::cos(prev->heading) * elapsed,
                           .y = prev->y + prev->speed * std::sin(prev->heading) * elapsed,
                           .heading = prev->heading,
                           .speed = prev->speed};
}

std::optional<SampledPosition> PositionBuffer::sample_delayed(std::uint64_t now, std::uint64_t delay) const noexcept {
    if (count == 0) return std::nullopt;
    const std::uint64_t oldest = count < kCapacity ? 0 : (head + 1) & kMask;
    if (oldest >= samples.size()) return std::nullopt;
    const PositionSample& first = samples[oldest];
    const std::uint64_t settle = first.time_ms > UINT64_MAX - delay ? UINT64_MAX : first.time_ms + delay;
    if (now < settle) return as_read(first);
    return sample(now >= delay ? now - delay : 0);
}

}  // namespace ov
