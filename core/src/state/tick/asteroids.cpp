// Asteroid fields fill up over time on the authoritative side; every side finds projectiles striking asteroids.
#include <fmt/format.h>

#include <cmath>
#include <utility>

#include "common/log.h"
#include "common/num.h"
#include "common/random.h"
#include "state/hits.h"
#include "state/tick/passes.h"

namespace ov {

// Works in two stages: the first loop picks at most one spawn for each field, the second creates
// the asteroids. Every field is therefore counted against the asteroids that stood at the start of
// the call.
void spawn_asteroids(World& world, const Registry& registry, std::vector<WorldEvent>& events) {
    struct Spawn {
        // Points into the world's field container, which must not gain or lose fields before the
        // second loop has run.
        AsteroidFieldState* field;
        std::string def_id;
        const AsteroidDef* def;
        float x, y;
    };
    std::vector<Spawn> spawns;
    for (auto& [key, field] : world.asteroid_fields) {
        std::uint32_t present = 0;
        // Counted afresh on each call, so a removed asteroid frees its place with no counter to
        // maintain.
        for (const auto& [id, a] : world.asteroids) present += a.field_nav_seq == field.field_seq ? 1 : 0;
        if (present >= field.max_asteroids) continue;
        // A last spawn later than the current tick counts as no time passed. With tick 100 and
        // last spawn 130, plain unsigned subtraction would wrap to a huge number and pass the
        // interval test.
        const std::uint64_t since = world.tick >= field.last_spawn_tick ? world.tick - field.last_spawn_tick : 0;
        if (since < field.respawn_ticks) continue;
        if (field.pool.empty()) {
            // The exchange returns the old flag, so the warning is logged once for the field while
            // the skip repeats on each call.
            if (!std::exchange(field.told.empty_pool, true))
                warn_line(fmt::format("asteroid field at zone {} nav_seq {} has empty def pool; skipping spawn",
                                      field.zone_key, field.field_seq));
            continue;
        }
        // Clamped before narrowing, since a plain cast of a larger size could wrap to a small
        // number or to 0.
        const std::uint32_t pool_size =
            field.pool.size() > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(field.pool.size());
        const std::string& kind = field.pool[random_index(pool_size)];
        const AsteroidDef* def = registry.find_asteroid(kind);
        if (def == nullptr) {
            // The insert succeeds only for a kind not yet in the set, so each unknown kind is
            // logged once per field. The spawn timer is left alone, so the next call draws again.
            if (field.told.unknown_kinds.insert(kind).second)
                warn_line("asteroid def " + quoted(kind) + " not in registry; skipping spawn");
            continue;
        }
        const float u1 = random_unit_f32();
        const float u2 = random_unit_f32();
        const float angle = u1 * kTwoPi;
        // The square root spreads spawns evenly over the disc. A draw of 0.25 gives half the
        // radius, and that inner circle holds a quarter of the area; without the root, spawns
        // would crowd the centre.
        const float distance = field.radius * std::sqrt(u2);
        spawns.push_back(Spawn{&field, kind, def, field.center_x + distance * std::cos(angle),
                               field.center_y + distance * std::sin(angle)});
    }
    for (const Spawn& s : spawns) {
        const std::uint32_t id = world.next_asteroid_id;
        // The counter wraps to 1, so wrapping never hands out 0.
        world.next_asteroid_id = id == UINT32_MAX ? 1 : id + 1;
        world.asteroids[id] = Asteroid{.id = id,
                                       .field_nav_seq = s.field->field_seq,
                                       .def_id = s.def_id,
                                       .x = s.x,
                                       .y = s.y,
                                       .shield_hp = 0,
                                       .structure_hp = s.def->max_hp,
                                       .max_hp = s.def->max_hp,
                                       .collider_radius = s.def->collider_radius,
                                       .hit_timer = 0,
                                       .last_attacker = std::nullopt};
        // The interval restarts only when an asteroid is really created; skipped fields keep their
        // old tick.
        s.field->last_spawn_tick = world.tick;
        events.emplace_back(event::AsteroidSpawned{
            .def_id = s.def_id, .id = id, .field_nav_seq = s.field->field_seq, .x = s.x, .y = s.y});
    }
}

void projectile_asteroid_collision(World& world, const Registry& registry, bool client,
                                   std::vector<WorldEvent>& events) {
    if (world.asteroids.empty() || world.projectiles.empty()) return;
    for (const LiveProjectile& lp : collect_live_projectiles(world)) {
        // The list was collected before any hit of this loop, so each index is checked again and a
        // projectile spent since then is skipped.
        if (lp.index >= world.projectiles.size() || world.projectiles[lp.index].dead()) continue;
        const Asteroid* struck = nullptr;
        // Takes the first overlapping asteroid in container order, not the nearest.
        for (const auto& [id, a] : world.asteroids) {
            const float reach = a.collider_radius + lp.collider_radius;
            const float dx = lp.x - a.x, dy = lp.y - a.y;
            // Compares squares to avoid a root, and touching counts: a reach of 10 meets an offset
            // of 6 and 8, as 100 >= 100.
            if (reach * reach >= dx * dx + dy * dy) {
                struck = &a;
                break;
            }
        }
        if (struck == nullptr) continue;
        // Names the asteroid by id, so the pointer is not needed once the hit has been applied.
        const EntityRef target = entity::Asteroid{struck->id};
        if (client) {
            push_hit_event(events, lp.kind,
                           event::GunHit{.fire_id = lp.fire_id,
                                         .target = target,
                                         .shooter = lp.shooter,
                                         .impact_offset_x = lp.x - struck->x,
                                         .impact_offset_y = lp.y - struck->y,
                                         .hit_shield = false});
            // Spent at once on the client, so the same overlap is not reported again next tick.
            world.projectiles[lp.index].age = Projectile::kDeadAge;
            continue;
        }
        if (std::holds_alternative<entity::Player>(lp.shooter)) continue;
        // Read before the hit, which is handed the whole world to change.
        const bool consumed = world.projectiles[lp.index].consumed_on_hit;
        auto out = apply_projectile_hit(world, registry, lp.index, target, events);
        if (out && consumed) world.projectiles[lp.index].age = Projectile::kDeadAge;
    }
}

}  // namespace ov
