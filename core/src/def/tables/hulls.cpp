// Hulls. Mount offsets are hull-local, negative y towards the nose; gun_slots and turret_slots match the mounts.
#include "def/tables.h"

namespace ov {

namespace {

using Ids = std::vector<std::string>;

// Specials each family may not fit.
Ids human_restricted() {
    // The list names what is denied, so an id left out stays open as far as the list goes: drone2
    // and drone3 are here but drone1 is not, which leaves the first drone tier to human hulls.
    // These are plain strings the compiler cannot check, so a misspelled id would quietly deny
    // nothing useful. A dropped comma is just as quiet, because adjacent literals join: "cloak3"
    // followed directly by "rapid_missile1" becomes the single id cloak3rapid_missile1, and both
    // bans are gone.
    return {"drone_computer", "cloak1", "cloak2", "cloak3", "rapid_missile1", "rapid_missile2", "rapid_missile3",
            "hardshield1", "hardshield2", "hardshield3", "jump_drive", "drone2", "drone3"};
}
// Taken by all four Tuskan rows. Compared with the human list it leaves the three hardshield tiers
// open but also closes drone1, so Tuskan hulls are denied drones of every tier.
Ids tuskan_restricted() {
    // Tiers are spelled out one by one, since each is an id of its own. A further cloak tier would
    // need its own entry here and in the other lists that name cloaks (human, Alkari, freighter,
    // missile destroyer, heavy and drone); a list that is forgotten leaves the new tier open to
    // its hulls.
    return {"drone_computer", "cloak1", "cloak2", "cloak3", "rapid_missile1", "rapid_missile2", "rapid_missile3",
            "jump_drive", "drone1", "drone2", "drone3"};
}
// Only the feral_raider row takes this list. It equals the general Feral list without the three
// rapid missile ids, so the raider may fit rapid missiles while the other three Feral hulls may
// not. Neither function is built from the other, so a change meant for the whole family has to be
// made in both.
Ids feral_raider_restricted() {
    // No cloak id appears, so cloak1 to cloak3 stay open. Only the two Feral lists and the Bird of
    // Prey list do this; the remaining lists here all name the three cloaks.
    return {"drone_computer", "hardshield1", "hardshield2", "hardshield3", "jump_drive", "drone1", "drone2", "drone3"};
}
// Shared by feral_freighter, feral_marauder and feral_assaulter. An edit here reaches those three
// rows together and leaves the raider as it was.
Ids feral_restricted() {
    // Eleven ids: the raider's eight plus rapid_missile1 to rapid_missile3. Keeping that
    // difference intact is what sets the raider apart from its family in special fittings.
    return {"drone_computer", "rapid_missile1", "rapid_missile2", "rapid_missile3", "hardshield1", "hardshield2",
            "hardshield3", "jump_drive", "drone1", "drone2", "drone3"};
}
// Taken by all four Alkari rows. It swaps two groups against the general Feral list: cloaks are
// denied and rapid missiles open, where Feral hulls have cloaks open and rapid missiles denied.
// The other entries, drone_computer, the hardshields, jump_drive and the drones, are the same in
// both.
Ids alkari_restricted() {
    // Rapid missiles are open through this list, the raider's, the missile destroyer's and the
    // heavy one. A new rapid missile tier would therefore have to be added to the human, Tuskan,
    // general Feral, freighter, Bird of Prey and drone lists, but not to this one, to keep the
    // present split.
    return {"drone_computer", "cloak1", "cloak2", "cloak3", "hardshield1", "hardshield2", "hardshield3",
            "jump_drive", "drone1", "drone2", "drone3"};
}
// Serves four capital rows: large_freighter, super_freighter, armed_freighter and also
// light_destroyer. The smaller human_freighter, tuskan_freighter and feral_freighter take their
// family's list instead, as does alkari_hauler. An edit here therefore changes a destroyer too and
// does not touch the family freighters.
Ids freighter_restricted() {
    // Neither hardshield nor drone ids are named, so every tier of both is open. The same holds
    // for the other three lists used by capital rows, while each family list denies at least
    // drone2 and drone3. Moving a hull between a family list and a capital one thus changes which
    // drones it may launch.
    return {"drone_computer", "cloak1", "cloak2", "cloak3", "rapid_missile1", "rapid_missile2", "rapid_missile3",
            "jump_drive"};
}
// The freighter list without the three rapid missile ids, and also without a ban on hardshields or
// drones. The one row that takes it has no gun mounts, four missile banks and a missile_capacity
// of 50, a value only dev_ship equals, so its weapons are missiles and two turrets.
Ids missile_destroyer_restricted() { return {"drone_computer", "cloak1", "cloak2", "cloak3", "jump_drive"}; }
// Taken by bird_of_prey alone, the one capital row whose list leaves the cloaks open. Reusing this
// list for another capital hull would hand that hull all three cloak tiers.
Ids bird_of_prey_restricted() {
    // The opposite choice to the missile destroyer's list: rapid missiles are denied and cloaks
    // allowed. Both deny drone_computer and jump_drive, and both leave hardshields and drones
    // open.
    return {"drone_computer", "rapid_missile1", "rapid_missile2", "rapid_missile3", "jump_drive"};
}
// Shared by desolator and carrier. This is the only list without jump_drive, so of the hulls that
// have restrictions these two alone may fit it; dev_ship, whose list is empty, may fit anything as
// far as the table goes. Giving another hull this list grants it the jump drive along with rapid
// missiles, hardshields and drones, so it is not a neutral default for a new capital ship.
Ids heavy_restricted() { return {"drone_computer", "cloak1", "cloak2", "cloak3"}; }
// A drone keeps only the detectors and the drone computer.
Ids drone_restricted() {
    // Thirty-one ids: ten groups of three tiers, and jump_drive. It is the only list naming
    // stealth, restruct, reshield, mine, flare and pulsar ids, which the other lists leave open.
    // It is also the only one without drone_computer, which the others all deny, so that device is
    // left to the drone hull and the unrestricted dev_ship. Naming drone1 to drone3 keeps a drone
    // from carrying the special that launches drones. Nothing here catches new ids: a special
    // added to the game is open to drones until it is listed.
    return {"cloak1",      "cloak2",      "cloak3",      "stealth1",       "stealth2",       "stealth3",
            "restruct1",   "restruct2",   "restruct3",   "reshield1",      "reshield2",      "reshield3",
            "mine1",       "mine2",       "mine3",       "flare1",         "flare2",         "flare3",
            "pulsar1",     "pulsar2",     "pulsar3",     "rapid_missile1", "rapid_missile2", "rapid_missile3",
            "hardshield1", "hardshield2", "hardshield3", "jump_drive",     "drone1",         "drone2",
            "drone3"};
}

}  // namespace

// Rows use designated initialisers, which C++20 accepts only in the order ShipDef declares its
// members, so a new field goes into each row at its declared place. A member left out takes its
// default: family rows omit is_capital, and only the drone row sets purchasable. Each row calls
// its restriction helper and so owns a separate list. The braced rows are copied into the vector
// with their strings and mount lists, so keep the result rather than calling this for each lookup.
std::vector<ShipDef> ship_table() {
    // Mount lists decide the slots of a built ship. human_frigate has three gun mounts, so a
    // loadout with two guns gets a laser in the third slot, and a fourth id would be dropped;
    // large_freighter has no gun mounts and drops every gun id. When mounts change, gun_slots or
    // turret_slots must change too. missile_banks is a number of its own, not the size of
    // missile_mounts: human_freighter has two mounts and one bank. Turn rates written with
    // degrees() are stored in radians, so degrees(90) becomes about 1.5708.
    return {
        // Human
        {.id = "human_scout", .name = "Human Scout", .restricted_specials = human_restricted(),
         .gun_mounts = {{-9, -11}, {9, -11}}, .turret_mounts = {}, .missile_mounts = {{0, -19}},
         .cost = 75'000, .acceleration = 40, .afterburner_speed = 115, .turn_speed_falloff = 0.4F,
         .max_velocity = 95, .turn_rate = degrees(90), .max_structure = 1'000, .collider_radius = 11.6F,
         .cargo_capacity = 40, .special_slots = 3, .max_capacitor_tier = 2, .max_generator_tier = 3,
         .max_shield_tier = 2, .max_gun_tier = 2, .missile_capacity = 6, .gun_slots = 2, .missile_banks = 1,
         .turret_slots = 0},
        {.id = "human_frigate", .name = "Human Frigate", .restricted_specials = human_restricted(),
         .gun_mounts = {{-7, -15}, {0, -18}, {7, -15}}, .turret_mounts = {}, .missile_mounts = {{-4, -16}, {4, -16}},
         .cost = 250'000, .acceleration = 40, .afterburner_speed = 110, .turn_speed_falloff = 0.4F,
         .max_velocity = 90, .turn_rate = degrees(90), .max_structure = 1'500, .collider_radius = 11.6F,
         .cargo_capacity = 70, .special_slots = 3, .max_capacitor_tier = 3, .max_generator_tier = 4,
         .max_shield_tier = 3, .max_gun_tier = 5, .missile_capacity = 6, .gun_slots = 3, .missile_banks = 2,
         .turret_slots = 0},
        {.id = "human_freighter", .name = "Human Freighter", .restricted_specials = human_restricted(),
         .gun_mounts = {{-8, -14}, {8, -14}}, .turret_mounts = {{-2, 0}}, .missile_mounts = {{-4, -16}, {3, -16}},
         .cost = 450'000, .acceleration = 35, .afterburner_speed = 95, .turn_speed_falloff = 0.4F,
         .max_velocity = 80, .turn_rate = degrees(75), .max_structure = 5'000, .collider_radius = 10.4F,
         .cargo_capacity = 250, .special_slots = 3, .max_capacitor_tier = 5, .max_generator_tier = 6,
         .max_shield_tier = 4, .max_gun_tier = 5, .missile_capacity = 12, .gun_slots = 2, .missile_banks = 1,
         .turret_slots = 1},
        {.id = "human_hornet", .name = "Human Hornet", .restricted_specials = human_restricted(),
         .gun_mounts = {{-10, -16}, {-6, -18}, {6, -18}, {10, -16}}, .turret_mounts = {},
         .missile_mounts = {{-3, -18}, {3, -18}}, .cost = 1'250'000, .acceleration = 38, .afterburner_speed = 98,
         .turn_speed_falloff = 0.4F, .max_velocity = 83, .turn_rate = degrees(105), .max_structure = 7'500,
         .collider_radius = 12.4F, .cargo_capacity = 50, .special_slots = 3, .max_capacitor_tier = 5,
         .max_generator_tier = 6, .max_shield_tier = 5, .max_gun_tier = 6, .missile_capacity = 6, .gun_slots = 4,
         .missile_banks = 2, .turret_slots = 0},

        // Tuskan
        {.id = "tuskan_scout", .name = "Tuskan Scout", .restricted_specials = tuskan_restricted(),
         .gun_mounts = {{-4, -14}, {4, -14}}, .turret_mounts = {}, .missile_mounts = {{0, -15}}, .cost = 70'000,
         .acceleration = 50, .afterburner_speed = 105, .turn_speed_falloff = 0.4F, .max_velocity = 95,
         .turn_rate = degrees(85), .max_structure = 1'500, .collider_radius = 11.2F, .cargo_capacity = 30,
         .special_slots = 3, .max_capacitor_tier = 4, .max_generator_tier = 4, .max_shield_tier = 2,
         .max_gun_tier = 2, .missile_capacity = 5, .gun_slots = 2, .missile_banks = 1, .turret_slots = 0},
        {.id = "tuskan_freighter", .name = "Tuskan Freighter", .restricted_specials = tuskan_restricted(),
         .gun_mounts = {{0, -16}}, .turret_mounts = {{0, -6}, {0, 7}}, .missile_mounts = {{0, -16}},
         .cost = 950'000, .acceleration = 25, .afterburner_speed = 93, .turn_speed_falloff = 0.4F,
         .max_velocity = 78, .turn_rate = degrees(70), .max_structure = 5'000, .collider_radius = 13.6F,
         .cargo_capacity = 400, .special_slots = 3, .max_capacitor_tier = 5, .max_generator_tier = 6,
         .max_shield_tier = 4, .max_gun_tier = 5, .missile_capacity = 10, .gun_slots = 1, .missile_banks = 1,
         .turret_slots = 2},
        {.id = "tuskan_interceptor", .name = "Tuskan Interceptor", .restricted_specials = tuskan_restricted(),
         .gun_mounts = {{-8, -15}, {-5, -17}, {8, -15}, {5, -17}}, .turret_mounts = {},
         .missile_mounts = {{-4, -17}, {4, -17}}, .cost = 600'000, .acceleration = 38, .afterburner_speed = 103,
         .turn_speed_falloff = 0.3F, .max_velocity = 85, .turn_rate = degrees(85), .max_structure = 3'500,
         .collider_radius = 11.6F, .cargo_capacity = 5, .special_slots = 3, .max_capacitor_tier = 5,
         .max_generator_tier = 5, .max_shield_tier = 4, .max_gun_tier = 6, .missile_capacity = 8, .gun_slots = 4,
         .missile_banks = 2, .turret_slots = 0},
        {.id = "tuskan_avenger", .name = "Tuskan Avenger", .restricted_specials = tuskan_restricted(),
         .gun_mounts = {{-5, -22}, {5, -22}}, .turret_mounts = {{2, -10}, {2, 10}},
         .missile_mounts = {{-9, -21}, {8, -21}}, .cost = 1'955'000, .acceleration = 33, .afterburner_speed = 88,
         .turn_speed_falloff = 0.4F, .max_velocity = 75, .turn_rate = degrees(70), .max_structure = 21'000,
         .collider_radius = 17.6F, .cargo_capacity = 150, .special_slots = 3, .max_capacitor_tier = 7,
         .max_generator_tier = 6, .max_shield_tier = 5, .max_gun_tier = 7, .missile_capacity = 10, .gun_slots = 2,
         .missile_banks = 2, .turret_slots = 2},

        // Feral
        {.id = "feral_raider", .name = "Feral Raider", .restricted_specials = feral_raider_restricted(),
         .gun_mounts = {{-8, -12}, {8, -12}}, .turret_mounts = {}, .missile_mounts = {{-2, -16}, {2, -16}},
         .cost = 140'000, .acceleration = 60, .afterburner_speed = 102, .turn_speed_falloff = 0.2F,
         .max_velocity = 90, .turn_rate = degrees(90), .max_structure = 2'500, .collider_radius = 10.4F,
         .cargo_capacity = 30, .special_slots = 3, .max_capacitor_tier = 4, .max_generator_tier = 4,
         .max_shield_tier = 2, .max_gun_tier = 2, .missile_capacity = 3, .gun_slots = 2, .missile_banks = 2,
         .turret_slots = 0},
        {.id = "feral_freighter", .name = "Feral Freighter", .restricted_specials = feral_restricted(),
         .gun_mounts = {{-6, -15}, {6, -16}}, .turret_mounts = {{-5, -9}, {-5, 9}}, .missile_mounts = {{0, -17}},
         .cost = 2'250'000, .acceleration = 30, .afterburner_speed = 87, .turn_speed_falloff = 0.5F,
         .max_velocity = 73, .turn_rate = degrees(65), .max_structure = 6'000, .collider_radius = 13.6F,
         .cargo_capacity = 1'000, .special_slots = 3, .max_capacitor_tier = 5, .max_generator_tier = 5,
         .max_shield_tier = 4, .max_gun_tier = 5, .missile_capacity = 10, .gun_slots = 2, .missile_banks = 1,
         .turret_slots = 2},
        {.id = "feral_marauder", .name = "Feral Marauder", .restricted_specials = feral_restricted(),
         .gun_mounts = {{-9, -15}, {9, -15}}, .turret_mounts = {{-3, -6}, {-3, 6}},
         .missile_mounts = {{-2, -20}, {2, -20}}, .cost = 1'650'000, .acceleration = 50, .afterburner_speed = 97,
         .turn_speed_falloff = 0.2F, .max_velocity = 85, .turn_rate = degrees(70), .max_structure = 5'500,
         .collider_radius = 12.4F, .cargo_capacity = 70, .special_slots = 3, .max_capacitor_tier = 5,
         .max_generator_tier = 5, .max_shield_tier = 4, .max_gun_tier = 6, .missile_capacity = 6, .gun_slots = 2,
         .missile_banks = 2, .turret_slots = 2},
        {.id = "feral_assaulter", .name = "Feral Assaulter", .restricted_specials = feral_restricted(),
         .gun_mounts = {{-11, -14}, {-7, -22}, {7, -22}, {11, -14}}, .turret_mounts = {},
         .missile_mounts = {{-2, -22}, {2, -22}}, .cost = 2'750'000, .acceleration = 40, .afterburner_speed = 103,
         .turn_speed_falloff = 0.3F, .max_velocity = 86, .turn_rate = degrees(60), .max_structure = 5'500,
         .collider_radius = 15.2F, .cargo_capacity = 200, .special_slots = 3, .max_capacitor_tier = 5,
         .max_generator_tier = 6, .max_shield_tier = 4, .max_gun_tier = 6, .missile_capacity = 10, .gun_slots = 4,
         .missile_banks = 2, .turret_slots = 0},

        // Alkari
        {.id = "alkari_runner", .name = "Alkari Runner", .restricted_specials = alkari_restricted(),
         .gun_mounts = {{0, -16}}, .turret_mounts = {{2, 0}}, .missile_mounts = {{-6, -16}, {6, -16}},
         .cost = 795'000, .acceleration = 60, .afterburner_speed = 130, .turn_speed_falloff = 0.4F,
         .max_velocity = 115, .turn_rate = degrees(80), .max_structure = 2'000, .collider_radius = 9.6F,
         .cargo_capacity = 30, .special_slots = 3, .max_capacitor_tier = 4, .max_generator_tier = 3,
         .max_shield_tier = 2, .max_gun_tier = 5, .missile_capacity = 4, .gun_slots = 1, .missile_banks = 2,
         .turret_slots = 1},
        {.id = "alkari_hauler", .name = "Alkari Hauler", .restricted_specials = alkari_restricted(),
         .gun_mounts = {{0, -20}}, .turret_mounts = {{5, -11}, {14, 0}, {5, 11}},
         .missile_mounts = {{-5, -20}, {5, -20}}, .cost = 3'595'000, .acceleration = 30, .afterburner_speed = 87,
         .turn_speed_falloff = 0.6F, .max_velocity = 65, .turn_rate = degrees(45), .max_structure = 12'000,
         .collider_radius = 13.2F, .cargo_capacity = 1'500, .special_slots = 3, .max_capacitor_tier = 6,
         .max_generator_tier = 7, .max_shield_tier = 5, .max_gun_tier = 7, .missile_capacity = 4, .gun_slots = 1,
         .missile_banks = 2, .turret_slots = 3},
        // The middle gun sits at x = -0, as it always has; it behaves as 0.
        {.id = "alkari_chaser", .name = "Alkari Chaser", .restricted_specials = alkari_restricted(),
         .gun_mounts = {{-6, -18}, {-0.0F, -18}, {6, -18}}, .turret_mounts = {{-7, 0}},
         .missile_mounts = {{-3, -18}, {3, -18}}, .cost = 2'795'000, .acceleration = 80, .afterburner_speed = 110,
         .turn_speed_falloff = 0.3F, .max_velocity = 100, .turn_rate = degrees(75), .max_structure = 7'000,
         .collider_radius = 11.6F, .cargo_capacity = 70, .special_slots = 3, .max_capacitor_tier = 6,
         .max_generator_tier = 6, .max_shield_tier = 5, .max_gun_tier = 6, .missile_capacity = 8, .gun_slots = 3,
         .missile_banks = 2, .turret_slots = 1},
        {.id = "alkari_death_wing", .name = "Alkari Death Wing", .restricted_specials = alkari_restricted(),
         .gun_mounts = {{-8, -20}, {0, -23}, {8, -21}}, .turret_mounts = {},
         .missile_mounts = {{-11, -21}, {-5, -19}, {6, -19}, {12, -22}}, .cost = 4'595'000, .acceleration = 30,
         .afterburner_speed = 87, .turn_speed_falloff = 0.4F, .max_velocity = 75, .turn_rate = degrees(60),
         .max_structure = 10'500, .collider_radius = 13.2F, .cargo_capacity = 200, .special_slots = 3,
         .max_capacitor_tier = 6, .max_generator_tier = 7, .max_shield_tier = 4, .max_gun_tier = 7,
         .missile_capacity = 6, .gun_slots = 3, .missile_banks = 4, .turret_slots = 0},

        // Capital ships
        {.id = "large_freighter", .name = "Large Freighter", .restricted_specials = freighter_restricted(),
         .gun_mounts = {}, .turret_mounts = {{-13, -3}, {-13, 3}, {12, 0}}, .missile_mounts = {{0, -29}},
         .cost = 8'000'000, .acceleration = 20, .afterburner_speed = 88, .turn_speed_falloff = 0.5F,
         .max_velocity = 85, .turn_rate = degrees(50), .max_structure = 30'000, .collider_radius = 19.2F,
         .cargo_capacity = 5'000, .is_capital = true, .special_slots = 3, .max_capacitor_tier = 7,
         .max_generator_tier = 8, .max_shield_tier = 5, .max_gun_tier = 9, .missile_capacity = 30, .gun_slots = 0,
         .missile_banks = 1, .turret_slots = 3},
        {.id = "super_freighter", .name = "Super Freighter", .restricted_specials = freighter_restricted(),
         .gun_mounts = {}, .turret_mounts = {{-18, -7}, {26, -6}, {26, 6}, {-18, 7}},
         .missile_mounts = {{-7, -37}, {6, -38}}, .cost = 52'000'000, .acceleration = 15, .afterburner_speed = 82,
         .turn_speed_falloff = 0.7F, .max_velocity = 75, .turn_rate = degrees(40), .max_structure = 68'000,
         .collider_radius = 32, .cargo_capacity = 14'000, .is_capital = true, .special_slots = 3,
         .max_capacitor_tier = 8, .max_generator_tier = 9, .max_shield_tier = 8, .max_gun_tier = 9,
         .missile_capacity = 30, .gun_slots = 0, .missile_banks = 2, .turret_slots = 4},
        {.id = "armed_freighter", .name = "Armed Freighter", .restricted_specials = freighter_restricted(),
         .gun_mounts = {{-12, -32}, {12, -32}}, .turret_mounts = {{-11, 0}, {4, 0}},
         .missile_mounts = {{-6, -32}, {6, -32}}, .cost = 26'000'000, .acceleration = 25, .afterburner_speed = 88,
         .turn_speed_falloff = 0.5F, .max_velocity = 80, .turn_rate = degrees(50), .max_structure = 43'000,
         .collider_radius = 24, .cargo_capacity = 7'000, .is_capital = true, .special_slots = 3,
         .max_capacitor_tier = 7, .max_generator_tier = 9, .max_shield_tier = 5, .max_gun_tier = 9,
         .missile_capacity = 30, .gun_slots = 2, .missile_banks = 2, .turret_slots = 2},
        {.id = "light_destroyer", .name = "Light Destroyer", .restricted_specials = freighter_restricted(),
         .gun_mounts = {{-12, -27}, {12, -27}}, .turret_mounts = {{3, 0}, {-8, 0}},
         .missile_mounts = {{-6, -30}, {6, -30}}, .cost = 19'000'000, .acceleration = 25, .afterburner_speed = 88,
         .turn_speed_falloff = 0.4F, .max_velocity = 75, .turn_rate = degrees(60), .max_structure = 41'000,
         .collider_radius = 20.8F, .cargo_capacity = 2'000, .is_capital = true, .special_slots = 3,
         .max_capacitor_tier = 8, .max_generator_tier = 9, .max_shield_tier = 5, .max_gun_tier = 10,
         .missile_capacity = 15, .gun_slots = 2, .missile_banks = 2, .turret_slots = 2},
        {.id = "missile_destroyer", .name = "Missile Destroyer", .restricted_specials = missile_destroyer_restricted(),
         .gun_mounts = {}, .turret_mounts = {{-9, 0}, {3, 0}},
         .missile_mounts = {{-17, -20}, {-12, -20}, {12, -20}, {17, -20}}, .cost = 26'000'000, .acceleration = 25,
         .afterburner_speed = 85, .turn_speed_falloff = 0.3F, .max_velocity = 73, .turn_rate = degrees(70),
         .max_structure = 38'000, .collider_radius = 20.8F, .cargo_capacity = 1'500, .is_capital = true,
         .special_slots = 3, .max_capacitor_tier = 8, .max_generator_tier = 9, .max_shield_tier = 7,
         .max_gun_tier = 9, .missile_capacity = 50, .gun_slots = 0, .missile_banks = 4, .turret_slots = 2},
        {.id = "bird_of_prey", .name = "Bird of Prey", .restricted_specials = bird_of_prey_restricted(),
         .gun_mounts = {{-14, -17}, {-9, -25}, {9, -25}, {14, -17}}, .turret_mounts = {},
         .missile_mounts = {{-14, -14}, {-9, -22}, {9, -22}, {14, -14}}, .cost = 63'000'000, .acceleration = 15,
         .afterburner_speed = 110, .turn_speed_falloff = 0.5F, .max_velocity = 70, .turn_rate = degrees(65),
         .max_structure = 45'000, .collider_radius = 22, .cargo_capacity = 100, .is_capital = true,
         .special_slots = 3, .max_capacitor_tier = 8, .max_generator_tier = 9, .max_shield_tier = 7,
         .max_gun_tier = 9, .missile_capacity = 15, .gun_slots = 4, .missile_banks = 4, .turret_slots = 0},
        {.id = "desolator", .name = "Desolator", .restricted_specials = heavy_restricted(),
         .gun_mounts = {{-10, -30}, {10, -30}}, .turret_mounts = {{-13, -18}, {9, -17}, {-13, 18}, {9, 17}},
         .missile_mounts = {{-7, -32}, {-3, -32}, {2, -32}, {6, -32}}, .cost = 145'000'000, .acceleration = 10,
         .afterburner_speed = 73, .turn_speed_falloff = 0.6F, .max_velocity = 62, .turn_rate = degrees(45),
         .max_structure = 165'000, .collider_radius = 25.2F, .cargo_capacity = 5'000, .is_capital = true,
         .special_slots = 3, .max_capacitor_tier = 9, .max_generator_tier = 10, .max_shield_tier = 8,
         .max_gun_tier = 10, .missile_capacity = 40, .gun_slots = 2, .missile_banks = 4, .turret_slots = 4},
        {.id = "carrier", .name = "Carrier", .restricted_specials = heavy_restricted(),
         .gun_mounts = {{-20, -30}, {20, -30}}, .turret_mounts = {{-11, -18}, {11, -18}, {-11, 18}, {11, 18}},
         .missile_mounts = {{-11, -33}, {-4, -33}, {4, -33}, {11, -33}}, .cost = 320'000'000, .acceleration = 8,
         .afterburner_speed = 65, .turn_speed_falloff = 0.7F, .max_velocity = 58, .turn_rate = degrees(35),
         .max_structure = 250'000, .collider_radius = 25.2F, .cargo_capacity = 7'500, .is_capital = true,
         .is_carrier = true, .special_slots = 3, .max_capacitor_tier = 9, .max_generator_tier = 10,
         .max_shield_tier = 8, .max_gun_tier = 10, .missile_capacity = 40, .gun_slots = 2, .missile_banks = 4,
         .turret_slots = 4},

        // What the drone special launches; never for sale. Its turn rate is stored as written, a hair above
        // 140 degrees.
        {.id = "drone", .name = "Drone", .restricted_specials = drone_restricted(), .gun_mounts = {{-1, -9}, {1, -9}},
         .turret_mounts = {}, .missile_mounts = {{0, 0}}, .cost = 0, .acceleration = 110, .afterburner_speed = 200,
         .turn_speed_falloff = 0.1F, .max_velocity = 150, .turn_rate = 2.443462F, .max_structure = 100,
         .collider_radius = 8, .cargo_capacity = 1, .purchasable = false, .special_slots = 3,
         .max_capacitor_tier = 0, .max_generator_tier = 0, .max_shield_tier = 0, .max_gun_tier = 6,
         .missile_capacity = 0, .gun_slots = 2, .missile_banks = 1, .turret_slots = 0},
        {.id = "dev_ship", .name = "Dev Ship", .restricted_specials = {},
         .gun_mounts = {{-10, -16}, {-6, -18}, {6, -18}, {10, -16}}, .turret_mounts = {},
         .missile_mounts = {{-3, -18}, {3, -18}}, .cost = 100, .acceleration = 38, .afterburner_speed = 500,
         .turn_speed_falloff = 0.4F, .max_velocity = 350, .turn_rate = degrees(105), .max_structure = 999'999,
         .collider_radius = 12.4F, .cargo_capacity = 100, .special_slots = 4, .max_capacitor_tier = 9,
         .max_generator_tier = 10, .max_shield_tier = 8, .max_gun_tier = 11, .missile_capacity = 50, .gun_slots = 4,
         .missile_banks = 2, .turret_slots = 0},
    };
}

}  // namespace ov
