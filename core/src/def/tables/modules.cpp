// Capacitors, generators and shields.
#include "def/tables.h"

namespace ov {

// tier counts from zero and is one below the number in the id, so capacitor3 has tier 2. The hull
// table's max_capacitor_tier is on the same scale; its highest value is 9, the tier of
// capacitor10, so a row with tier 10 would lie above every hull's limit.
std::vector<CapacitorDef> capacitor_table() {
    // max_energy also scales specials whose cost is a capacity fraction: a fraction of 0.25 costs
    // 50 on capacitor1 and 100 on capacitor3. Raising a value here raises those costs with it.
    return {
        {.id = "capacitor1", .name = "Capacitor I", .cost = 1'500, .max_energy = 200, .tier = 0},
        {.id = "capacitor2", .name = "Capacitor II", .cost = 6'000, .max_energy = 300, .tier = 1},
        {.id = "capacitor3", .name = "Capacitor III", .cost = 13'000, .max_energy = 400, .tier = 2},
        {.id = "capacitor4", .name = "Capacitor IV", .cost = 21'000, .max_energy = 500, .tier = 3},
        {.id = "capacitor5", .name = "Capacitor V", .cost = 83'000, .max_energy = 700, .tier = 4},
        {.id = "capacitor6", .name = "Capacitor VI", .cost = 235'000, .max_energy = 900, .tier = 5},
        {.id = "capacitor7", .name = "Capacitor VII", .cost = 385'000, .max_energy = 1150, .tier = 6},
        {.id = "capacitor8", .name = "Capacitor VIII", .cost = 535'000, .max_energy = 1425, .tier = 7},
        {.id = "capacitor9", .name = "Capacitor IX", .cost = 755'000, .max_energy = 1750, .tier = 8},
        {.id = "capacitor10", .name = "Capacitor X", .cost = 1'435'000, .max_energy = 2150, .tier = 9},
    };
}

// One generator more than capacitors: tiers run to 10.
std::vector<GeneratorDef> generator_table() {
    // The highest max_generator_tier in the hull table is 10, on desolator, carrier and dev_ship,
    // which is the tier of generator11. Building a ship does not look the generator up, so an id
    // missing from these rows is not reported there.
    return {
        {.id = "generator1", .name = "Generator I", .cost = 1'000, .recharge_rate = 100, .tier = 0},
        {.id = "generator2", .name = "Generator II", .cost = 11'000, .recharge_rate = 150, .tier = 1},
        {.id = "generator3", .name = "Generator III", .cost = 22'000, .recharge_rate = 200, .tier = 2},
        {.id = "generator4", .name = "Generator IV", .cost = 35'000, .recharge_rate = 250, .tier = 3},
        {.id = "generator5", .name = "Generator V", .cost = 51'000, .recharge_rate = 300, .tier = 4},
        {.id = "generator6", .name = "Generator VI", .cost = 159'000, .recharge_rate = 425, .tier = 5},
        {.id = "generator7", .name = "Generator VII", .cost = 335'500, .recharge_rate = 540, .tier = 6},
        {.id = "generator8", .name = "Generator VIII", .cost = 535'500, .recharge_rate = 690, .tier = 7},
        {.id = "generator9", .name = "Generator IX", .cost = 735'500, .recharge_rate = 810, .tier = 8},
        {.id = "generator10", .name = "Generator X", .cost = 935'500, .recharge_rate = 970, .tier = 9},
        {.id = "generator11", .name = "Generator XI", .cost = 1'250'000, .recharge_rate = 1155, .tier = 10},
    };
}

// A ship cannot be built or reset when its shield id is unknown, so renaming an id here makes
// loadouts that still carry the old one fail.
std::vector<ShieldDef> shield_table() {
    // Stations scale these rows by their own factors: a capacity factor of 2 on shield1 gives 2000
    // hit points. Their shields spend no energy, so regen_energy and upkeep_energy matter to ships
    // only.
    return {
        {.id = "shield1", .name = "Shield I", .cost = 750, .max_hp = 1000,
         .regen_rate = 50, .regen_energy = 10, .upkeep_energy = 10, .tier = 0},
        {.id = "shield2", .name = "Shield II", .cost = 8'000, .max_hp = 1500,
         .regen_rate = 75, .regen_energy = 20, .upkeep_energy = 50, .tier = 1},
        {.id = "shield3", .name = "Shield III", .cost = 25'500, .max_hp = 2000,
         .regen_rate = 100, .regen_energy = 30, .upkeep_energy = 100, .tier = 2},
        {.id = "shield4", .name = "Shield IV", .cost = 68'500, .max_hp = 2600,
         .regen_rate = 125, .regen_energy = 35, .upkeep_energy = 125, .tier = 3},
        {.id = "shield5", .name = "Shield V", .cost = 140'995, .max_hp = 6700,
         .regen_rate = 195, .regen_energy = 50, .upkeep_energy = 200, .tier = 4},
        {.id = "shield6", .name = "Shield VI", .cost = 310'000, .max_hp = 11000,
         .regen_rate = 275, .regen_energy = 75, .upkeep_energy = 300, .tier = 5},
        {.id = "shield7", .name = "Shield VII", .cost = 620'465, .max_hp = 17000,
         .regen_rate = 345, .regen_energy = 150, .upkeep_energy = 400, .tier = 6},
        {.id = "shield8", .name = "Shield VIII", .cost = 1'511'548, .max_hp = 28000,
         .regen_rate = 425, .regen_energy = 230, .upkeep_energy = 500, .tier = 7},
        {.id = "shield9", .name = "Shield IX", .cost = 2'811'548, .max_hp = 41000,
         .regen_rate = 520, .regen_energy = 305, .upkeep_energy = 600, .tier = 8},
    };
}

}  // namespace ov
