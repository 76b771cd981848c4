/*
 * Turns tab-separated records into offers, goods and names, and works out which rows of a long
 * list to build. Records are split by tab_fields and skipped when the number of fields is wrong.
 * Numeric fields go through the two parsers, which take off a sign and leave the rest to digits. A
 * number that fails to read adds a warning line but never drops its record. Nothing is kept
 * between calls.
 */
#include "ui/docked.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "def/teams.h"

namespace ov {

namespace {

constexpr std::string_view kEmpty = "cannot parse integer from empty string";
constexpr std::string_view kInvalid = "invalid digit found in string";
constexpr std::string_view kTooLarge = "number too large to fit in target type";
constexpr std::string_view kTooSmall = "number too small to fit in target type";

// Digits after the sign, read left to right; the first character that is not a digit, or the first digit that
// takes the magnitude past `limit` (the bound on that side), ends the reading with its reason.
DecimalParse digits(std::string_view text, bool negative, std::uint64_t limit) {
    if (text.empty()) return {0, kInvalid};  // a lone sign
    std::uint64_t magnitude = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return {0, kInvalid};
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // The bound is tested before multiplying, so the magnitude cannot wrap. With a limit of
        // 255 and 25 read so far, a 5 passes because (255 - 5) / 10 is 25, while a 6 fails because
        // 249 / 10 is 24. "300x" is reported as too large, not invalid, since reading stops at the
        // second 0.
        if (magnitude > (limit - digit) / 10) return {0, negative ? kTooSmall : kTooLarge};
        magnitude = magnitude * 10 + digit;
    }
    // Negating in unsigned arithmetic lets the magnitude 2^63 become the lowest int64 value;
    // negating it as a signed number would overflow.
    const std::int64_t value =
        negative ? static_cast<std::int64_t>(std::uint64_t{0} - magnitude) : static_cast<std::int64_t>(magnitude);
    return {value, {}};
}

}  // namespace

DecimalParse parse_decimal_i64(std::string_view text) {
    if (text.empty()) return {0, kEmpty};
    const bool negative = text.front() == '-';
    if (negative || text.front() == '+') text.remove_prefix(1);
    constexpr auto max = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    // The negative side reaches one further: -9223372036854775808 reads, +9223372036854775808 is
    // too large.
    return digits(text, negative, negative ? max + 1 : max);
}

DecimalParse parse_decimal_u8(std::string_view text) {
    if (text.empty()) return {0, kEmpty};
    // A minus stays in the text, so digits rejects it, even in "-0".
    if (text.front() == '+') text.remove_prefix(1);
    return digits(text, false, std::numeric_limits<std::uint8_t>::max());
}

// The fields are views into the record, which must outlive them. There is one field more than
// there are tabs, so a tab at the end yields a last empty field.
std::vector<std::string_view> tab_fields(std::string_view record) {
    std::vector<std::string_view> out;
    for (;;) {
        const auto tab = record.find('\t');
        out.push_back(record.substr(0, tab));
        if (tab == std::string_view::npos) return out;
        record.remove_prefix(tab + 1);
    }
}

ModuleOffers module_offers(const std::vector<std::string>& records) {
    ModuleOffers out;
    for (const std::string& record : records) {
        const auto f = tab_fields(record);
        if (f.size() != 4) continue;
        ModuleOffer offer{.id = std::string(f[0]), .name = std::string(f[1])};
        const DecimalParse tier = parse_decimal_u8(f[2]);
        if (!tier.ok())
            out.warnings.push_back(fmt::format("Equipment: failed to parse tier '{}': {}", f[2], tier.error));
        offer.tier = static_cast<std::uint8_t>(tier.value);
        const DecimalParse cost = parse_decimal_i64(f[3]);
        if (!cost.ok())
            out.warnings.push_back(fmt::format("Equipment: failed to parse cost '{}': {}", f[3], cost.error));
        offer.cost = cost.value;
        out.offers.push_back(std::move(offer));
    }
    std::stable_sort(out.offers.begin(), out.offers.end(), [](const ModuleOffer& a, const ModuleOffer& b) {
        return a.tier != b.tier ? a.tier < b.tier : a.cost < b.cost;
    });
    return out;
}

TradeGoods trade_goods(const std::vector<std::string>& records) {
    TradeGoods out;
    for (const std::string& record : records) {
        const auto f = tab_fields(record);
        if (f.size() != 3) continue;
        // The cost is read only for its warning; TradeGood does not carry it.
        const DecimalParse cost = parse_decimal_i64(f[2]);
        if (!cost.ok()) out.warnings.push_back(fmt::format("Cargo: failed to parse cost '{}': {}", f[2], cost.error));
        out.goods.push_back({std::string(f[0]), std::string(f[1])});
    }
    return out;
}

std::size_t rows_for_view(float view, float pitch) {
    // The negated test also catches NaN, so the division below never sees a pitch under 1.
    if (!(pitch >= 1.0F)) pitch = 1.0F;
    if (!(view > 0.0F)) return 1;
    return static_cast<std::size_t>(std::ceil(view / pitch)) + 1;
}

RowWindow row_window(std::size_t rows, std::size_t built, double scroll, float top, float pitch, float separation) {
    if (rows <= built) return {.first = 0, .count = rows};
    // A spacer stands for its rows less the one separation that the box puts after it.
    separation = std::max(separation, 0.0F);
    // This keeps the divisor above zero and a spacer for one or more rows at least 1 pixel high.
    pitch = std::max(pitch, separation + 1.0F);
    const double offset = (scroll - static_cast<double>(top)) / static_cast<double>(pitch);
    const std::size_t last_first = rows - built;
    std::size_t first = 0;
    // Both ends are settled before the cast, which is defined only for values that size_t can
    // hold.
    if (offset >= static_cast<double>(last_first))
        first = last_first;
    else if (offset > 0.0)  // NaN stays at the top
        first = static_cast<std::size_t>(offset);
    // With 100 rows, 10 built, pitch 30, separation 4 and scroll 95 from the top, first is 3. The
    // spacer above is 3 * 30 - 4 = 86 and the one below 87 * 30 - 4 = 2606.
    const auto spacer = [&](std::size_t n) { return n == 0 ? 0.0F : static_cast<float>(n) * pitch - separation; };
    return {.first = first, .count = built, .above = spacer(first), .below = spacer(rows - first - built)};
}

std::string_view missile_bank_def(std::string_view bank) { return bank.substr(0, bank.find('\t')); }

std::string team_display_name(std::int64_t team) {
    // The range is checked before the cast, which would otherwise wrap 257 to team 1.
    if (team < 1 || team > 255) return "None";
    const auto def = team_by_id(static_cast<std::uint8_t>(team));
    return def ? std::string(def->name) : "None";
}

}  // namespace ov
