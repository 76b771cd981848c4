// The clock estimate: what each ping reply does to the offset and the round-trip mean, and when pings are due.

#include "net/clock_sync.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace ov {
namespace {

struct Reply {
    std::uint64_t sent, server_time, now;
};

ClockSync after(const std::vector<Reply>& replies) {
    ClockSync sync;
    for (const auto& r : replies) sync.add_sample(r.sent, r.server_time, r.now);
    return sync;
}

// A reply whose offset sample is `offset` (server time minus the midpoint) and whose round trip is `rtt`.
Reply with_offset(std::int64_t offset, std::uint64_t rtt = 100) {
    const std::uint64_t sent = 1'000'000, now = sent + rtt;
    return {sent, sent / 2 + now / 2 + static_cast<std::uint64_t>(offset), now};
}

TEST(ClockSync, StartsAtZeroAndTakesTheFirstSampleWhole) {
    EXPECT_EQ(ClockSync{}.offset_ms, 0);
    EXPECT_EQ(ClockSync{}.mean_rtt_ms, 0.0);
    const auto sync = after({{1000, 5050, 1100}});
    EXPECT_EQ(sync.offset_ms, 4000);
    EXPECT_EQ(sync.mean_rtt_ms, 100.0);
    EXPECT_EQ(sync.sample_count, 1u);
    EXPECT_EQ(sync.next_slot, 1u);
}

TEST(ClockSync, OffsetIsTheMedianOfTheHeldSamples) {
    struct Case {
        const char* name;
        std::vector<Reply> replies;
        std::int64_t offset;
    };
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
    const std::vector<Case> cases = {
        {"both ends odd: the midpoint is halved piecewise", {{1001, 5050, 1101}}, 4000},
        {"an even count truncates toward zero", {with_offset(-3), with_offset(0)}, -1},
        {"a half above zero truncates to zero", {with_offset(0), with_offset(1)}, 0},
        {"a half below zero truncates to zero", {with_offset(-1), with_offset(0)}, 0},
        {"two odd negatives", {with_offset(-5), with_offset(-3)}, -4},
        {"an even count of positives", {with_offset(10), with_offset(20)}, 15},
        {"one outlier does not move it", {with_offset(10), with_offset(1000), with_offset(20)}, 20},
        {"a server clock behind ours", {{5000, 1000, 5100}}, -4050},
        {"two offsets at the top do not overflow", {with_offset(kMax), with_offset(kMax - 2)}, kMax - 1},
        {"two offsets at the bottom do not overflow", {with_offset(kMin), with_offset(kMin + 1)}, kMin + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(after(c.replies).offset_ms, c.offset);
    }
}

TEST(ClockSync, TheSeventeenthSampleReplacesTheFirst) {
    ClockSync sync;
    // Sixteen offsets of 0..15 ms, then 1000: the first (0) goes, and the median moves from 7 to 8.
    for (int i = 0; i < 16; ++i) sync.add_sample(with_offset(i, 10).sent, with_offset(i, 10).server_time, 1'000'010);
    EXPECT_EQ(sync.offset_ms, 7);  // (7 + 8) / 2
    EXPECT_EQ(sync.mean_rtt_ms, 10.0);
    const auto late = with_offset(1000, 330);
    sync.add_sample(late.sent, late.server_time, late.now);
    EXPECT_EQ(sync.sample_count, 16u);
    EXPECT_EQ(sync.next_slot, 1u);
    EXPECT_EQ(sync.offset_samples[0], 1000);
    EXPECT_EQ(sync.rtt_samples[0], 330u);
    EXPECT_EQ(sync.offset_ms, 8);       // (8 + 9) / 2 of 1..15 and 1000
    EXPECT_EQ(sync.mean_rtt_ms, 30.0);  // (15 x 10 + 330) / 16
}

TEST(ClockSync, TheRoundTripSpreadIsTheStandardDeviationOfTheHeldSamples) {
    EXPECT_EQ(ClockSync{}.rtt_std_dev_ms, 0.0);
    EXPECT_EQ(after({with_offset(0, 100)}).rtt_std_dev_ms, 0.0);
    // 90, 100, 110 and 140: mean 110, squared deviations 400 + 100 + 0 + 900 over the four held samples.
    const auto sync = after({with_offset(0, 90), with_offset(0, 100), with_offset(0, 110), with_offset(0, 140)});
    EXPECT_EQ(sync.mean_rtt_ms, 110.0);
    EXPECT_DOUBLE_EQ(sync.rtt_std_dev_ms, std::sqrt(350.0));

    // Once the ring is full, only the last sixteen count: fifteen of 10 ms and one of 330 ms.
    ClockSync full;
    for (int i = 0; i < 17; ++i) {
        const auto r = with_offset(0, i == 16 ? 330 : 10);
        full.add_sample(r.sent, r.server_time, r.now);
    }
    EXPECT_EQ(full.mean_rtt_ms, 30.0);
    EXPECT_DOUBLE_EQ(full.rtt_std_dev_ms, std::sqrt((15 * 400.0 + 300.0 * 300.0) / 16));
}

TEST(ClockSync, AStampFromOurFutureCountsAsNoDelayButStillMovesTheOffset) {
    const auto sync = after({{2000, 9000, 1000}});
    EXPECT_EQ(sync.rtt_samples[0], 0u);
    EXPECT_EQ(sync.mean_rtt_ms, 0.0);
    EXPECT_EQ(sync.offset_ms, 9000 - 1500);
}

TEST(ClockSync, PingsOnTheFirstFrameThenEveryTwoSecondsOrALittleMore) {
    struct Case {
        double frame;
        std::vector<int> ping_frames;  // of the first ten
    };
    const Case cases[] = {
        {0.5, {0, 4, 8}},
        {0.7, {0, 3, 6, 9}},  // 2.1 s apart: the overshoot is dropped
        {2.5, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        ClockSync sync;
        std::vector<int> pinged;
        for (int i = 0; i < 10; ++i)
            if (sync.tick(c.frame)) pinged.push_back(i);
        EXPECT_EQ(pinged, c.ping_frames);
    }
}

}  // namespace
}  // namespace ov
