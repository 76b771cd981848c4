/*
 * Every thread draws from a generator of its own, so the free functions at the end take no lock.
 * The first draw on a thread seeds the state from the steady clock and the thread id. Each step
 * then moves the state on and folds a 128-bit product into 64 bits, from which the floats and
 * indexes are cut.
 */
#include "common/random.h"

#include <chrono>
#include <functional>
#include <thread>

namespace ov {

namespace {

struct Product {
    std::uint64_t hi, lo;
};

Product multiply(std::uint64_t a, std::uint64_t b) noexcept {
#if defined(__SIZEOF_INT128__)
    __extension__ using u128 = unsigned __int128;
    const u128 p = static_cast<u128>(a) * b;
    return {static_cast<std::uint64_t>(p >> 64), static_cast<std::uint64_t>(p)};
#else
    const std::uint64_t a_lo = a & 0xffffffffU, a_hi = a >> 32;
    const std::uint64_t b_lo = b & 0xffffffffU, b_hi = b >> 32;
    const std::uint64_t ll = a_lo * b_lo, lh = a_lo * b_hi, hl = a_hi * b_lo, hh = a_hi * b_hi;
    // Three values below 2^32 are summed, so the 64-bit sum cannot wrap; its upper half is the
    // carry into the high word.
    const std::uint64_t mid = (ll >> 32) + (lh & 0xffffffffU) + (hl & 0xffffffffU);
    return {hh + (lh >> 32) + (hl >> 32) + (mid >> 32), (mid << 32) | (ll & 0xffffffffU)};
#endif
}

struct ThreadGenerator {
    WyRand rng;
    bool seeded = false;
};

WyRand& thread_generator() noexcept {
    thread_local ThreadGenerator g;
    if (!g.seeded) {
        const auto since = std::chrono::steady_clock::now().time_since_epoch();
        const auto secs = static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(since).count());
        // Only the part below one second is left, under 1e9, so it fits in 32 bits.
        const auto nanos = static_cast<std::uint32_t>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(since - std::chrono::seconds(secs)).count());
        const auto thread = static_cast<std::uint64_t>(std::hash<std::thread::id>{}(std::this_thread::get_id()));
        g.rng.state = mix64(mix64(mix64(secs) ^ nanos) ^ thread);
        g.seeded = true;
    }
    return g.rng;
}

}  // namespace

std::uint64_t WyRand::next() noexcept {
    // The added constant is odd, so the state passes through all 2^64 values before it repeats.
    state += 0x2d358dccaa6c78a5ULL;
    const Product p = multiply(state, state ^ 0x8bb84b93962eacc9ULL);
    return p.hi ^ p.lo;
}

float WyRand::unit_f32() noexcept {
    for (;;) {
        // The conversion rounds to nearest and can land on exactly 1.0: draw again then.
        const float f = static_cast<float>(next() >> 1) * 0x1p-63F;
        if (f < 1.0F) return f;
    }
}

std::uint32_t WyRand::index(std::uint32_t n) noexcept {
    // Drawn before the zero test, so index(0) answers 0 yet still advances the state.
    const auto v = static_cast<std::uint32_t>(next());
    if (n == 0) return 0;
    return v < n ? v : v % n;
}

std::uint64_t random_u64() noexcept { return thread_generator().next(); }
float random_unit_f32() noexcept { return thread_generator().unit_f32(); }
std::uint32_t random_index(std::uint32_t n) noexcept { return thread_generator().index(n); }

}  // namespace ov
