// Whole ticks as the zone server runs them: hits apply, stations fall and change hands, specials run their course,
// ships die.
#include <gtest/gtest.h>

#include <string>

#include "common/num.h"
#include "state/tick/passes.h"
#include "tick_support.h"

namespace ov {
namespace {

using namespace ov::testing;

// Used both as a player's id and as the id of that player's ship, so shots, players and ships
// refer to one another through it.
constexpr std::uint64_t kPilot = 100001;

TEST(AuthoritativeTick, ADestroyedStarbaseIsCapturedByItsDestroyersTeam20SecondsLater) {
    World w;
    Station base = make_station(4, 1, 2500, 2500);
    // With one point of structure left and 50 piercing damage on the way, the first tick brings
    // the station down.
    base.structure_hp = 1;
    w.stations.push_back(base);
    w.ships.push_back(make_ship(77, OwnerKind::Ai, 2, 4500, 4500));
    // The shot starts on the station itself; its shooter, ship 77, stands far off and gives the
    // shot its owner and team.
    Projectile shot = gun_shot(1, entity::Ai{77}, 2, 2500, 2500);
    shot.piercing_damage = 50;
    w.projectiles.push_back(shot);

    auto out = tick(w, registry(), server_context(), 0.5F);
    const auto destroyed = events_of<event::StationDestroyed>(out.events);
    ASSERT_EQ(destroyed.size(), 1U);
    EXPECT_EQ(destroyed[0].destroyer_team, 2);
    EXPECT_EQ(destroyed[0].old_team, 1);
    EXPECT_EQ(destroyed[0].value, registry().station("starbase").value);
    EXPECT_EQ(destroyed[0].killer, EntityRef{entity::Ai{77}});
    EXPECT_EQ(w.stations[0].team, 1);  // keeps its team while in ruins
    EXPECT_EQ(w.stations[0].capture_team, 2);
    // The hit's own event follows the destruction.
    bool destroyed_first = false;
    for (const auto& e : out.events) {
        if (std::holds_alternative<event::StationDestroyed>(e)) destroyed_first = true;
        if (std::holds_alternative<event::GunHit>(e)) {
            EXPECT_TRUE(destroyed_first);
        }
    }

    // The destroying tick counts as the first 0.5 s. These 38 more make 39 ticks, or 19.5 s,
    // without a capture; the next tick is the 40th and reaches 20 s.
    for (int i = 1; i < 39; ++i) {
        out = tick(w, registry(), server_context(), 0.5F);
        ASSERT_TRUE(events_of<event::StationCaptured>(out.events).empty()) << "after " << (i + 1) * 0.5F << " s";
    }
    out = tick(w, registry(), server_context(), 0.5F);
    const auto captured = events_of<event::StationCaptured>(out.events);
    ASSERT_EQ(captured.size(), 1U);
    EXPECT_EQ(captured[0].new_team, 2);
    EXPECT_EQ(captured[0].old_team, 1);
    // The new owner gets the station at full structure, not as the ruin it was.
    EXPECT_EQ(captured[0].structure_hp, registry().station("starbase").max_structure);
    EXPECT_EQ(w.stations[0].team, 2);
    EXPECT_FALSE(w.stations[0].ruin_timer);
}

TEST(AuthoritativeTick, ARuinedStationStaysPutInClientMode) {
    World w;
    Station base = make_station(4, 1, 2500, 2500);
    base.structure_hp = 0;
    base.ruin_timer = 1.0F;
    base.capture_team = 2;
    w.stations.push_back(base);
    // Ten ticks make 5 s, well past the 1 s on the timer. In client mode neither the timer nor the
    // team moves, as the capture is the server's to decide.
    for (int i = 0; i < 10; ++i) tick(w, registry(), client_context(), 0.5F);
    EXPECT_EQ(w.stations[0].ruin_timer, 1.0F);
    EXPECT_EQ(w.stations[0].team, 1);
}

TEST(AuthoritativeTick, PlayersShotsWaitForConfirmationWhileComputerShotsApply) {
    World w;
    w.ships.push_back(make_ship(77, OwnerKind::Ai, 2, 1000, 1000));
    w.ships.push_back(make_ship(78, OwnerKind::Ai, 3, 3000, 3000));
    // Both shots start on ship 77 and come from other teams, so the kind of shooter alone decides
    // which one applies.
    w.projectiles.push_back(gun_shot(1, entity::Player{kPilot}, 1, 1000, 1000));
    w.projectiles.push_back(gun_shot(2, entity::Ai{78}, 3, 1000, 1000));
    const float shield = w.ships[0].shield_hp;
    auto out = tick(w, registry(), server_context(), 0.016F);
    const auto hits = events_of<event::GunHit>(out.events);
    ASSERT_EQ(hits.size(), 1U);
    EXPECT_EQ(hits[0].shooter, EntityRef{entity::Ai{78}});
    EXPECT_LT(w.ships[0].shield_hp, shield + 1);  // regenerated at most a little, after a 10-point hit
    EXPECT_EQ(w.ships[0].last_attacker, EntityRef{entity::Ai{78}});
    EXPECT_EQ(w.projectiles.size(), 1U);  // the player's shot flies on
}

// A freeze or a disable never kills: the shots that reach the ship after it in the same tick still land.
TEST(AuthoritativeTick, AShotBehindAnEmpInTheSameTickStillHits) {
    World w;
    w.ships.push_back(make_ship(77, OwnerKind::Ai, 2, 1000, 1000));
    Projectile emp = gun_shot(1, entity::Ai{78}, 3, 1000, 1000);
    // Turns a plain gun shot into a missile: the definition id and the kind must change together.
    emp.def_id = "emp2";
    emp.kind = projectile_kind::Missile{};
    w.projectiles.push_back(emp);
    // Follows the EMP in the list. No ship 78 is in this world, and its shots land nevertheless.
    w.projectiles.push_back(gun_shot(2, entity::Ai{78}, 3, 1000, 1000));
    auto out = tick(w, registry(), server_context(), 0.016F);
    EXPECT_EQ(events_of<event::ShipStatusEffect>(out.events).size(), 1U);
    EXPECT_EQ(events_of<event::MissileHit>(out.events).size(), 1U);
    const auto hits = events_of<event::GunHit>(out.events);
    ASSERT_EQ(hits.size(), 1U);
    // Sequence 2 is the gun shot, which shows that the EMP did not use up the target for the rest
    // of the tick.
    EXPECT_EQ(hits[0].fire_id.seq, 2U);
    EXPECT_TRUE(w.projectiles.empty());
}

TEST(AuthoritativeTick, Cloak1ExpiresAtNineSecondsWhenItsRollsHold) {
    // A registry hands out its rows as const, so the chance is changed in a copy of the tables
    // before the registry is built from it.
    auto tables = Registry::Tables::builtin();
    for (SpecialDef& d : tables.specials)
        if (d.id == "cloak1") d.hold_chance = 1.0F;  // the roll never fails: only the clock ends it
    const Registry sure(std::move(tables));

    World w;
    Ship s = make_ship(kPilot, OwnerKind::Remote, 1, 1000, 1000);
    add_special(s, "cloak1");
    s.input.activate_special = 0;
    w.ships.push_back(s);
    auto out = tick(w, sure, server_context(), 0.25F);
    ASSERT_EQ(events_of<event::SpecialActivated>(out.events).size(), 1U);
    // Lets go of the input; left in place, it would ask for slot 0 again in the ticks that follow.
    w.ships[0].input = {};
    ASSERT_TRUE(w.ships[0].cloak_active);

    int refired = 0;
    // The activating tick has already run, so the count starts at 0.25 s. Steps of 0.25 are exact
    // in binary, so the sum gathers no rounding error: 36 ticks give 9.0.
    float t = 0.25F;
    std::optional<float> dropped_at;
    // The limit of 12 s ends the loop if the cloak does not drop, and the empty dropped_at then
    // fails the test.
    while (t < 12.0F && !dropped_at) {
        out = tick(w, sure, server_context(), 0.25F);
        t += 0.25F;
        refired += static_cast<int>(events_of<event::SpecialRefired>(out.events).size());
        for (const auto& d : events_of<event::SpecialDeactivated>(out.events)) {
            EXPECT_EQ(d.reason, static_cast<std::uint8_t>(DeactivateReason::Expired));
            dropped_at = t;
        }
    }
    ASSERT_TRUE(dropped_at);
    EXPECT_FLOAT_EQ(*dropped_at, 9.0F);  // its clock starts in the tick that raises it
    EXPECT_EQ(refired, 4);               // period checks at 2, 4, 6 and 8 s
    EXPECT_FALSE(w.ships[0].cloak_active);
    EXPECT_EQ(w.ships[0].specials[0].cooldown, sure.special("cloak1").cooldown);
}

TEST(AuthoritativeTick, FiringWhileCloakedDropsTheCloakOnlyOnTheServer) {
    for (bool client : {false, true}) {
        World w;
        Ship s = make_ship(kPilot, OwnerKind::Remote, 1, 1000, 1000);
        add_special(s, "cloak1");
        // The cloak is set by hand in mid-course, with 9 s left and 2 s to the next roll. A tick
        // of 0.016 s reaches neither, so only the firing can end it.
        s.cloak_active = true;
        s.cloak_def_id = "cloak1";
        s.cloak_slot = 0;
        s.cloak_time_left = 9;
        s.cloak_period_left = 2;
        s.cloak_period = 2;
        s.input.fire_guns = true;
        w.ships.push_back(s);
        TickContext ctx = client ? client_context() : server_context();
        auto out = tick(w, registry(), ctx, 0.016F);
        // The flag doubles as the expected value: the cloak is still up on the client and down on
        // the server.
        EXPECT_EQ(w.ships[0].cloak_active, client);
        EXPECT_EQ(events_of<event::SpecialDeactivated>(out.events).size(), client ? 0U : 1U);
    }
}

struct JumpCase {
    // Offset along x from the ship to the station. Both have the same y, so it is also their
    // distance.
    float station_dx;
    bool jumps;
};

TEST(AuthoritativeTick, AStationAt2499Point9RefusesAJumpAndOneAt2500DoesNot) {
    // The limit itself is allowed: a station at 2500.0 lets the ship go, and only a smaller
    // distance refuses.
    for (const JumpCase c : {JumpCase{2499.9F, false}, JumpCase{2500.0F, true}}) {
        World w;
        Ship s = make_ship(kPilot, OwnerKind::Remote, 1, 1000, 1000);
        add_special(s, "jump_drive");
        // About 3041 from the station in both cases, so the starting point is what the station
        // rule turns on.
        s.jump_point = std::pair{4000.0F, 4000.0F};
        s.input.activate_special = 0;
        w.ships.push_back(s);
        w.stations.push_back(make_station(1, 1, 1000 + c.station_dx, 1000));
        auto out = tick(w, registry(), server_context(), 0.016F);
        const auto jumped = events_of<event::JumpDrive>(out.events);
        const auto refused = events_of<event::JumpDriveRejected>(out.events);
        EXPECT_EQ(jumped.size(), c.jumps ? 1U : 0U) << c.station_dx;
        ASSERT_EQ(refused.size(), c.jumps ? 0U : 1U) << c.station_dx;
        if (!c.jumps) {
            EXPECT_EQ(refused[0].reason, static_cast<std::uint8_t>(JumpRejectReason::OriginNearStation));
            // A refused jump does not start the cooldown; a jump sets it to 120.
            EXPECT_EQ(w.ships[0].specials[0].cooldown, 0);
        } else {
            EXPECT_EQ(w.ships[0].specials[0].cooldown, 120);
            EXPECT_FLOAT_EQ(w.ships[0].x, 1000);  // a player's ship moves with the server's jump message
        }
    }
}

TEST(AuthoritativeTick, JumpRefusalsComeInTheirOrder) {
    struct Case {
        std::optional<std::pair<float, float>> point;
        float cooldown;
        float energy;
        JumpRejectReason why;
    };
    // Each case passes the checks before its own and fails at that one. The first lacks a target
    // and is on cooldown too, yet reports the missing target; 10 energy falls short of the cost; x
    // 99.9 lies too close to the edge; and 4000, 4000 is about 283 from the station at 4200, 4200.
    for (const Case& c : {Case{std::nullopt, 120, 400, JumpRejectReason::NoTarget},
                          Case{std::pair{3000.0F, 3000.0F}, 120, 400, JumpRejectReason::OnCooldown},
                          Case{std::pair{3000.0F, 3000.0F}, 0, 10, JumpRejectReason::InsufficientEnergy},
                          Case{std::pair{99.9F, 2500.0F}, 0, 400, JumpRejectReason::DestinationNearBorder},
                          Case{std::pair{4000.0F, 4000.0F}, 0, 400, JumpRejectReason::DestinationNearStation}}) {
        World w;
        Ship s = make_ship(77, OwnerKind::Ai, 1, 500, 500);
        add_special(s, "jump_drive");
        // As if just used, so the case's cooldown decides alone: 120 is still running and 0 is
        // over.
        s.specials[0].since_use = 0;
        s.specials[0].cooldown = c.cooldown;
        s.jump_point = c.point;
        s.input.activate_special = 0;
        s.generator_id = "no_such_generator";  // keeps the energy where the case puts it
        s.energy = c.energy;
        w.ships.push_back(s);
        // Over 5200 from the ship at 500, 500, so the rule about stations near the starting point
        // does not step in.
        w.stations.push_back(make_station(1, 1, 4200, 4200));
        auto out = tick(w, registry(), server_context(), 0.016F);
        const auto refused = events_of<event::JumpDriveRejected>(out.events);
        ASSERT_EQ(refused.size(), 1U);
        EXPECT_EQ(refused[0].reason, static_cast<std::uint8_t>(c.why));
    }
}

// With exactly the drive's cost, 95 % of its capacitor, in store.
TEST(AuthoritativeTick, AComputerShipThatJumpsStandsAtItsJumpPoint) {
    World w;
    Ship s = make_ship(77, OwnerKind::Ai, 1, 500, 500);
    add_special(s, "jump_drive");
    s.jump_point = std::pair{3000.0F, 2000.0F};
    s.input.activate_special = 0;
    s.generator_id = "no_such_generator";  // with no shield, keeps the energy where the test puts it
    s.shield_id = "no_such_shield";
    // Having exactly the cost must be enough, so the check on energy has to accept equality. The
    // drive then takes all of it, and the store ends at exactly 0.
    s.energy = 0.95F * registry().capacitor(s.capacitor_id).max_energy;
    w.ships.push_back(s);
    auto out = tick(w, registry(), server_context(), 0.016F);
    ASSERT_EQ(events_of<event::JumpDrive>(out.events).size(), 1U);
    // Here the tick itself moves the ship, in contrast to a player's ship, which stays where it
    // was until told.
    EXPECT_FLOAT_EQ(w.ships[0].x, 3000);
    EXPECT_FLOAT_EQ(w.ships[0].y, 2000);
    EXPECT_EQ(w.ships[0].velocity, 0);
    EXPECT_EQ(w.ships[0].energy, 0);
}

TEST(AuthoritativeTick, AShipOutOfStructureDiesLeavesAWreckAndIsReportedWithItsBounty) {
    World w;
    // The player's own bounty of 100 is the base to which the ship's value is added below.
    w.players[kPilot] = Player{.id = kPilot, .bounty = 100};
    w.players[kPilot].hangar.push_back(
        ShipLoadout{.ship_def_id = "human_scout", .cargo = {SlotData{.def_id = "iron", .quantity = 4}}});
    w.ships.push_back(make_ship(kPilot, OwnerKind::Remote, 1, 1000, 1000));
    w.ships[0].structure_hp = 0;
    w.ships.push_back(make_ship(77, OwnerKind::Ai, 2, 3000, 3000));
    w.ships[1].structure_hp = 0;
    Station st = make_station(1, 2, 2500, 2500);
    // The pilot is listed twice on purpose: a death must take out every entry, not just the first.
    // The ids to keep need a living ship, which 9 gets on the next line.
    st.kill_on_sight = {kPilot, 9, kPilot};
    w.ships.push_back(make_ship(9, OwnerKind::Ai, 3, 2600, 2500));  // keeps 9 on the list
    w.stations.push_back(st);

    auto out = tick(w, registry(), server_context(), 0.016F);
    const auto destroyed = events_of<event::ShipDestroyed>(out.events);
    ASSERT_EQ(destroyed.size(), 2U);
    // A thousandth of the ship's value, cut to a whole number and not rounded: a value of 12,900
    // would add 12. The same float steps are used here so that both sides cut alike.
    const auto value = static_cast<std::int32_t>(static_cast<float>(loadout_value(w.ships[0], registry())) * 0.001F);
    EXPECT_EQ(destroyed[0].bounty, 100 + value);
    EXPECT_EQ(destroyed[1].ship, EntityRef{entity::Ai{77}});
    const auto lost = events_of<event::CargoLost>(out.events);
    ASSERT_EQ(lost.size(), 1U);
    // Four units of iron at 300 each make 1200, and the hangar's cargo is empty afterwards.
    EXPECT_EQ(lost[0].total_value, 4 * 300);
    EXPECT_TRUE(w.players[kPilot].hangar[0]->cargo.empty());
    EXPECT_EQ(w.stations[0].kill_on_sight, std::vector<std::uint64_t>{9});
    // Only the computer ship is reported as removed. The player's ship stays in the list, dead,
    // with 5 s on its death timer.
    EXPECT_EQ(out.removed_ids, std::vector<std::uint64_t>{77});
    ASSERT_EQ(w.debris.size(), 2U);
    // Each of the two dead ships leaves a wreck, and their ids follow one another.
    EXPECT_EQ(w.debris[1].id, w.debris[0].id + 1);
    EXPECT_EQ(w.ships[0].ai.state, AiState::Dead);
    EXPECT_EQ(w.ships[0].death_timer, 5.0F);
    EXPECT_EQ(debris_visual_id("abc"), 2);
}

TEST(AuthoritativeTick, ADroneLaunchReplacesTheEarlierDronesAndOrphansDie) {
    World w;
    Ship s = make_ship(kPilot, OwnerKind::Remote, 1, 1000, 1000);
    add_special(s, "drone1");
    s.input.activate_special = 0;
    w.ships.push_back(s);
    auto out = tick(w, registry(), server_context(), 0.016F);
    // At least one drone is launched, even where the row gives 0 charges.
    const std::uint8_t n = std::max<std::uint8_t>(registry().special("drone1").charges, 1);
    ASSERT_EQ(w.ships.size(), 1U + n);
    // Drones are added behind the ships already there, so the first is at index 1; their ids start
    // at 50000.
    EXPECT_EQ(w.ships[1].id, 50000U);
    EXPECT_EQ(w.ships[1].name, "pilot100001 Drone 1");
    EXPECT_EQ(w.ships[1].drone_owner, EntityRef{entity::Player{kPilot}});

    w.ships[0].structure_hp = 0;  // the owner dies: its drones go in the same pass
    out = tick(w, registry(), server_context(), 0.016F);
    // Counts the drones alone: the owner is a player's ship and is not reported as removed.
    EXPECT_EQ(out.removed_ids.size(), n);
    for (std::size_t i = 1; i < w.ships.size(); ++i) EXPECT_EQ(w.ships[i].ai.state, AiState::Dead);
}

TEST(AuthoritativeTick, DronesSpreadTheirOrbitsAndARelaunchEndsTheEarlierOnes) {
    World w;
    Ship s = make_ship(kPilot, OwnerKind::Remote, 1, 1000, 1000);
    add_special(s, "drone2");  // three drones a launch
    ASSERT_EQ(registry().special("drone2").charges, 3);
    // Gives the orbits a starting angle other than 0, so that the check on the phases also covers
    // the heading.
    s.heading = 0.5F;
    s.input.activate_special = 0;
    w.ships.push_back(s);
    tick(w, registry(), server_context(), 0.016F);
    ASSERT_EQ(w.ships.size(), 4U);
    for (std::uint8_t i = 0; i < 3; ++i) {
        const Ship& d = w.ships[1 + i];
        SCOPED_TRACE(d.name);
        EXPECT_EQ(d.name, "pilot100001 Drone " + std::to_string(i + 1));
        EXPECT_EQ(d.drone_index, i);
        EXPECT_EQ(d.drone_count, 3);
        // Three drones share the full circle, a third of a turn apart from the owner's heading:
        // 0.5, about 2.594 and about 4.689. The index counts from 0, while the number in the name
        // counts from 1.
        EXPECT_NEAR(d.orbit_phase, 0.5F + static_cast<float>(i) * kTwoPi / 3, 1e-5F);
    }

    w.ships[0].specials[0].since_use = 1e6F;  // reloaded
    w.ships[0].input.activate_special = 0;
    tick(w, registry(), server_context(), 0.016F);
    // The owner, three earlier drones and three new ones: the earlier ones are dead but still in
    // the list after this tick, at 1 to 3, ahead of the new ones at 4 to 6.
    ASSERT_EQ(w.ships.size(), 7U);
    for (std::size_t k = 1; k < 4; ++k) {
        EXPECT_EQ(w.ships[k].structure_hp, 0) << w.ships[k].id;
        EXPECT_EQ(w.ships[k].ai.state, AiState::Dead) << w.ships[k].id;
    }
    for (std::size_t k = 4; k < 7; ++k) {
        EXPECT_TRUE(w.ships[k].alive()) << w.ships[k].id;
        // The new drones are numbered from 0 again, so k 4 to 6 gives the indexes 0 to 2.
        EXPECT_EQ(w.ships[k].drone_index, k - 4);
    }
}

TEST(AuthoritativeTick, FlaresSoakShotsAndExpire) {
    World w;
    w.flares.push_back(make_flare(FireId{.owner = id_owner::Player{5}, .seq = 1}, entity::Player{5}, 1));
    // Starts as a copy of the first flare; the changed sequence and place set it apart, and at x
    // 3000 it is out of the shot's way.
    w.flares.push_back(w.flares[0]);
    w.flares[1].fire_id.seq = 2;
    w.flares[1].x = 3000;
    w.projectiles.push_back(gun_shot(1, entity::Ai{9}, 2, 1000, 1000));  // 10 shield + 10 structure damage
    auto out = tick(w, registry(), server_context(), 0.5F);
    EXPECT_EQ(events_of<event::GunHit>(out.events).size(), 1U);
    // A flare shot down and a flare that burns out raise the same event; the second case follows
    // below.
    ASSERT_EQ(events_of<event::FlareDestroyed>(out.events).size(), 1U);
    ASSERT_EQ(w.flares.size(), 1U);
    // Sequence 2 is the distant flare, so the one that took the hit is the one removed.
    EXPECT_EQ(w.flares[0].fire_id.seq, 2U);
    out = tick(w, registry(), server_context(), 0.5F);  // its life reaches exactly 0
    EXPECT_EQ(events_of<event::FlareDestroyed>(out.events).size(), 1U);
    EXPECT_TRUE(w.flares.empty());
}

}  // namespace
}  // namespace ov
