// The building blocks under the tick: the position history, the grid, angle wrapping and the distance sort.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>

#include "common/num.h"
#include "spatial_grid/spatial_grid.h"
#include "state/parallel.h"
#include "state/tick/passes.h"
#include "state/world.h"

namespace ov {
namespace {

PositionSample at(std::uint64_t t, float x, float heading = 0, float speed = 0) {
    return PositionSample{.x = x, .y = 0, .heading = heading, .speed = speed, .time_ms = t};
}

TEST(PositionBuffer, ReadsBeforeBetweenAndAfterItsSamples) {
    PositionBuffer b = PositionBuffer::create();
    b.push(at(1000, 0));
    b.push(at(2000, 100, std::numbers::pi_v<float> / 6, 50));
    EXPECT_EQ(b.sample(500)->time_ms, 1000U);  // before the oldest: the oldest unchanged
    EXPECT_FLOAT_EQ(b.sample(500)->x, 0);
    EXPECT_FLOAT_EQ(b.sample(1500)->x, 50);                          // halfway
    EXPECT_FLOAT_EQ(b.sample(1000)->x, 0);                           // exactly on a sample: it is prev, f = 0
    EXPECT_FLOAT_EQ(b.sample(3000)->x, 100 + 25 * std::sqrt(3.0F));  // past the newest: one second at 50, 30 degrees
    EXPECT_FLOAT_EQ(b.sample(3000)->y, 25);
    EXPECT_FALSE(PositionBuffer::create().sample(0));
}

TEST(PositionBuffer, InterpolatesHeadingTheShortWayAcrossTheSeam) {
    PositionBuffer b = PositionBuffer::create();
    b.push(at(0, 0, 3.0F));
    b.push(at(100, 0, -3.0F));
    EXPECT_NEAR(b.sample(50)->heading, 3.1416F, 1e-3F);
}

TEST(PositionBuffer, KeepsTheLast64AndReadsThemOldestFirst) {
    PositionBuffer b = PositionBuffer::create();
    for (std::uint64_t i = 0; i < 70; ++i) b.push(at(i * 10, static_cast<float>(i)));
    EXPECT_EQ(b.head, 5U);
    EXPECT_EQ(b.count, 64U);
    EXPECT_EQ(b.samples.size(), 64U);
    EXPECT_FLOAT_EQ(b.sample(0)->x, 6);  // the oldest kept sample, at index 6
    // The start-up hold looks at that oldest sample, not at index 0, which holds the 65th report, of 640 ms.
    EXPECT_FLOAT_EQ(b.sample_delayed(700, 200)->x, 50);
}

// A full ring that has wrapped keeps its oldest sample in the middle of its storage: reads before, across the seam
// at the storage's end, and after the newest; and a sample out of time order is still read in ring order.
TEST(PositionBuffer, AWrappedRingIsReadInRingOrderAcrossItsSeam) {
    PositionBuffer b = PositionBuffer::create();
    for (std::uint64_t i = 0; i < 70; ++i) b.push(at(i * 10, static_cast<float>(i)));  // oldest at index 6
    struct Case {
        std::uint64_t t;
        float x;
    };
    for (const Case& c : {Case{0, 6}, Case{60, 6}, Case{635, 63.5F}, Case{645, 64.5F}, Case{700, 69}}) {
        EXPECT_FLOAT_EQ(b.sample(c.t)->x, c.x) << c.t;
    }
    b.samples[2].time_ms = 100;  // the report of x 66, recorded out of order
    EXPECT_FLOAT_EQ(b.sample(635)->x, 63.5F);
    EXPECT_FLOAT_EQ(b.sample(650)->x, 66.0F + 550.0F / 570.0F);  // between it and the next in the ring, x 67
}

TEST(PositionBuffer, DelayedReadHoldsTheFirstSampleUntilTheDelayHasPassed) {
    PositionBuffer b = PositionBuffer::create();
    b.push(at(1000, 10, 0, 100));
    EXPECT_FLOAT_EQ(b.sample_delayed(1100, 200)->x, 10);
    EXPECT_EQ(b.sample_delayed(1100, 200)->time_ms, 1000U);
    EXPECT_FLOAT_EQ(b.sample_delayed(1400, 200)->x, 30);  // 200 ms past the sample at 100 u/s
    PositionBuffer early = PositionBuffer::create();
    early.push(at(0, 5));
    EXPECT_EQ(early.sample_delayed(150, 200)->time_ms, 0U);
}

TEST(PositionBuffer, AWireBufferWithLyingCountsAndHeadIsReadSafely) {
    PositionBuffer b;
    b.samples = {at(0, 1), at(10, 2)};
    b.count = 1'000'000;  // claims far more than exist
    b.head = 999;
    EXPECT_FLOAT_EQ(b.sample(5)->x, 1.5F);
    EXPECT_FALSE(b.sample_delayed(5000, 200));  // its oldest index lies past the stored samples
    b.count = 3;                                // more than stored, below 64: missing indices are skipped
    EXPECT_FLOAT_EQ(b.sample(5)->x, 1.5F);
    b.push(at(20, 3));
    EXPECT_EQ(b.samples.size(), 3U);
    b.count = 64;  // full, over three stored, its oldest at index 0: a read past the newest carries the newest on
    b.head = 63;
    EXPECT_FLOAT_EQ(b.sample(50)->x, 3);
    b.head = 2;  // its oldest index, 3, lies just past the stored samples
    EXPECT_FALSE(b.sample_delayed(5000, 200));

    PositionBuffer fewer = PositionBuffer::create();
    for (std::uint64_t i = 0; i < 64; ++i) fewer.push(at(i * 10, static_cast<float>(i)));
    fewer.count = 10;                              // claims fewer than are stored: only the first ten are read
    EXPECT_FLOAT_EQ(fewer.sample(95)->x, 9);       // carried on from the tenth, not met by the eleventh
    EXPECT_EQ(fewer.push(at(640, 64)), 64U);       // a push into full storage makes a full ring of it
    EXPECT_FLOAT_EQ(fewer.sample(635)->x, 63.5F);  // read from the oldest, after the newest
}

TEST(PositionBuffer, UnorderedTimesStillGiveARead) {
    PositionBuffer b = PositionBuffer::create();
    b.push(at(1000, 0));
    b.push(at(500, 10));  // recorded locally after a newer server report
    b.push(at(2000, 20));
    EXPECT_TRUE(b.sample(1200).has_value());
}

TEST(SpatialGrid, PlacesByTruncationAndQueriesByFloor) {
    SpatialGrid g(200, 26);
    g.build({{200, 10}, {-50, 10}, {-250, 10}, {199, 10}});
    std::vector<std::uint32_t> out;
    g.query(300, 100, 0, out);  // column 1, row 0
    EXPECT_EQ(out, std::vector<std::uint32_t>{0});
    g.query(100, 100, 0, out);  // cell (0, 0): the one at -50 truncated into it, in index order
    EXPECT_EQ(out, (std::vector<std::uint32_t>{1, 3}));
    g.query(-250, 10, 10, out);  // outside the grid: nothing, and the entity at -250 is nowhere
    EXPECT_TRUE(out.empty());
    g.query(100, 100, 1e6F, out);  // the whole grid
    EXPECT_EQ(out.size(), 3U);
}

// The same answers from a grid that keeps every cell and from one that keeps only its occupied cells.
TEST(SpatialGrid, OrdersResultsByRowThenColumn) {
    for (std::size_t dim : {std::size_t{26}, SpatialGrid::kMaxDim}) {
        SCOPED_TRACE(dim);
        SpatialGrid g(200, dim);
        g.build({{450, 450}, {50, 450}, {450, 50}, {50, 50}, {460, 60}, {40, 440}, {5000, 50}});
        std::vector<std::uint32_t> out;
        g.query(250, 250, 250, out);
        EXPECT_EQ(out, (std::vector<std::uint32_t>{3, 2, 4, 1, 5, 0}));
        g.query(450, 50, 10, out);
        EXPECT_EQ(out, (std::vector<std::uint32_t>{2, 4}));
        g.query(4950, 50, 60, out);  // column 25 holds it, column 24 and 24's row neighbours nothing
        EXPECT_EQ(out, std::vector<std::uint32_t>{6});
        g.build({{50, 450}});
        g.query(250, 250, 250, out);
        EXPECT_EQ(out, std::vector<std::uint32_t>{0});
        g.build({});
        g.query(250, 250, 250, out);
        EXPECT_TRUE(out.empty());
    }
}

TEST(SpatialGrid, ZoneSizingCapsHugeZonesAndReplacesBrokenExtents) {
    EXPECT_EQ(SpatialGrid::for_zone(5000).dim(), 26U);
    EXPECT_EQ(SpatialGrid::for_zone(-1).dim(), 26U);
    EXPECT_EQ(SpatialGrid::for_zone(std::numeric_limits<float>::quiet_NaN()).dim(), 26U);
    EXPECT_EQ(SpatialGrid::for_zone(std::numeric_limits<float>::infinity()).dim(), 26U);
    const SpatialGrid huge = SpatialGrid::for_zone(1e9F);
    EXPECT_EQ(huge.dim(), SpatialGrid::kMaxDim);
    EXPECT_GE(huge.cell_size() * static_cast<float>(huge.dim()), 1e9F);
}

// Whatever finite size the server gives its zone, the grid has cells and every spot of the zone is in one of them.
TEST(SpatialGrid, EveryFiniteZoneGetsAGridThatFindsWhatIsInIt) {
    constexpr float kMax = std::numeric_limits<float>::max();
    for (float extent : {0.0F, 1e-40F, 200.0F, 204'600.0F, 204'601.0F, 1e9F, 1e22F, 3e37F, kMax}) {
        SCOPED_TRACE(extent);
        SpatialGrid g = SpatialGrid::for_zone(extent);
        ASSERT_GE(g.dim(), 1U);
        ASSERT_LE(g.dim(), SpatialGrid::kMaxDim);
        const float half = extent / 2;
        const std::vector<std::pair<float, float>> spots = {{0, 0}, {half, half}, {extent, extent}, {extent, 0}};
        g.build(spots);
        std::vector<std::uint32_t> out;
        for (std::uint32_t i = 0; i < spots.size(); ++i) {
            g.query(spots[i].first, spots[i].second, 0, out);
            EXPECT_NE(std::find(out.begin(), out.end(), i), out.end()) << "entity " << i;
        }
    }
}

TEST(SpatialGrid, NonFiniteQueriesAndPositionsAreHarmless) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    SpatialGrid g = SpatialGrid::for_zone(5000);
    g.build({{nan, nan}, {inf, 10}, {10, 10}});
    std::vector<std::uint32_t> out;
    g.query(10, 10, inf, out);
    EXPECT_EQ(out, (std::vector<std::uint32_t>{0, 2}));  // NaN lands in cell 0; infinity is outside
    g.query(nan, nan, nan, out);
    EXPECT_EQ(out, (std::vector<std::uint32_t>{0, 2}));
}

TEST(WrapAngle, MatchesStepwiseWrappingAndEndsForAnyInput) {
    EXPECT_FLOAT_EQ(wrap_angle(3.2F), 3.2F - kTwoPi);
    EXPECT_FLOAT_EQ(wrap_angle(-3.2F), -3.2F + kTwoPi);
    EXPECT_FLOAT_EQ(wrap_angle(1.0F), 1.0F);
    EXPECT_EQ(wrap_angle(std::numeric_limits<float>::infinity()), 0.0F);
    EXPECT_EQ(wrap_angle(-std::numeric_limits<float>::infinity()), 0.0F);
    const float big = wrap_angle(1e30F);
    EXPECT_LE(std::fabs(big), kPi);
    EXPECT_TRUE(std::isnan(wrap_angle(std::nanf(""))));
}

TEST(DistanceSort, CyclesForwardAndBackWithWrapAround) {
    const std::vector<std::tuple<std::uint32_t, float, float>> list = {{7, 300, 0}, {8, 100, 0}, {9, 200, 0}};
    EXPECT_EQ(sort_by_distance_sq(0, 0, std::nullopt, list, true), 8U);
    EXPECT_EQ(sort_by_distance_sq(0, 0, 8U, list, true), 9U);
    EXPECT_EQ(sort_by_distance_sq(0, 0, 7U, list, true), 8U);  // from the farthest back to the nearest
    EXPECT_EQ(sort_by_distance_sq(0, 0, 8U, list, false), 7U);
    EXPECT_EQ(sort_by_distance_sq(0, 0, 42U, list, false), 8U);  // unknown current: the nearest
    EXPECT_FALSE(sort_by_distance_sq(0, 0, 8U, {}, true));
    const std::vector<std::tuple<std::uint32_t, float, float>> odd = {{1, std::nanf(""), 0}, {2, 50, 0}, {3, 50, 0}};
    EXPECT_EQ(sort_by_distance_sq(0, 0, std::nullopt, odd, true), 2U);  // NaN never first; ties keep list order
}

}  // namespace
}  // namespace ov

namespace ov {
namespace {

TEST(WorkerPool, AFailureOnAWorkerReachesTheCaller) {
    std::vector<int> seen(5000, 0);
    auto work = [&](std::size_t i) {
        if (i == 4321) throw std::runtime_error("ship 4321 broke");
        seen[i] = 1;
    };
    try {
        for_each_index(seen.size(), 48, work);
        FAIL() << "the failure was swallowed";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "ship 4321 broke");
    }
    std::vector<int> all(10, 0);
    for_each_index(all.size(), 48, [&](std::size_t i) { all[i] = static_cast<int>(i); });
    EXPECT_EQ(all[9], 9);
}

}  // namespace
}  // namespace ov
