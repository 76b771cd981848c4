/*
 * Turns numbers into text through fmt, whose formats used here ignore the locale; the thousands
 * grouping is done by hand.
 */
#include "ui/number_text.h"

#include <fmt/format.h>

#include <algorithm>

#include "common/num.h"

namespace ov {

std::string format_thousands(std::int64_t value) {
    // The magnitude as unsigned, so that the most negative value needs no special case.
    const std::uint64_t magnitude =
        value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    const std::string digits = fmt::format("{}", magnitude);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    if (value < 0) out.push_back('-');
    for (std::size_t i = 0; i < digits.size(); ++i) {
        const std::size_t from_right = digits.size() - i;
        // 1234567 gets commas at i = 1 and i = 4, with 6 and 3 digits left; `i > 0` keeps 123456
        // from starting with one.
        if (i > 0 && from_right % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

std::string format_whole(float value) { return fmt::format("{}", saturating_cast<std::int32_t>(value)); }

// fmt throws on a negative precision, so one counts as 0.
std::string format_fixed(double value, int decimals) { return fmt::format("{:.{}f}", value, std::max(decimals, 0)); }

}  // namespace ov
