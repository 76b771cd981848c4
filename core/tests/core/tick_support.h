/*
 * Builds ready-made state for tick tests: ships, projectiles, stations and flares as plain values,
 * plus the tick contexts to run them under. Ships, specials and stations take their definitions
 * from one shared registry, while shots and flares are filled in from literals. The builders
 * return values and register nothing, so a test places the results in its world itself. After the
 * tick, a typed filter picks out the events the test wants to check.
 */
#pragma once
// Small builders for whole-tick tests: real ships from the built-in content, placed where a test needs them.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "def/loadout.h"
#include "def/registry.h"
#include "def/ship_build.h"
#include "state/events.h"
#include "state/tick.h"
#include "state/world.h"

namespace ov::testing {

// The function-local static is built on the first call and then lives until program exit, so
// references into it, such as the defs held below, stay valid between calls.
inline const Registry& registry() {
    static const Registry r;
    return r;
}

// The pilot name is derived from the id, so id 7 flies as "pilot7"; the loadout is whatever the
// registry's best build for the hull yields.
inline Ship make_ship(std::uint64_t id, OwnerKind kind, std::uint8_t team, float x, float y,
                      const std::string& hull = "human_scout") {
    auto loadout = build_loadout_best(registry(), hull);
    EXPECT_TRUE(loadout.has_value());
    auto built = ship_from_loadout(id, kind, "pilot" + std::to_string(id), team, *loadout, x, y, registry());
    EXPECT_TRUE(std::holds_alternative<Ship>(built));
    return std::get<Ship>(built);
}

// Appends without looking for an existing slot, so adding the same def_id twice leaves two slots.
// The count also becomes the maximum, so the slot starts full.
inline void add_special(Ship& s, const std::string& def_id, std::uint32_t count = 999) {
    const SpecialDef& def = registry().special(def_id);
    s.specials.push_back(SpecialSlot{
        .def_id = def_id, .kind = def.kind, .count = count, .max_count = count, .since_use = 999, .cooldown = 0});
}

// The fire id is always owned by player 1, whoever the shooter is. Shots that must be told apart
// therefore need different seq values, even when their shooters differ.
inline Projectile gun_shot(std::uint32_t seq, EntityRef shooter, std::uint8_t team, float x, float y,
                           float rotation = 0, float velocity = 0) {
    return Projectile{.fire_id = FireId{.owner = id_owner::Player{1}, .seq = seq},
                      .def_id = "laser",
                      .shooter = shooter,
                      .team = team,
                      .x = x,
                      .y = y,
                      .rotation = rotation,
                      .velocity = velocity,
                      .age = 0,
                      .life_time = 5,
                      .collider_radius = 3,
                      .shield_damage = 10,
                      .structure_damage = 10,
                      .kind = projectile_kind::Gun{}};
}

// Starts with no shield points and full structure. The owner is fixed at zone 100, so seq alone
// separates two stations.
inline Station make_station(std::uint32_t seq, std::uint8_t team, float x, float y,
                            const std::string& def = "starbase") {
    const StationDef& d = registry().station(def);
    std::vector<GunSlot> turrets;
    // One laser per mount: a def with three turret mounts gives three guns, and one with none
    // gives an empty list.
    for (const Mount& m : d.turret_mounts)
        turrets.push_back(GunSlot{.def_id = "laser", .mount_x = m.x, .mount_y = m.y});
    std::vector<MissileBank> banks;
    for (const std::string& m : d.missile_ids) banks.push_back(MissileBank{.def_id = m, .count = 10});
    return Station{.id = StationId{.owner = id_owner::Zone{100}, .seq = seq},
                   .def_id = def,
                   .shield_id = d.shield_id,
                   .team = team,
                   .x = x,
                   .y = y,
                   .shield_hp = 0,
                   .structure_hp = d.max_structure,
                   .turrets = std::move(turrets),
                   .missile_banks = std::move(banks)};
}

// A "flare1" of 5 hit points at (1000, 1000) with a second of life left.
inline Flare make_flare(FireId fire_id, EntityRef owner, std::uint8_t owner_team) {
    return Flare{.fire_id = fire_id,
                 .def_id = "flare1",
                 .x = 1000,
                 .y = 1000,
                 .structure_hp = 5,
                 .max_hp = 5,
                 .collider_radius = 10,
                 .owner_team = owner_team,
                 .owner = owner,
                 .life_time = 1};
}

inline TickContext client_context(std::optional<std::uint64_t> local = std::nullopt) {
    return TickContext{.local_player_id = local, .client = true};
}
// Leaves local_player_id at the default TickContext gives it.
inline TickContext server_context() { return TickContext{.client = false}; }

// E cannot be deduced and must be named at the call. Matches are copied out in their original
// order; no match gives an empty vector.
template <class E>
std::vector<E> events_of(const std::vector<WorldEvent>& events) {
    std::vector<E> out;
    for (const auto& e : events)
        if (const auto* x = std::get_if<E>(&e)) out.push_back(*x);
    return out;
}

}  // namespace ov::testing
