// Specials. A field a kind does not use is 0, save hold_chance: 1 for kinds that never roll it, 0 for flares.
#include "def/tables.h"

namespace ov {

namespace {

// Short name that lets the rows below write flat(200) in place of the qualified call. The auto can
// be deduced only while EnergyCost::flat names one callable thing; giving it a second overload
// would stop this line from compiling. A call made through the short name also can't rely on
// default arguments, since a function pointer carries none, so pass every argument. Kinds that
// cost nothing to use still say so outright: the mine and drone rows write flat(0) and don't leave
// the field out, which keeps free use apart from a forgotten price.
constexpr auto flat = EnergyCost::flat;
constexpr auto fraction = EnergyCost::capacity_fraction;

}  // namespace

// Builds the whole list anew at each call and hands it over by value, so a caller may change its
// copy without touching anyone else's. The price is that every row and its strings are constructed
// again, and then copied out of the initializer list, whose elements are const. Fetch the table
// once and keep it when many lookups follow. A pointer or reference to a row lives only as long as
// the vector it came from, so don't keep one taken from a temporary result. Rows come back in the
// order written.
std::vector<SpecialDef> special_table() {
    using K = SpecialKind;
    return {
        // Flares: a decoy that projectiles collide with.
        {.id = "flare1", .name = "Flare I", .energy_cost = flat(200), .cost = 100'000, .hold_chance = 0,
         .radius = 25, .life_time = 5, .cooldown = 3, .max_hp = 50, .kind = K::Flare},
        {.id = "flare2", .name = "Flare II", .energy_cost = flat(400), .cost = 280'000, .hold_chance = 0,
         .radius = 25, .life_time = 5, .cooldown = 4, .max_hp = 50, .kind = K::Flare},
        {.id = "flare3", .name = "Flare III", .energy_cost = flat(400), .cost = 750'000, .hold_chance = 0,
         .radius = 25, .life_time = 5, .cooldown = 5, .max_hp = 50, .kind = K::Flare},

        // Detectors never expire and never collapse; their hold chances are carried but unused.
        {.id = "detector1", .name = "Detector I", .energy_cost = flat(100), .cost = 350'000, .hold_chance = 0.4F,
         .refire_interval = 4, .kind = K::Detector},
        {.id = "detector2", .name = "Detector II", .energy_cost = flat(150), .cost = 750'000, .hold_chance = 0.6F,
         .refire_interval = 2, .kind = K::Detector},
        {.id = "detector3", .name = "Detector III", .energy_cost = flat(220), .cost = 2'150'000, .hold_chance = 0.8F,
         .refire_interval = 1, .kind = K::Detector},

        {.id = "stealth1", .name = "Stealth I", .energy_cost = flat(75), .cost = 250'000, .hold_chance = 0.6F,
         .life_time = 20, .cooldown = 3, .refire_interval = 2, .kind = K::Stealth},
        {.id = "stealth2", .name = "Stealth II", .energy_cost = flat(175), .cost = 1'250'000, .hold_chance = 0.8F,
         .life_time = 15, .cooldown = 3, .refire_interval = 2, .kind = K::Stealth},
        {.id = "stealth3", .name = "Stealth III", .energy_cost = flat(250), .cost = 2'500'000, .hold_chance = 0.9F,
         .life_time = 10, .cooldown = 3, .refire_interval = 2, .kind = K::Stealth},

        {.id = "cloak1", .name = "Cloak I", .energy_cost = flat(150), .cost = 500'000, .hold_chance = 0.7F,
         .life_time = 9, .cooldown = 3, .refire_interval = 2, .kind = K::Cloak},
        {.id = "cloak2", .name = "Cloak II", .energy_cost = flat(350), .cost = 1'750'000, .hold_chance = 0.9F,
         .life_time = 7.5F, .cooldown = 3, .refire_interval = 2, .kind = K::Cloak},
        {.id = "cloak3", .name = "Cloak III", .energy_cost = flat(650), .cost = 4'200'000, .hold_chance = 0.9F,
         .life_time = 6, .cooldown = 3, .refire_interval = 2, .kind = K::Cloak},

        // Pulsars: a ring that grows from radius to final_radius over its life and disrupts what it touches.
        {.id = "pulsar1", .name = "Pulsar I", .energy_cost = flat(400), .cost = 50'000,
         .effect = effect::Disrupt{3}, .hold_chance = 1, .radius = 20, .final_radius = 150, .life_time = 1,
         .cooldown = 5, .kind = K::Pulsar, .charges = 5},
        {.id = "pulsar2", .name = "Pulsar II", .energy_cost = flat(600), .cost = 125'000,
         .effect = effect::Disrupt{3}, .hold_chance = 1, .radius = 20, .final_radius = 225, .life_time = 1.5F,
         .cooldown = 7, .kind = K::Pulsar, .charges = 3},
        {.id = "pulsar3", .name = "Pulsar III", .energy_cost = flat(750), .cost = 250'000,
         .effect = effect::Disrupt{3}, .hold_chance = 1, .radius = 20, .final_radius = 300, .life_time = 2,
         .cooldown = 15, .kind = K::Pulsar, .charges = 1},

        // Recharges turn all of the ship's energy into shield or structure points at the given rate.
        {.id = "reshield1", .name = "Reshield I", .energy_cost = fraction(1), .cost = 650'000,
         .effect = effect::Repair{.shield_per_energy = 5}, .hold_chance = 1, .cooldown = 10,
         .kind = K::RechargeShield},
        {.id = "reshield2", .name = "Reshield II", .energy_cost = fraction(1), .cost = 1'250'000,
         .effect = effect::Repair{.shield_per_energy = 12}, .hold_chance = 1, .cooldown = 10,
         .kind = K::RechargeShield},
        {.id = "reshield3", .name = "Reshield III", .energy_cost = fraction(1), .cost = 2'500'000,
         .effect = effect::Repair{.shield_per_energy = 20}, .hold_chance = 1, .cooldown = 10,
         .kind = K::RechargeShield},
        {.id = "restruct1", .name = "Restruct I", .energy_cost = fraction(1), .cost = 1'250'000,
         .effect = effect::Repair{.structure_per_energy = 5}, .hold_chance = 1, .cooldown = 15,
         .kind = K::RechargeStructure},
        {.id = "restruct2", .name = "Restruct II", .energy_cost = fraction(1), .cost = 2'750'000,
         .effect = effect::Repair{.structure_per_energy = 12}, .hold_chance = 1, .cooldown = 15,
         .kind = K::RechargeStructure},
        {.id = "restruct3", .name = "Restruct III", .energy_cost = fraction(1), .cost = 5'890'000,
         .effect = effect::Repair{.structure_per_energy = 20}, .hold_chance = 1, .cooldown = 15,
         .kind = K::RechargeStructure},

        // Mines: refire_interval is the arming delay.
        {.id = "mine1", .name = "Mine I", .energy_cost = flat(0), .cost = 50'000,
         .effect = effect::Damage{.overflow_damage = 5'000}, .hold_chance = 1, .radius = 12, .final_radius = 12,
         .life_time = 5, .cooldown = 3, .refire_interval = 1, .kind = K::Mines, .charges = 15},
        {.id = "mine2", .name = "Mine II", .energy_cost = flat(0), .cost = 95'000,
         .effect = effect::Damage{.overflow_damage = 10'000}, .hold_chance = 1, .radius = 12, .final_radius = 12,
         .life_time = 5, .cooldown = 5.5F, .refire_interval = 1, .kind = K::Mines, .charges = 10},
        {.id = "mine3", .name = "Mine III", .energy_cost = flat(0), .cost = 135'000,
         .effect = effect::Damage{.overflow_damage = 25'000}, .hold_chance = 1, .radius = 12, .final_radius = 12,
         .life_time = 5, .cooldown = 8, .refire_interval = 1, .kind = K::Mines, .charges = 5},

        {.id = "rapid_missile1", .name = "Rapid Missile I", .energy_cost = flat(80), .cost = 5'000'000,
         .effect = effect::ReloadBoost{1.1F}, .hold_chance = 1, .cooldown = 5, .refire_interval = 1,
         .kind = K::RapidMissile},
        {.id = "rapid_missile2", .name = "Rapid Missile II", .energy_cost = flat(280), .cost = 20'000'000,
         .effect = effect::ReloadBoost{1.25F}, .hold_chance = 1, .cooldown = 5, .refire_interval = 1,
         .kind = K::RapidMissile},
        {.id = "rapid_missile3", .name = "Rapid Missile III", .energy_cost = flat(450), .cost = 60'000'000,
         .effect = effect::ReloadBoost{1.5F}, .hold_chance = 1, .cooldown = 5, .refire_interval = 1,
         .kind = K::RapidMissile},

        // The hard shield's effect carries the same seconds as its life.
        {.id = "hardshield1", .name = "HardShield I", .energy_cost = flat(500), .cost = 15'000'000,
         .effect = effect::HardShield{2}, .hold_chance = 1, .life_time = 2, .cooldown = 10, .kind = K::HardShield},
        {.id = "hardshield2", .name = "HardShield II", .energy_cost = flat(800), .cost = 25'000'000,
         .effect = effect::HardShield{2.5F}, .hold_chance = 1, .life_time = 2.5F, .cooldown = 10,
         .kind = K::HardShield},
        {.id = "hardshield3", .name = "HardShield III", .energy_cost = flat(1200), .cost = 50'000'000,
         .effect = effect::HardShield{3}, .hold_chance = 1, .life_time = 3, .cooldown = 10, .kind = K::HardShield},

        {.id = "jump_drive", .name = "Jump Drive", .energy_cost = fraction(0.95F), .cost = 250'000'000,
         .hold_chance = 1, .cooldown = 120, .mass_lock_radius = 2500, .kind = K::JumpDrive},

        // Drones: charges is the number launched per activation.
        {.id = "drone1", .name = "Drone I", .energy_cost = flat(0), .cost = 250'000, .hold_chance = 1,
         .cooldown = 10, .kind = K::Drone, .charges = 1},
        {.id = "drone2", .name = "Drone II", .energy_cost = flat(0), .cost = 1'250'000, .hold_chance = 1,
         .cooldown = 10, .kind = K::Drone, .charges = 3},
        {.id = "drone3", .name = "Drone III", .energy_cost = flat(0), .cost = 5'000'000, .hold_chance = 1,
         .cooldown = 10, .kind = K::Drone, .charges = 5},
        {.id = "drone_computer", .name = "Drone Computer", .energy_cost = flat(0), .cost = 0, .hold_chance = 1,
         .kind = K::DroneComputer},
    };
}

}  // namespace ov
