/*
 * Builds a ship from a loadout and puts an existing ship back into its starting state at a new
 * position. Both functions look up the definitions they need first and hand back an
 * UnknownDefinition for the first one missing, before touching any ship. ship_from_loadout fixes
 * the fitted ids and each special's max_count, and reset_ship_at later refills from these. The two
 * do not leave identical ships: slot timers, missile counts and the pilot's random values differ.
 */
#include "def/ship_build.h"

#include "common/random.h"

#include <utility>

namespace ov {

namespace {

// Stands in for a gun or turret id that is empty or absent from the loadout.
constexpr std::string_view default_gun = "laser";
constexpr std::uint32_t unlimited_uses = 999;

// The hull's mounts decide how many slots there are, not the ids. Three mounts with the ids "a"
// and "" give "a", "laser", "laser", and ids beyond the mounts are ignored. The size test must
// come before ids[i], which would otherwise read past the end.
std::vector<GunSlot> gun_slots(const std::vector<Mount>& mounts, const std::vector<std::string>& ids) {
    std::vector<GunSlot> out;
    out.reserve(mounts.size());
    for (std::size_t i = 0; i < mounts.size(); ++i) {
        const bool given = i < ids.size() && !ids[i].empty();
        out.push_back({.def_id = given ? ids[i] : std::string(default_gun),
                       .mount_x = mounts[i].x,
                       .mount_y = mounts[i].y,
                       .since_fire = 0,
                       .refire_interval = 0});
    }
    return out;
}

}  // namespace

ShipBuild ship_from_loadout(std::uint64_t id, OwnerKind owner_kind, std::string name, std::uint8_t team,
                            const ShipLoadout& loadout, float x, float y, const Registry& registry) {
    // Hull, shield and capacitor are looked up because their values are read below. The
    // generator's record is not needed here, so its id is copied as it stands.
    const ShipDef* hull = registry.find_ship(loadout.ship_def_id);
    if (hull == nullptr) return UnknownDefinition{DefKind::Ship, loadout.ship_def_id};
    const ShieldDef* shield = registry.find_shield(loadout.shield_id);
    if (shield == nullptr) return UnknownDefinition{DefKind::Shield, loadout.shield_id};
    const CapacitorDef* capacitor = registry.find_capacitor(loadout.capacitor_id);
    if (capacitor == nullptr) return UnknownDefinition{DefKind::Capacitor, loadout.capacitor_id};

    Ship ship;
    ship.guns = gun_slots(hull->gun_mounts, loadout.guns);
    ship.turrets = gun_slots(hull->turret_mounts, loadout.turrets);

    // The loadout decides the number of banks and the load of each, whatever the hull's own
    // figures are, until reset_ship_at applies the hull's share.
    ship.missiles.reserve(loadout.missiles.size());
    for (const SlotData& bank : loadout.missiles)
        ship.missiles.push_back(
            {.def_id = bank.def_id, .count = bank.quantity, .since_launch = 0, .launch_interval = 0});

    ship.specials.reserve(loadout.specials.size());
    for (const SlotData& entry : loadout.specials) {
        SpecialSlot slot{.def_id = entry.def_id, .since_use = 999.0F, .cooldown = 0};
        if (const SpecialDef* def = registry.find_special(entry.def_id)) {
            slot.kind = def->kind;
            // A quantity of 0 becomes 999 uses and a quantity of 3 stays 3. max_count is set along
            // with count because reset_ship_at refills from it.
            slot.count = slot.max_count = entry.quantity == 0 ? unlimited_uses : entry.quantity;
        }  // else inert: no uses, so nothing can fire it, and every later slot keeps its index
        ship.specials.push_back(std::move(slot));
    }

    ship.ship_def_id = loadout.ship_def_id;
    ship.shield_id = loadout.shield_id;
    ship.capacitor_id = loadout.capacitor_id;
    ship.generator_id = loadout.generator_id;

    ship.id = id;
    ship.owner_kind = owner_kind;
    ship.name = std::move(name);
    ship.team = team;
    ship.x = x;
    ship.y = y;
    ship.heading = 0;
    ship.velocity = 0;
    ship.shield_hp = shield->max_hp;
    ship.structure_hp = hull->max_structure;
    ship.energy = capacitor->max_energy;
    ship.ai.anchor = pilot_anchor::Point{.x = x, .y = y};
    return ship;
}

// An empty result means success. The lookups precede every write, so a failed reset leaves the
// ship as it was. The shield is checked first here, so with both shield and hull unknown this
// reports the shield, where ship_from_loadout reports the hull.
std::optional<UnknownDefinition> reset_ship_at(Ship& ship, float x, float y, float heading, const Registry& registry) {
    const ShieldDef* shield = registry.find_shield(ship.shield_id);
    if (shield == nullptr) return UnknownDefinition{DefKind::Shield, ship.shield_id};
    const CapacitorDef* capacitor = registry.find_capacitor(ship.capacitor_id);
    if (capacitor == nullptr) return UnknownDefinition{DefKind::Capacitor, ship.capacitor_id};
    const ShipDef* hull = registry.find_ship(ship.ship_def_id);
    if (hull == nullptr) return UnknownDefinition{DefKind::Ship, ship.ship_def_id};

    ship.x = x;
    ship.y = y;
    ship.heading = heading;
    ship.velocity = 0;
    ship.shield_hp = shield->max_hp;
    ship.structure_hp = hull->max_structure;
    ship.energy = capacitor->max_energy;

    for (auto* list : {&ship.guns, &ship.turrets}) {
        for (GunSlot& slot : *list) {
            slot.since_fire = 99.0F;
            slot.refire_interval = 0;
        }
    }
    // Every bank the ship has gets the hull's share, however many banks that is.
    const std::uint32_t per_bank = hull->missiles_per_bank();
    // The old count plays no part: a bank with 2 left and one loaded with 20 both end at the
    // hull's share.
    for (MissileBank& bank : ship.missiles) {
        bank.since_launch = 99.0F;
        bank.launch_interval = 0;
        bank.count = per_bank;
    }
    for (SpecialSlot& slot : ship.specials) {
        slot.since_use = 99.0F;
        slot.cooldown = 0;
        slot.count = slot.max_count;
    }

    ship.cloak_def_id.reset();
    // The ship is changed in place, not rebuilt, so a new field of Ship that must not survive a
    // reset needs its own line in this function.
    ship.stealth_active = ship.cloak_active = ship.detector_active = ship.rapid_missile_active = false;
    ship.cloak_period_left = ship.cloak_time_left = ship.cloak_period = 0;
    ship.detector_period_left = ship.detector_period = 0;
    ship.rapid_missile_period_left = ship.rapid_missile_period = 0;
    ship.hardshield_time_left = 0;
    ship.cloak_slot.reset();
    ship.detector_slot.reset();
    ship.rapid_missile_slot.reset();
    ship.target.reset();
    ship.frozen_timer = ship.disabled_timer = ship.invuln_timer = 0;
    ship.missile_fire_held = false;
    ship.next_missile_bank = 0;
    ship.hit_timer = 0;
    ship.drone_mode = DroneMode::Mode0;
    ship.orbit_phase = 0;
    ship.death_timer = 0;
    ship.last_attacker.reset();
    ship.input = ShipInput{};
    ship.aux_pair.reset();
    ship.jump_point.reset();

    // The pilot starts over; its wait, turning side and pace are drawn in this order.
    const float u1 = random_unit_f32();
    // The draws go into locals first, so reordering the assignments below cannot change which draw
    // feeds which field.
    const std::uint64_t r = random_u64();
    const float u2 = random_unit_f32();
    AiBrain& ai = ship.ai;
    // Replaces the whole brain, including fields not named here, so it has to come before the
    // assignments that follow or it would wipe them.
    ai = AiBrain{};
    // A draw of 0 gives a wait of 3 and a draw of 0.5 gives 4.5.
    ai.wait_timer = 3.0F * u1 + 3.0F;
    // Only the lowest bit counts: 7 gives -1 and 8 gives 1.
    ai.turn_direction = (r & 1U) != 0 ? -1.0F : 1.0F;
    // A draw of 0 gives 0.8 and a draw of 0.5 gives 1.65.
    ai.factor = 1.7F * u2 + 0.8F;
    // Set again at the new position, since the fresh brain has lost the anchor it had.
    ai.anchor = pilot_anchor::Point{.x = x, .y = y};
    return std::nullopt;
}

}  // namespace ov
