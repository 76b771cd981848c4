#pragma once
// Hash tables keyed by ids that a server chooses. An identity hash lets a server that picks keys as multiples of the
// bucket count put every key of a table into one bucket, so that each lookup walks them all. Each table here draws
// its own random seed when it is made and mixes every key with it, so no key set is bad for more than one table by
// chance. A copied table keeps its seed; two tables with different seeds compare equal when their entries do.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "common/random.h"

namespace ov {

// A seed for one table: a draw from the calling thread's own generator, itself seeded once from the system's
// entropy source. Never the simulation's random numbers, whose draws this leaves alone.
std::uint64_t fresh_hash_seed() noexcept;

struct SeededHash {
    std::uint64_t seed = fresh_hash_seed();

    // The key, xored with the seed, through the splitmix64 finaliser (mix64): nothing lines up without the seed.
    template <std::integral K>
    std::size_t operator()(K key) const noexcept {
        return static_cast<std::size_t>(mix64(static_cast<std::uint64_t>(key) ^ seed));
    }

    // Texts: eight bytes at a time, each word folded into the state before the next.
    std::size_t operator()(std::string_view key) const noexcept {
        std::uint64_t h = mix64(seed ^ key.size());
        std::size_t at = 0;
        for (; at + 8 <= key.size(); at += 8) {
            std::uint64_t word;
            std::memcpy(&word, key.data() + at, 8);
            h = mix64(h ^ word) + 0x9e3779b97f4a7c15ULL;
        }
        std::uint64_t tail = 0;
        if (at < key.size()) std::memcpy(&tail, key.data() + at, key.size() - at);
        return static_cast<std::size_t>(mix64(h ^ tail));
    }
    std::size_t operator()(const std::string& key) const noexcept { return (*this)(std::string_view(key)); }
};

template <class K, class V>
using IdMap = std::unordered_map<K, V, SeededHash>;
template <class K>
using IdSet = std::unordered_set<K, SeededHash>;

}  // namespace ov
