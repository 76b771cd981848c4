#pragma once
// Hashing entity references, for the per-tick lookup tables keyed by them.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "common/seeded_hash.h"
#include "state/ids.h"

namespace ov {

// Seeded per table, as every table keyed by a server's ids is (see common/seeded_hash.h).
struct EntityRefHash {
    std::uint64_t seed = fresh_hash_seed();

    // NOLINTNEXTLINE(bugprone-exception-escape): the id variants hold trivially copyable types, never valueless
    std::size_t operator()(const EntityRef& e) const noexcept {
        std::uint64_t v = e.index() ^ seed;
        std::visit(
            [&](const auto& x) {
                using T = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<T, entity::Player> || std::is_same_v<T, entity::Ai> ||
                              std::is_same_v<T, entity::Asteroid>) {
                    v = v * 0x9e3779b97f4a7c15ULL + x.id;
                } else if constexpr (std::is_same_v<T, entity::Station> || std::is_same_v<T, entity::Flare>) {
                    v = v * 0x9e3779b97f4a7c15ULL + x.id.seq;
                    v = v * 0x9e3779b97f4a7c15ULL + x.id.owner.index();
                    v = v * 0x9e3779b97f4a7c15ULL + owner_id(x.id.owner);
                }
            },
            static_cast<const EntityRef::variant&>(e));
        return static_cast<std::size_t>(mix64(v ^ seed));
    }
};

}  // namespace ov
