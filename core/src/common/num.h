#pragma once
// Numeric helpers shared by the game rules. Game arithmetic is f32; these keep it exact and total.
#include <cmath>
#include <concepts>
#include <cstdint>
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

}  // namespace ov
