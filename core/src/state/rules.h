#pragma once
// Small rules every pass shares: how a ship is named in events, team hostility, combat ids, fire ids.
#include <cstdint>

#include "state/ids.h"
#include "state/world.h"

namespace ov {

// A ship as events and hits name it: Ai for computer-controlled ships, Player for every other.
inline EntityRef ship_ref(const Ship& s) noexcept {
    if (s.owner_kind == OwnerKind::Ai) return entity::Ai{s.id};
    return entity::Player{s.id};
}

// 255 is neutral and never hostile; 0 is no team and hostile to every team, itself included.
constexpr bool teams_hostile(std::uint8_t a, std::uint8_t b) noexcept {
    return a != 255 && b != 255 && (a != b || a == 0 || b == 0);
}

inline constexpr std::uint32_t kStationCombatBit = 0x8000'0000U;
constexpr std::uint32_t ship_combat_id(std::uint64_t ship_id) noexcept { return static_cast<std::uint32_t>(ship_id); }
constexpr std::uint32_t station_combat_id(const StationId& id) noexcept { return id.seq | kStationCombatBit; }

// Every fire id a ship issues carries the ship as a player owner, computer-controlled ships included.
inline FireId next_fire_id(Ship& s) noexcept {
    FireId id{.owner = id_owner::Player{s.id}, .seq = s.fire_seq};
    s.fire_seq += 1;
    return id;
}

// Station and flare ids compare owner kind, owner id unless the owner is none, and sequence number.
template <class Tag>
bool same_id(const IdPair<Tag>& a, const IdPair<Tag>& b) noexcept {
    return a.seq == b.seq && a.owner.index() == b.owner.index() && owner_id(a.owner) == owner_id(b.owner);
}

// A slot is ready when its interval is 0 or less or the time since it last fired has reached the interval.
constexpr bool cooling_down(float since, float interval) noexcept { return interval > 0 && since < interval; }

}  // namespace ov
