#include "protocol/snapshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

#include "protocol/wire_codec.h"

namespace ov {
namespace {

using Bytes = std::vector<std::uint8_t>;

void put_f32(Bytes& b, float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<std::uint8_t>(bits >> (8 * k)));
}

TEST(Snapshot, SixteenZeroBytesAreAnEmptyWorld) {
    const auto world = decode_world_snapshot(Bytes(16, 0x00));
    ASSERT_TRUE(world);
    EXPECT_TRUE(world->players.empty());
    EXPECT_TRUE(world->ships.empty());
    EXPECT_TRUE(world->flares.empty());
    EXPECT_EQ(world->next_asteroid_id, 0u);  // as sent, not the fresh world's 1
    EXPECT_EQ(world->next_cargo_seq, 0u);
    EXPECT_EQ(decode_world_snapshot(Bytes(15, 0x00)).error(), DecodeError::UnexpectedEnd);
    Bytes longer(16, 0x00);
    longer.push_back(0xFF);  // bytes after the document are not looked at
    EXPECT_TRUE(decode_world_snapshot(longer));
}

TEST(Snapshot, TheShortestShipTakes168Bytes) {
    // players, then one ship of zeros: every number 0, every text and list empty, every option absent, every enum
    // at index 0; then the fourteen other fields of the world.
    Bytes doc{0x00, 0x01};
    doc.resize(doc.size() + 168, 0x00);
    doc.resize(doc.size() + 14, 0x00);
    const auto world = decode_world_snapshot(doc);
    ASSERT_TRUE(world);
    ASSERT_EQ(world->ships.size(), 1u);
    EXPECT_EQ(world->ships[0].drone_count, 0);  // as sent
    EXPECT_EQ(world->ships[0].input.cycle_target, 0);

    doc.pop_back();
    EXPECT_EQ(decode_world_snapshot(doc).error(), DecodeError::UnexpectedEnd);
}

TEST(Snapshot, TheFourDamagesOfAProjectileLandByPosition) {
    // A gun shot: id, def id, owner, team, then eleven f32, kind, remove-on-hit, rehit interval, no hits.
    Bytes doc{0x00, 0x00, 0x01};
    Bytes shot{0x00, 0x00, 0x00, 0x00, 0x07};
    for (float v : {10.0f, 20.0f, 0.5f, 300.0f, 0.25f, 2.0f, 4.0f}) put_f32(shot, v);
    for (float v : {11.0f, 22.0f, 33.0f, 44.0f}) put_f32(shot, v);  // the four damages, in wire order
    shot.push_back(0x00);
    shot.push_back(0x01);
    put_f32(shot, std::numeric_limits<float>::infinity());
    shot.push_back(0x00);
    EXPECT_EQ(shot.size(), 56u);
    doc.insert(doc.end(), shot.begin(), shot.end());
    doc.resize(doc.size() + 13, 0x00);

    const auto world = decode_world_snapshot(doc);
    ASSERT_TRUE(world);
    ASSERT_EQ(world->projectiles.size(), 1u);
    const Projectile& p = world->projectiles[0];
    EXPECT_EQ(p.team, 7);
    EXPECT_EQ(p.collider_radius, 4.0f);
    EXPECT_EQ(p.shield_damage, 11.0f);     // shields only
    EXPECT_EQ(p.structure_damage, 22.0f);  // structure once no shield is left
    EXPECT_EQ(p.piercing_damage, 33.0f);   // structure past the shield
    EXPECT_EQ(p.overflow_damage, 44.0f);   // shield left after the first, the rest to structure
    EXPECT_TRUE(p.consumed_on_hit);
    EXPECT_TRUE(std::isinf(p.rehit_interval));
}

// A world with something in every list and map, and every kind of every tagged union that a field can hold.
World full_world() {
    World w;
    ShipLoadout loadout{.ship_def_id = "human_scout", .guns = {"laser"}, .cargo = {{"ore", 3, StationId{}}}};
    w.players[7] = Player{.id = 7,
                          .name = "Ann",
                          .team = 1,
                          .score = -5,
                          .balance = -100,
                          .hangar = {loadout, std::nullopt},
                          .modules = {{"gun", {"laser", "ion"}}},
                          .text_3 = "x",
                          .extra = 1ull << 40};
    Ship s;
    s.id = 7;
    s.name = "Ann";
    s.guns = {GunSlot{.def_id = "laser", .mount_x = 1.5f}};
    s.turrets = s.guns;
    s.missiles = {MissileBank{.def_id = "rocket", .count = 4}};
    s.specials = {SpecialSlot{.def_id = "cloak", .kind = SpecialKind::DroneComputer, .count = 2}};
    s.cloak_def_id = "cloak";
    s.cloak_slot = 0;
    s.target = 0x80000003u;
    s.ai.target = EntityRef{entity::Flare{FireId{id_owner::Squad{5}, 9}}};
    s.ai.order = PilotOrder{pilot_order::Order1{"patrol"}};
    s.ai.anchor = PilotAnchor{pilot_anchor::Triple{1, 2, 3, AnchorTag::Only}};
    s.controller = controller::Drone{300};
    s.drone_owner = EntityRef{entity::Player{7}};
    s.last_attacker = EntityRef{entity::Station{StationId{id_owner::Zone{100}, 3}}};
    s.input.cycle_target = -1;
    s.input.turret_aim = 0.5f;
    s.aux_pair = std::pair{9u, 1.0f};
    s.jump_point = std::pair{100.0f, -50.0f};
    w.ships = {s, Ship{}};
    for (const ProjectileKind& kind :
         {ProjectileKind{projectile_kind::Gun{}},
          ProjectileKind{projectile_kind::Missile{EntityRef{entity::Ai{3}}, 2.0f}},
          ProjectileKind{projectile_kind::Mine{true, 0.5f}},
          ProjectileKind{projectile_kind::Pulse{1, 2, 3, {EntityRef{entity::Asteroid{4}}}}}}) {
        Projectile p{.fire_id = FireId{id_owner::Player{7}, 1}, .def_id = "laser", .kind = kind};
        p.recent_hits = {RecentHit{EntityRef{entity::Player{8}}, 1.5f}};
        w.projectiles.push_back(p);
    }
    Station st{
        .id = StationId{id_owner::Zone{100}, 3}, .def_id = "base", .turrets = s.guns, .missile_banks = s.missiles};
    st.kill_on_sight = {8, 9};
    st.hitters[8] = HitterEntry{2, 1.0f};
    st.ruin_timer = 20.0f;
    st.capture_team = 3;
    w.stations = {st};
    w.position_buffers[7] = PositionBuffer{.samples = {PositionSample{1, 2, 3, 4, 1000}}, .head = 0, .count = 1};
    w.debris = {DebrisRecord{.id = 1, .visual_id = 2, .ship_def_id = "human_scout", .created_ms = 5}};
    w.next_debris_id = 2;
    w.tick = 99;
    w.now_ms = 123456;
    w.aux_map[1] = 2;
    w.asteroid_fields[{100, 3}] = AsteroidFieldState{.field_seq = 3, .zone_key = 100, .pool = {"rock"}};
    w.asteroids[4] = Asteroid{.id = 4, .def_id = "rock", .last_attacker = EntityRef{entity::Player{7}}};
    w.next_asteroid_id = 5;
    w.cargo_drops = {CargoDropRecord{.fire_id = FireId{}, .def_id = "ore", .quantity = 2}};
    w.next_cargo_seq = 4;
    w.flares = {
        Flare{.fire_id = FireId{id_owner::Player{7}, 2}, .def_id = "flare", .owner = EntityRef{entity::Player{7}}}};
    return w;
}

TEST(Snapshot, AFullWorldComesBackAsItWasSent) {
    const Bytes doc = encode_world_snapshot(full_world());
    const auto world = decode_world_snapshot(doc);
    ASSERT_TRUE(world);
    EXPECT_EQ(encode_world_snapshot(*world), doc);
    EXPECT_EQ(world->ships[0].input.cycle_target, -1);
    EXPECT_EQ(std::get<controller::Drone>(world->ships[0].controller).owner_id, 300u);
    EXPECT_EQ(world->players.at(7).hangar.size(), 2u);
    EXPECT_EQ(world->stations[0].hitters.at(8).hits, 2u);
}

TEST(Snapshot, EveryTruncationFailsWithoutAWorld) {
    const Bytes doc = encode_world_snapshot(full_world());
    for (std::size_t n = 0; n < doc.size(); ++n) {
        const auto world = decode_world_snapshot(std::span(doc.data(), n));
        ASSERT_FALSE(world) << "prefix of " << n << " bytes";
        EXPECT_EQ(world.error(), DecodeError::UnexpectedEnd) << n;
    }
}

TEST(Snapshot, BadBytesInsideRecordsFail) {
    // A ship whose control index is 3, one whose first bool (stealth) is 2, a player with a hangar tag of 2.
    Bytes bad_control{0x00, 0x01, 0x00, 0x03};
    EXPECT_EQ(decode_world_snapshot(bad_control).error(), DecodeError::InvalidValue);

    Bytes bad_bool{0x00, 0x01};
    bad_bool.resize(bad_bool.size() + 41, 0x00);  // id to the optional cloak id
    bad_bool.push_back(0x02);                     // stealth_active
    EXPECT_EQ(decode_world_snapshot(bad_bool).error(), DecodeError::BadBool);

    Bytes bad_hangar{0x01, 0x07, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x02};
    EXPECT_EQ(decode_world_snapshot(bad_hangar).error(), DecodeError::BadOption);

    // The single-variant enum closing the third pilot anchor must be index 0.
    World w;
    w.ships.resize(1);
    w.ships[0].ai.anchor = PilotAnchor{pilot_anchor::Triple{}};
    Bytes doc = encode_world_snapshot(w);
    // 2 bytes of world, 100 of ship up to its status, 33 of status up to the anchor, its tag and index, three f32.
    const std::size_t tag_at = 2 + 100 + 33 + 2 + 12;
    ASSERT_EQ(doc[tag_at - 13], 0x02);
    ASSERT_EQ(doc[tag_at], 0x00);
    doc[tag_at] = 0x01;
    EXPECT_EQ(decode_world_snapshot(doc).error(), DecodeError::InvalidValue);
}

TEST(Snapshot, ARepeatedPlayerKeepsTheSecondRecord) {
    World w;
    w.players[7] = Player{.id = 7, .name = "first"};
    Bytes one = encode_world_snapshot(w);
    // players: count 1, key 7, record; duplicate the entry with another name.
    Bytes doc{0x02};
    doc.insert(doc.end(), one.begin() + 1, one.end() - 15);
    w.players[7].name = "later";
    Bytes two = encode_world_snapshot(w);
    doc.insert(doc.end(), two.begin() + 1, two.end());
    const auto world = decode_world_snapshot(doc);
    ASSERT_TRUE(world);
    ASSERT_EQ(world->players.size(), 1u);
    EXPECT_EQ(world->players.at(7).name, "later");
}

// Keys that a hostile server could pick for each map: multiples of the bucket count the decoder reserves for their
// number, which an identity hash files all in one bucket. Every map of the decoded world spreads them, each with a
// seed of its own; maps with different seeds still compare and encode by their entries alone.
TEST(Snapshot, EveryMapSpreadsKeysChosenToShareOneBucket) {
    constexpr std::uint64_t n = 2000;
    const auto step = [&](const auto& map) {
        std::remove_cvref_t<decltype(map)> probe;
        probe.reserve(wire::prealloc<typename decltype(probe)::value_type>(n, SIZE_MAX));
        return static_cast<std::uint64_t>(probe.bucket_count());
    };
    World w;
    w.stations.resize(1);
    const std::uint64_t players = step(w.players), buffers = step(w.position_buffers), values = step(w.aux_map),
                        rocks = step(w.asteroids), hitters = step(w.stations[0].hitters);
    for (std::uint64_t i = 1; i <= n; ++i) {
        w.players[i * players].id = i * players;
        w.position_buffers[i * buffers];
        w.aux_map[static_cast<std::uint32_t>(i * values)] = i;
        w.asteroids[static_cast<std::uint32_t>(i * rocks)].id = static_cast<std::uint32_t>(i * rocks);
        w.stations[0].hitters[i * hitters].hits = 1;
    }
    const Bytes doc = encode_world_snapshot(w);
    const auto world = decode_world_snapshot(doc);
    ASSERT_TRUE(world);
    const auto fullest = [](const auto& map) {
        std::size_t most = 0;
        for (std::size_t b = 0; b < map.bucket_count(); ++b) most = std::max(most, map.bucket_size(b));
        return most;
    };
    EXPECT_EQ(world->players.size(), n);
    EXPECT_LE(fullest(world->players), 16u);
    EXPECT_LE(fullest(world->position_buffers), 16u);
    EXPECT_LE(fullest(world->aux_map), 16u);
    EXPECT_LE(fullest(world->asteroids), 16u);
    EXPECT_LE(fullest(world->stations[0].hitters), 16u);

    const auto again = decode_world_snapshot(doc);
    ASSERT_TRUE(again);
    EXPECT_NE(world->players.hash_function().seed, again->players.hash_function().seed);
    EXPECT_NE(world->players.hash_function().seed, world->position_buffers.hash_function().seed);
    EXPECT_NE(world->aux_map.hash_function().seed, world->asteroids.hash_function().seed);
    EXPECT_TRUE(world->aux_map == again->aux_map);
    EXPECT_TRUE(world->aux_map == w.aux_map);
    EXPECT_EQ(encode_world_snapshot(*again), doc);
}

}  // namespace
}  // namespace ov
