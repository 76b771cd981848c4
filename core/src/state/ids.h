#pragma once
// Ids that the zone link and the world share: who allocated an id, the four two-part ids, and the reference to a
// game entity. The engine-facing side passes a two-part id as one packed integer and a reference as a (kind, value)
// pair; the conversions live here.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "common/fields.h"

namespace ov {

namespace id_owner {
struct None {
    OV_FIELDS()
    OV_VARIANT("None", Unit)
    friend bool operator==(const None&, const None&) = default;
};
struct Player {
    std::uint64_t id = 0;
    OV_FIELDS(id)
    OV_VARIANT("Player", Newtype)
    friend bool operator==(const Player&, const Player&) = default;
};
struct Squad {
    std::uint64_t id = 0;
    OV_FIELDS(id)
    OV_VARIANT("Squad", Newtype)
    friend bool operator==(const Squad&, const Squad&) = default;
};
struct Zone {
    std::uint64_t id = 0;
    OV_FIELDS(id)
    OV_VARIANT("Zone", Newtype)
    friend bool operator==(const Zone&, const Zone&) = default;
};
}  // namespace id_owner

// Who allocated an id. The variant index is the owner kind of the packed form.
using IdOwner = std::variant<id_owner::None, id_owner::Player, id_owner::Squad, id_owner::Zone>;

// The owner's id, 0 for None.
// NOLINTNEXTLINE(bugprone-exception-escape): the id variants hold trivially copyable types, never valueless
std::uint64_t owner_id(const IdOwner& owner) noexcept;

// One shape, four meanings: the tag gives each its own type and its own shown name.
template <class Tag>
struct IdPair {
    IdOwner owner = id_owner::None{};
    std::uint32_t seq = 0;
    OV_FIELDS(owner, seq)
    static constexpr std::string_view ov_name = Tag::name;
    friend bool operator==(const IdPair&, const IdPair&) = default;
};

struct FireIdTag {
    static constexpr std::string_view name = "FireId";
};
struct StationIdTag {
    static constexpr std::string_view name = "StationId";
};
struct BaseIdTag {
    static constexpr std::string_view name = "BaseId";
};
struct MeteorIdTag {
    static constexpr std::string_view name = "MeteorId";
};

using FireId = IdPair<FireIdTag>;        // a projectile, flare or cargo drop
using StationId = IdPair<StationIdTag>;  // a station
using BaseId = IdPair<BaseIdTag>;        // a squad base
using MeteorId = IdPair<MeteorIdTag>;    // a meteor

// Packed form: seq << 20 | (owner id mod 2^18) << 2 | owner kind. Always below 2^52.
// NOLINTNEXTLINE(bugprone-exception-escape): the id variants hold trivially copyable types, never valueless
std::uint64_t pack_id_parts(const IdOwner& owner, std::uint32_t seq) noexcept;
IdOwner unpack_id_owner(std::uint64_t packed) noexcept;

template <class Tag>
// NOLINTNEXTLINE(bugprone-exception-escape): the id variants hold trivially copyable types, never valueless
std::uint64_t pack_id(const IdPair<Tag>& id) noexcept {
    return pack_id_parts(id.owner, id.seq);
}

template <class Id>
Id unpack_id(std::uint64_t packed) noexcept {
    return Id{.owner = unpack_id_owner(packed), .seq = static_cast<std::uint32_t>(packed >> 20)};
}

namespace entity {
struct None {
    OV_FIELDS()
    OV_VARIANT("None", Unit)
    friend bool operator==(const None&, const None&) = default;
};
struct Player {
    std::uint64_t id = 0;
    OV_FIELDS(id)
    OV_VARIANT("Player", Newtype)
    friend bool operator==(const Player&, const Player&) = default;
};
struct Station {
    StationId id;
    OV_FIELDS(id)
    OV_VARIANT("Station", Newtype)
    friend bool operator==(const Station&, const Station&) = default;
};
struct Ai {
    std::uint64_t id = 0;
    OV_FIELDS(id)
    OV_VARIANT("Ai", Newtype)
    friend bool operator==(const Ai&, const Ai&) = default;
};
struct Asteroid {
    std::uint32_t id = 0;
    OV_FIELDS(id)
    OV_VARIANT("Asteroid", Newtype)
    friend bool operator==(const Asteroid&, const Asteroid&) = default;
};
struct Flare {
    FireId id;
    OV_FIELDS(id)
    OV_VARIANT("Flare", Newtype)
    friend bool operator==(const Flare&, const Flare&) = default;
};
}  // namespace entity

// What a shot came from or hit. The variant index is the kind number the engine-facing side passes.
struct EntityRef
    : std::variant<entity::None, entity::Player, entity::Station, entity::Ai, entity::Asteroid, entity::Flare> {
    using variant::variant;
    EntityRef() = default;

    // From the engine side's (kind, value) pair; an unknown kind is None.
    static EntityRef from_parts(std::int64_t kind, std::int64_t value) noexcept;
    // As from_parts, but kind 0 is no reference at all, and an unknown kind a reference holding None.
    static std::optional<EntityRef> option_from_parts(std::int64_t kind, std::int64_t value) noexcept;
    // The value half of the pair; the kind is index().
    // NOLINTNEXTLINE(bugprone-exception-escape): the id variants hold trivially copyable types, never valueless
    std::uint64_t to_packed() const noexcept;

    // NOLINTNEXTLINE(bugprone-exception-escape): the id variants hold trivially copyable types, never valueless
    friend bool operator==(const EntityRef& a, const EntityRef& b) noexcept {
        return static_cast<const variant&>(a) == static_cast<const variant&>(b);
    }
};

// Debug text of the two id wrappers used in log lines: "PlayerId(42)", "ZoneId(300)".
struct PlayerId {
    std::uint64_t value = 0;
    std::string to_string() const;
};
struct ZoneId {
    std::uint64_t value = 0;
    std::string to_string() const;
};

}  // namespace ov
