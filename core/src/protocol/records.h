#pragma once
// Records and enums that several zone-link messages share. Declared order is wire order; the names are also the
// JSON keys and variant names of the relayed forms. Ids, entity references and loadouts live with the world state.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "common/fields.h"
#include "state/ids.h"
#include "state/loadout.h"
#include "state/reasons.h"

namespace ov {

// The target part of a confirmed hit.
struct HitTarget {
    EntityRef target;
    bool hit_shield = false;
    float shield_hp = 0.0f;
    float structure_hp = 0.0f;
    float impact_offset_x = 0.0f;  // impact point relative to the target's centre at the moment of the hit
    float impact_offset_y = 0.0f;
    OV_FIELDS(target, hit_shield, shield_hp, structure_hp, impact_offset_x, impact_offset_y)
    // NOLINTNEXTLINE(bugprone-exception-escape): the id variants hold trivially copyable types, never valueless
    bool operator==(const HitTarget&) const = default;
};

namespace nav_point {
struct Plain {
    OV_FIELDS()
    bool operator==(const Plain&) const = default;
};
struct WarpGate {
    std::string destination;
    OV_FIELDS(destination)
    bool operator==(const WarpGate&) const = default;
};
struct AsteroidField {
    float radius = 0.0f;
    OV_FIELDS(radius)
    bool operator==(const AsteroidField&) const = default;
};
}  // namespace nav_point

struct NavPointWire : std::variant<nav_point::Plain, nav_point::WarpGate, nav_point::AsteroidField> {
    using variant::variant;
    NavPointWire() = default;
};

namespace zone_object_type {
struct Starbase {
    OV_FIELDS()
    bool operator==(const Starbase&) const = default;
};
struct Planet {
    OV_FIELDS()
    bool operator==(const Planet&) const = default;
};
struct NavPoint {
    NavPointWire kind;
    OV_FIELDS(kind)
    bool operator==(const NavPoint&) const = default;
};
}  // namespace zone_object_type

struct ZoneObjectType : std::variant<zone_object_type::Starbase, zone_object_type::Planet, zone_object_type::NavPoint> {
    using variant::variant;
    ZoneObjectType() = default;
};

// One fixed object of a zone: a station, planet or nav point.
struct ZoneObject {
    StationId id;
    std::string name;
    ZoneObjectType object_type;
    float x = 0.0f;
    float y = 0.0f;
    std::uint8_t level = 0;
    std::uint8_t team = 0;
    OV_FIELDS(id, name, object_type, x, y, level, team)
    OV_JSON_DEFAULTS(team)
    bool operator==(const ZoneObject&) const = default;
};

// One good of a station's price list; a side the station does not trade has no price.
struct TradeListing {
    std::string def_id;
    std::optional<std::int64_t> buy_price;
    std::optional<std::int64_t> sell_price;
    OV_FIELDS(def_id, buy_price, sell_price)
    bool operator==(const TradeListing&) const = default;
};

struct PlayerListEntry {
    std::uint64_t player_id = 0;
    std::string name;
    std::uint8_t team = 0;
    std::int32_t score = 0;
    std::string ship_def_id;
    std::int32_t bounty = 0;
    OV_FIELDS(player_id, name, team, score, ship_def_id, bounty)
    OV_JSON_DEFAULTS(bounty)
    bool operator==(const PlayerListEntry&) const = default;
};

struct StationSyncEntry {
    StationId station_id;
    std::uint8_t team = 0;
    float shield_hp = 0.0f;
    float structure_hp = 0.0f;
    bool destroyed = false;
    std::vector<std::uint64_t> kill_on_sight;  // pilots the station attacks on sight
    OV_FIELDS(station_id, team, shield_hp, structure_hp, destroyed, kill_on_sight)
    bool operator==(const StationSyncEntry&) const = default;
};

struct SquadBaseStatus {
    BaseId base_id;
    float x = 0.0f;
    float y = 0.0f;
    std::uint8_t level = 0;
    float structure_hp = 0.0f;
    std::vector<std::string> guns;
    std::uint8_t shield_level = 0;
    std::uint32_t missile_ammo = 0;
    OV_FIELDS(base_id, x, y, level, structure_hp, guns, shield_level, missile_ammo)
    bool operator==(const SquadBaseStatus&) const = default;
};

namespace chat_channel {
struct Global {
    OV_FIELDS()
    bool operator==(const Global&) const = default;
};
struct Private {
    std::uint64_t target_id = 0;  // the addressee
    OV_FIELDS(target_id)
    bool operator==(const Private&) const = default;
};
struct Team {
    OV_FIELDS()
    bool operator==(const Team&) const = default;
};
struct Squad {
    OV_FIELDS()
    bool operator==(const Squad&) const = default;
};
struct Arena {
    OV_FIELDS()
    bool operator==(const Arena&) const = default;
};
struct War {
    OV_FIELDS()
    bool operator==(const War&) const = default;
};
struct Staff {
    OV_FIELDS()
    bool operator==(const Staff&) const = default;
};
}  // namespace chat_channel

struct ChatChannel : std::variant<chat_channel::Global, chat_channel::Private, chat_channel::Team, chat_channel::Squad,
                                  chat_channel::Arena, chat_channel::War, chat_channel::Staff> {
    using variant::variant;
    ChatChannel() = default;
};

OV_ENUM(ErrorCode, TooManyUsers, Kicked, Shutdown, NameInUse, Banned, InsufficientFunds, InvalidSlot, SlotOccupied,
        CannotSellLastShip, HangarFull, CargoFull, NotEnoughCargo)
OV_ENUM(StatusEffectKind, Freeze, Disable)
OV_ENUM(RespawnRefusedReason, NoActiveShip)

}  // namespace ov
