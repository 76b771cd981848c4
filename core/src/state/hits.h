#pragma once
// The authoritative side of a hit: what a projectile does to what it overlaps, and the end of stations, asteroids
// and flares whose structure runs out. Only the authoritative mode calls these; the client reports overlaps instead.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "def/registry.h"
#include "state/events.h"
#include "state/world.h"

namespace ov {

enum class HitKind : std::uint8_t { Gun = 0, Missile = 1, Mine = 2 };
HitKind hit_kind_of(const ProjectileKind& kind) noexcept;

struct HitOutcome {
    EntityRef shooter;
    EntityRef target;    // as the hit event names it
    EntityRef attacker;  // who is credited: the shooter, or the owner of the drone that fired
    float shield_hp = 0, structure_hp = 0;
    std::int32_t target_bounty = 0;
    float impact_offset_x = 0, impact_offset_y = 0;
    bool hit_shield = false;
    bool killed = false;
    HitKind hit_kind = HitKind::Gun;
    std::uint8_t team = 0;
};

// The four damage values against one target's shield and structure.
struct DamageResult {
    float shield_hp = 0, structure_hp = 0;
    bool hit_shield = false;
    bool killed = false;
};
DamageResult damage_rule(float shield, float structure, const Projectile& p) noexcept;

// Applies projectile `index` to `target`. No value when the hit does not count (a target hit too recently, gone,
// or not a ship for a freeze or disable); then nothing has changed. Throws on an index past the list.
std::optional<HitOutcome> apply_projectile_hit(World& world, const Registry& registry, std::size_t index,
                                               const EntityRef& target, std::vector<WorldEvent>& events);

struct StatusHit {
    HitKind hit_kind = HitKind::Gun;
    EntityRef shooter;
    std::uint8_t team = 0;
    FireId fire_id;
    float x = 0, y = 0;  // the projectile's position
    EntityRef attacker;
    bool disable = false;  // EMP; otherwise a freeze
    float seconds = 0;
};
std::optional<HitOutcome> apply_status_effect_hit(World& world, const EntityRef& target, const StatusHit& hit,
                                                  std::vector<WorldEvent>& events);

// Ends a station (it lies in ruins for 20 s), an asteroid (with its yield dropped as cargo) or a flare. Other kinds,
// targets not found and stations already in ruins are ignored.
void destroy_target(World& world, const Registry& registry, const EntityRef& target, std::uint8_t killer_team,
                    const EntityRef& killer, std::vector<WorldEvent>& events);

// The next cargo sequence number: never 0.
std::uint32_t take_cargo_seq(World& world) noexcept;

}  // namespace ov
