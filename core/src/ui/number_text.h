#pragma once
// Number texts shared by the widgets, the docked screens, the trade screen and the maps.
// None of them uses a locale: the same value always gives the same text.
#include <cstdint>
#include <string>

namespace ov {

// "1,234,567", "-1,000", "0": groups of three digits counted from the right, "," between them, "-" in front of a
// negative value. Every 64-bit value works, the most negative included.
std::string format_thousands(std::int64_t value);

// A float shown as a whole number: cut toward zero, saturated at the 32-bit range, NaN as 0; plain decimal.
// 99.9 -> "99", -1.7 -> "-1", 3e9 -> "2147483647".
std::string format_whole(float value);

// Fixed notation with exactly `decimals` decimals, rounded to nearest from the value's exact binary form, exact
// ties to even (60.5 -> "60", 61.5 -> "62" with no decimals); "-" for negative values, no grouping.
// Pass an f32 product as computed in f32: widening to double is exact and changes no digit.
std::string format_fixed(double value, int decimals);

}  // namespace ov
