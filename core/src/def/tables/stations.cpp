// Station kinds, trade goods and asteroid kinds.
#include "def/tables.h"

namespace ov {

namespace {

// These ids must match rows of the missile table by spelling; nothing here checks them, so
// renaming a missile there means changing it here too. All three are homing missiles. Each station
// row calls this and so owns its own list.
std::vector<std::string> station_missiles() { return {"seek1", "seek2", "seek3"}; }

// Each inner pair is one mount, so this makes six. The starbase and the team base both call it,
// and an edit here moves the turrets of both.
std::vector<Mount> starbase_turrets() { return {{-39, 1}, {18, -32}, {17, 35}, {27, 1}, {-17, -26}, {-17, 26}}; }

}  // namespace

// The squad bases name "shield0", which the shield table lacks: the zone server sends each station's real shield.
std::vector<StationDef> station_table() {
    // The starbase and team base rows differ only in id, name and the third of the extra_bytes (9
    // against 6), so a balance change to one usually needs repeating in the other. Every turret
    // mount lies within its station's radius: the first of Level 1, at (-36, -34), is about 49.5
    // from the centre, against a radius of 60.
    return {
        {.id = "squad_base1",
         .name = "Squad Base Level 1",
         .shield_id = "shield0",
         .missile_ids = station_missiles(),
         .turret_mounts = {{-36, -34}, {35, -34}, {-36, 34}, {35, 34}},
         .cost = 23'000'000,
         .shield_capacity_factor = 8,
         .shield_regen_factor = 5,
         .extra_a = 2,
         .max_structure = 125'000,
         .extra_b = 2,
         .value = 15'000,
         .radius = 60,
         .extra_bytes = {0, 5, 7, 4, 90}},
        {.id = "squad_base2",
         .name = "Squad Base Level 2",
         .shield_id = "shield0",
         .missile_ids = station_missiles(),
         .turret_mounts = {{-39, -37}, {39, -37}, {-39, 37}, {39, 37}},
         .cost = 59'000'000,
         .shield_capacity_factor = 7,
         .shield_regen_factor = 4,
         .extra_a = 2,
         .max_structure = 500'000,
         .extra_b = 2,
         .value = 50'000,
         .radius = 64,
         .extra_bytes = {0, 6, 8, 4, 90}},
        {.id = "squad_base3",
         .name = "Squad Base Level 3",
         .shield_id = "shield0",
         .missile_ids = station_missiles(),
         .turret_mounts = {{0, -62}, {-60, -21}, {59, -21}, {-39, 50}, {40, 50}},
         .cost = 0,
         .shield_capacity_factor = 5,
         .shield_regen_factor = 3,
         .extra_a = 3,
         .max_structure = 900'000,
         .extra_b = 3,
         .value = 90'000,
         .radius = 78,
         .extra_bytes = {0, 7, 9, 5, 90}},
        {.id = "starbase",
         .name = "Starbase",
         .shield_id = "shield1",
         .missile_ids = station_missiles(),
         .turret_mounts = starbase_turrets(),
         .cost = 0,
         .shield_capacity_factor = 10,
         .shield_regen_factor = 16,
         .extra_a = 1,
         .max_structure = 300'000,
         .extra_b = 2,
         .value = 20'000,
         .radius = 50,
         .extra_bytes = {1, 0, 9, 6, 90}},
        {.id = "team_base",
         .name = "Team Base",
         .shield_id = "shield1",
         .missile_ids = station_missiles(),
         .turret_mounts = starbase_turrets(),
         .cost = 0,
         .shield_capacity_factor = 10,
         .shield_regen_factor = 16,
         .extra_a = 1,
         .max_structure = 300'000,
         .extra_b = 2,
         .value = 20'000,
         .radius = 50,
         .extra_bytes = {1, 0, 6, 6, 90}},
    };
}

std::vector<TradeGoodDef> trade_good_table() {
    // Keep the id "raw_minerals" in step with asteroid_table, where each row names it as the good
    // it yields. Changing its base_cost also changes what asteroids are worth.
    return {
        {.id = "food", .name = "Food", .base_cost = 100},
        {.id = "iron", .name = "Iron", .base_cost = 300},
        {.id = "liquor", .name = "Liquor", .base_cost = 2'000},
        {.id = "machinery", .name = "Machinery", .base_cost = 400},
        {.id = "spare_parts", .name = "Spare Parts", .base_cost = 1'000},
        {.id = "tools", .name = "Tools", .base_cost = 500},
        {.id = "wood", .name = "Wood", .base_cost = 200},
        {.id = "raw_minerals", .name = "Raw Minerals", .base_cost = 250},
    };
}

std::vector<AsteroidDef> asteroid_table() {
    // Larger rocks give more for the damage spent: 500 hit points per unit for the small one
    // (2'500 / 5), about 417 for the medium and 400 for the large. At the base cost of 250, a full
    // yield is worth 1'250, 3'000 or 6'250.
    return {
        {.id = "asteroid_small",
         .name = "Small Asteroid",
         .yield_good_id = "raw_minerals",
         .max_hp = 2'500,
         .collider_radius = 30,
         .yield_quantity = 5,
         .size_factor = 0.7F},
        {.id = "asteroid_medium",
         .name = "Medium Asteroid",
         .yield_good_id = "raw_minerals",
         .max_hp = 5'000,
         .collider_radius = 50,
         .yield_quantity = 12,
         .size_factor = 1.0F},
        {.id = "asteroid_large",
         .name = "Large Asteroid",
         .yield_good_id = "raw_minerals",
         .max_hp = 10'000,
         .collider_radius = 75,
         .yield_quantity = 25,
         .size_factor = 1.4F},
    };
}

}  // namespace ov
