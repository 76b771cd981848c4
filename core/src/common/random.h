#pragma once
// The simulation's random numbers: a small, fast, non-cryptographic generator (the published wyrand step), one per
// thread, seeded from the clock and the thread's id on its first draw. Nothing needs the sequence to repeat.
#include <cstdint>

namespace ov {

// The splitmix64 finaliser: a bijection whose every output bit depends on every input bit. It seeds generators and
// mixes hash keys; equal inputs stay equal and nothing else lines up.
constexpr std::uint64_t mix64(std::uint64_t x) noexcept {
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    x ^= x >> 31;
    return x;
}

struct WyRand {
    std::uint64_t state = 0;

    // One step: the raw 64-bit output.
    std::uint64_t next() noexcept;
    // Uniform in [0, 1); never 1.0.
    float unit_f32() noexcept;
    // Uniform in [0, n) for n >= 1.
    std::uint32_t index(std::uint32_t n) noexcept;
};

// Draws from the calling thread's own generator.
std::uint64_t random_u64() noexcept;
float random_unit_f32() noexcept;
std::uint32_t random_index(std::uint32_t n) noexcept;

}  // namespace ov
