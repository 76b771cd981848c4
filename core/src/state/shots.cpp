/*
 * Joins two sources into one projectile: the firing report gives identity, place, heading and
 * speed, and the weapon definition gives lifetime, collider radius and effect. Both overloads go
 * through one helper, so a gun shot and a missile differ only in their kind and in the definition
 * they read.
 */
#include "state/shots.h"

#include <utility>

namespace ov {

namespace {

Projectile shot(const FireId& id, const std::string& def_id, const EntityRef& shooter, std::uint8_t team, float x,
                float y, float rotation, float velocity, float life_time, float radius, const HitEffect& effect,
                ProjectileKind kind) {
    // The effect is flattened into four damage numbers here, so the projectile carries its damage
    // with it. It starts at age 0 and is spent by its first hit, hence no rehit interval.
    const DamageProfile d = damage_of(effect);
    return Projectile{.fire_id = id,
                      .def_id = def_id,
                      .shooter = shooter,
                      .team = team,
                      .x = x,
                      .y = y,
                      .rotation = rotation,
                      .velocity = velocity,
                      .age = 0,
                      .life_time = life_time,
                      .collider_radius = radius,
                      .shield_damage = d.shield_damage,
                      .structure_damage = d.structure_damage,
                      .piercing_damage = d.piercing_damage,
                      .overflow_damage = d.overflow_damage,
                      .kind = std::move(kind),
                      .consumed_on_hit = true,
                      .rehit_interval = 0,
                      .recent_hits = {}};
}

}  // namespace

// The team is the caller's to supply; the rest comes from the report and the gun.
Projectile projectile_from(const event::GunFired& fired, const GunDef& gun, std::uint8_t team) {
    return shot(fired.fire_id, fired.gun_type, fired.shooter, team, fired.x, fired.y, fired.rotation, fired.velocity,
                gun.life_time, gun.collider_radius, gun.effect, projectile_kind::Gun{});
}

Projectile projectile_from(const event::MissileFired& fired, const MissileDef& missile, std::uint8_t team) {
    // Homing needs both sources: the target comes from the report, the turn rate from the
    // definition.
    return shot(fired.fire_id, fired.missile_type, fired.shooter, team, fired.x, fired.y, fired.rotation,
                fired.velocity, missile.life_time, missile.collider_radius, missile.effect,
                projectile_kind::Missile{.target = fired.target_id, .turn_rate = missile.turn_rate});
}

}  // namespace ov
