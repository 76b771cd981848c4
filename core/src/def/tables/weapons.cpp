// Guns and missiles.
#include "def/tables.h"

namespace ov {

namespace {

// Shield, structure, piercing and overflow damage, in that order.
effect::Damage gun_damage(float shield, float structure, float piercing) {
    // Overflow is not named, so it keeps its default of 0 and a gun's shield damage never spills
    // into the structure. Take the Mass Driver (550, 375, 50) against structure 1'000. With shield
    // 1'000, the shield drops to 450 and only the piercing 50 reaches the structure, leaving 950.
    // With shield 400, the shield falls to 0, so the structural 375 counts as well and 575 is
    // left.
    return {.shield_damage = shield, .structure_damage = structure, .piercing_damage = piercing};
}

// A missile's whole damage goes to the shield first and the remainder to the structure, so no part
// of it is wasted on a weak shield. Torp I's 1'250 against shield 1'000 and structure 2'000 leaves
// 0 and 1'750; against shield 2'000 it leaves 750 and an untouched structure.
effect::Damage missile_damage(float overflow) { return {.overflow_damage = overflow}; }

}  // namespace

// Several balance figures come from two fields at once, so check both before changing either.
// Reach is speed times life_time: 240 for the Laser (120 * 2) and 382.5 for the Neutron Pulse (85
// * 4.5), the longest here. Energy use is energy_per_shot over refire_delay: the Laser fires 4
// shots a second for 80 energy, while the Vulcan fires 20 for 20 energy, with the Mass Driver's
// damage per shot.
std::vector<GunDef> gun_table() {
    // The Damage from gun_damage converts to the HitEffect variant by itself, and damage_of later
    // takes it out again. Rows stand in tier order, 0 to 11 without gaps; a gun put in the middle
    // means renumbering the tiers after it, and with them which hulls may mount those guns.
    return {
        {.id = "laser", .name = "Laser", .cost = 750, .effect = gun_damage(300, 180, 0),
         .energy_per_shot = 20, .life_time = 2, .refire_delay = 0.25F, .speed = 120, .collider_radius = 2.4F, .tier = 0},
        {.id = "double_laser", .name = "Double Laser", .cost = 8'000, .effect = gun_damage(500, 270, 0),
         .energy_per_shot = 53, .life_time = 2, .refire_delay = 0.3F, .speed = 120, .collider_radius = 3, .tier = 1},
        {.id = "mass_driver", .name = "Mass Driver", .cost = 23'500, .effect = gun_damage(550, 375, 50),
         .energy_per_shot = 46, .life_time = 3, .refire_delay = 0.4F, .speed = 100, .collider_radius = 2, .tier = 2},
        {.id = "neutron_blast", .name = "Neutron Blast", .cost = 48'000, .effect = gun_damage(1900, 250, 0),
         .energy_per_shot = 66, .life_time = 3, .refire_delay = 0.45F, .speed = 95, .collider_radius = 2.4F, .tier = 3},
        {.id = "ion_blast", .name = "Ion Blast", .cost = 58'000, .effect = gun_damage(600, 650, 0),
         .energy_per_shot = 66, .life_time = 3, .refire_delay = 0.4F, .speed = 95, .collider_radius = 2.4F, .tier = 4},
        {.id = "plasma_cannon", .name = "Plasma Cannon", .cost = 195'000, .effect = gun_damage(1300, 650, 50),
         .energy_per_shot = 92, .life_time = 4, .refire_delay = 0.8F, .speed = 75, .collider_radius = 3.2F, .tier = 5},
        {.id = "phasor", .name = "Phasor", .cost = 295'000, .effect = gun_damage(1300, 250, 350),
         .energy_per_shot = 90, .life_time = 3.5F, .refire_delay = 0.6F, .speed = 100, .collider_radius = 3.2F,
         .tier = 6},
        {.id = "neutron_pulse", .name = "Neutron Pulse", .cost = 510'000, .effect = gun_damage(5300, 1250, 50),
         .energy_per_shot = 224, .life_time = 4.5F, .refire_delay = 0.85F, .speed = 85, .collider_radius = 4,
         .tier = 7},
        {.id = "ion_pulse", .name = "Ion Pulse", .cost = 610'000, .effect = gun_damage(2500, 2550, 1450),
         .energy_per_shot = 224, .life_time = 4.5F, .refire_delay = 1.1F, .speed = 80, .collider_radius = 4,
         .tier = 8},
        {.id = "plasma_pulse", .name = "Plasma Pulse", .cost = 1'215'000, .effect = gun_damage(3600, 3600, 450),
         .energy_per_shot = 251, .life_time = 4, .refire_delay = 1.35F, .speed = 75, .collider_radius = 4, .tier = 9},
        {.id = "mauler", .name = "Mauler", .cost = 2'217'000, .effect = gun_damage(7900, 3950, 1250),
         .energy_per_shot = 363, .life_time = 4, .refire_delay = 1.7F, .speed = 63, .collider_radius = 4, .tier = 10},
        // The developers' gun: free, and above every hull's gun tier but the dev ship's.
        {.id = "vulcan_laser", .name = "DEV Vulcan Laser", .cost = 0, .effect = gun_damage(550, 375, 50),
         .energy_per_shot = 1, .life_time = 3, .refire_delay = 0.05F, .speed = 100, .collider_radius = 2, .tier = 11},
    };
}

// Missiles have no tier. "stealth" here is a missile, not one of the stealth specials.
std::vector<MissileDef> missile_table() {
    // A row that flies straight pairs turn_rate 0 with homing false, and a homing row has both
    // set; keep the two in step. The field holds radians per second, so rates go through
    // degrees(): 65 becomes about 1.13, which at Seek I's speed of 70 gives a turning circle of
    // radius about 62. For a homing missile, reach_of measures the path flown, not the straight
    // distance. EMP and Disrupter rows carry seconds in place of damage, so damage_of returns all
    // zeros for them.
    return {
        {.id = "torp1", .name = "Torp I", .cost = 500, .effect = missile_damage(1250), .speed = 120,
         .turn_rate = 0, .life_time = 8, .reload_time = 3, .collider_radius = 2.4F, .homing = false},
        {.id = "torp2", .name = "Torp II", .cost = 1'500, .effect = missile_damage(2200), .speed = 120,
         .turn_rate = 0, .life_time = 11, .reload_time = 3.5F, .collider_radius = 2.4F, .homing = false},
        {.id = "torp3", .name = "Torp III", .cost = 2'750, .effect = missile_damage(3400), .speed = 100,
         .turn_rate = 0, .life_time = 12, .reload_time = 4, .collider_radius = 2.4F, .homing = false},
        {.id = "torp4", .name = "Torp IV", .cost = 4'500, .effect = missile_damage(5500), .speed = 90,
         .turn_rate = 0, .life_time = 15, .reload_time = 4, .collider_radius = 3.2F, .homing = false},
        {.id = "stealth", .name = "Stealth", .cost = 4'250, .effect = missile_damage(4500), .speed = 120,
         .turn_rate = 0, .life_time = 12, .reload_time = 4, .collider_radius = 4, .homing = false},
        {.id = "mirv1", .name = "Mirv I", .cost = 1'400, .effect = missile_damage(2000), .speed = 100,
         .turn_rate = 0, .life_time = 7, .reload_time = 4, .collider_radius = 2, .homing = false},
        {.id = "mirv2", .name = "Mirv II", .cost = 3'000, .effect = missile_damage(4000), .speed = 85,
         .turn_rate = 0, .life_time = 8, .reload_time = 6, .collider_radius = 2, .homing = false},
        {.id = "mirv3", .name = "Mirv III", .cost = 5'500, .effect = missile_damage(6500), .speed = 70,
         .turn_rate = 0, .life_time = 9, .reload_time = 7.5F, .collider_radius = 2, .homing = false},
        {.id = "seek1", .name = "Seek I", .cost = 3'500, .effect = missile_damage(2500), .speed = 70,
         .turn_rate = degrees(65), .life_time = 8, .reload_time = 6.5F, .collider_radius = 3.2F, .homing = true},
        {.id = "seek2", .name = "Seek II", .cost = 5'500, .effect = missile_damage(3950), .speed = 60,
         .turn_rate = degrees(55), .life_time = 10, .reload_time = 7.5F, .collider_radius = 3.2F, .homing = true},
        {.id = "seek3", .name = "Seek III", .cost = 8'500, .effect = missile_damage(5300), .speed = 50,
         .turn_rate = degrees(35), .life_time = 13, .reload_time = 10, .collider_radius = 4, .homing = true},
        {.id = "seek_st", .name = "Seek ST", .cost = 7'000, .effect = missile_damage(3500), .speed = 55,
         .turn_rate = degrees(45), .life_time = 10, .reload_time = 9, .collider_radius = 4, .homing = true},
        {.id = "emp1", .name = "EMP I", .cost = 4'000, .effect = effect::Emp{3}, .speed = 65,
         .turn_rate = degrees(65), .life_time = 15, .reload_time = 6, .collider_radius = 3.2F, .homing = true},
        {.id = "emp2", .name = "EMP II", .cost = 6'000, .effect = effect::Emp{6}, .speed = 60,
         .turn_rate = degrees(60), .life_time = 12, .reload_time = 7, .collider_radius = 3.2F, .homing = true},
        {.id = "emp3", .name = "EMP III", .cost = 8'000, .effect = effect::Emp{10}, .speed = 50,
         .turn_rate = degrees(53), .life_time = 10, .reload_time = 9, .collider_radius = 3.2F, .homing = true},
        {.id = "disrupter1", .name = "Disrupter I", .cost = 8'000, .effect = effect::Disrupt{2}, .speed = 60,
         .turn_rate = degrees(55), .life_time = 10, .reload_time = 9, .collider_radius = 3.2F, .homing = true},
        {.id = "disrupter2", .name = "Disrupter II", .cost = 14'000, .effect = effect::Disrupt{4}, .speed = 50,
         .turn_rate = degrees(50), .life_time = 10, .reload_time = 11, .collider_radius = 3.2F, .homing = true},
        {.id = "disrupter3", .name = "Disrupter III", .cost = 20'000, .effect = effect::Disrupt{5.5F}, .speed = 45,
         .turn_rate = degrees(45), .life_time = 10, .reload_time = 15, .collider_radius = 4.8F, .homing = true},
    };
}

}  // namespace ov
