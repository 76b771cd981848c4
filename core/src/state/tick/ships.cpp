// The ship step: controls into motion, energy and shield, reloads, targeting, the projectiles near the ship, its
// weapons and its specials. One ship after another, each with the context worked out before the first step.
#include <algorithm>
#include <cmath>

#include "common/num.h"
#include "state/hits.h"
#include "state/missing_defs.h"
#include "state/rules.h"
#include "state/tick/passes.h"

namespace ov {

namespace {

// A frozen ship drifts; a controlled one needs its hull's values, so one whose hull is unknown stays put.
void steer_and_move(Ship& s, const ShipDef* hull_def, float dt) {
    // The timer has already been lowered for this step, so the step that brings it to zero steers
    // again. While it runs, input is ignored and speed and heading stay as they were.
    if (s.frozen_timer > 0) {
        s.x += std::cos(s.heading) * s.velocity * dt;
        s.y += std::sin(s.heading) * s.velocity * dt;
        return;
    }
    if (hull_def == nullptr) return;
    const ShipDef& hull = *hull_def;
    const ShipInput& in = s.input;
    const float v = s.velocity;
    // Speed cuts the turn rate: with a falloff of 0.5, a ship at full speed turns at half its rate
    // and one at rest at all of it. A hull with no top speed gets ratio 0, which also avoids the
    // division by zero.
    const float ratio = hull.max_velocity > 0 ? v / hull.max_velocity : 0.0F;
    const float h = wrap_angle(s.heading + (1.0F - hull.turn_speed_falloff * ratio) * hull.turn_rate * in.steer * dt);
    float candidate = v;
    if (in.thrust > 0) {
        candidate = in.afterburners ? v + 2.0F * hull.acceleration * dt : v + hull.acceleration * dt;
    } else if (in.thrust < 0) {
        candidate = v - hull.acceleration * dt;
    }
    float speed = 0;
    if (in.afterburners) {
        // Afterburners build up speed at double thrust to the hull's limit, then jump: with a
        // limit of 100, a candidate of 99 is kept, while 100 becomes afterburner_speed. Without
        // them the limit applies at once, so letting go drops any excess in one step.
        speed = candidate < hull.max_velocity ? candidate : hull.afterburner_speed;
    } else {
        speed = fmin(hull.max_velocity, candidate);
    }
    speed = fmax(speed, 0.0F);
    s.x += std::cos(h) * speed * dt;
    s.y += std::sin(h) * speed * dt;
    s.velocity = speed;
    s.heading = h;
}

// Each gap on the way, such as no boost running, a slot index past the list or an unknown
// definition, yields the neutral 1. A multiplier below 1 is raised to it, so a boost can't slow
// the reload.
float rapid_missile_factor(const Ship& s, const Registry& reg) {
    if (!s.rapid_missile_active || !s.rapid_missile_slot || *s.rapid_missile_slot >= s.specials.size()) return 1.0F;
    const SpecialDef* def = reg.find_special(s.specials[*s.rapid_missile_slot].def_id);
    if (def == nullptr) return 1.0F;
    if (const auto* boost = std::get_if<effect::ReloadBoost>(&def->effect)) return fmax(boost->multiplier, 1.0F);
    return 1.0F;
}

void advance_reloads(Ship& s, const Registry& reg, float dt) {
    for (auto* list : {&s.guns, &s.turrets})
        for (GunSlot& g : *list)
            if (cooling_down(g.since_fire, g.refire_interval)) g.since_fire += dt;
    const float f = rapid_missile_factor(s, reg);
    for (MissileBank& b : s.missiles)
        if (cooling_down(b.since_launch, b.launch_interval)) b.since_launch += dt * f;
    for (SpecialSlot& sp : s.specials)
        if (cooling_down(sp.since_use, sp.cooldown)) sp.since_use += dt;
}

// The order matters: a concealed target is lost first, so a selection made in this step still
// stands, and cycling then starts from whatever was selected. A target that isn't among the ship's
// contacts stays set but yields no track, so turrets have nothing to follow.
std::optional<TargetTrack> update_target(Ship& s, const ShipContext& c) {
    if (c.target_hidden) s.target.reset();
    if (s.input.select_target) {
        if (*s.input.select_target == 0)
            s.target.reset();
        else
            s.target = *s.input.select_target;
    }
    if (s.input.cycle_target != 0) {
        std::vector<std::tuple<std::uint32_t, float, float>> entries;
        for (const Contact& k : c.contacts()) entries.emplace_back(k.id, k.x, k.y);
        s.target = sort_by_distance_sq(s.x, s.y, s.target, entries, s.input.cycle_target > 0);
    }
    if (!s.target) return std::nullopt;
    if (auto k = c.contact(*s.target)) return TargetTrack{k->x, k->y, k->vx, k->vy};
    return std::nullopt;
}

void drop_cloak_on_fire(Ship& s, const Registry& reg, bool fired, std::vector<WorldEvent>& events) {
    // The flag is read and cleared at once, so a pending request counts for this step whether or
    // not a field is up to drop.
    const bool pending = s.decloak_pending;
    s.decloak_pending = false;
    if (!(fired || pending) || !(s.stealth_active || s.cloak_active)) return;
    if (s.cloak_slot) {
        if (*s.cloak_slot < s.specials.size()) {
            SpecialSlot& slot = s.specials[*s.cloak_slot];
            events.emplace_back(
                event::SpecialDeactivated{.special_type = slot.def_id,
                                          .ship = ship_ref(s),
                                          .reason = static_cast<std::uint8_t>(DeactivateReason::FiredWeapon)});
            slot.since_use = 0;
            if (const SpecialDef* def = require_def(reg.find_special(slot.def_id), "specials", slot.def_id))
                slot.cooldown = def->cooldown;
        }
    }
    s.stealth_active = false;
    s.cloak_active = false;
    s.cloak_def_id.reset();
    s.cloak_slot.reset();
    s.cloak_period_left = 0;
    s.cloak_time_left = 0;
}

void tick_single_ship(World& world, const Registry& reg, const TickContext& ctx, float dt, TickLists& lists,
                      std::size_t i, const ShipContext& c, std::vector<Ship>& launched) {
    const ShipDef* hull = require_def(reg.find_ship(world.ships[i].ship_def_id), "ships", world.ships[i].ship_def_id);
    {
        Ship& s = world.ships[i];
        const ShieldDef* shield = require_def(reg.find_shield(s.shield_id), "shields", s.shield_id);
        const CapacitorDef* cap = require_def(reg.find_capacitor(s.capacitor_id), "capacitors", s.capacitor_id);
        const GeneratorDef* gen = require_def(reg.find_generator(s.generator_id), "generators", s.generator_id);
        // Read before anything is switched in this step: a special raised below starts to draw
        // energy in the next step, and one dropped below has still paid for this one.
        const float drain = special_drain_rate(s, reg);

        s.frozen_timer = fmax(s.frozen_timer - dt, 0.0F);
        s.disabled_timer = fmax(s.disabled_timer - dt, 0.0F);
        s.invuln_timer = fmax(s.invuln_timer - dt, 0.0F);
        s.hit_timer = fmax(s.hit_timer - dt, 0.0F);

        steer_and_move(s, hull, dt);

        // Without a capacitor the ceiling is unknown: energy neither refills nor pays for the shield.
        if (gen != nullptr && cap != nullptr) s.energy = fmin(s.energy + gen->recharge_rate * dt, cap->max_energy);
        if (shield != nullptr) {
            // Regeneration is paid in full or not at all. With regen_energy 10 and dt 0.05 a step
            // costs 0.5; at 0.4 energy the shield gains nothing and nothing is spent. A full
            // shield costs upkeep instead, which stops at zero energy and takes no shield points.
            if (s.shield_hp < shield->max_hp) {
                const float cost = shield->regen_energy * dt;
                if (s.energy >= cost) {
                    s.shield_hp = fmin(s.shield_hp + shield->regen_rate * dt, shield->max_hp);
                    s.energy -= cost;
                }
            } else {
                s.energy = fmax(s.energy - shield->upkeep_energy * dt, 0.0F);
            }
        }
        if (drain > 0) s.energy = fmax(s.energy - drain * dt, 0.0F);
        advance_reloads(s, reg, dt);
    }
    const std::optional<TargetTrack> track = update_target(world.ships[i], c);

    // Hits come before the weapons, so a ship destroyed here fires nothing: can_fire below reads
    // structure_hp afterwards.
    ship_hit_test(world, reg, ctx, i, c, lists);

    Ship& s = world.ships[i];
    const bool can_fire = s.structure_hp > 0 && s.frozen_timer <= 0 && s.disabled_timer <= 0;
    bool fired = false;
    // The call stands left of the || so that it runs whatever fired already holds; the other way
    // round, an earlier shot would keep the later weapons silent.
    if (can_fire && s.input.fire_guns) fired = fire_forward_guns(s, reg, lists) || fired;
    if (can_fire && (track || s.input.turret_aim))
        fired = fire_turrets(s, reg, track, s.input.turret_aim, lists) || fired;
    // One launch per press. The held flag is stored below even when the ship can't fire, so a
    // button held through a freeze launches nothing until it is let go and pressed again.
    if (can_fire && s.input.fire_missile && !s.missile_fire_held && !s.missiles.empty())
        fired = launch_missiles(s, c, reg, lists) || fired;
    s.missile_fire_held = s.input.fire_missile;

    std::optional<std::size_t> jump_slot;
    std::uint8_t drones = 0;
    if (s.structure_hp > 0 && s.input.activate_special && *s.input.activate_special < s.specials.size()) {
        const std::size_t slot = *s.input.activate_special;
        if (s.specials[slot].kind == SpecialKind::JumpDrive)
            jump_slot = slot;
        else
            drones = activate_special_slot(s, slot, reg, ctx.client, lists);
    }

    if (ctx.client) {
        s.decloak_pending = false;
        s.hardshield_time_left = fmax(s.hardshield_time_left - dt, 0.0F);
    } else {
        // Upkeep goes first: if it drops the field, drop_cloak_on_fire finds none active and sends
        // no second event.
        special_upkeep(s, reg, dt, lists.events);
        drop_cloak_on_fire(s, reg, fired, lists.events);
        s.hardshield_time_left = fmax(s.hardshield_time_left - dt, 0.0F);
        if (drones > 0) {
            bool computer = false;
            for (const SpecialSlot& sp : s.specials) computer = computer || sp.kind == SpecialKind::DroneComputer;
            const DroneLaunch launch{.name = s.name,
                                     .ship_def_id = s.ship_def_id,
                                     .launcher = ship_ref(s),
                                     .id = s.id,
                                     .x = s.x,
                                     .y = s.y,
                                     .heading = s.heading,
                                     .velocity = s.velocity,
                                     .drone_computer = computer,
                                     .team = s.team,
                                     .count = drones};
            spawn_drones(world, reg, launch, launched);
        }
    }
    if (jump_slot) activate_jump_drive(world, i, *jump_slot, reg, ctx, lists.events);
}

}  // namespace

std::optional<std::uint32_t> sort_by_distance_sq(float x0, float y0, std::optional<std::uint32_t> current,
                                                 const std::vector<std::tuple<std::uint32_t, float, float>>& entries,
                                                 bool forward) {
    if (entries.empty()) return std::nullopt;
    std::vector<std::pair<std::uint32_t, float>> sorted;
    sorted.reserve(entries.size());
    for (const auto& [key, x, y] : entries) sorted.emplace_back(key, (x - x0) * (x - x0) + (y - y0) * (y - y0));
    stable_sort_by_key(sorted.begin(), sorted.end(), [](const auto& e) { return e.second; });
    // Without a current target, or with one that has left the list, either direction starts at the
    // nearest entry.
    std::size_t at = 0;
    if (current) {
        auto it = std::find_if(sorted.begin(), sorted.end(), [&](const auto& e) { return e.first == *current; });
        if (it != sorted.end()) {
            const auto k = static_cast<std::size_t>(it - sorted.begin());
            const std::size_t last = sorted.size() - 1;
            // Steps wrap at both ends: of three entries, forward from index 2 gives 0 and back
            // from 0 gives 2.
            at = forward ? (k == last ? 0 : k + 1) : (k == 0 ? last : k - 1);
        }
    }
    return sorted[at].first;
}

void ship_hit_test(World& world, const Registry& registry, const TickContext& ctx, std::size_t i, const ShipContext& c,
                   TickLists& lists) {
    {
        const Ship& s = world.ships[i];
        // Checked again because the context may be out of date: spawn_drones, called for a ship
        // earlier in the pass, can have zeroed this one.
        if (!s.alive() || (ctx.client && s.owner_kind == OwnerKind::Ai)) return;
    }
    for (std::uint32_t pi : c.threats) {
        if (pi >= world.projectiles.size()) continue;
        Ship& s = world.ships[i];
        const ShipDef* hull = registry.find_ship(s.ship_def_id);
        if (hull == nullptr) return;
        Projectile& p = world.projectiles[pi];
        // The list was made before the first step, so a ship that went earlier may have used this
        // projectile up.
        if (p.dead()) continue;
        float tx = s.x, ty = s.y;
        // The local player's own shots are tested against the place where that player saw the
        // ship; the rest use its position now.
        if (ctx.local_player_id && c.seen_pos && p.shooter == EntityRef{entity::Player{*ctx.local_player_id}}) {
            tx = c.seen_pos->first;
            ty = c.seen_pos->second;
        }
        const float dx = p.x - tx, dy = p.y - ty;
        const float reach = hull->collider_radius + p.collider_radius;
        // Touching counts: radii 12 and 3 reach 15, and an offset of 9 and 12 is exactly 15 away.
        // Written as a negated >= so that a NaN position is a miss.
        if (!(reach * reach >= dx * dx + dy * dy)) continue;
        // The client changes no hit points here. It reports the contact and retires its own copy
        // of the projectile, including one not consumed on hit.
        if (ctx.client) {
            push_hit_event(lists.events, p.kind,
                           event::GunHit{.fire_id = p.fire_id,
                                         .target = ship_ref(s),
                                         .shooter = p.shooter,
                                         .impact_offset_x = dx,
                                         .impact_offset_y = dy,
                                         .hit_shield = false});
            p.age = Projectile::kDeadAge;
            continue;
        }
        // Past this point just computer ships are struck, and by shots that no player fired.
        if (std::holds_alternative<entity::Player>(p.shooter) || s.owner_kind != OwnerKind::Ai) continue;
        const bool consumed = p.consumed_on_hit;
        auto out = apply_projectile_hit(world, registry, pi, entity::Ai{s.id}, lists.events);
        if (out && consumed) world.projectiles[pi].age = Projectile::kDeadAge;
        if (out && out->killed) return;
    }
}

void tick_ships(World& world, const Registry& registry, const TickContext& ctx, float dt, TickLists& lists,
                const SpatialGrid& projectile_grid) {
    // Drones launched meanwhile wait in their own list until the loop ends. Adding them to
    // world.ships at once could move the ships in memory under references held by a step, and the
    // contexts cover just the first n.
    const std::size_t n = world.ships.size();
    const ShipPassView view = make_ship_pass_view(world, ctx);
    const auto contexts = collect_ship_contexts(world, registry, ctx, projectile_grid, view);
    std::vector<Ship> launched;
    for (std::size_t i = 0; i < n; ++i) {
        if (contexts[i]) tick_single_ship(world, registry, ctx, dt, lists, i, *contexts[i], launched);
    }
    for (Ship& d : launched) world.ships.push_back(std::move(d));
}

}  // namespace ov
