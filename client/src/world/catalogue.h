#pragma once
// What the docked screens read: the content on sale as tab-separated records, the names of definitions, the hulls
// with a summary of each, and the hangar cache read out slot by slot. Read-only; slot and index arguments are the
// engine's integers taken as unsigned, so a negative one is out of range like one past the end.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "def/registry.h"
#include "world/hangar_cache.h"

namespace ov::world {

// Records sorted by id, byte by byte: "id\tname\ttier\tcost" for the tiered modules, "id\tname\t0\tcost" for
// missiles and the specials on sale, "id\tname\tbase_cost" for trade goods.
std::vector<std::string> gun_defs_dump(const Registry& registry);
std::vector<std::string> shield_defs_dump(const Registry& registry);
std::vector<std::string> capacitor_defs_dump(const Registry& registry);
std::vector<std::string> generator_defs_dump(const Registry& registry);
std::vector<std::string> missile_defs_dump(const Registry& registry);
std::vector<std::string> special_defs_dump(const Registry& registry);
std::vector<std::string> trade_good_defs_dump(const Registry& registry);

// The display name of a module id (guns, shields, capacitors, generators, missiles, specials, in that order); the
// id itself when none of them holds it; "" for "".
std::string def_name(const Registry& registry, std::string_view def_id);

struct ShipDefSummary {
    std::string ship_def_id;
    std::string name;
    std::string top_weapon;  // the best default loadout's first gun, by name
    std::int64_t cost = 0;   // the cheapest default loadout's value
    float rotation = 0, max_speed = 0, aft_speed = 0, acceleration = 0, max_structure = 0;
    float max_shield = 0, max_energy = 0, max_charge_rate = 0;  // of the best default loadout
    std::uint16_t max_cargo = 0;
    std::uint8_t is_capital = 0;
    std::uint8_t hard_points = 0;
    std::uint8_t turrets = 0;
};

ShipDefSummary ship_def_summary(const Registry& registry, const std::string& hull_id, const ShipDef& hull);
// Every hull a player can fly, in the registry's order.
std::vector<ShipDefSummary> ship_def_list(const Registry& registry);

// The hangar cache, read out.
struct HangarView {
    const HangarCache& hangar;
    const Registry& registry;

    // The slot's hull definition, none for a slot out of range, empty, or with a hull the registry lacks.
    const ShipDef* hull(std::int64_t slot) const;
    std::string ship_name(std::int64_t slot) const;
    std::string ship_def(std::int64_t slot) const;
    std::string shield(std::int64_t slot) const;
    std::string capacitor(std::int64_t slot) const;
    std::string generator(std::int64_t slot) const;
    std::string gun(std::int64_t slot, std::int64_t gun_slot) const;
    std::string turret(std::int64_t slot, std::int64_t turret_slot) const;
    std::string special(std::int64_t slot, std::int64_t special_slot) const;
    std::string missile_bank(std::int64_t slot, std::int64_t bank_slot) const;  // "def_id\tqty"
    std::int64_t gun_count(std::int64_t slot) const;
    std::int64_t turret_count(std::int64_t slot) const;
    std::int64_t missile_bank_count(std::int64_t slot) const;
    std::vector<std::string> cargo_dump(std::int64_t slot) const;  // "def_id\tname\tqty"
    std::int64_t cargo_qty(std::int64_t slot, std::string_view def_id) const;
    std::int64_t cargo_stack_count(std::int64_t slot) const;
    std::int64_t cargo_total(std::int64_t slot) const;

    std::int64_t inventory_count(std::string_view module_type) const;
    std::int64_t inventory_count_of(std::string_view module_type, std::string_view def_id) const;
    std::string gun_inventory_dump() const;                        // ids joined by ","
    std::vector<std::string> gun_inventory_dump_detailed() const;  // "id\tname\ttier", "id\t?\t?" for no gun
};

}  // namespace ov::world
