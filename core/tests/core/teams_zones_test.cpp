/*
 * Checks the fixed tables of teams, colours and zones, and the layout that places zones on the
 * galaxy map. Lookups by id answer with an empty value for an unknown team, while the colour
 * helper falls back to yellow. The layout is tried on the built-in zones, which have set places,
 * and on hand-made ones without a place, which it must arrange itself.
 */
#include "def/teams.h"
#include "zones/zones.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>

namespace ov {
namespace {

TEST(Teams, LookUpByTheirByte) {
    const auto bandits = team_by_id(9);
    ASSERT_TRUE(bandits.has_value());
    EXPECT_EQ(bandits->name, "Bandits");
    EXPECT_EQ(bandits->home_zone, 300U);
    // Ids are not a dense range: the colour table below knows 1, 2, 3 and 9.
    EXPECT_FALSE(team_by_id(4).has_value());
    EXPECT_FALSE(team_by_id(0).has_value());

    std::vector<std::string_view> listed;
    // Team 9 was found by its id above but is absent here, because its row is marked unlisted.
    for (const TeamDef& t : team_table())
        if (!t.unlisted) listed.push_back(t.name);
    EXPECT_EQ(listed, (std::vector<std::string_view>{"Alpha", "Bravo", "Charlie"}));
}

TEST(Teams, ColoursFallBackToYellow) {
    EXPECT_EQ(TEAM_COLORS.size(), 4U);
    std::vector<std::uint8_t> keys;
    for (const auto& [id, colour] : TEAM_COLORS.map()) keys.push_back(id);
    // Sorted first, so the check does not lean on the order in which the map yields its keys.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::uint8_t>{1, 2, 3, 9}));
    EXPECT_EQ(TEAM_COLORS.find(1), (Rgba{0.2F, 0.6F, 1.0F, 1.0F}));
    EXPECT_EQ(TEAM_COLORS.find(2), (Rgba{1.0F, 0.3F, 0.2F, 1.0F}));
    EXPECT_EQ(TEAM_COLORS.find(3), (Rgba{0.25F, 0.8F, 0.35F, 1.0F}));
    EXPECT_EQ(TEAM_COLORS.find(9), (Rgba{0.7F, 0.2F, 0.8F, 1.0F}));
    EXPECT_FALSE(TEAM_COLORS.find(5).has_value());
    for (std::uint8_t team : {0, 5, 255}) EXPECT_EQ(team_color(team), (Rgba{1.0F, 1.0F, 0.0F, 1.0F}));
    EXPECT_EQ(team_color(1), (Rgba{0.2F, 0.6F, 1.0F, 1.0F}));
}

TEST(Teams, ColoursAreBuiltOnceWhoeverAsksFirst) {
    std::vector<std::thread> threads;
    // Sized before the threads start: each one writes its own element, so no lock is needed and
    // nothing is moved meanwhile. The joins below come before the first read.
    std::vector<const void*> seen(8);
    // The index is captured by value, since the loop goes on changing it. Equal addresses show
    // that all eight threads got the same map.
    for (std::size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&seen, i] { seen[i] = &TEAM_COLORS.map(); });
    for (auto& t : threads) t.join();
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [&](const void* p) { return p == seen[0]; }));
}

// Leaves galaxy_position unset, so the layout has to find a place. The gates carry just a
// destination, the link between zones.
ZoneDef free_zone(std::uint64_t id, const std::vector<std::uint64_t>& gates_to = {}) {
    ZoneDef z{.id = id};
    for (auto to : gates_to) z.gates.push_back({.destination = to});
    return z;
}

TEST(Zones, TheBuiltInGalaxyKeepsItsFixedPlaces) {
    const auto layout = galaxy_layout(zone_table());
    EXPECT_EQ(layout.size(), 4U);
    EXPECT_EQ(layout.at(100), (GalaxyPoint{0.2F, 0.2F}));
    EXPECT_EQ(layout.at(300), (GalaxyPoint{0.5F, 0.5F}));
    EXPECT_EQ(layout.at(500), (GalaxyPoint{0.2F, 0.8F}));
    EXPECT_EQ(layout.at(700), (GalaxyPoint{0.8F, 0.5F}));
    EXPECT_TRUE(galaxy_layout({}).empty());
}

TEST(Zones, LayoutClampsOnlyWhenLayingOutSeveral) {
    // A single zone without a place goes to the centre.
    EXPECT_EQ(galaxy_layout({free_zone(1)}).at(1), (GalaxyPoint{0.5F, 0.5F}));
    ZoneDef outside = free_zone(1);
    outside.galaxy_position = GalaxyPoint{1.5F, -0.2F};
    // Alone, a zone keeps its given place even outside the square. With a second zone, 1.5 and
    // -0.2 are cut to 1.0 and 0.0.
    EXPECT_EQ(galaxy_layout({outside}).at(1), (GalaxyPoint{1.5F, -0.2F}));
    const auto two = galaxy_layout({outside, free_zone(2, {1})});
    EXPECT_EQ(two.at(1), (GalaxyPoint{1.0F, 0.0F}));
    for (float c : {two.at(2).x, two.at(2).y}) {
        EXPECT_GE(c, 0.0F);
        EXPECT_LE(c, 1.0F);
    }
}

TEST(Zones, FreeZonesSpreadOverTheWholeSquare) {
    // Joined as the built-in galaxy: a hub and three spokes.
    const std::vector<ZoneDef> zones = {free_zone(100, {300}), free_zone(300, {100, 500, 700}), free_zone(500, {300}),
                                        free_zone(700, {300})};
    const auto layout = galaxy_layout(zones);
    // Each minimum starts at the top of the range and each maximum at the bottom, so the points
    // replace them.
    float min_x = 1, max_x = 0, min_y = 1, max_y = 0;
    for (const auto& [id, p] : layout) {
        // A NaN loses every comparison and would slip through the minimum and maximum unseen.
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
        min_x = std::min(min_x, p.x), max_x = std::max(max_x, p.x);
        min_y = std::min(min_y, p.y), max_y = std::max(max_y, p.y);
    }
    EXPECT_EQ(min_x, 0.0F);
    EXPECT_EQ(min_y, 0.0F);
    EXPECT_EQ(max_x, 1.0F);
    EXPECT_EQ(max_y, 1.0F);

    // A gate to a zone that is not on the map changes nothing.
    auto with_stray = zones;
    with_stray[2].gates.push_back({.destination = 999});
    // Compared exactly, so the layout must also give the same numbers on every run over the same
    // links.
    EXPECT_EQ(galaxy_layout(with_stray), layout);
}

TEST(Zones, GatesPairUpAcrossTheGalaxy) {
    const auto zones = zone_table();
    const auto index = zone_index_by_id(zones);
    for (const ZoneDef& zone : zones) {
        for (const GateDef& gate : zone.gates) {
            SCOPED_TRACE(gate.name);
            EXPECT_EQ(gate.name, "Gate to Zone " + std::to_string(gate.destination));
            // Both at() calls throw on an unknown id, so a gate into a zone that does not exist
            // fails the test.
            const ZoneDef& there = zones.at(index.at(gate.destination));
            // Looks for the other end by its gate id, then checks that it points back: a gate from
            // 300 to 500 needs a partner in 500 that names this gate and leads to 300.
            auto back = std::find_if(there.gates.begin(), there.gates.end(),
                                     [&](const GateDef& g) { return g.gate_id == gate.paired_gate_id; });
            ASSERT_NE(back, there.gates.end());
            EXPECT_EQ(back->paired_gate_id, gate.gate_id);
            EXPECT_EQ(back->destination, zone.id);
        }
        EXPECT_EQ(zone.second_port, zone.port + 2);
    }
}

TEST(Zones, StationsAndNavPoints) {
    const auto zones = zone_table();
    const ZoneDef& hub = zones[1];
    ASSERT_EQ(hub.id, 300U);
    ASSERT_EQ(hub.stations.size(), 9U);
    // Numbers count from 1 and indexes from 0, so index 8 holds station 9.
    const ZoneStation& last = hub.stations[8];
    EXPECT_EQ(last.name, "SB390");
    EXPECT_EQ(last.number, 9U);
    EXPECT_EQ(last.x, 11000.0F);
    EXPECT_EQ(last.y, 10800.0F);
    EXPECT_EQ(last.team, 9);
    const ZoneDef& bravo = zones[2];
    EXPECT_EQ(bravo.stations[3].name, "SB540");
    EXPECT_EQ(bravo.stations[4].name, "PARADISE");
    EXPECT_TRUE(bravo.stations[4].marked);
    EXPECT_EQ(bravo.stations[4].team, 2);
    for (const ZoneDef& zone : zones) {
        ASSERT_EQ(zone.nav_points.size(), 7U);
        EXPECT_EQ(zone.nav_points[0].name, "Nav 01");
        EXPECT_EQ(zone.nav_points[0].nav_seq, 10U);
        // nav_seq starts at 10, so the seventh point has 16, and that one is the asteroid field.
        const auto* field = std::get_if<nav_kind::AsteroidField>(&zone.nav_points[6].kind);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(zone.nav_points[6].nav_seq, 16U);
        EXPECT_EQ(field->max_asteroids, 40U);
    }
}

}  // namespace
}  // namespace ov
