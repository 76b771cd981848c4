// Whole ticks as the client world runs them: overlaps become events, hit points never change.
#include <gtest/gtest.h>

#include "common/log.h"
#include "tick_support.h"

namespace ov {
namespace {

using namespace ov::testing;

// Builds small worlds by hand, runs tick() on them with a client context, and checks both the
// events that come back and the state left in the world. The tick changes the world in place, so a
// second call goes on from what the first one left, and a test that needs a clean start builds a
// new World. The player id given to client_context decides whose shots are tested against the past
// and whose flares run out; some tests give none. The three ids below are shared by the tests as
// ship keys, shot owners and expected targets.
constexpr std::uint64_t kLocal = 100001;
constexpr std::uint64_t kRemote = 100002;
constexpr std::uint64_t kOther = 100003;

// A remote ship flying at 150 u/s, now at (530, 1000), that the local player sees, 200 ms back, at (500, 1000).
World world_with_lagging_remote() {
    World w;
    w.now_ms = 10'000;
    w.ships.push_back(make_ship(kLocal, OwnerKind::Local, 1, 200, 200));
    w.ships.push_back(make_ship(kRemote, OwnerKind::Remote, 2, 530, 1000));
    // Team 3 and far from both other ships, so it can own shots without getting in their way.
    w.ships.push_back(make_ship(kOther, OwnerKind::Remote, 3, 4000, 4000));
    PositionBuffer b = PositionBuffer::create();
    b.push(PositionSample{.x = 380, .y = 1000, .time_ms = 9'000});
    // Lies exactly 200 ms before now_ms (10'000 - 200 = 9'800), so the delayed read lands on a
    // stored sample and x is 500 with no interpolation.
    b.push(PositionSample{.x = 500, .y = 1000, .time_ms = 9'800});
    // Must agree with the ship's own x of 530: a test against the present uses that place, 30
    // units from the delayed one.
    b.push(PositionSample{.x = 530, .y = 1000, .time_ms = 10'000});
    w.position_buffers[kRemote] = b;
    return w;
}

TEST(ClientTick, TheLocalPlayersShotHitsWhereTheTargetWas200msAgoOnceAndChangesNoHitPoints) {
    World w = world_with_lagging_remote();
    w.projectiles.push_back(gun_shot(1, entity::Player{kLocal}, 1, 500, 1000));
    // Copied as values before the tick, because the tick works on the same ship and a pointer
    // would only show the later state.
    const float shield = w.ship(kRemote)->shield_hp, structure = w.ship(kRemote)->structure_hp;

    auto first = tick(w, registry(), client_context(kLocal), 0.016F);
    const auto hits = events_of<event::GunHit>(first.events);
    // Stops the test here if the count is wrong, since the lines below index hits[0].
    ASSERT_EQ(hits.size(), 1U);
    EXPECT_EQ(hits[0].target, EntityRef{entity::Player{kRemote}});
    EXPECT_EQ(hits[0].shooter, EntityRef{entity::Player{kLocal}});
    EXPECT_FLOAT_EQ(hits[0].impact_offset_x, 0);
    EXPECT_EQ(hits[0].shield_hp, 0);
    EXPECT_TRUE(first.removed_ids.empty());
    EXPECT_TRUE(w.projectiles.empty());  // marked dead and dropped in the same tick
    EXPECT_EQ(w.ship(kRemote)->shield_hp, shield);
    EXPECT_EQ(w.ship(kRemote)->structure_hp, structure);

    // The overlap in the past would still be there, so a shot left in the list could be reported
    // twice; dropping it in the first tick prevents that.
    auto second = tick(w, registry(), client_context(kLocal), 0.016F);
    EXPECT_TRUE(events_of<event::GunHit>(second.events).empty());
}

TEST(ClientTick, SomeoneElsesShotIsTestedWhereTheTargetIsNow) {
    World w = world_with_lagging_remote();
    // Same place as in the test above, but owned by another player, so the ship counts as being at
    // x 530 and the shot misses by 30 units.
    w.projectiles.push_back(gun_shot(1, entity::Player{kOther}, 3, 500, 1000));
    auto out = tick(w, registry(), client_context(kLocal), 0.016F);
    EXPECT_TRUE(events_of<event::GunHit>(out.events).empty());
    // The first shot may still be flying, so the single hit expected below also shows that it does
    // not strike late.
    w.projectiles.push_back(gun_shot(2, entity::Player{kOther}, 3, 530, 1000));
    out = tick(w, registry(), client_context(kLocal), 0.016F);
    EXPECT_EQ(events_of<event::GunHit>(out.events).size(), 1U);
}

TEST(ClientTick, TeamsDecideWhoCanBeHit) {
    struct Case {
        std::uint8_t shot_team, ship_team;
        bool hits;
    };
    // Equal teams protect each other except for team 0, whose ships can be hit even by team 0.
    // Team 255 takes no part: its shots hit nothing here and its ship is not hit.
    for (const Case c : {Case{2, 2, false}, Case{2, 0, true}, Case{2, 3, true}, Case{0, 0, true}, Case{255, 3, false},
                         Case{3, 255, false}}) {
        World w;
        w.ships.push_back(make_ship(kRemote, OwnerKind::Remote, c.ship_team, 1000, 1000));
        w.projectiles.push_back(gun_shot(1, entity::Player{kOther}, c.shot_team, 1000, 1000));
        auto out = tick(w, registry(), client_context(kLocal), 0.016F);
        EXPECT_EQ(events_of<event::GunHit>(out.events).size(), c.hits ? 1U : 0U)
            << int(c.shot_team) << " on " << int(c.ship_team);
    }
}

TEST(ClientTick, OwnShotsAndComputerShipsAreNeverHit) {
    World w;
    w.ships.push_back(make_ship(kRemote, OwnerKind::Remote, 2, 1000, 1000));
    w.ships.push_back(make_ship(77, OwnerKind::Ai, 2, 2000, 2000));
    w.projectiles.push_back(gun_shot(1, entity::Player{kRemote}, 2, 1000, 1000));
    // Team 3 against team 2 is a pairing that hits a player's ship, so this shot is ignored
    // because the ship is a computer's. The two pairs stand 1000 units apart in x and y, so
    // neither shot can touch the other ship.
    w.projectiles.push_back(gun_shot(2, entity::Player{kOther}, 3, 2000, 2000));
    auto out = tick(w, registry(), client_context(kLocal), 0.016F);
    EXPECT_TRUE(events_of<event::GunHit>(out.events).empty());
}

TEST(ClientTick, AShotFiredThisTickIsAddedAtRestAndFliesFromTheNext) {
    World w;
    w.ships.push_back(make_ship(kLocal, OwnerKind::Local, 1, 1000, 1000));
    w.ships[0].input.fire_guns = true;
    auto out = tick(w, registry(), client_context(kLocal), 0.016F);
    const auto fired = events_of<event::GunFired>(out.events);
    ASSERT_EQ(fired.size(), w.ships[0].guns.size());
    ASSERT_EQ(w.projectiles.size(), fired.size());
    // Age 0 after a tick of 0.016 s: new shots join the list without being moved or aged by the
    // tick that fires them.
    EXPECT_EQ(w.projectiles[0].age, 0);
    EXPECT_EQ(w.projectiles[0].fire_id, (FireId{.owner = id_owner::Player{kLocal}, .seq = 0}));
    const float x0 = w.projectiles[0].x;
    // Without this the ship would still be asking to fire during the second tick.
    w.ships[0].input = {};
    tick(w, registry(), client_context(kLocal), 0.016F);
    EXPECT_NE(w.projectiles[0].x, x0);
}

TEST(ClientTick, HeldSpecialsAndJumpsAreOnlyRequested) {
    World w;
    Ship s = make_ship(kLocal, OwnerKind::Local, 1, 1000, 1000);
    add_special(s, "cloak1");
    add_special(s, "jump_drive");
    // A target well away from x 1000, so that a jump carried out here would show in the position
    // check at the end.
    s.jump_point = std::pair{4000.0F, 4000.0F};
    w.ships.push_back(s);
    // Slots follow the order of the add_special calls: 0 is the cloak, 1 the jump drive. The
    // second pass overwrites the first request in the same world.
    for (std::uint32_t slot : {0U, 1U}) {
        w.ships[0].input.activate_special = slot;
        auto out = tick(w, registry(), client_context(kLocal), 0.016F);
        const auto asked = events_of<event::SpecialActivated>(out.events);
        ASSERT_EQ(asked.size(), 1U);
        EXPECT_EQ(asked[0].velocity, 0) << "slot " << slot;  // what the server is told
        EXPECT_TRUE(events_of<event::JumpDrive>(out.events).empty());
    }
    EXPECT_FALSE(w.ships[0].cloak_active);
    EXPECT_FLOAT_EQ(w.ships[0].x, 1000);
    // Both requests took a number although neither special took effect here: 0 for the cloak, 1
    // for the jump, so 2 comes next.
    EXPECT_EQ(w.ships[0].fire_seq, 2U);
}

// The pilot's own flare is in the world before the zone hears of it, and a zone that refuses it never says it has
// gone: its life time ends it.
TEST(ClientTick, TheLocalPilotsFlareStopsHostileShotsOnlyForItsLifeTime) {
    World w;
    Ship s = make_ship(kLocal, OwnerKind::Local, 1, 1000, 1000);
    add_special(s, "flare1");
    // Exactly the price of one flare, so the release is affordable with nothing to spare.
    s.energy = registry().special("flare1").energy_cost.amount;
    s.input.activate_special = 0;
    w.ships.push_back(s);
    tick(w, registry(), client_context(kLocal), 0.016F);
    ASSERT_EQ(w.flares.size(), 1U);
    // Still the full 5 s, so the tick that releases a flare does not age it. The sums below depend
    // on this.
    ASSERT_EQ(w.flares[0].life_time, 5.0F);
    w.ships[0].input = {};
    w.ships[0].x = 3000;  // out of the shots' way

    // Every call adds a shot and also spends 2.5 s of the flare's life, so the order of the calls
    // matters: 5.0 falls to 2.5, then to 0, and the third shot finds no flare. Both numbers are
    // exact in binary, so the life reaches 0 with no rounding left over.
    const auto shot_at_the_flare = [&](std::uint32_t seq) {
        w.projectiles.push_back(gun_shot(seq, entity::Player{kOther}, 3, 1000, 1000));
        const auto hits = events_of<event::GunHit>(tick(w, registry(), client_context(kLocal), 2.5F).events);
        // The emptiness check must come first, because the third call has no hit to index.
        return !hits.empty() && std::holds_alternative<entity::Flare>(hits[0].target);
    };
    EXPECT_TRUE(shot_at_the_flare(1));
    EXPECT_TRUE(shot_at_the_flare(2)) << "met before the tick's end, when its life reaches exactly 0";
    EXPECT_TRUE(w.flares.empty());
    EXPECT_FALSE(shot_at_the_flare(3));
    EXPECT_EQ(w.projectiles.size(), 1U) << "the shot flies on";
}

// A flare that the server reported is the server's to end, however long its message takes; only one of the local
// pilot's own runs out here.
TEST(ClientTick, OnlyTheLocalPilotsFlaresRunOutTheirLifeTime) {
    struct Case {
        const char* what;
        EntityRef owner;
        std::optional<std::uint64_t> local;
        bool runs_out;
    };
    // The third case has the same owner as the last but no local id in the context, so the flare
    // is not taken for the pilot's own.
    for (const Case& c : {Case{"a remote pilot's", entity::Player{kRemote}, kLocal, false},
                          Case{"a computer ship's", entity::Ai{77}, kLocal, false},
                          Case{"before the login", entity::Player{kLocal}, std::nullopt, false},
                          Case{"the local pilot's", entity::Player{kLocal}, kLocal, true}}) {
        World w;
        w.flares.push_back(make_flare(FireId{.seq = 1}, c.owner, 2));
        // Longer than the 1.0 s the flare has left, so one tick is enough to end a flare that
        // ages: 1.0 - 1.5 is below 0.
        const auto out = tick(w, registry(), client_context(c.local), 1.5F);
        EXPECT_EQ(w.flares.empty(), c.runs_out) << c.what;
        EXPECT_EQ(events_of<event::FlareDestroyed>(out.events).size(), c.runs_out ? 1U : 0U) << c.what;
        // EXPECT_EQ does not stop the test, so the size is checked again before indexing.
        if (!c.runs_out && w.flares.size() == 1) {
            EXPECT_EQ(w.flares[0].life_time, 1.0F) << c.what << ": left as the server sent it";
        }
    }
}

// The client steps no computer ship, so a drone that the server has zeroed and not yet removed is none of its
// business; the server, which flies drones, still logs the one it skips.
TEST(ClientTick, ADeadDroneAwaitingItsRemovalIsPassedOverSilently) {
    World w;
    Ship drone = make_ship(50000, OwnerKind::Ai, 2, 1000, 1000, "drone");
    drone.controller = controller::Drone{.owner_id = kRemote};
    drone.structure_hp = 0;
    w.ships.push_back(drone);
    // Copied before any tick, so both modes start from the same dead drone.
    World server = w;
    ::testing::internal::CaptureStderr();
    tick(server, registry(), server_context(), 0.016F);
    // Pushes out what the logger may still hold before the capture is read. The second capture
    // needs it even more, as a late line would slip past the check for silence.
    logger().flush();
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("drone not alive"), std::string::npos);

    ::testing::internal::CaptureStderr();
    for (int t = 0; t < 30; ++t) tick(w, registry(), client_context(kLocal), 0.016F);
    logger().flush();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(w.ships.size(), 1U) << "still there, for the server to remove";
}

TEST(ClientTick, MinesReportEveryTickAndCargoInReachIsReportedEachTick) {
    World w;
    w.ships.push_back(make_ship(kRemote, OwnerKind::Remote, 2, 1000, 1000));
    Projectile mine = gun_shot(5, entity::Player{kOther}, 3, 1000, 1000);
    mine.def_id = "mine1";
    // A tick of 0.6 s leaves 0.4 s of arming, so the first tick reports no hit; the next passes 0
    // and the mine strikes in that same tick.
    mine.kind = projectile_kind::Mine{.arming = true, .arm_time_left = 1.0F};
    mine.life_time = 100;
    w.projectiles.push_back(mine);
    w.cargo_drops.push_back(CargoDropRecord{.fire_id = {}, .def_id = "iron", .quantity = 3, .x = 1050, .y = 1000});
    auto out = tick(w, registry(), client_context(), 0.6F);
    EXPECT_TRUE(events_of<event::MineHit>(out.events).empty());  // still arming
    EXPECT_EQ(events_of<event::CargoPickedUp>(out.events).size(), 1U);
    for (int i = 0; i < 3; ++i) {
        // Puts the ship back on the mine, so that movement in the tick before cannot spoil the
        // count.
        w.ships[0].x = 1000;
        out = tick(w, registry(), client_context(), 0.6F);
        EXPECT_EQ(events_of<event::MineHit>(out.events).size(), 1U);
        EXPECT_EQ(events_of<event::CargoPickedUp>(out.events).size(), 1U);
    }
    // Four pickups were reported, yet the drop stays: the client reports the reach and does not
    // take the cargo away.
    EXPECT_EQ(w.cargo_drops.size(), 1U);
}

// A ring reports each hostile ship that it reaches once, and not the ships of its own team.
TEST(ClientTick, APulseReportsEachHostileShipItsRingReachesOnce) {
    World w;
    w.ships.push_back(make_ship(kRemote, OwnerKind::Remote, 2, 1040, 1000));
    // At the ring's centre but on the pulse's own team, so the single effect expected below must
    // be the other ship's.
    w.ships.push_back(make_ship(kOther, OwnerKind::Remote, 3, 1000, 1000));
    Projectile pulse = gun_shot(1, entity::Player{kOther}, 3, 1000, 1000);
    pulse.def_id = "pulsar1";
    // The ship at x 1040 is 40 units away, already inside the starting radius of 50. It is still
    // inside in the second tick, so only a memory of ships already struck keeps that tick silent.
    pulse.kind = projectile_kind::Pulse{.radius = 50, .growth_rate = 10, .max_radius = 200};
    pulse.life_time = 100;
    w.projectiles.push_back(pulse);
    for (int t = 0; t < 2; ++t) {
        const auto out = tick(w, registry(), client_context(kLocal), 0.016F);
        const auto struck = events_of<event::ShipStatusEffect>(out.events);
        ASSERT_EQ(struck.size(), t == 0 ? 1U : 0U) << "tick " << t;
        if (t == 0) {
            EXPECT_EQ(struck[0].ship, EntityRef{entity::Player{kRemote}});
        }
    }
}

TEST(ClientTick, StationsFireInClientModeButIgnoreTeamZeroShips) {
    World w;
    w.stations.push_back(make_station(1, 1, 2500, 2500));
    w.ships.push_back(make_ship(kRemote, OwnerKind::Remote, 2, 2700, 2500));
    auto out = tick(w, registry(), client_context(), 0.016F);
    EXPECT_FALSE(events_of<event::GunFired>(out.events).empty());

    World zero;
    zero.stations.push_back(make_station(1, 1, 2500, 2500));
    // Only the team differs from the world above. Stations are stricter than shots here: a shot
    // may hit a team 0 ship, but a station does not open fire on one.
    zero.ships.push_back(make_ship(kRemote, OwnerKind::Remote, 0, 2700, 2500));
    out = tick(zero, registry(), client_context(), 0.016F);
    EXPECT_TRUE(events_of<event::GunFired>(out.events).empty());
}

TEST(ClientTick, ACrowdLargeEnoughForTheWorkerPoolFindsEveryHit) {
    World w;
    for (std::uint64_t i = 0; i < 400; ++i) {
        const std::uint64_t column = i % 20, row = i / 20;
        // Twenty to a row and 240 units apart, from 100 to 4660, so a shot overlaps only its own
        // ship. For example, i = 21 gives column 1, row 1 and the place (340, 340).
        const float x = 100 + static_cast<float>(column) * 240, y = 100 + static_cast<float>(row) * 240;
        w.ships.push_back(make_ship(200000 + i, OwnerKind::Remote, 2, x, y));
        w.projectiles.push_back(gun_shot(static_cast<std::uint32_t>(i), entity::Player{kOther}, 3, x, y));
    }
    auto out = tick(w, registry(), client_context(kLocal), 0.016F);
    const auto hits = events_of<event::GunHit>(out.events);
    ASSERT_EQ(hits.size(), 400U);
    for (std::size_t i = 0; i < hits.size(); ++i)  // in ship order, as the steps run one after another
        EXPECT_EQ(hits[i].target, EntityRef{entity::Player{200000 + i}});
}

TEST(ClientTick, AnEmptyWorldOnlyAdvancesTheClock) {
    World w;
    auto out = tick(w, registry(), client_context(), 0.016F);
    EXPECT_TRUE(out.events.empty());
    EXPECT_EQ(w.tick, 1U);
    EXPECT_EQ(w.now_ms, 16U);
    // 0.4 ms is less than a whole millisecond, so the clock stays at 16.
    tick(w, registry(), client_context(), 0.0004F);
    EXPECT_EQ(w.now_ms, 16U);
}

TEST(ClientTick, ShipsEndTheTickInsideTheZoneAndLeaveAPositionSample) {
    World w;
    // One coordinate below the zone's lower edge and one above its upper edge, to show both ends
    // of the clamp.
    w.ships.push_back(make_ship(kRemote, OwnerKind::Remote, 2, -10, 5001));
    tick(w, registry(), client_context(), 0.016F);
    EXPECT_EQ(w.ships[0].x, 0);
    EXPECT_EQ(w.ships[0].y, 5000);
    // Asserted before the subscripts below, because subscripting a standard map with a missing key
    // would add an empty buffer.
    ASSERT_TRUE(w.position_buffers.contains(kRemote));
    EXPECT_EQ(w.position_buffers[kRemote].count, 1U);
    EXPECT_FLOAT_EQ(w.position_buffers[kRemote].samples[0].x, -10);  // recorded before it is bounded
}

}  // namespace
}  // namespace ov
