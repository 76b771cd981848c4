/*
 * Pins down the exact text of three number formatters: digit grouping for 64-bit integers, whole
 * numbers cut from floats, and fixed decimals.
 */
#include "ui/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ov {
namespace {

TEST(FormatThousands, GroupsDigitsInThreesFromTheRight) {
    const struct {
        std::int64_t value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {12345, "12,345"},
        {123456, "123,456"},
        {1234567, "1,234,567"},
        {-1, "-1"},
        {-999, "-999"},
        {-1000, "-1,000"},
        {-1234567, "-1,234,567"},
        {std::numeric_limits<std::int64_t>::max(), "9,223,372,036,854,775,807"},
        {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
    };
    // The lowest int64 is the hard case: its magnitude, 9223372036854775808, has no positive
    // int64, so negating the value before grouping would overflow.
    for (const auto& c : cases) EXPECT_EQ(format_thousands(c.value), c.text) << c.value;
}

TEST(FormatWhole, CutsTowardZeroAndSaturates) {
    EXPECT_EQ(format_whole(99.9F), "99");
    // The cut gives zero, and the minus sign must go with it: "0", not "-0".
    EXPECT_EQ(format_whole(-0.5F), "0");
    EXPECT_EQ(format_whole(-1.7F), "-1");
    // 3e9 exceeds the 32-bit maximum, so the result stops at the limit; NaN, which has no whole
    // part, becomes 0.
    EXPECT_EQ(format_whole(3e9F), "2147483647");
    EXPECT_EQ(format_whole(-3e9F), "-2147483648");
    EXPECT_EQ(format_whole(std::nanf("")), "0");
}

TEST(FormatFixed, RoundsExactTiesToEven) {
    EXPECT_EQ(format_fixed(60.5F, 0), "60");
    EXPECT_EQ(format_fixed(61.5F, 0), "62");
    EXPECT_EQ(format_fixed(59.96F, 0), "60");
    // 0.125 and 0.375 are exact in binary, hence true ties: the last digit goes to the even 2 and
    // the even 8.
    EXPECT_EQ(format_fixed(0.125, 2), "0.12");
    EXPECT_EQ(format_fixed(0.375, 2), "0.38");
    // The latency shown in milliseconds: the f32 product, not the double one.
    EXPECT_EQ(format_fixed(0.013F * 1000.0F, 1), "13.0");
    EXPECT_EQ(format_fixed(0.0456F * 1000.0F, 1), "45.6");
    EXPECT_EQ(format_fixed(0.85F, 3), "0.850");
    EXPECT_EQ(format_fixed(-1.25, 1), "-1.2");
    EXPECT_EQ(format_fixed(0.0F, 1), "0.0");
}

}  // namespace
}  // namespace ov
