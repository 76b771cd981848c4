// Rules the tables must keep across rows: a designer editing one row should not break another part of the game.
#include "def/registry.h"
#include "def/tables.h"
#include "def/teams.h"
#include "zones/zones.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <vector>

namespace ov {
namespace {

// Built on first use and shared by the tests of this file. It is const, so one test cannot change
// what the next one sees.
const Registry& registry() {
    static const Registry r;
    return r;
}

// Slot counts and mount lists are separate fields of a row, so adding a gun mount means raising
// `gun_slots` too. Missile mounts need only be present, because their number may differ from the
// bank count: the human freighter has one bank and two launch points.
TEST(ContentTables, HullSlotCountsMatchTheirMounts) {
    for (const ShipDef& hull : ship_table()) {
        SCOPED_TRACE(hull.id);
        EXPECT_EQ(hull.gun_slots, hull.gun_mounts.size());
        EXPECT_EQ(hull.turret_slots, hull.turret_mounts.size());
        EXPECT_FALSE(hull.missile_mounts.empty());
    }
    // For stations the count to keep in step with the turret mounts is the byte at index 3 of
    // `extra_bytes`.
    for (const StationDef& station : station_table()) EXPECT_EQ(station.extra_bytes[3], station.turret_mounts.size());
}

// Tables refer to each other by string id, so a misspelt id still compiles and shows up only at
// lookup. The find functions are compared with null, so one run can report several bad ids, and
// most checks print the id at fault.
TEST(ContentTables, EveryIdNamedByContentExists) {
    const Registry& r = registry();
    for (const auto& [id, hull] : r.ships())
        for (const auto& special : hull.restricted_specials) EXPECT_NE(r.find_special(special), nullptr) << special;
    for (const auto& [id, station] : r.stations())
        for (const auto& missile : station.missile_ids) EXPECT_NE(r.find_missile(missile), nullptr) << missile;
    for (const auto& [id, asteroid] : r.asteroids()) EXPECT_NE(r.find_trade_good(asteroid.yield_good_id), nullptr);
    for (const TeamDef& team : team_table())
        for (auto hull : team.hull_ids) EXPECT_NE(r.find_ship(hull), nullptr) << hull;
    for (const ZoneDef& zone : zone_table()) {
        // `get_if` gives null for a plain marker, so only asteroid fields have a pool to check.
        for (const auto& nav : zone.nav_points)
            if (const auto* field = std::get_if<nav_kind::AsteroidField>(&nav.kind)) {
                for (const auto& kind : field->pool) EXPECT_NE(r.find_asteroid(kind), nullptr) << kind;
            }
        // This covers the hub's team 9 as well as the home teams 1, 2 and 3, so a zone given to a
        // new team needs that team in the team table first.
        for (const auto& station : zone.stations) EXPECT_TRUE(team_by_id(station.team).has_value());
    }
}

TEST(ContentTables, EveryModuleTableStartsAtTierZero) {
    // Default loadouts rely on it for every hull, the drone's tier-0 limits included.
    auto has_tier_zero = [](const auto& map) {
        // The maps hold different definition types, hence the generic lambda. It looks through the
        // whole map, so the position of the tier-0 entry does not matter, only that there is one.
        return std::any_of(map.begin(), map.end(), [](const auto& kv) { return kv.second.tier == 0; });
    };
    EXPECT_TRUE(has_tier_zero(registry().guns()));
    EXPECT_TRUE(has_tier_zero(registry().shields()));
    EXPECT_TRUE(has_tier_zero(registry().capacitors()));
    EXPECT_TRUE(has_tier_zero(registry().generators()));
}

// Each flag is gathered into a set and compared whole, so a hull that gains a flag fails just as
// one that loses it does. A new capital ship, carrier or hull kept from sale must therefore be
// added here as well. The sets sort themselves, so the order of the expected names is free.
TEST(ContentTables, HullFlagsSetApartTheOddOnes) {
    std::set<std::string> capital, carrier, not_for_sale, four_specials;
    for (const ShipDef& hull : ship_table()) {
        if (hull.is_capital) capital.insert(hull.id);
        if (hull.is_carrier) carrier.insert(hull.id);
        if (!hull.purchasable) not_for_sale.insert(hull.id);
        // Collects hulls with any count other than three, so a hull with two special slots would
        // also land here and fail the comparison below.
        if (hull.special_slots != 3) four_specials.insert(hull.id);
        // The dev ship is exempt because its gun tier limit is 11; the highest among the other
        // hulls is 10.
        if (hull.id != "dev_ship") {
            EXPECT_LE(hull.max_gun_tier, 10) << hull.id;
        }
    }
    EXPECT_EQ(capital,
              (std::set<std::string>{"large_freighter", "super_freighter", "armed_freighter", "light_destroyer",
                                     "missile_destroyer", "bird_of_prey", "desolator", "carrier"}));
    EXPECT_EQ(carrier, std::set<std::string>{"carrier"});
    EXPECT_EQ(not_for_sale, std::set<std::string>{"drone"});
    EXPECT_EQ(four_specials, std::set<std::string>{"dev_ship"});
    // The list names what a hull may not fit, so an empty one bars nothing. A new special has to
    // join the drone's list too, or the count below no longer matches: one more special raises the
    // expected size by one.
    EXPECT_TRUE(registry().ship("dev_ship").restricted_specials.empty());
    // The drone may fit only the detectors and the drone computer.
    EXPECT_EQ(registry().ship("drone").restricted_specials.size(), registry().specials().size() - 4);
}

TEST(ContentTables, TurnRatesAreWholeDegreesInSinglePrecision) {
    // These are 65, 90 and 35 degrees in radians. `EXPECT_EQ` compares floats exactly, with no
    // tolerance, so a conversion that rounds differently in the last bit fails here.
    EXPECT_EQ(registry().missile("seek1").turn_rate, 1.134464F);
    EXPECT_EQ(registry().ship("human_scout").turn_rate, 1.5707964F);
    EXPECT_EQ(registry().ship("carrier").turn_rate, 0.61086524F);
    // The drone's is kept as it was written, just above 140 degrees.
    EXPECT_EQ(registry().ship("drone").turn_rate, 2.443462F);
    // Guards the odd value from being tidied up: replacing it with `degrees(140)` makes the two
    // equal and fails this line.
    EXPECT_GT(registry().ship("drone").turn_rate, degrees(140));
    // Negative zero equals zero in a comparison, so the mount lists further down cannot tell the
    // two apart. Only the sign bit shows that this coordinate is -0.0.
    EXPECT_TRUE(std::signbit(registry().ship("alkari_chaser").gun_mounts[1].x));
}

// An item's kind and its effect are stored separately and could drift apart. `std::get` throws
// when the effect holds another alternative, so a wrong pairing fails the test even where no check
// names the type.
TEST(ContentTables, EffectsMatchTheirKinds) {
    for (const auto& [id, gun] : registry().guns()) EXPECT_TRUE(std::holds_alternative<effect::Damage>(gun.effect));
    EXPECT_EQ(damage_of(registry().missile("emp2").effect).overflow_damage, 0.0F);
    EXPECT_EQ(std::get<effect::Emp>(registry().missile("emp2").effect).seconds, 6.0F);
    for (const auto& [id, s] : registry().specials()) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(s.purchasable);
        if (s.kind == SpecialKind::HardShield) {
            // The duration is held twice, in the effect and in `life_time`; a change to one needs
            // the same change to the other.
            EXPECT_EQ(std::get<effect::HardShield>(s.effect).seconds, s.life_time);
        }
        if (s.kind == SpecialKind::RapidMissile) {
            EXPECT_GE(std::get<effect::ReloadBoost>(s.effect).multiplier, 1.0F);
        }
        if (s.kind == SpecialKind::Drone) {
            EXPECT_GE(s.charges, 1);
        }
    }
    const auto& capacitor5 = registry().capacitor("capacitor5");
    // `capacitor5` holds 700, so the jump drive's 665 is 95 percent of a full charge. Both lines
    // take the capacity from the table, so a new `max_energy` for that capacitor can break them
    // without a change to either special.
    EXPECT_EQ(registry().special("jump_drive").energy_cost.with_capacity(capacitor5.max_energy), 665.0F);
    EXPECT_EQ(registry().special("cloak1").energy_cost.with_capacity(capacitor5.max_energy), 150.0F);
}

// Every hull's price, motion, size, hold, tiers and slots, as the content lists them.
TEST(ContentTables, EveryHullCarriesItsListedFigures) {
    // The seven floats stand side by side with the same type, so two swapped values in a row
    // compile without complaint and surface only as failed checks. The nine small counts share one
    // array and are compared in one go.
    struct Row {
        const char *id, *name;
        std::uint64_t cost;
        float acceleration, afterburner_speed, turn_speed_falloff, max_velocity, turn_rate, max_structure,
            collider_radius;
        // A listed hold above 65535 would not compile, because braces refuse a constant that does
        // not fit; the largest here is 14000.
        std::uint16_t cargo_capacity;
        // special slots; capacitor, generator, shield and gun tiers; missile capacity; guns, banks and turrets
        std::array<int, 9> slots;
    };
    // The figures are written out rather than taken from the table, so every balance change has to
    // be made in both places. The last column of the human scout reads: three special slots,
    // capacitor tier 2, generator tier 3, shield tier 2, gun tier 2, six missiles, two guns, one
    // bank and no turrets.
    const Row rows[] = {
        // clang-format off
        {"human_scout", "Human Scout", 75000, 40.0F, 115.0F, 0.4F, 95.0F, 1.5707964F, 1000.0F, 11.6F, 40, {3, 2, 3, 2, 2, 6, 2, 1, 0}},
        {"human_frigate", "Human Frigate", 250000, 40.0F, 110.0F, 0.4F, 90.0F, 1.5707964F, 1500.0F, 11.6F, 70, {3, 3, 4, 3, 5, 6, 3, 2, 0}},
        {"human_freighter", "Human Freighter", 450000, 35.0F, 95.0F, 0.4F, 80.0F, 1.3089969F, 5000.0F, 10.4F, 250, {3, 5, 6, 4, 5, 12, 2, 1, 1}},
        {"human_hornet", "Human Hornet", 1250000, 38.0F, 98.0F, 0.4F, 83.0F, 1.8325957F, 7500.0F, 12.4F, 50, {3, 5, 6, 5, 6, 6, 4, 2, 0}},
        {"tuskan_scout", "Tuskan Scout", 70000, 50.0F, 105.0F, 0.4F, 95.0F, 1.4835298F, 1500.0F, 11.2F, 30, {3, 4, 4, 2, 2, 5, 2, 1, 0}},
        {"tuskan_freighter", "Tuskan Freighter", 950000, 25.0F, 93.0F, 0.4F, 78.0F, 1.2217305F, 5000.0F, 13.6F, 400, {3, 5, 6, 4, 5, 10, 1, 1, 2}},
        {"tuskan_interceptor", "Tuskan Interceptor", 600000, 38.0F, 103.0F, 0.3F, 85.0F, 1.4835298F, 3500.0F, 11.6F, 5, {3, 5, 5, 4, 6, 8, 4, 2, 0}},
        {"tuskan_avenger", "Tuskan Avenger", 1955000, 33.0F, 88.0F, 0.4F, 75.0F, 1.2217305F, 21000.0F, 17.6F, 150, {3, 7, 6, 5, 7, 10, 2, 2, 2}},
        {"feral_raider", "Feral Raider", 140000, 60.0F, 102.0F, 0.2F, 90.0F, 1.5707964F, 2500.0F, 10.4F, 30, {3, 4, 4, 2, 2, 3, 2, 2, 0}},
        {"feral_freighter", "Feral Freighter", 2250000, 30.0F, 87.0F, 0.5F, 73.0F, 1.134464F, 6000.0F, 13.6F, 1000, {3, 5, 5, 4, 5, 10, 2, 1, 2}},
        {"feral_marauder", "Feral Marauder", 1650000, 50.0F, 97.0F, 0.2F, 85.0F, 1.2217305F, 5500.0F, 12.4F, 70, {3, 5, 5, 4, 6, 6, 2, 2, 2}},
        {"feral_assaulter", "Feral Assaulter", 2750000, 40.0F, 103.0F, 0.3F, 86.0F, 1.0471976F, 5500.0F, 15.2F, 200, {3, 5, 6, 4, 6, 10, 4, 2, 0}},
        {"alkari_runner", "Alkari Runner", 795000, 60.0F, 130.0F, 0.4F, 115.0F, 1.3962634F, 2000.0F, 9.6F, 30, {3, 4, 3, 2, 5, 4, 1, 2, 1}},
        {"alkari_hauler", "Alkari Hauler", 3595000, 30.0F, 87.0F, 0.6F, 65.0F, 0.7853982F, 12000.0F, 13.2F, 1500, {3, 6, 7, 5, 7, 4, 1, 2, 3}},
        {"alkari_chaser", "Alkari Chaser", 2795000, 80.0F, 110.0F, 0.3F, 100.0F, 1.3089969F, 7000.0F, 11.6F, 70, {3, 6, 6, 5, 6, 8, 3, 2, 1}},
        {"alkari_death_wing", "Alkari Death Wing", 4595000, 30.0F, 87.0F, 0.4F, 75.0F, 1.0471976F, 10500.0F, 13.2F, 200, {3, 6, 7, 4, 7, 6, 3, 4, 0}},
        {"large_freighter", "Large Freighter", 8000000, 20.0F, 88.0F, 0.5F, 85.0F, 0.87266463F, 30000.0F, 19.2F, 5000, {3, 7, 8, 5, 9, 30, 0, 1, 3}},
        {"super_freighter", "Super Freighter", 52000000, 15.0F, 82.0F, 0.7F, 75.0F, 0.6981317F, 68000.0F, 32.0F, 14000, {3, 8, 9, 8, 9, 30, 0, 2, 4}},
        {"armed_freighter", "Armed Freighter", 26000000, 25.0F, 88.0F, 0.5F, 80.0F, 0.87266463F, 43000.0F, 24.0F, 7000, {3, 7, 9, 5, 9, 30, 2, 2, 2}},
        {"light_destroyer", "Light Destroyer", 19000000, 25.0F, 88.0F, 0.4F, 75.0F, 1.0471976F, 41000.0F, 20.8F, 2000, {3, 8, 9, 5, 10, 15, 2, 2, 2}},
        {"missile_destroyer", "Missile Destroyer", 26000000, 25.0F, 85.0F, 0.3F, 73.0F, 1.2217305F, 38000.0F, 20.8F, 1500, {3, 8, 9, 7, 9, 50, 0, 4, 2}},
        {"bird_of_prey", "Bird of Prey", 63000000, 15.0F, 110.0F, 0.5F, 70.0F, 1.134464F, 45000.0F, 22.0F, 100, {3, 8, 9, 7, 9, 15, 4, 4, 0}},
        {"desolator", "Desolator", 145000000, 10.0F, 73.0F, 0.6F, 62.0F, 0.7853982F, 165000.0F, 25.2F, 5000, {3, 9, 10, 8, 10, 40, 2, 4, 4}},
        {"carrier", "Carrier", 320000000, 8.0F, 65.0F, 0.7F, 58.0F, 0.61086524F, 250000.0F, 25.2F, 7500, {3, 9, 10, 8, 10, 40, 2, 4, 4}},
        {"drone", "Drone", 0, 110.0F, 200.0F, 0.1F, 150.0F, 2.443462F, 100.0F, 8.0F, 1, {3, 0, 0, 0, 6, 0, 2, 1, 0}},
        {"dev_ship", "Dev Ship", 100, 38.0F, 500.0F, 0.4F, 350.0F, 1.8325957F, 999999.0F, 12.4F, 100, {4, 9, 10, 8, 11, 50, 4, 2, 0}},
        // clang-format on
    };
    // Catches a hull added to the table but not listed here, which the loop alone would never
    // visit. Rows are looked up by id, so their order is free.
    ASSERT_EQ(ship_table().size(), std::size(rows));
    for (const Row& row : rows) {
        // The checks below do not name the hull themselves; this adds its id to each failure
        // message.
        SCOPED_TRACE(row.id);
        const ShipDef& h = registry().ship(row.id);
        EXPECT_EQ(h.name, row.name);
        EXPECT_EQ(h.cost, row.cost);
        // Exact comparison works for fractions such as 0.4F too: the same decimal written as a
        // float literal rounds to the same value on both sides.
        EXPECT_EQ(h.acceleration, row.acceleration);
        EXPECT_EQ(h.afterburner_speed, row.afterburner_speed);
        EXPECT_EQ(h.turn_speed_falloff, row.turn_speed_falloff);
        EXPECT_EQ(h.max_velocity, row.max_velocity);
        EXPECT_EQ(h.turn_rate, row.turn_rate);
        EXPECT_EQ(h.max_structure, row.max_structure);
        EXPECT_EQ(h.collider_radius, row.collider_radius);
        EXPECT_EQ(h.cargo_capacity, row.cargo_capacity);
        // The fields must stand in the same order as the rows' last column. A mismatch prints both
        // arrays whole, so the place of the differing number tells which field is off.
        EXPECT_EQ(
            (std::array<int, 9>{h.special_slots, h.max_capacitor_tier, h.max_generator_tier, h.max_shield_tier,
                                h.max_gun_tier, h.missile_capacity, h.gun_slots, h.missile_banks, h.turret_slots}),
            row.slots);
    }
}

// Where every hull's guns, turrets and missile launchers sit, in the order the slots use them.
TEST(ContentTables, EveryHullHasItsListedMounts) {
    // A hull without guns or turrets still needs its empty braces, as the large freighter shows,
    // or the next list would slide into the wrong column.
    struct Row {
        const char* id;
        std::vector<Mount> guns, turrets, missiles;
    };
    const Row rows[] = {
        // clang-format off
        {"human_scout", {{-9, -11}, {9, -11}}, {}, {{0, -19}}},
        {"human_frigate", {{-7, -15}, {0, -18}, {7, -15}}, {}, {{-4, -16}, {4, -16}}},
        {"human_freighter", {{-8, -14}, {8, -14}}, {{-2, 0}}, {{-4, -16}, {3, -16}}},
        {"human_hornet", {{-10, -16}, {-6, -18}, {6, -18}, {10, -16}}, {}, {{-3, -18}, {3, -18}}},
        {"tuskan_scout", {{-4, -14}, {4, -14}}, {}, {{0, -15}}},
        {"tuskan_freighter", {{0, -16}}, {{0, -6}, {0, 7}}, {{0, -16}}},
        {"tuskan_interceptor", {{-8, -15}, {-5, -17}, {8, -15}, {5, -17}}, {}, {{-4, -17}, {4, -17}}},
        {"tuskan_avenger", {{-5, -22}, {5, -22}}, {{2, -10}, {2, 10}}, {{-9, -21}, {8, -21}}},
        {"feral_raider", {{-8, -12}, {8, -12}}, {}, {{-2, -16}, {2, -16}}},
        {"feral_freighter", {{-6, -15}, {6, -16}}, {{-5, -9}, {-5, 9}}, {{0, -17}}},
        {"feral_marauder", {{-9, -15}, {9, -15}}, {{-3, -6}, {-3, 6}}, {{-2, -20}, {2, -20}}},
        {"feral_assaulter", {{-11, -14}, {-7, -22}, {7, -22}, {11, -14}}, {}, {{-2, -22}, {2, -22}}},
        {"alkari_runner", {{0, -16}}, {{2, 0}}, {{-6, -16}, {6, -16}}},
        {"alkari_hauler", {{0, -20}}, {{5, -11}, {14, 0}, {5, 11}}, {{-5, -20}, {5, -20}}},
        {"alkari_chaser", {{-6, -18}, {-0.0, -18}, {6, -18}}, {{-7, 0}}, {{-3, -18}, {3, -18}}},
        {"alkari_death_wing", {{-8, -20}, {0, -23}, {8, -21}}, {}, {{-11, -21}, {-5, -19}, {6, -19}, {12, -22}}},
        {"large_freighter", {}, {{-13, -3}, {-13, 3}, {12, 0}}, {{0, -29}}},
        {"super_freighter", {}, {{-18, -7}, {26, -6}, {26, 6}, {-18, 7}}, {{-7, -37}, {6, -38}}},
        {"armed_freighter", {{-12, -32}, {12, -32}}, {{-11, 0}, {4, 0}}, {{-6, -32}, {6, -32}}},
        {"light_destroyer", {{-12, -27}, {12, -27}}, {{3, 0}, {-8, 0}}, {{-6, -30}, {6, -30}}},
        {"missile_destroyer", {}, {{-9, 0}, {3, 0}}, {{-17, -20}, {-12, -20}, {12, -20}, {17, -20}}},
        {"bird_of_prey", {{-14, -17}, {-9, -25}, {9, -25}, {14, -17}}, {}, {{-14, -14}, {-9, -22}, {9, -22}, {14, -14}}},
        {"desolator", {{-10, -30}, {10, -30}}, {{-13, -18}, {9, -17}, {-13, 18}, {9, 17}}, {{-7, -32}, {-3, -32}, {2, -32}, {6, -32}}},
        {"carrier", {{-20, -30}, {20, -30}}, {{-11, -18}, {11, -18}, {-11, 18}, {11, 18}}, {{-11, -33}, {-4, -33}, {4, -33}, {11, -33}}},
        {"drone", {{-1, -9}, {1, -9}}, {}, {{0, 0}}},
        {"dev_ship", {{-10, -16}, {-6, -18}, {6, -18}, {10, -16}}, {}, {{-3, -18}, {3, -18}}},
        // clang-format on
    };
    ASSERT_EQ(ship_table().size(), std::size(rows));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        const ShipDef& h = registry().ship(row.id);
        // Vectors are equal only with the same length and the same order, so swapping two mounts
        // of a hull fails even though the set of places is unchanged. The lengths tie in with
        // `gun_slots` and `turret_slots` through the first test.
        EXPECT_EQ(h.gun_mounts, row.guns);
        EXPECT_EQ(h.turret_mounts, row.turrets);
        EXPECT_EQ(h.missile_mounts, row.missiles);
    }
}

// Every capacitor, generator and shield carries its listed name, price, figures and tier, in table order.
TEST(ContentTables, EveryPowerModuleCarriesItsListedFigures) {
    struct Capacitor {
        const char *id, *name;
        std::uint64_t cost;
        float max_energy;
        int tier;
    };
    // The tier is one less than the number in the id, so `capacitor1` is tier 0 and `capacitor10`
    // is tier 9. That top tier is also the highest capacitor limit among the hulls, held by the
    // desolator, the carrier and the dev ship.
    const Capacitor capacitors[] = {
        // clang-format off
        {"capacitor1", "Capacitor I", 1500, 200.0F, 0},
        {"capacitor2", "Capacitor II", 6000, 300.0F, 1},
        {"capacitor3", "Capacitor III", 13000, 400.0F, 2},
        {"capacitor4", "Capacitor IV", 21000, 500.0F, 3},
        {"capacitor5", "Capacitor V", 83000, 700.0F, 4},
        {"capacitor6", "Capacitor VI", 235000, 900.0F, 5},
        {"capacitor7", "Capacitor VII", 385000, 1150.0F, 6},
        {"capacitor8", "Capacitor VIII", 535000, 1425.0F, 7},
        {"capacitor9", "Capacitor IX", 755000, 1750.0F, 8},
        {"capacitor10", "Capacitor X", 1435000, 2150.0F, 9},
        // clang-format on
    };
    const auto capacitor_defs = capacitor_table();
    // This has to stop the test rather than just record a failure: the loop takes its bound from
    // the listed rows and uses the same index on the table, which would run past the end if the
    // table were shorter.
    ASSERT_EQ(capacitor_defs.size(), std::size(capacitors));
    for (std::size_t i = 0; i < std::size(capacitors); ++i) {
        // Modules are matched by position, not by id as the hulls are, so a row inserted in the
        // middle of the table shifts all later ones and fails each of them.
        const CapacitorDef& d = capacitor_defs[i];
        const Capacitor& row = capacitors[i];
        SCOPED_TRACE(row.id);
        EXPECT_EQ(d.id, row.id);
        EXPECT_EQ(d.name, row.name);
        EXPECT_EQ(d.cost, row.cost);
        EXPECT_EQ(d.max_energy, row.max_energy);
        EXPECT_EQ(d.tier, row.tier);
    }

    struct Generator {
        const char *id, *name;
        std::uint64_t cost;
        float recharge_rate;
        int tier;
    };
    // Generators go one tier further than capacitors, up to 10, which is the highest generator
    // limit any hull has.
    const Generator generators[] = {
        // clang-format off
        {"generator1", "Generator I", 1000, 100.0F, 0},
        {"generator2", "Generator II", 11000, 150.0F, 1},
        {"generator3", "Generator III", 22000, 200.0F, 2},
        {"generator4", "Generator IV", 35000, 250.0F, 3},
        {"generator5", "Generator V", 51000, 300.0F, 4},
        {"generator6", "Generator VI", 159000, 425.0F, 5},
        {"generator7", "Generator VII", 335500, 540.0F, 6},
        {"generator8", "Generator VIII", 535500, 690.0F, 7},
        {"generator9", "Generator IX", 735500, 810.0F, 8},
        {"generator10", "Generator X", 935500, 970.0F, 9},
        {"generator11", "Generator XI", 1250000, 1155.0F, 10},
        // clang-format on
    };
    const auto generator_defs = generator_table();
    ASSERT_EQ(generator_defs.size(), std::size(generators));
    for (std::size_t i = 0; i < std::size(generators); ++i) {
        const GeneratorDef& d = generator_defs[i];
        const Generator& row = generators[i];
        SCOPED_TRACE(row.id);
        EXPECT_EQ(d.id, row.id);
        EXPECT_EQ(d.name, row.name);
        EXPECT_EQ(d.cost, row.cost);
        EXPECT_EQ(d.recharge_rate, row.recharge_rate);
        EXPECT_EQ(d.tier, row.tier);
    }

    // Shields carry four floats where the other modules have one, and their order matters:
    // `shield2` reads 1500 hit points, 75 regeneration, 20 regeneration energy and 50 upkeep
    // energy. Swapping the last two would still compile.
    struct Shield {
        const char *id, *name;
        std::uint64_t cost;
        float max_hp, regen_rate, regen_energy, upkeep_energy;
        int tier;
    };
    // Nine shields cover tiers 0 to 8, and 8 is the highest shield limit in the hull rows. A hull
    // limit raised past it would have no shield of that tier to match.
    const Shield shields[] = {
        // clang-format off
        {"shield1", "Shield I", 750, 1000.0F, 50.0F, 10.0F, 10.0F, 0},
        {"shield2", "Shield II", 8000, 1500.0F, 75.0F, 20.0F, 50.0F, 1},
        {"shield3", "Shield III", 25500, 2000.0F, 100.0F, 30.0F, 100.0F, 2},
        {"shield4", "Shield IV", 68500, 2600.0F, 125.0F, 35.0F, 125.0F, 3},
        {"shield5", "Shield V", 140995, 6700.0F, 195.0F, 50.0F, 200.0F, 4},
        {"shield6", "Shield VI", 310000, 11000.0F, 275.0F, 75.0F, 300.0F, 5},
        {"shield7", "Shield VII", 620465, 17000.0F, 345.0F, 150.0F, 400.0F, 6},
        {"shield8", "Shield VIII", 1511548, 28000.0F, 425.0F, 230.0F, 500.0F, 7},
        {"shield9", "Shield IX", 2811548, 41000.0F, 520.0F, 305.0F, 600.0F, 8},
        // clang-format on
    };
    const auto shield_defs = shield_table();
    ASSERT_EQ(shield_defs.size(), std::size(shields));
    // The size check above makes the index valid in both lists, as for the capacitors and
    // generators.
    for (std::size_t i = 0; i < std::size(shields); ++i) {
        const ShieldDef& d = shield_defs[i];
        const Shield& row = shields[i];
        SCOPED_TRACE(row.id);
        EXPECT_EQ(d.id, row.id);
        EXPECT_EQ(d.name, row.name);
        EXPECT_EQ(d.cost, row.cost);
        EXPECT_EQ(d.max_hp, row.max_hp);
        EXPECT_EQ(d.regen_rate, row.regen_rate);
        EXPECT_EQ(d.regen_energy, row.regen_energy);
        EXPECT_EQ(d.upkeep_energy, row.upkeep_energy);
        EXPECT_EQ(d.tier, row.tier);
    }
}

}  // namespace
}  // namespace ov
