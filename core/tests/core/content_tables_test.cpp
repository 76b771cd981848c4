// Rules the tables must keep across rows: a designer editing one row should not break another part of the game.
#include "def/registry.h"
#include "def/tables.h"
#include "def/teams.h"
#include "zones/zones.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace ov {
namespace {

const Registry& registry() {
    static const Registry r;
    return r;
}

TEST(ContentTables, HullSlotCountsMatchTheirMounts) {
    for (const ShipDef& hull : ship_table()) {
        SCOPED_TRACE(hull.id);
        EXPECT_EQ(hull.gun_slots, hull.gun_mounts.size());
        EXPECT_EQ(hull.turret_slots, hull.turret_mounts.size());
        EXPECT_FALSE(hull.missile_mounts.empty());
    }
    for (const StationDef& station : station_table()) EXPECT_EQ(station.extra_bytes[3], station.turret_mounts.size());
}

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
        for (const auto& nav : zone.nav_points)
            if (const auto* field = std::get_if<nav_kind::AsteroidField>(&nav.kind)) {
                for (const auto& kind : field->pool) EXPECT_NE(r.find_asteroid(kind), nullptr) << kind;
            }
        for (const auto& station : zone.stations) EXPECT_TRUE(team_by_id(station.team).has_value());
    }
}

TEST(ContentTables, EveryModuleTableStartsAtTierZero) {
    // Default loadouts rely on it for every hull, the drone's tier-0 limits included.
    auto has_tier_zero = [](const auto& map) {
        return std::any_of(map.begin(), map.end(), [](const auto& kv) { return kv.second.tier == 0; });
    };
    EXPECT_TRUE(has_tier_zero(registry().guns()));
    EXPECT_TRUE(has_tier_zero(registry().shields()));
    EXPECT_TRUE(has_tier_zero(registry().capacitors()));
    EXPECT_TRUE(has_tier_zero(registry().generators()));
}

TEST(ContentTables, HullFlagsSetApartTheOddOnes) {
    std::set<std::string> capital, carrier, not_for_sale, four_specials;
    for (const ShipDef& hull : ship_table()) {
        if (hull.is_capital) capital.insert(hull.id);
        if (hull.is_carrier) carrier.insert(hull.id);
        if (!hull.purchasable) not_for_sale.insert(hull.id);
        if (hull.special_slots != 3) four_specials.insert(hull.id);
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
    EXPECT_TRUE(registry().ship("dev_ship").restricted_specials.empty());
    // The drone may fit only the detectors and the drone computer.
    EXPECT_EQ(registry().ship("drone").restricted_specials.size(), registry().specials().size() - 4);
}

TEST(ContentTables, TurnRatesAreWholeDegreesInSinglePrecision) {
    EXPECT_EQ(registry().missile("seek1").turn_rate, 1.134464F);
    EXPECT_EQ(registry().ship("human_scout").turn_rate, 1.5707964F);
    EXPECT_EQ(registry().ship("carrier").turn_rate, 0.61086524F);
    // The drone's is kept as it was written, just above 140 degrees.
    EXPECT_EQ(registry().ship("drone").turn_rate, 2.443462F);
    EXPECT_GT(registry().ship("drone").turn_rate, degrees(140));
    EXPECT_TRUE(std::signbit(registry().ship("alkari_chaser").gun_mounts[1].x));
}

TEST(ContentTables, EffectsMatchTheirKinds) {
    for (const auto& [id, gun] : registry().guns()) EXPECT_TRUE(std::holds_alternative<effect::Damage>(gun.effect));
    EXPECT_EQ(damage_of(registry().missile("emp2").effect).overflow_damage, 0.0F);
    EXPECT_EQ(std::get<effect::Emp>(registry().missile("emp2").effect).seconds, 6.0F);
    for (const auto& [id, s] : registry().specials()) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(s.purchasable);
        if (s.kind == SpecialKind::HardShield) {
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
    EXPECT_EQ(registry().special("jump_drive").energy_cost.with_capacity(capacitor5.max_energy), 665.0F);
    EXPECT_EQ(registry().special("cloak1").energy_cost.with_capacity(capacitor5.max_energy), 150.0F);
}

}  // namespace
}  // namespace ov
