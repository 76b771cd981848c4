// Specials: activating a slot, keeping the held ones (cloak or stealth field, detector, rapid missile) up or dropping
// them, their energy drain, and launching drones.
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "common/log.h"
#include "common/num.h"
#include "common/random.h"
#include "common/seeded_hash.h"
#include "def/loadout.h"
#include "def/ship_build.h"
#include "state/missing_defs.h"
#include "state/rules.h"
#include "state/tick/passes.h"

namespace ov {

namespace {

// Drones take the lowest free id from this range, both ends included, so at most 50,000 can be
// held at a time; spawn_drones throws when none is left.
constexpr std::uint64_t kFirstDroneId = 50000;
constexpr std::uint64_t kLastDroneId = 99999;

void start_cooldown(SpecialSlot& slot, const SpecialDef& def) {
    slot.since_use = 0;
    slot.cooldown = def.cooldown;
}

void push_activated(Ship& s, const std::string& def_id, bool with_velocity, std::vector<WorldEvent>& events,
                    const FireId& id) {
    events.emplace_back(event::SpecialActivated{.fire_id = id,
                                                .special_type = def_id,
                                                .shooter = ship_ref(s),
                                                .x = s.x,
                                                .y = s.y,
                                                .velocity = with_velocity ? s.velocity : 0.0F,
                                                .rotation = s.heading});
}

void push_deactivated(const Ship& s, const std::string& def_id, DeactivateReason why, std::vector<WorldEvent>& events) {
    events.emplace_back(event::SpecialDeactivated{
        .special_type = def_id, .ship = ship_ref(s), .reason = static_cast<std::uint8_t>(why)});
}

Projectile special_projectile(const Ship& s, const FireId& id, const SpecialDef& def, ProjectileKind kind,
                              float rotation) {
    const DamageProfile d = damage_of(def.effect);
    // A pulse is not consumed by a hit and carries an infinite rehit interval; the other kinds are
    // used up by a hit and need none.
    const bool pulse = std::holds_alternative<projectile_kind::Pulse>(kind);
    return Projectile{.fire_id = id,
                      .def_id = def.id,
                      .shooter = ship_ref(s),
                      .team = s.team,
                      .x = s.x,
                      .y = s.y,
                      .rotation = rotation,
                      .velocity = 0,
                      .age = 0,
                      .life_time = def.life_time,
                      .collider_radius = def.radius,
                      .shield_damage = d.shield_damage,
                      .structure_damage = d.structure_damage,
                      .piercing_damage = d.piercing_damage,
                      .overflow_damage = d.overflow_damage,
                      .kind = std::move(kind),
                      .consumed_on_hit = !pulse,
                      .rehit_interval = pulse ? std::numeric_limits<float>::infinity() : 0.0F,
                      .recent_hits = {}};
}

// Ends a cloak or stealth field that upkeep can't keep. The cloak fields are cleared together,
// because other code tests different ones: special_upkeep and the drain look at cloak_def_id,
// toggle_held at cloak_slot. A slot index past the list skips the cooldown, but the field still
// falls.
void drop_cloak_field(Ship& s, const Registry& reg, DeactivateReason why, std::vector<WorldEvent>& events) {
    push_deactivated(s, s.cloak_def_id.value_or(std::string{}), why, events);
    if (s.cloak_slot && *s.cloak_slot < s.specials.size()) {
        SpecialSlot& slot = s.specials[*s.cloak_slot];
        if (const SpecialDef* def = require_def(reg.find_special(slot.def_id), "specials", slot.def_id))
            start_cooldown(slot, *def);
    }
    s.stealth_active = false;
    s.cloak_active = false;
    s.cloak_def_id.reset();
    s.cloak_slot.reset();
    s.cloak_period_left = 0;
    s.cloak_time_left = 0;
}

// One of the three held specials, seen through its own fields.
struct Held {
    // These point into the ship itself, so a Held is good just for the call it is built for and
    // must not outlive a move of the ship.
    bool* active;
    std::optional<std::uint32_t>* slot;
    float* period_left;
    float* period;
};

// One button does both: the slot that is up goes down, another slot tries to go up. Energy is
// checked but not taken, since special_drain_rate charges for the special while it runs. The first
// period is at least 0.01 long, even with a refire_interval of 0.
void toggle_held(Ship& s, std::size_t index, const SpecialDef& def, std::optional<float> cost, Held h, bool cloak,
                 std::vector<WorldEvent>& events) {
    SpecialSlot& slot = s.specials[index];
    // An empty slot equals no index, so this is true just for the slot on record as up. Switching
    // off needs neither energy nor a finished cooldown, and starts the cooldown afresh.
    if (*h.slot == index) {
        start_cooldown(slot, def);
        // Cloak and stealth share one set of fields and h.active points at cloak_active alone, so
        // both flags are cleared by name.
        if (cloak) {
            s.stealth_active = false;
            s.cloak_active = false;
            s.cloak_def_id.reset();
            s.cloak_time_left = 0;
        } else {
            *h.active = false;
        }
        h.slot->reset();
        *h.period_left = 0;
        push_deactivated(s, slot.def_id, DeactivateReason::Toggled, events);
        return;
    }
    if (cooling_down(slot.since_use, slot.cooldown) || h.slot->has_value()) return;
    if (!cost || *cost > s.energy) {
        push_deactivated(s, slot.def_id, DeactivateReason::ActivationNoEnergy, events);
        return;
    }
    if (cloak) {
        (slot.kind == SpecialKind::Stealth ? s.stealth_active : s.cloak_active) = true;
        s.cloak_def_id = slot.def_id;
        // A life_time of 0 means no time limit, as special_upkeep counts down just values above
        // zero.
        s.cloak_time_left = def.life_time;
    } else {
        *h.active = true;
    }
    *h.slot = static_cast<std::uint32_t>(index);
    *h.period_left = fmax(def.refire_interval, 0.01F);
    *h.period = def.refire_interval;
    push_activated(s, slot.def_id, false, events, next_fire_id(s));
}

// Detector and rapid missile: a period check that needs the energy for one more period.
void keep_held(Ship& s, Held h, const Registry& reg, float dt, std::vector<WorldEvent>& events) {
    if (!*h.active || !h.slot->has_value()) return;
    *h.period_left -= dt;
    // The next period is added to what is left, not set, so the overshoot carries over: 0.02 left
    // less dt 0.05 is -0.03, and a period of 1 then gives 0.97.
    if (*h.period_left > 0) return;
    *h.period_left += *h.period;
    if (**h.slot >= s.specials.size()) return;
    SpecialSlot& slot = s.specials[**h.slot];
    const SpecialDef* def = require_def(reg.find_special(slot.def_id), "specials", slot.def_id);
    if (def == nullptr) return;
    const std::optional<float> cost = special_cost(s, *def, reg);
    if (cost && !(*cost > s.energy)) return;
    push_deactivated(s, slot.def_id, DeactivateReason::NoEnergy, events);
    start_cooldown(slot, *def);
    *h.active = false;
    h.slot->reset();
    *h.period_left = 0;
}

}  // namespace

// A flat cost needs no capacitor; the other kind is worked out from its max_energy. An empty
// result means the price can't be known: where activation and upkeep check the cost they treat it
// as unaffordable, while special_drain_rate counts no drain.
std::optional<float> special_cost(const Ship& ship, const SpecialDef& special, const Registry& registry) {
    if (special.energy_cost.kind == EnergyCost::Kind::Flat) return special.energy_cost.amount;
    const CapacitorDef* cap = require_def(registry.find_capacitor(ship.capacitor_id), "capacitors", ship.capacitor_id);
    if (cap == nullptr) return std::nullopt;
    return special.energy_cost.with_capacity(cap->max_energy);
}

// Spreads each held special's cost over its refire interval: 5 energy every 0.5 gives a rate of
// 10, and the ship step takes 0.5 at dt 0.05. The floor of 0.01 keeps an interval of 0 from
// dividing by zero. Specials with an unknown definition or cost add nothing.
float special_drain_rate(const Ship& s, const Registry& reg) {
    float rate = 0;
    auto add = [&](const std::string& id) {
        const SpecialDef* def = require_def(reg.find_special(id), "specials", id);
        if (def == nullptr) return;
        if (auto cost = special_cost(s, *def, reg)) rate += *cost / fmax(def->refire_interval, 0.01F);
    };
    if (s.cloak_def_id) add(*s.cloak_def_id);
    if (s.detector_active && s.detector_slot && *s.detector_slot < s.specials.size())
        add(s.specials[*s.detector_slot].def_id);
    if (s.rapid_missile_active && s.rapid_missile_slot && *s.rapid_missile_slot < s.specials.size())
        add(s.specials[*s.rapid_missile_slot].def_id);
    return rate;
}

// Returns how many drones the caller has to launch, 0 for anything else. The launch itself is left
// to the caller because it needs the world, and this method has just the ship.
std::uint8_t activate_special_slot(Ship& s, std::size_t index, const Registry& reg, bool client, TickLists& lists) {
    if (index >= s.specials.size()) return 0;
    SpecialSlot& slot = s.specials[index];
    const SpecialDef* def = require_def(reg.find_special(slot.def_id), "specials", slot.def_id);
    if (def == nullptr) return 0;
    const std::optional<float> cost = special_cost(s, *def, reg);
    auto& events = lists.events;
    const SpecialKind kind = slot.kind;
    const bool held = kind == SpecialKind::Cloak || kind == SpecialKind::Detector || kind == SpecialKind::Stealth ||
                      kind == SpecialKind::RapidMissile;
    // On the client a held special is merely announced: no flag, energy or cooldown changes, and
    // neither cost nor cooldown is checked. The remaining kinds run the same code on both sides.
    if (client && held) {
        push_activated(s, slot.def_id, false, events, next_fire_id(s));
        return 0;
    }
    const bool affordable = cost && !(s.energy < *cost);
    switch (kind) {
        case SpecialKind::Flare:
        case SpecialKind::Pulsar:
        case SpecialKind::Mines: {
            // All conditions come before the first change, so a refusal costs neither energy nor
            // charge and sends no event.
            if (cooling_down(slot.since_use, slot.cooldown) || slot.count == 0 || !affordable) return 0;
            s.energy -= *cost;
            slot.count -= 1;
            start_cooldown(slot, *def);
            const FireId id = next_fire_id(s);
            push_activated(s, slot.def_id, true, events, id);
            if (kind == SpecialKind::Flare) {
                events.emplace_back(event::FlareSpawned{.fire_id = id,
                                                        .def_id = slot.def_id,
                                                        .owner = ship_ref(s),
                                                        .x = s.x,
                                                        .y = s.y,
                                                        .max_hp = def->max_hp,
                                                        .collider_radius = def->radius,
                                                        .life_time = def->life_time,
                                                        .owner_team = s.team});
                lists.new_flares.push_back(Flare{.fire_id = id,
                                                 .def_id = slot.def_id,
                                                 .x = s.x,
                                                 .y = s.y,
                                                 .shield_hp = 0,
                                                 .structure_hp = def->max_hp,
                                                 .max_hp = def->max_hp,
                                                 .collider_radius = def->radius,
                                                 .owner_team = s.team,
                                                 .owner = ship_ref(s),
                                                 .life_time = def->life_time,
                                                 .hit_timer = 0,
                                                 .last_attacker = std::nullopt});
            } else if (kind == SpecialKind::Pulsar) {
                // The rate that takes the pulse to final_radius as its life ends: from 10 to 110
                // in 2 units of time is 50 per unit. With no life_time it doesn't grow.
                const float growth = def->life_time > 0 ? (def->final_radius - def->radius) / def->life_time : 0.0F;
                lists.new_projectiles.push_back(special_projectile(
                    s, id, *def,
                    projectile_kind::Pulse{
                        .radius = def->radius, .growth_rate = growth, .max_radius = def->final_radius, .struck = {}},
                    s.heading));
            } else {
                lists.new_projectiles.push_back(
                    special_projectile(s, id, *def, projectile_kind::Mine{.arming = true, .arm_time_left = 1.0F}, 0));
            }
            return 0;
        }
        case SpecialKind::RechargeShield:
        case SpecialKind::RechargeStructure: {
            // These trade all the energy left for hit points, so any amount above zero will do and
            // the definition's cost isn't looked at.
            if (cooling_down(slot.since_use, slot.cooldown) || !(s.energy > 0)) return 0;
            float factor = 0;
            if (const auto* r = std::get_if<effect::Repair>(&def->effect)) {
                factor = r->shield_per_energy > 0 ? r->shield_per_energy : r->structure_per_energy;
            }
            const bool shield = kind == SpecialKind::RechargeShield;
            float cap = 0;
            if (shield) {
                const ShieldDef* sd = require_def(reg.find_shield(s.shield_id), "shields", s.shield_id);
                if (sd == nullptr) return 0;
                cap = sd->max_hp;
            } else {
                const ShipDef* hull = require_def(reg.find_ship(s.ship_def_id), "ships", s.ship_def_id);
                if (hull == nullptr) return 0;
                cap = hull->max_structure;
            }
            float& hp = shield ? s.shield_hp : s.structure_hp;
            // At 40 energy and a factor of 0.5 the gain is 20; hp 90 under a cap of 100 ends at
            // 100, and all 40 energy is gone even so.
            hp = fmin(hp + s.energy * factor, cap);
            s.energy = 0;
            // Slots of the same kind cool down together, so a second one can't be used right after
            // the first.
            for (SpecialSlot& other : s.specials)
                if (other.kind == kind) start_cooldown(other, *def);
            push_activated(s, slot.def_id, false, events, next_fire_id(s));
            return 0;
        }
        case SpecialKind::Cloak:
        case SpecialKind::Stealth:
            // Both kinds use the same slot and period fields, so one being up keeps the other from
            // being raised; toggle_held picks the flag by slot kind.
            toggle_held(s, index, *def, cost,
                        Held{&s.cloak_active, &s.cloak_slot, &s.cloak_period_left, &s.cloak_period}, true, events);
            return 0;
        case SpecialKind::Detector:
            toggle_held(s, index, *def, cost,
                        Held{&s.detector_active, &s.detector_slot, &s.detector_period_left, &s.detector_period}, false,
                        events);
            return 0;
        case SpecialKind::RapidMissile:
            if (s.rapid_missile_active) {
                if (s.rapid_missile_slot == index)
                    toggle_held(s, index, *def, cost,
                                Held{&s.rapid_missile_active, &s.rapid_missile_slot, &s.rapid_missile_period_left,
                                     &s.rapid_missile_period},
                                false, events);
                return 0;
            }
            if (cooling_down(slot.since_use, slot.cooldown)) return 0;
            // Only the slot's own cooldown blocks a raise: a stale slot index does not.
            s.rapid_missile_slot.reset();
            // With the index emptied, toggle_held can only try to raise. A leftover index equal to
            // this slot would have been taken for a switch-off, and another would have blocked the
            // raise.
            toggle_held(s, index, *def, cost,
                        Held{&s.rapid_missile_active, &s.rapid_missile_slot, &s.rapid_missile_period_left,
                             &s.rapid_missile_period},
                        false, events);
            return 0;
        case SpecialKind::HardShield:
            // Doesn't stack: a running hard shield or invulnerability refuses a new one without
            // spending anything.
            if (s.hardshield_time_left > 0 || s.invuln_timer > 0 || cooling_down(slot.since_use, slot.cooldown) ||
                !affordable)
                return 0;
            s.energy -= *cost;
            start_cooldown(slot, *def);
            s.hardshield_time_left = def->life_time;
            push_activated(s, slot.def_id, false, events, next_fire_id(s));
            return 0;
        // Nothing to do here: the ship step diverts the jump drive before this call, and a drone
        // computer just has to be aboard when drones are launched.
        case SpecialKind::JumpDrive:
        case SpecialKind::DroneComputer:
            return 0;
        case SpecialKind::Drone:
            if (cooling_down(slot.since_use, slot.cooldown) || slot.count == 0) return 0;
            slot.count -= 1;
            start_cooldown(slot, *def);
            push_activated(s, slot.def_id, false, events, next_fire_id(s));
            // One unit of count launches the whole group: charges of 3 means three drones, 0 still
            // means one.
            return std::max<std::uint8_t>(def->charges, 1);
    }
    return 0;
}

// Decides once per period whether each held special stays up. Energy is just compared with the
// cost, because the ship step has taken the drain already. The cloak can also run out of time or
// fail its hold chance; detector and rapid missile have no such limits here.
void special_upkeep(Ship& s, const Registry& reg, float dt, std::vector<WorldEvent>& events) {
    if (s.cloak_def_id) {
        const std::string id = *s.cloak_def_id;
        const SpecialDef* def = require_def(reg.find_special(id), "specials", id);
        if (def != nullptr) {
            const std::optional<float> cost = special_cost(s, *def, reg);
            const float r = random_unit_f32();
            if (s.stealth_active || s.cloak_active) {
                // An expired field skips the period check, or it could be dropped a second time in
                // the same step, with a second event.
                bool period_check = true;
                if (s.cloak_time_left > 0) {
                    s.cloak_time_left -= dt;
                    if (s.cloak_time_left <= 0) {
                        s.cloak_time_left = 0;
                        drop_cloak_field(s, reg, DeactivateReason::Expired, events);
                        period_check = false;
                    }
                }
                if (period_check) {
                    s.cloak_period_left -= dt;
                    if (!(s.cloak_period_left > 0)) {
                        s.cloak_period_left += s.cloak_period;
                        if (!cost || *cost > s.energy) {
                            drop_cloak_field(s, reg, DeactivateReason::NoEnergy, events);
                        } else if (def->hold_chance > r) {
                            // With hold_chance 0.9 a draw of 0.5 keeps the field for another
                            // period and 0.95 drops it as disrupted.
                            events.emplace_back(event::SpecialRefired{.special_type = id, .ship = ship_ref(s)});
                        } else {
                            drop_cloak_field(s, reg, DeactivateReason::Disrupted, events);
                        }
                    }
                }
            }
        }
    }
    keep_held(s, Held{&s.detector_active, &s.detector_slot, &s.detector_period_left, &s.detector_period}, reg, dt,
              events);
    keep_held(
        s, Held{&s.rapid_missile_active, &s.rapid_missile_slot, &s.rapid_missile_period_left, &s.rapid_missile_period},
        reg, dt, events);
}

void spawn_drones(World& world, const Registry& registry, const DroneLaunch& launch, std::vector<Ship>& launched) {
    // A new launch replaces the owner's living drones. They are zeroed, not removed, so indexes
    // into world.ships stay valid and their ids still count as taken below. This happens before
    // the checks that can end the launch without new drones.
    for (Ship& s : world.ships) {
        const auto* d = std::get_if<controller::Drone>(&s.controller);
        if (d != nullptr && d->owner_id == launch.id && s.alive()) s.structure_hp = 0;
    }
    if (require_def(registry.find_ship(launch.ship_def_id), "ships", launch.ship_def_id) == nullptr) return;
    const auto loadout = build_loadout_best(registry, "drone");
    if (!loadout) {
        warn_missing_definition("ships", "drone");
        return;
    }
    const std::uint8_t n = std::max<std::uint8_t>(launch.count, 1);
    IdSet<std::uint64_t> taken;
    for (const Ship& s : world.ships)
        if (s.id >= kFirstDroneId && s.id <= kLastDroneId) taken.insert(s.id);
    // Drones staged by ships earlier in this pass aren't in the world yet; without them two
    // launches in one pass could hand out the same id.
    for (const Ship& s : launched) taken.insert(s.id);
    std::uint64_t next_free = kFirstDroneId;
    for (std::uint8_t i = 0; i < n; ++i) {
        while (next_free <= kLastDroneId && taken.contains(next_free)) ++next_free;
        if (next_free > kLastDroneId) throw std::runtime_error("drone id pool exhausted (50_000..100_000 all taken)");
        const std::uint64_t id = next_free;
        taken.insert(id);
        auto built = ship_from_loadout(id, OwnerKind::Ai, launch.name + " Drone " + std::to_string(i + 1), launch.team,
                                       *loadout, launch.x, launch.y, registry);
        Ship* made = std::get_if<Ship>(&built);
        if (made == nullptr) return;
        Ship drone = std::move(*made);
        drone.heading = launch.heading;
        drone.velocity = launch.velocity;
        drone.controller = controller::Drone{.owner_id = launch.id};
        drone.drone_owner = launch.launcher;
        // Spreads the drones evenly round the circle, turned by the ship's heading: four get a
        // phase of 0, a quarter, a half and three quarters of a turn.
        drone.orbit_phase = (static_cast<float>(i) / static_cast<float>(n)) * kTwoPi + launch.heading;
        drone.drone_index = i;
        drone.drone_count = n;
        drone.drone_computer = launch.drone_computer;
        log_info(
            "[spawn-drones] staged drone drone_id={} owner_id={} x={} y={} orbit_phase={} drone_index={} "
            "total_drones={} structure_hp={}",
            drone.id, launch.id, drone.x, drone.y, drone.orbit_phase, i, n, drone.structure_hp);
        // tick_ships adds these to the world after its loop, so a new drone isn't stepped in the
        // pass that launched it.
        launched.push_back(std::move(drone));
    }
}

}  // namespace ov
