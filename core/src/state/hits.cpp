/*
 * Resolves a projectile's hit on a ship, station, asteroid or flare, writing the result to the
 * world and to an event list. apply_projectile_hit is the main path: it turns away a repeat hit,
 * copies the projectile, then either hands a freeze or disable to apply_status_effect_hit or runs
 * damage_rule, through damage(), on the target it finds. A station, asteroid or flare that this
 * kills goes to destroy_target before the hit event is pushed, while a ship's death is only
 * reported in the returned HitOutcome. The projectile stays in its list, with target and time
 * noted in recent_hits for the next check.
 */
#include "state/hits.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "common/log.h"
#include "common/num.h"
#include "state/missing_defs.h"
#include "state/rules.h"

namespace ov {

namespace {

// Set afresh by each hit that goes through damage(), so two hits in quick succession leave the
// timer at 3, not 6.
constexpr float kHitTimer = 3.0F;
constexpr float kRuinSeconds = 20.0F;

// Serves ships, stations, asteroids and flares alike, since it needs just the two hit point
// fields, hit_timer and last_attacker. The timer and attacker are written even if the projectile's
// damage values are all zero.
template <class T>
DamageResult damage(T& target, const Projectile& p, const EntityRef& attacker) {
    const DamageResult r = damage_rule(target.shield_hp, target.structure_hp, p);
    target.shield_hp = r.shield_hp;
    target.structure_hp = r.structure_hp;
    target.hit_timer = kHitTimer;
    target.last_attacker = attacker;
    return r;
}

Ship* first_ship(World& w, std::uint64_t id) { return w.ship(id); }

// The pointer leads into w.flares itself, so it must not be used after destroy_target has removed
// a flare.
Flare* find_flare(World& w, const FireId& id) {
    auto it = std::find_if(w.flares.begin(), w.flares.end(), [&](const Flare& f) { return same_id(f.fire_id, id); });
    return it == w.flares.end() ? nullptr : &*it;
}

Station* find_station(World& w, const StationId& id) {
    auto it = std::find_if(w.stations.begin(), w.stations.end(), [&](const Station& s) { return same_id(s.id, id); });
    return it == w.stations.end() ? nullptr : &*it;
}

// The projectile's kind picks the table that def_id is looked up in: specials for mines and
// pulses, missiles for missiles, guns for the rest. Null means the definition was not found, and
// apply_projectile_hit then treats the hit as plain damage.
const HitEffect* effect_of(const Registry& reg, const Projectile& p) {
    if (std::holds_alternative<projectile_kind::Mine>(p.kind) ||
        std::holds_alternative<projectile_kind::Pulse>(p.kind)) {
        const SpecialDef* d = reg.find_special(p.def_id);
        return d ? &d->effect : nullptr;
    }
    if (std::holds_alternative<projectile_kind::Missile>(p.kind)) {
        const MissileDef* d = reg.find_missile(p.def_id);
        return d ? &d->effect : nullptr;
    }
    const GunDef* d = reg.find_gun(p.def_id);
    return d ? &d->effect : nullptr;
}

// A drone is an AI ship whose controller names an owner, so its hits are credited to that player.
// If the drone's ship is already gone when its shot lands, the owner can't be looked up and the
// credit stays with the AI reference.
EntityRef credited_attacker(World& w, const EntityRef& shooter) {
    if (const auto* ai = std::get_if<entity::Ai>(&shooter)) {
        if (const Ship* s = first_ship(w, ai->id)) {
            if (const auto* drone = std::get_if<controller::Drone>(&s->controller))
                return entity::Player{drone->owner_id};
        }
    }
    return shooter;
}

// An id with no player entry is worth 0, which lets callers pass an AI ship's id too.
std::int32_t bounty_of(const World& w, std::uint64_t id) {
    const Player* p = w.player(id);
    return p ? p->bounty : 0;
}

event::GunHit hit_event(const FireId& fire_id, const EntityRef& target, const EntityRef& shooter, float shield,
                        float structure, float ox, float oy, bool hit_shield) {
    return event::GunHit{.fire_id = fire_id,
                         .target = target,
                         .shooter = shooter,
                         .shield_hp = shield,
                         .structure_hp = structure,
                         .impact_offset_x = ox,
                         .impact_offset_y = oy,
                         .hit_shield = hit_shield};
}

// The three hit events share one payload: a missile or mine hit is the same GunHit wrapped in its
// own type, so listeners can tell them apart.
void push_by_kind(std::vector<WorldEvent>& events, HitKind kind, const event::GunHit& hit) {
    switch (kind) {
        case HitKind::Gun:
            events.emplace_back(hit);
            return;
        case HitKind::Missile:
            events.emplace_back(event::MissileHit{hit});
            return;
        case HitKind::Mine:
            events.emplace_back(event::MineHit{hit});
            return;
    }
}

// Keeps at most one entry per target by updating the time in place, which is why the repeat check
// may stop at its first match. The index is checked again because target destruction may have run
// since the hit began.
void remember_hit(World& w, std::size_t index, const EntityRef& target, float t) {
    if (index >= w.projectiles.size()) throw std::logic_error("projectile vanished mid-hit");
    auto& hits = w.projectiles[index].recent_hits;
    for (RecentHit& h : hits) {
        if (h.target == target) {
            h.time = t;
            return;
        }
    }
    hits.push_back(RecentHit{.target = target, .time = t});
}

}  // namespace

// Gun is the fallback. A pulse therefore reports as a gun hit, although effect_of finds its
// definition among the specials.
HitKind hit_kind_of(const ProjectileKind& kind) noexcept {
    if (std::holds_alternative<projectile_kind::Missile>(kind)) return HitKind::Missile;
    if (std::holds_alternative<projectile_kind::Mine>(kind)) return HitKind::Mine;
    return HitKind::Gun;
}

void push_hit_event(std::vector<WorldEvent>& events, const ProjectileKind& kind, const event::GunHit& hit) {
    push_by_kind(events, hit_kind_of(kind), hit);
}

// Order matters: shield damage first, then overflow damage against what shield is left, with the
// remainder passing to the structure. Piercing damage skips the shield. With shield 50, structure
// 100 and damages of shield 30, overflow 40, piercing 5 and structure 10: the shield falls to 20,
// overflow takes those 20 and passes 20 on, so the structure is 100 - 5 - 20 = 75, and 65 after
// structure damage.
DamageResult damage_rule(float shield, float structure, const Projectile& p) noexcept {
    DamageResult r;
    // Judged on the shield before the hit, so the shot that breaks a shield still counts as a
    // shield hit.
    r.hit_shield = shield > 0;
    const float s1 = shield - fmin(shield, p.shield_damage);
    const float absorbed = fmin(s1, p.overflow_damage);
    const float s2 = s1 - absorbed;
    float h1 = (structure - p.piercing_damage) - (p.overflow_damage - absorbed);
    // Structure damage needs the shield to be down after this same hit. With even 1 point of
    // shield left it does nothing.
    if (s2 <= 0) h1 -= p.structure_damage;
    r.shield_hp = s2;
    r.structure_hp = h1 > 0 ? h1 : 0.0F;
    // True only on the hit that takes the structure from above 0 to 0. Later hits on a wreck at 0
    // return false, so a target isn't destroyed or counted twice.
    r.killed = r.structure_hp <= 0 && structure > 0;
    return r;
}

// The counter is normalised on reading and on writing. A stored 0 hands out 1 and stores 2;
// 4294967295 is handed out as it is, and the counter then wraps past 0 to 1.
std::uint32_t take_cargo_seq(World& world) noexcept {
    const std::uint32_t c = world.next_cargo_seq == 0 ? 1 : world.next_cargo_seq;
    world.next_cargo_seq = c + 1 == 0 ? 1 : c + 1;
    return c;
}

// Only ships can be frozen or disabled, so other targets return no value before anything is
// written. The chosen timer is overwritten, not added to: a 2 second hit on a ship with 5 seconds
// left leaves 2. No damage is dealt, and the outcome carries the ship's current hit points with
// killed false. Two events are pushed, the status effect first and then the ordinary hit.
std::optional<HitOutcome> apply_status_effect_hit(World& world, const EntityRef& target, const StatusHit& hit,
                                                  std::vector<WorldEvent>& events) {
    std::uint64_t id = 0;
    if (const auto* p = std::get_if<entity::Player>(&target))
        id = p->id;
    else if (const auto* a = std::get_if<entity::Ai>(&target))
        id = a->id;
    else
        return std::nullopt;
    const std::int32_t bounty = bounty_of(world, id);
    Ship* ship = first_ship(world, id);
    if (ship == nullptr) return std::nullopt;
    (hit.disable ? ship->disabled_timer : ship->frozen_timer) = hit.seconds;
    ship = first_ship(world, id);
    if (ship == nullptr) throw std::logic_error("ship vanished mid-call");
    events.emplace_back(event::ShipStatusEffect{.fire_id = hit.fire_id,
                                                .ship = target,
                                                .shooter = hit.shooter,
                                                .seconds = hit.seconds,
                                                .kind = static_cast<std::uint8_t>(hit.disable ? 1 : 0)});
    const float ox = hit.x - ship->x, oy = hit.y - ship->y;
    const bool hit_shield = ship->shield_hp > 0;
    push_by_kind(events, hit.hit_kind,
                 hit_event(hit.fire_id, target, hit.shooter, ship->shield_hp, ship->structure_hp, ox, oy, hit_shield));
    return HitOutcome{.shooter = hit.shooter,
                      .target = target,
                      .attacker = hit.attacker,
                      .shield_hp = ship->shield_hp,
                      .structure_hp = ship->structure_hp,
                      .target_bounty = bounty,
                      .impact_offset_x = ox,
                      .impact_offset_y = oy,
                      .hit_shield = hit_shield,
                      .killed = false,
                      .hit_kind = hit.hit_kind,
                      .team = hit.team};
}

std::optional<HitOutcome> apply_projectile_hit(World& world, const Registry& registry, std::size_t index,
                                               const EntityRef& target, std::vector<WorldEvent>& events) {
    if (index >= world.projectiles.size()) throw std::out_of_range("projectile index past the list");
    const float t = static_cast<float>(static_cast<double>(world.now_ms) / 1000.0);
    {
        const Projectile& p = world.projectiles[index];
        for (const RecentHit& h : p.recent_hits) {
            if (!(h.target == target)) continue;
            // An infinite interval allows one hit per target. Otherwise the interval must have
            // passed in full: with 0.5 and a hit at 10.0, a hit at 10.25 is refused and one at
            // 10.5 counts.
            if (std::isinf(p.rehit_interval) || p.rehit_interval > t - h.time) return std::nullopt;
            break;
        }
    }
    // Copy what the hit needs: destruction can append to the world's lists.
    const Projectile p = world.projectiles[index];
    const HitKind kind = hit_kind_of(p.kind);
    const EntityRef attacker = credited_attacker(world, p.shooter);

    const HitEffect* effect = effect_of(registry, p);
    if (effect != nullptr) {
        const auto* disrupt = std::get_if<effect::Disrupt>(effect);
        const auto* emp = std::get_if<effect::Emp>(effect);
        // A projectile with either effect never reaches the damage code below, so its damage
        // values go unused. Emp disables and Disrupt freezes.
        if (disrupt != nullptr || emp != nullptr) {
            StatusHit sh{.hit_kind = kind,
                         .shooter = p.shooter,
                         .team = p.team,
                         .fire_id = p.fire_id,
                         .x = p.x,
                         .y = p.y,
                         .attacker = attacker,
                         .disable = emp != nullptr,
                         .seconds = emp != nullptr ? emp->seconds : disrupt->seconds};
            auto out = apply_status_effect_hit(world, target, sh, events);
            // A refused status hit leaves no entry, so it can't block a later hit on the same
            // target.
            if (out) remember_hit(world, index, target, t);
            return out;
        }
    }

    HitOutcome out{.shooter = p.shooter, .target = target, .attacker = attacker, .hit_kind = kind, .team = p.team};
    DamageResult r;
    float tx = 0, ty = 0;
    bool destroy = false;
    // Player and AI targets share one ship lookup by id. `destroy` stays false for both, so the
    // caller must act on `killed` to end the ship.
    if (const auto* sp = std::get_if<entity::Player>(&target);
        sp != nullptr || std::holds_alternative<entity::Ai>(target)) {
        const std::uint64_t id = sp ? sp->id : std::get<entity::Ai>(target).id;
        out.target_bounty = bounty_of(world, id);
        Ship* ship = first_ship(world, id);
        if (ship == nullptr) return std::nullopt;
        tx = ship->x;
        ty = ship->y;
        // A protected ship keeps its hit points, hit_timer and last_attacker. The hit still
        // counts, though: its event is pushed and the target is remembered.
        if (ship->hardshield_time_left > 0 || ship->invuln_timer > 0) {
            r = DamageResult{.shield_hp = ship->shield_hp,
                             .structure_hp = ship->structure_hp,
                             .hit_shield = ship->shield_hp > 0,
                             .killed = false};
        } else {
            r = damage(*ship, p, attacker);
        }
        // The ship's own owner_kind decides how the event and outcome name it, whichever of the
        // two forms the caller passed. recent_hits keeps the caller's form, because the repeat
        // check compares against that.
        out.target = ship->owner_kind == OwnerKind::Ai ? EntityRef{entity::Ai{id}} : EntityRef{entity::Player{id}};
    } else if (const auto* st = std::get_if<entity::Station>(&target)) {
        Station* station = find_station(world, st->id);
        if (station == nullptr) return std::nullopt;
        tx = station->x;
        ty = station->y;
        r = damage(*station, p, attacker);
        destroy = r.killed;
    } else if (const auto* as = std::get_if<entity::Asteroid>(&target)) {
        auto it = world.asteroids.find(as->id);
        if (it == world.asteroids.end()) return std::nullopt;
        tx = it->second.x;
        ty = it->second.y;
        r = damage(it->second, p, attacker);
        destroy = r.killed;
    } else if (const auto* fl = std::get_if<entity::Flare>(&target)) {
        Flare* flare = find_flare(world, fl->id);
        if (flare == nullptr) return std::nullopt;
        tx = flare->x;
        ty = flare->y;
        r = damage(*flare, p, attacker);
        destroy = r.killed;
    } else {
        return std::nullopt;
    }
    // Runs before the hit event is pushed, so listeners see the destruction event first. From here
    // on the target may be gone, which is why its position and damage result were saved above.
    if (destroy) destroy_target(world, registry, target, p.team, attacker, events);
    out.shield_hp = r.shield_hp;
    out.structure_hp = r.structure_hp;
    out.hit_shield = r.hit_shield;
    out.killed = r.killed;
    // Offset from the target's centre to the projectile: a shot at (105, 40) on a target at (100,
    // 50) gives (5, -10).
    out.impact_offset_x = p.x - tx;
    out.impact_offset_y = p.y - ty;
    push_by_kind(events, kind,
                 hit_event(p.fire_id, out.target, p.shooter, r.shield_hp, r.structure_hp, out.impact_offset_x,
                           out.impact_offset_y, r.hit_shield));
    remember_hit(world, index, target, t);
    return out;
}

void destroy_target(World& world, const Registry& registry, const EntityRef& target, std::uint8_t killer_team,
                    const EntityRef& killer, std::vector<WorldEvent>& events) {
    if (const auto* st = std::get_if<entity::Station>(&target)) {
        Station* s = find_station(world, st->id);
        // A station that is already a ruin keeps its first timer and capture team, and no second
        // event is sent.
        if (s == nullptr || s->ruin_timer) return;
        // A missing definition costs only the value, sent as 0; the station still falls.
        const StationDef* def = require_def(registry.find_station(s->def_id), "stations", s->def_id);
        s->shield_hp = 0;
        s->structure_hp = 0;
        s->kill_on_sight.clear();
        s->hitters.clear();
        s->last_attacker.reset();
        s->ruin_timer = kRuinSeconds;
        // The station stays in the world under its old team, and only capture_team records who
        // brought it down. The event carries both.
        s->capture_team = killer_team;
        events.emplace_back(event::StationDestroyed{.station_id = s->id,
                                                    .def_id = s->def_id,
                                                    .killer = killer,
                                                    .x = s->x,
                                                    .y = s->y,
                                                    .value = def ? def->value : 0,
                                                    .destroyer_team = killer_team,
                                                    .old_team = s->team});
    } else if (const auto* as = std::get_if<entity::Asteroid>(&target)) {
        auto it = world.asteroids.find(as->id);
        if (it == world.asteroids.end()) return;
        // Moved out before the erase, which invalidates `it`; the events and the cargo below read
        // from this local.
        const Asteroid a = std::move(it->second);
        world.asteroids.erase(it);
        std::string good;
        std::uint32_t quantity = 0;
        if (const AsteroidDef* def = registry.find_asteroid(a.def_id)) {
            good = def->yield_good_id;
            quantity = def->yield_quantity;
        } else {
            warn_line("asteroid def " + quoted(a.def_id) + " lookup failed at destruction; emitting empty yield");
        }
        std::optional<EntityRef> k;
        // An unknown killer is sent as no value instead of a reference holding None.
        if (!std::holds_alternative<entity::None>(killer)) k = killer;
        events.emplace_back(event::AsteroidDestroyed{.yield_good_id = good,
                                                     .killer = k,
                                                     .id = a.id,
                                                     .field_nav_seq = a.field_nav_seq,
                                                     .x = a.x,
                                                     .y = a.y,
                                                     .yield_quantity = quantity});
        // An asteroid with no yield still sends its destroyed event but drops nothing. Otherwise
        // the record and the event share one fire_id, so that the drop can be matched to its
        // announcement.
        if (quantity != 0 && !good.empty()) {
            const FireId fire_id{.owner = id_owner::None{}, .seq = take_cargo_seq(world)};
            world.cargo_drops.push_back(CargoDropRecord{.fire_id = fire_id,
                                                        .def_id = good,
                                                        .quantity = quantity,
                                                        .x = a.x,
                                                        .y = a.y,
                                                        .pickup_radius = 80.0F,
                                                        .age = 0});
            events.emplace_back(
                event::CargoDropped{.fire_id = fire_id, .def_id = good, .quantity = quantity, .x = a.x, .y = a.y});
        }
    } else if (const auto* fl = std::get_if<entity::Flare>(&target)) {
        auto it = std::find_if(world.flares.begin(), world.flares.end(),
                               [&](const Flare& f) { return same_id(f.fire_id, fl->id); });
        if (it == world.flares.end()) return;
        // Copied first, because the next step overwrites or removes the flare that holds it.
        const FireId id = it->fire_id;
        // Filling the gap with the last flare avoids shifting the rest, so the order of w.flares
        // isn't kept. The test prevents a flare from being moved onto itself.
        if (&*it != &world.flares.back()) *it = std::move(world.flares.back());
        world.flares.pop_back();
        events.emplace_back(event::FlareDestroyed{.fire_id = id});
    }
}

}  // namespace ov
