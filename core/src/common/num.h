#pragma once
// Numeric helpers shared by the game rules. Game arithmetic is f32; these keep it exact and total.
#include <algorithm>
#include <bit>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <iterator>
#include <limits>

namespace ov {

// Float to integer, saturating at the target's range, with NaN as 0.
template <std::integral I, std::floating_point F>
constexpr I saturating_cast(F value) noexcept {
    if (std::isnan(value)) return 0;
    constexpr auto lo = std::numeric_limits<I>::min();
    constexpr auto hi = std::numeric_limits<I>::max();
    if (value <= static_cast<F>(lo)) return lo;
    // hi is not representable in F for 32 and 64 bits: anything at or above its rounded value saturates.
    if (value >= static_cast<F>(hi)) return hi;
    return static_cast<I>(value);
}

// Integer sums that stop at the type's limits instead of wrapping.
template <std::integral I>
constexpr I saturating_add(I a, I b) noexcept {
    I out{};
    if (__builtin_add_overflow(a, b, &out))
        return b > 0 ? std::numeric_limits<I>::max() : std::numeric_limits<I>::min();
    return out;
}

template <std::integral I>
constexpr I saturating_sub(I a, I b) noexcept {
    I out{};
    if (__builtin_sub_overflow(a, b, &out))
        return b < 0 ? std::numeric_limits<I>::max() : std::numeric_limits<I>::min();
    return out;
}

template <std::integral I>
constexpr I saturating_mul(I a, I b) noexcept {
    I out{};
    if (__builtin_mul_overflow(a, b, &out))
        return (a < 0) != (b < 0) ? std::numeric_limits<I>::min() : std::numeric_limits<I>::max();
    return out;
}

// Float min and max that answer the other operand when one of them is NaN.
constexpr float fmin(float a, float b) noexcept {
    if (a != a) return b;
    if (b != b) return a;
    return b < a ? b : a;
}
constexpr float fmax(float a, float b) noexcept {
    if (a != a) return b;
    if (b != b) return a;
    return a < b ? b : a;
}

// True when every value is a number: neither NaN nor infinite.
template <std::floating_point... F>
bool all_finite(F... values) noexcept {
    return (std::isfinite(values) && ...);
}

inline constexpr float kPi = 3.1415927F;
inline constexpr float kTwoPi = 6.2831855F;

// Brings an angle into [-pi, pi] by whole turns. Ordinary angles take the step-by-step subtraction (so the results
// match the game's historic rounding); a huge angle takes the remainder instead of looping for ever, and an infinite
// one means nothing and gives 0. NaN stays NaN.
inline float wrap_angle(float a) noexcept {
    if (std::isinf(a)) return 0.0F;
    if (!(std::fabs(a) < 64.0F)) {
        if (a != a) return a;
        a = static_cast<float>(std::remainder(static_cast<double>(a), static_cast<double>(kTwoPi)));
    }
    while (a > kPi) a -= kTwoPi;
    while (a < -kPi) a += kTwoPi;
    return a;
}

// Total order on floats for sorting keys: NaN after every number, equal to another NaN.
constexpr bool nan_last_less(float a, float b) noexcept {
    if (a != a) return false;
    if (b != b) return true;
    return a < b;
}

// The IEEE 754 total order of floats: -NaN < -inf < ... < -0 < +0 < ... < +inf < +NaN. Every float has its place,
// so a sort by it answers the same whatever order the values came in.
inline bool total_order_less(float a, float b) noexcept {
    auto key = [](float f) {
        auto bits = std::bit_cast<std::int32_t>(f);
        return bits < 0 ? bits ^ 0x7FFF'FFFF : bits;
    };
    return key(a) < key(b);
}

// Stable sort by a float key; equal keys keep their order and NaN keys go last.
template <std::random_access_iterator It, class Key>
void stable_sort_by_key(It first, It last, Key key) {
    std::stable_sort(first, last, [&](const auto& a, const auto& b) { return nan_last_less(key(a), key(b)); });
}

}  // namespace ov
