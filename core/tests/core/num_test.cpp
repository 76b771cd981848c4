/*
 * Checks that numeric casts and sums stop at the limits of the target type instead of overflowing.
 * The casts go from floating point to integers, the sums work on signed integers.
 */
#include "common/num.h"

#include <gtest/gtest.h>

#include <limits>

namespace ov {
namespace {

TEST(SaturatingCast, ClampsAtTheTargetRangeAndTakesNanAsZero) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(saturating_cast<std::int32_t>(std::nanf("")), 0);
    EXPECT_EQ(saturating_cast<std::int32_t>(inf), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(saturating_cast<std::int32_t>(-inf), std::numeric_limits<std::int32_t>::min());
    // 3e9 is finite but above the 32-bit maximum of 2147483647.
    EXPECT_EQ(saturating_cast<std::int32_t>(3e9F), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(saturating_cast<std::uint8_t>(-1.5F), 0);
    // The fraction is dropped toward zero, so 255.9 fits as 255 and -2.9 below becomes -2.
    EXPECT_EQ(saturating_cast<std::uint8_t>(255.9F), 255);
    EXPECT_EQ(saturating_cast<std::int64_t>(-2.9), -2);
    EXPECT_EQ(saturating_cast<std::int64_t>(1e30), std::numeric_limits<std::int64_t>::max());
}

TEST(SaturatingSum, StopsAtTheLimits) {
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    constexpr auto min = std::numeric_limits<std::int64_t>::min();
    EXPECT_EQ(saturating_add<std::int64_t>(max, 1), max);
    EXPECT_EQ(saturating_add<std::int64_t>(min, -1), min);
    EXPECT_EQ(saturating_sub<std::int64_t>(min, 1), min);
    EXPECT_EQ(saturating_sub<std::int64_t>(max, -1), max);
    EXPECT_EQ(saturating_add<std::int32_t>(2, 3), 5);
    EXPECT_EQ(saturating_mul<std::int64_t>(max / 2, 3), max);
    // The sign of the true product picks the limit.
    EXPECT_EQ(saturating_mul<std::int64_t>(max / 2, -3), min);
    // The true product is 2^63, one more than max.
    EXPECT_EQ(saturating_mul<std::int64_t>(min, -1), max);
    EXPECT_EQ(saturating_mul<std::int64_t>(-4, 35), -140);
}

}  // namespace
}  // namespace ov
