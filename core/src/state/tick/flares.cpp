// Flares soak up the projectiles that touch them and go when their hit points or their life run out.
#include "state/hits.h"
#include "state/rules.h"
#include "state/tick/passes.h"

namespace ov {

void projectile_flare_collision(World& world, const Registry& registry, const TickContext& ctx,
                                std::vector<WorldEvent>& events) {
    if (world.flares.empty() || world.projectiles.empty()) return;
    for (const LiveProjectile& lp : collect_live_projectiles(world)) {
        if (lp.index >= world.projectiles.size() || world.projectiles[lp.index].dead() || lp.team == 255) continue;
        const Flare* touched = nullptr;
        for (const Flare& f : world.flares) {
            if (f.owner_team == 255) continue;
            if (lp.team != 0 && f.owner_team == lp.team) continue;
            const float reach = f.collider_radius + lp.collider_radius;
            const float dx = lp.x - f.x, dy = lp.y - f.y;
            if (reach * reach >= dx * dx + dy * dy) {
                touched = &f;
                break;
            }
        }
        if (touched == nullptr) continue;
        const FireId flare_id = touched->fire_id;
        const EntityRef target = entity::Flare{flare_id};
        const Flare* flare = nullptr;
        for (const Flare& f : world.flares)
            if (flare == nullptr && same_id(f.fire_id, flare_id)) flare = &f;
        if (flare == nullptr) continue;
        const float ox = lp.x - flare->x, oy = lp.y - flare->y;
        Projectile& p = world.projectiles[lp.index];
        if (ctx.client) {
            push_hit_event(events, lp.kind,
                           event::GunHit{.fire_id = lp.fire_id,
                                         .target = target,
                                         .shooter = lp.shooter,
                                         .impact_offset_x = ox,
                                         .impact_offset_y = oy,
                                         .hit_shield = false});
            p.age = Projectile::kDeadAge;
            continue;
        }
        if (std::holds_alternative<entity::Player>(lp.shooter)) continue;
        EntityRef attacker = lp.shooter;
        if (const auto* ai = std::get_if<entity::Ai>(&lp.shooter)) {
            if (const Ship* s = world.ship(ai->id); s && s->drone_owner) attacker = *s->drone_owner;
        }
        Flare* f = nullptr;
        for (Flare& candidate : world.flares)
            if (f == nullptr && same_id(candidate.fire_id, flare_id)) f = &candidate;
        const DamageResult r = damage_rule(f->shield_hp, f->structure_hp, p);
        f->shield_hp = r.shield_hp;
        f->structure_hp = r.structure_hp;
        f->hit_timer = 3.0F;
        f->last_attacker = attacker;
        p.age = Projectile::kDeadAge;
        const std::uint8_t team = p.team;
        push_hit_event(events, lp.kind,
                       event::GunHit{.fire_id = lp.fire_id,
                                     .target = target,
                                     .shooter = lp.shooter,
                                     .shield_hp = r.shield_hp,
                                     .structure_hp = r.structure_hp,
                                     .impact_offset_x = ox,
                                     .impact_offset_y = oy,
                                     .hit_shield = r.hit_shield});
        if (r.killed) destroy_target(world, registry, target, team, attacker, events);
    }
}

void expire_flares(World& world, const Registry& registry, const TickContext& ctx, float dt,
                   std::vector<WorldEvent>& events) {
    const auto runs_out_here = [&](const Flare& f) {
        return !ctx.client || (ctx.local_player_id && f.owner == EntityRef{entity::Player{*ctx.local_player_id}});
    };
    std::vector<FireId> expired;
    for (Flare& f : world.flares) {
        if (!(f.structure_hp > 0) || !runs_out_here(f)) continue;
        f.life_time -= dt;
        if (f.life_time <= 0) expired.push_back(f.fire_id);
    }
    for (const FireId& id : expired) destroy_target(world, registry, entity::Flare{id}, 0, entity::None{}, events);
}

}  // namespace ov
