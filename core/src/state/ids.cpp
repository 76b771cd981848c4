/*
 * Converts owners and entity references to and from the plain integers used at the engine
 * boundary. Packing and unpacking mirror each other, and both rely on the order of the variant
 * alternatives in the header, so reordering those changes the meaning of packed values.
 */
#include "state/ids.h"

#include <fmt/format.h>

namespace ov {

namespace {
// A larger id comes back reduced: 262145 unpacks as 1.
constexpr std::uint64_t kOwnerIdMask = 0x3ffff;  // 18 bits of the owner's id survive packing
}

// NOLINTNEXTLINE(bugprone-exception-escape): the id variants hold trivially copyable types, never valueless
std::uint64_t owner_id(const IdOwner& owner) noexcept {
    return std::visit(
        [](const auto& o) -> std::uint64_t {
            // Only None has no id member and takes the other branch.
            if constexpr (requires { o.id; }) {
                return o.id;
            } else {
                return 0;
            }
        },
        owner);
}

// NOLINTNEXTLINE(bugprone-exception-escape): the id variants hold trivially copyable types, never valueless
std::uint64_t pack_id_parts(const IdOwner& owner, std::uint32_t seq) noexcept {
    // seq is widened before the shift, or its top 12 bits would be lost. Player 300 with seq 5
    // gives 5242880 + 1200 + 1 = 5244081.
    return (static_cast<std::uint64_t>(seq) << 20) | ((owner_id(owner) & kOwnerIdMask) << 2) |
           static_cast<std::uint64_t>(owner.index());
}

IdOwner unpack_id_owner(std::uint64_t packed) noexcept {
    const std::uint64_t id = (packed >> 2) & kOwnerIdMask;
    switch (packed & 3) {
        case 1:
            return id_owner::Player{id};
        case 2:
            return id_owner::Squad{id};
        case 3:
            return id_owner::Zone{id};
        default:
            return id_owner::None{};
    }
}

EntityRef EntityRef::from_parts(std::int64_t kind, std::int64_t value) noexcept {
    const auto v = static_cast<std::uint64_t>(value);
    // A negative kind becomes a huge unsigned number and so ends as None.
    switch (static_cast<std::uint64_t>(kind)) {
        case 1:
            return entity::Player{v};
        case 2:
            return entity::Station{unpack_id<StationId>(v)};
        case 3:
            return entity::Ai{v};
        case 4:
            return entity::Asteroid{static_cast<std::uint32_t>(v)};
        case 5:
            return entity::Flare{unpack_id<FireId>(v)};
        default:
            return entity::None{};
    }
}

std::optional<EntityRef> EntityRef::option_from_parts(std::int64_t kind, std::int64_t value) noexcept {
    if (kind == 0) return std::nullopt;
    return from_parts(kind, value);
}

// NOLINTNEXTLINE(bugprone-exception-escape): the id variants hold trivially copyable types, never valueless
std::uint64_t EntityRef::to_packed() const noexcept {
    // Only stations and flares are packed; player and AI ids pass through at full width.
    struct Packer {
        std::uint64_t operator()(const entity::None&) const { return 0; }
        std::uint64_t operator()(const entity::Player& p) const { return p.id; }
        std::uint64_t operator()(const entity::Station& s) const { return pack_id(s.id); }
        std::uint64_t operator()(const entity::Ai& a) const { return a.id; }
        std::uint64_t operator()(const entity::Asteroid& a) const { return a.id; }
        std::uint64_t operator()(const entity::Flare& f) const { return pack_id(f.id); }
    };
    // The cast hands std::visit the plain variant base. An alternative without an overload in
    // Packer fails to compile.
    return std::visit(Packer{}, static_cast<const variant&>(*this));
}

std::string PlayerId::to_string() const { return fmt::format("PlayerId({})", value); }
std::string ZoneId::to_string() const { return fmt::format("ZoneId({})", value); }

}  // namespace ov
