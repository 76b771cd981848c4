/*
 * Checks how a World finds and removes its ships, players and stations, which values a new one
 * starts with, and when a ship counts as alive.
 */
#include "state/world.h"

#include <gtest/gtest.h>

namespace ov {
namespace {

std::vector<std::uint64_t> ids(const World& w) {
    std::vector<std::uint64_t> out;
    for (const auto& s : w.ships) out.push_back(s.id);
    return out;
}

TEST(WorldLookup, FirstMatchWinsAndRemovalSwapsTheLastShipIn) {
    World w;
    // Each name is the index at insertion, which tells the two ships with id 7 apart. Removing the
    // first turns 7, 8, 7, 9 into 9, 8, 7; the second is then last, so its removal moves nothing.
    for (std::uint64_t id : {7, 8, 7, 9}) w.ships.push_back(Ship{.id = id, .name = std::to_string(w.ships.size())});
    EXPECT_EQ(w.ship(7)->name, "0");
    ASSERT_TRUE(w.remove_ship(7).has_value());
    EXPECT_EQ(ids(w), (std::vector<std::uint64_t>{9, 8, 7}));
    ASSERT_TRUE(w.remove_ship(7).has_value());
    EXPECT_EQ(ids(w), (std::vector<std::uint64_t>{9, 8}));
    EXPECT_FALSE(w.remove_ship(42).has_value());
}

TEST(WorldLookup, ARemovedPlayerIsHandedBackAndGone) {
    World w;
    w.players[5] = Player{.id = 5, .bounty = 30};
    w.players[6] = Player{.id = 6};
    const auto removed = w.remove_player(5);
    ASSERT_TRUE(removed.has_value());
    EXPECT_EQ(removed->bounty, 30);
    EXPECT_EQ(w.player(5), nullptr);
    EXPECT_NE(w.player(6), nullptr);
    EXPECT_FALSE(w.remove_player(5).has_value());
}

TEST(WorldLookup, StationsMatchOnSequenceAlone) {
    World w;
    // Both stations share seq 3 under different owners, so the lookup can only return the earlier
    // one.
    w.stations.push_back(Station{.id = {.owner = id_owner::Zone{1}, .seq = 3}, .def_id = "a"});
    w.stations.push_back(Station{.id = {.owner = id_owner::Player{2}, .seq = 3}, .def_id = "b"});
    EXPECT_EQ(w.station(3)->def_id, "a");
    EXPECT_EQ(w.station(4), nullptr);
}

TEST(WorldLookup, NewWorldCountersStartAtOne) {
    const World w;
    EXPECT_EQ(w.next_asteroid_id, 1U);
    EXPECT_EQ(w.next_cargo_seq, 1U);
    EXPECT_EQ(w.tick, 0U);
    // These counts are checked at compile time: adding or dropping a field stops the build until
    // the number here is changed too.
    static_assert(field_count<Ship> == 58);
    static_assert(field_count<World> == 16);
    static_assert(field_count<Projectile> == 19);
    static_assert(field_count<Station> == 21);
    static_assert(field_count<Player> == 17);
}

TEST(ShipAlive, NeedsStructureAndALiveState) {
    Ship s{.structure_hp = 0};
    EXPECT_FALSE(s.alive());
    s.structure_hp = 5;
    EXPECT_TRUE(s.alive());
    s.ai.state = AiState::Dead;
    EXPECT_FALSE(s.alive());
}

}  // namespace
}  // namespace ov
