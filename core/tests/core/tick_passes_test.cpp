// The passes one by one, on small worlds that show each rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "common/num.h"
#include "state/queries.h"
#include "state/tick/passes.h"
#include "tick_support.h"

namespace ov {
namespace {

using namespace ov::testing;

// Builds on gun_shot and swaps the kind for a missile. The last gun_shot argument is the speed,
// here 0, so the missile turns on the spot and the bearing from it to a resting target stays the
// same through a step. That lets a test compare rotations alone. The shooter defaults to pilot
// 100009, whose ship exists only where a test adds it.
Projectile missile_at(float x, float y, float rotation, float turn_rate, std::optional<EntityRef> target,
                      EntityRef shooter = entity::Player{100009}) {
    Projectile p = gun_shot(1, shooter, 1, x, y, rotation, 0);
    p.def_id = "no_missile";
    p.kind = projectile_kind::Missile{.target = target, .turn_rate = turn_rate};
    return p;
}

// Four projectiles share one world so that a single pass must treat each by its kind. They are
// checked by position in the list: 0 the shot, 1 the mine, 2 the pulse, 3 the dead shot. The
// indices hold until expire_projectiles removes some of them.
TEST(ProjectileFlight, MovesShotsArmsMinesGrowsPulses) {
    World w;
    w.projectiles.push_back(gun_shot(1, entity::Ai{1}, 1, 0, 0, 0, 100));
    Projectile mine = gun_shot(2, entity::Ai{1}, 1, 10, 10);
    mine.kind = projectile_kind::Mine{.arming = true, .arm_time_left = 1.0F};
    w.projectiles.push_back(mine);
    Projectile pulse = gun_shot(3, entity::Ai{1}, 1, 10, 10);
    pulse.kind = projectile_kind::Pulse{.radius = 20, .growth_rate = 130, .max_radius = 150};
    w.projectiles.push_back(pulse);
    // Same speed and place as the first shot, so if the pass moved dead projectiles this one would
    // also end at 50. Its age is the marker kDeadAge, which must not grow either, or the
    // projectile would no longer read as dead.
    Projectile dead = gun_shot(4, entity::Ai{1}, 1, 0, 0, 0, 100);
    dead.age = Projectile::kDeadAge;
    w.projectiles.push_back(dead);

    // Half a second in: the shot at 100 a second stands at 50, the pulse has grown from 20 to 20 +
    // 130 x 0.5 = 85, and the mine has half of its one second of arming left. The pulse's collider
    // radius must follow its ring, since that is the value checked here.
    advance_projectiles(w, 0.5F);
    EXPECT_FLOAT_EQ(w.projectiles[0].x, 50);
    EXPECT_FLOAT_EQ(w.projectiles[0].age, 0.5F);
    EXPECT_TRUE(std::get<projectile_kind::Mine>(w.projectiles[1].kind).arming);
    EXPECT_FLOAT_EQ(w.projectiles[2].collider_radius, 85);
    EXPECT_EQ(w.projectiles[3].x, 0);
    EXPECT_EQ(w.projectiles[3].age, Projectile::kDeadAge);
    advance_projectiles(w, 0.5F);
    EXPECT_FALSE(std::get<projectile_kind::Mine>(w.projectiles[1].kind).arming);  // live at exactly 0
    // The pulse had reached 20 + 130 = 150 after the second step. A third one would bring it to
    // 215, so this step shows that the radius is held at max_radius.
    advance_projectiles(w, 0.5F);
    EXPECT_FLOAT_EQ(std::get<projectile_kind::Pulse>(w.projectiles[2].kind).radius, 150);

    // An age equal to the life time is already expired, so the boundary belongs to the expired
    // side. The mine gets the NaN age: comparisons with NaN are false, so a test of the form "age
    // has reached the life time" does not remove it. The mine, seq 2, then moves up to the front
    // of the list.
    w.projectiles[0].age = w.projectiles[0].life_time;
    w.projectiles[1].age = std::nanf("");
    expire_projectiles(w.projectiles);
    ASSERT_EQ(w.projectiles.size(), 2U);  // the expired and the dead go; a NaN age stays
    EXPECT_EQ(w.projectiles[0].fire_id.seq, 2U);
}

TEST(ProjectileFlight, MissilesTurnAtMostTheirRateTheShortWay) {
    World w;
    w.ships.push_back(make_ship(100001, OwnerKind::Remote, 2, 0, 0));
    w.projectiles.push_back(missile_at(100, 0, 0, 2, EntityRef{entity::Player{100001}}));  // target straight behind
    // This one must cross the seam at a half turn. From heading 3.1 the bearing is about -3.137,
    // which is 0.047 further on the short way and more than 6 the long way. A rate of 100 allows
    // 10 in this step, enough to arrive, and the result has to come back wrapped into the range
    // from -pi to pi.
    w.projectiles.push_back(missile_at(100, 0.5F, 3.1F, 100, EntityRef{entity::Player{100001}}));
    w.projectiles.push_back(missile_at(100, 0, 0, std::nanf(""), EntityRef{entity::Player{100001}}));
    w.projectiles.push_back(missile_at(100, 0, 0, -3, EntityRef{entity::Player{100001}}));
    advance_projectiles(w, 0.1F);
    EXPECT_NEAR(std::fabs(w.projectiles[0].rotation), 0.2F, 1e-6F);
    EXPECT_LE(std::fabs(w.projectiles[1].rotation), kPi);
    EXPECT_NEAR(std::fabs(w.projectiles[1].rotation), kPi, 0.01F);
    EXPECT_EQ(w.projectiles[2].rotation, 0);  // a turn rate from the wire that is NaN or negative turns nothing
    EXPECT_EQ(w.projectiles[3].rotation, 0);
}

// The missile's shooter, pilot 100009, sits far off at (3000, 3000), and its detector is the one
// thing that differs between the two rounds. The first missile is locked on a cloaked enemy, the
// second on a pilot with no ship in the world. Both locks must be dropped or kept together,
// according to the shooter's detector.
TEST(ProjectileFlight, ALockOnACloakedOrDeadTargetHoldsOnlyForAShooterWithADetector) {
    for (bool detector : {false, true}) {
        World w;
        w.ships.push_back(make_ship(100001, OwnerKind::Remote, 2, 0, 0));
        w.ships[0].cloak_active = true;
        w.ships.push_back(make_ship(100009, OwnerKind::Remote, 1, 3000, 3000));
        w.ships[1].detector_active = detector;
        w.projectiles.push_back(missile_at(100, 0, 0, 2, EntityRef{entity::Player{100001}}));
        w.projectiles.push_back(missile_at(100, 0, 0, 2, EntityRef{entity::Player{424242}}));  // gone
        advance_projectiles(w, 0.1F);
        EXPECT_EQ(std::get<projectile_kind::Missile>(w.projectiles[0].kind).target.has_value(), detector);
        EXPECT_EQ(std::get<projectile_kind::Missile>(w.projectiles[1].kind).target.has_value(), detector);
        EXPECT_EQ(w.projectiles[1].rotation, 0);  // kept or not, a vanished target is not steered at
    }
}

TEST(ShipWeapons, AutoLockTakesTheNearestContactInsideTheCone) {
    // Places a contact by distance and bearing in degrees, as seen from the origin. The searches
    // below start at the origin with heading 0, so the bearing is also the angle off the nose.
    auto at = [](std::uint32_t id, float dist, float deg) {
        const float a = deg * kPi / 180.0F;
        return Contact{.id = id, .x = dist * std::cos(a), .y = dist * std::sin(a)};
    };
    // The limits are bracketed rather than hit exactly: 799 off at 29 degrees locks, while 801
    // dead ahead and 500 at 31 degrees to either side do not. The range therefore ends between 799
    // and 801, and the half angle of the cone between 29 and 31 degrees.
    EXPECT_EQ(missile_auto_lock(0, 0, 0, {at(1, 799, 29)}), 1U);
    EXPECT_FALSE(missile_auto_lock(0, 0, 0, {at(1, 801, 0), at(2, 500, 31), at(3, 500, -31)}));
    // Distance decides, not order or angle: contact 1 comes first in the list but is 600 off and
    // loses to the two at 400.
    EXPECT_EQ(missile_auto_lock(0, 0, 0, {at(1, 600, 10), at(2, 400, 0), at(3, 400, 0)}), 2U);  // ties: the first
}

// The track holds the target's position and then its velocity, and the last argument is the speed
// of the shot. With a speed of 0, or a target leaving at 500 before a shot of 100, no meeting
// point exists, and the angle falls back to the plain bearing, here 0.
TEST(ShipWeapons, TurretsLeadMovingTargetsAndAimStraightWithoutAnIntercept) {
    EXPECT_FLOAT_EQ(turret_lead_angle(0, 0, TargetTrack{100, 0, 0, 0}, 0), 0);
    EXPECT_FLOAT_EQ(turret_lead_angle(0, 0, TargetTrack{100, 0, 500, 0}, 100), 0);  // outrunning: straight
    // The target is 100 away and crosses at 50, the shot flies at 100. To meet, the shot's
    // sideways speed must equal the target's, so the sine of the lead is 50 / 100 and the angle
    // about 0.524, inside the bounds checked. The sign is positive because y grows downwards.
    const float lead = turret_lead_angle(0, 0, TargetTrack{100, 0, 0, 50}, 100);
    EXPECT_GT(lead, 0.4F);  // aims ahead of a target crossing downwards
    EXPECT_LT(lead, 0.6F);
    // A speed that is no number has no intercept: straight at the target, never the closing-speed guess.
    EXPECT_FLOAT_EQ(turret_lead_angle(0, 0, TargetTrack{100, 0, -50, 10}, std::numeric_limits<float>::quiet_NaN()), 0);
}

// A ship's turrets lead the target it has selected, moving along its heading: lasers, 120 a second, meet a ship 200
// off that crosses at 50 a second where the starbase's do, and one that draws away at (30, 40) after 2.406 s; a
// station, which never moves, they aim at straight.
TEST(ShipWeapons, TurretsLeadTheSelectedTargetAlongItsHeading) {
    // The lead depends on the target's speed across the line of fire. Crossing at 50 against a
    // laser of 120 gives a sine of 0.4167 and an angle of about 0.4298. Drawing away at (30, 40)
    // leaves 40 across, a sine of 1/3 and an angle of about 0.3398. The station has no speed, so
    // its angle is 0.
    const struct {
        const char* what;
        float heading, angle;
        bool station;
    } cases[] = {{"crossing", kPi / 2, 0.42981F, false},
                 {"drawing away", std::atan2(4.0F, 3.0F), 0.33984F, false},
                 {"a station", 0, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        Ship gunner = make_ship(100001, OwnerKind::Local, 1, 1000, 1000, "human_freighter");
        // A hull without turrets would fire nothing, and the final count of 0 shots against 0
        // turrets would pass without having tested an angle.
        ASSERT_FALSE(gunner.turrets.empty());
        for (GunSlot& t : gunner.turrets) t.def_id = "laser";
        // Targets are named by a 32-bit combat id. A station's is its sequence number with the top
        // bit set, which keeps station 7 apart from a ship with id 7.
        gunner.input.select_target = c.station ? 7U | 0x8000'0000U : 100002U;  // a ship's combat id is its id
        w.ships.push_back(gunner);
        if (c.station) {
            // Station 6 stands straight below the gunner, at an angle of pi / 2, so turrets that
            // took the first station in the list instead of the selected one would miss the
            // expected 0 by a wide margin.
            w.stations.push_back(make_station(6, 2, 1000, 1300));  // another, listed first
            w.stations.push_back(make_station(7, 2, 1200, 1000));
            // Stations on another team would shoot at the gunner. Stripped of weapons they add no
            // turret shots of their own to the count below.
            for (Station& st : w.stations) {
                st.turrets.clear();
                st.missile_banks.clear();
            }
        } else {
            Ship target = make_ship(100002, OwnerKind::Remote, 2, 1200, 1000);
            target.velocity = 50;
            target.heading = c.heading;
            w.ships.push_back(target);
        }
        // The step is a millisecond so that the target moves just 0.05 within it. At a distance of
        // 200 that shifts the bearing by about 0.00025, well inside the tolerance of 0.001.
        auto out = tick(w, registry(), client_context(100001), 0.001F);
        std::size_t turret_shots = 0;
        for (const auto& shot : events_of<event::GunFired>(out.events)) {
            if (!shot.is_turret) continue;
            ++turret_shots;
            EXPECT_NEAR(shot.rotation, c.angle, 1e-3F);
        }
        // All turrets must have fired, so that none of them escapes the angle check by staying
        // silent.
        EXPECT_EQ(turret_shots, w.ships[0].turrets.size());
    }
}

// A homing missile goes for the selected target. Targets are chosen by the low 32 bits of a ship's id, which two ships
// may share: each one's choice of those bits names the other, never itself.
TEST(ShipWeapons, AHomingMissileGoesForTheSelectedShipNeverItsShooter) {
    // 2^32 + 7 has the same low 32 bits as 7. The shooter carries the large id and the enemy the
    // small one, so the choice 7 fits both ships and the pass has to leave the shooter out when it
    // looks up the ship meant.
    constexpr std::uint64_t kTwin = (std::uint64_t{1} << 32) + 7;
    World w;
    w.ships.push_back(make_ship(7, OwnerKind::Remote, 2, 1500, 1000));
    Ship s = make_ship(kTwin, OwnerKind::Remote, 1, 1000, 1000);
    // since_launch is set far beyond a reload, so the launch hangs on the trigger and the target
    // alone. The two missiles leave the bank loaded after the one launch expected.
    s.missiles = {MissileBank{.def_id = "seek1", .count = 2, .since_launch = 1e6F}};
    s.target = 7;  // the low 32 bits of both ids
    s.input.fire_missile = true;
    w.ships.push_back(s);
    const auto fired = events_of<event::MissileFired>(tick(w, registry(), client_context(), 0.016F).events);
    ASSERT_EQ(fired.size(), 1U);
    // The event names the target by its full id, which is what tells the two ships apart here: the
    // 32-bit choice could not.
    EXPECT_EQ(fired[0].target_id, std::optional<EntityRef>(entity::Player{7}));
}

// Three banks hold 2, 0 and 2 missiles of one kind. After a launch next_missile_bank names the
// slot after the one that fired, wrapping at the end. Press one fires bank 0 and leaves 1; press
// two finds bank 1 empty, fires bank 2 and wraps to 0; press three fires bank 0 again and leaves
// 1.
TEST(ShipWeapons, BanksTakeTurnsAndEmptyOnesArePassedOver) {
    World w;
    Ship s = make_ship(100001, OwnerKind::Remote, 1, 1000, 1000);
    const std::string m = s.missiles.empty() ? "" : s.missiles[0].def_id;
    // The kind of missile is borrowed from the ship's own first bank, so the test names none
    // itself. Without one, the three banks built next would have no def_id to launch by.
    ASSERT_FALSE(m.empty());
    s.missiles = {MissileBank{.def_id = m, .count = 2}, MissileBank{.def_id = m, .count = 0},
                  MissileBank{.def_id = m, .count = 2}};
    w.ships.push_back(s);
    std::vector<std::size_t> order;
    for (int press = 0; press < 3; ++press) {
        // All banks are made ready before each press, so that their order is decided by the turn
        // and by the counts, never by which bank has finished reloading.
        for (MissileBank& b : w.ships[0].missiles) b.since_launch = 1e6F;
        w.ships[0].input.fire_missile = true;
        auto out = tick(w, registry(), client_context(), 0.016F);
        EXPECT_EQ(events_of<event::MissileFired>(out.events).size(), 1U);
        out = tick(w, registry(), client_context(), 0.016F);  // still held: nothing more
        EXPECT_TRUE(events_of<event::MissileFired>(out.events).empty());
        // One tick with the trigger released separates the presses. Holding it launches once, as
        // the tick before shows although the third bank may still be loaded and ready, so each
        // round begins from a trigger that is up.
        w.ships[0].input.fire_missile = false;
        tick(w, registry(), client_context(), 0.016F);
        order.push_back(w.ships[0].next_missile_bank);
    }
    EXPECT_EQ(order, (std::vector<std::size_t>{1, 0, 1}));
    // Bank 0 fired twice and bank 2 once: 0 + 1 missiles remain of the 4.
    EXPECT_EQ(w.ships[0].missiles[0].count + w.ships[0].missiles[2].count, 1U);
}

TEST(ShipStep, SteersWithinAHalfTurnAndNeverReverses) {
    World w;
    Ship s = make_ship(100001, OwnerKind::Remote, 1, 2500, 2500);
    const ShipDef& hull = registry().ship(s.ship_def_id);
    s.heading = 3.1F;
    s.velocity = 0;
    // The steering input is worked back from the turn wanted: steer x turn rate x 0.5 s = 0.1. The
    // ship stands still, so turning does not fall off with speed. From 3.1 it arrives at 3.2,
    // which is past pi and must come back as 3.2 - 2 pi, about -3.083.
    s.input.steer = 0.1F / (hull.turn_rate * 0.5F);
    w.ships.push_back(s);
    tick(w, registry(), client_context(), 0.5F);
    EXPECT_NEAR(w.ships[0].heading, 3.2F - kTwoPi, 1e-5F);

    // Braking for half a second takes 40 x 0.5 = 20 off a speed of 10. The result must stop at 0
    // and not become -10, since a negative speed would fly the ship backwards along its heading.
    w.ships[0].input = ShipInput{.thrust = -1};
    w.ships[0].velocity = 10;
    tick(w, registry(), client_context(), 0.5F);
    EXPECT_EQ(w.ships[0].velocity, 0);

    // At top speed, 95, doubled thrust would add 80 x 0.1 = 8 and give 103. The check demands the
    // afterburner speed itself, so from top speed upwards the ship is set straight to it instead
    // of being accelerated towards it.
    w.ships[0].input = ShipInput{.thrust = 1, .afterburners = true};
    w.ships[0].velocity = hull.max_velocity;
    tick(w, registry(), client_context(), 0.1F);
    EXPECT_EQ(w.ships[0].velocity, hull.afterburner_speed);
    // Now at afterburner speed with the afterburners off and no thrust, the ship falls back to the
    // hull's top speed within a single step.
    w.ships[0].input = ShipInput{.thrust = 0};
    tick(w, registry(), client_context(), 0.1F);
    EXPECT_EQ(w.ships[0].velocity, hull.max_velocity);  // no drag, but held at the top speed
}

// A lone scout at (2500, 2500) flying at `speed` under `input`, after one tick of half a second.
Ship scout_after_half_a_second(float speed, ShipInput input) {
    World w;
    Ship s = make_ship(100001, OwnerKind::Remote, 1, 2500, 2500);
    s.velocity = speed;
    s.input = input;
    w.ships.push_back(s);
    tick(w, registry(), client_context(), 0.5F);
    // Returned by value, because the world that holds the ship ends with this function.
    return w.ships[0];
}

// A scout (turn rate a quarter turn a second, falloff 0.4, top speed 95) turns less the faster it flies.
TEST(ShipStep, TurningFallsOffWithSpeed) {
    // Turn = steer x turn rate x time x (1 - falloff x speed / top speed). Half a second at a
    // quarter turn a second is 0.7854 at rest; at 47.5 the factor is 0.8 and gives 0.6283; at 95
    // it is 0.6 and gives 0.4712. The last row checks that the other side is its mirror image.
    const struct {
        float speed, steer, turned;
    } cases[] = {{0, 1, 0.7853982F}, {47.5F, 1, 0.6283185F}, {95, 1, 0.4712389F}, {95, -1, -0.4712389F}};
    // The expected angles are written out for this falloff. If the hull's data changes, the test
    // stops here with a clear reason instead of failing on the angles.
    ASSERT_FLOAT_EQ(registry().ship(make_ship(100001, OwnerKind::Remote, 1, 0, 0).ship_def_id).turn_speed_falloff,
                    0.4F);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        const Ship after = scout_after_half_a_second(c.speed, ShipInput{.steer = c.steer});
        EXPECT_NEAR(after.heading, c.turned, 1e-5F);
        EXPECT_EQ(after.velocity, c.speed);
    }
}

// A scout accelerates at 40 a second, twice that on afterburners until its top speed of 95, past which the
// afterburners hold it at 115.
TEST(ShipStep, ThrustAcceleratesAndAfterburnersDoubleItBelowTopSpeed) {
    // Half a second of thrust adds 20, or 40 on afterburners. From 80 the afterburners would give
    // 120, which passes the top speed of 95, so the ship ends at 115; from 50 they reach 90, still
    // below it, and nothing jumps. Plain thrust from 90 is cut at 95. Braking takes 20 whether or
    // not the afterburners are on.
    const struct {
        const char* what;
        float speed, thrust;
        bool afterburners;
        float after;
    } cases[] = {{"thrust from rest", 0, 1, false, 20},
                 {"afterburners from rest", 0, 1, true, 40},
                 {"afterburners below top speed", 50, 1, true, 90},
                 {"afterburners through top speed", 80, 1, true, 115},
                 {"thrust held at top speed", 90, 1, false, 95},
                 {"braking", 50, -1, false, 30},
                 {"braking on afterburners", 50, -1, true, 30}};
    ASSERT_FLOAT_EQ(registry().ship(make_ship(100001, OwnerKind::Remote, 1, 0, 0).ship_def_id).acceleration, 40);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Ship after =
            scout_after_half_a_second(c.speed, ShipInput{.thrust = c.thrust, .afterburners = c.afterburners});
        EXPECT_FLOAT_EQ(after.velocity, c.after);
        EXPECT_FLOAT_EQ(after.x, 2500 + c.after * 0.5F);  // flown at the new speed
    }
}

// One step of a tenth of a second: the generator refills up to the capacitor's ceiling, then the shield either
// regenerates for its energy, waits when that is short, or, full, costs its upkeep.
TEST(ShipStep, EnergyRefillsToTheCapacitorAndPaysForTheShield) {
    // The order of the steps shows in the numbers. In the first row 100 + 15 - 5 = 110. In the
    // second 198 + 15 is cut to 200 before the upkeep, leaving 195; upkeep taken first would end
    // at 200. Regeneration costs 2 and adds 7.5 to the shield, and costs the full 2 even when the
    // shield needs just 1 point more. For shield9 the step asks 30.5 energy, the ship has 10, so
    // neither energy nor shield changes further.
    const struct {
        const char *what, *capacitor, *generator, *shield;
        float energy, shield_hp;
        float energy_after, shield_after;
    } cases[] = {
        // capacitor1 holds 200; generator1 gives 100 a second, generator2 150; shield2 holds 1500, regains 75 for
        // 20 energy a second and costs 50 a second full; shield9 holds 41000, regains 520 for 305, costs 600 full.
        {"refill, then the full shield's upkeep", "capacitor1", "generator2", "shield2", 100, 1500, 110, 1500},
        {"refill stops at the ceiling", "capacitor1", "generator2", "shield2", 198, 1500, 195, 1500},
        {"above a smaller capacitor's ceiling", "capacitor1", "generator2", "shield2", 350, 1500, 195, 1500},
        {"regeneration paid in energy", "capacitor1", "generator2", "shield2", 100, 1000, 113, 1007.5F},
        {"regeneration stops at the full shield", "capacitor1", "generator2", "shield2", 100, 1499, 113, 1500},
        {"too little energy: the shield waits", "capacitor3", "generator1", "shield9", 0, 1000, 10, 1000},
        {"upkeep never below zero", "capacitor3", "generator1", "shield9", 0, 41000, 0, 41000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        Ship s = make_ship(100001, OwnerKind::Remote, 1, 2500, 2500);
        s.capacitor_id = c.capacitor;
        s.generator_id = c.generator;
        s.shield_id = c.shield;
        s.energy = c.energy;
        s.shield_hp = c.shield_hp;
        w.ships.push_back(s);
        tick(w, registry(), client_context(), 0.1F);
        EXPECT_NEAR(w.ships[0].energy, c.energy_after, 1e-3F);
        EXPECT_NEAR(w.ships[0].shield_hp, c.shield_after, 1e-3F);
    }
}

// Frozen, the ship ignores steering and thrust but keeps its speed: 50 x 0.1 = 5, from 1000 to
// 1005. Thrust would have raised the speed to 54 and the distance to 5.4, and the steering would
// have moved the heading from 0.
TEST(ShipStep, AFrozenShipSlidesAndADisabledOneCannotFire) {
    World w;
    Ship s = make_ship(100001, OwnerKind::Remote, 1, 1000, 1000);
    s.velocity = 50;
    s.frozen_timer = 1;
    s.input = ShipInput{.steer = 1, .thrust = 1, .fire_guns = true};
    w.ships.push_back(s);
    auto out = tick(w, registry(), client_context(), 0.1F);
    EXPECT_FLOAT_EQ(w.ships[0].x, 1005);
    EXPECT_EQ(w.ships[0].heading, 0);
    EXPECT_TRUE(events_of<event::GunFired>(out.events).empty());
    // The same ship goes on with the same input, with one timer exchanged for the other. The
    // heading that now changes proves the input still reaches the ship, so the lack of shots comes
    // from being disabled and not from an idle trigger.
    w.ships[0].frozen_timer = 0;
    w.ships[0].disabled_timer = 1;
    out = tick(w, registry(), client_context(), 0.1F);
    EXPECT_TRUE(events_of<event::GunFired>(out.events).empty());
    EXPECT_NE(w.ships[0].heading, 0);  // it steers all the same
}

TEST(ShipStep, TargetsCycleByDistanceAndHiddenOnesAreDropped) {
    World w;
    w.ships.push_back(make_ship(100001, OwnerKind::Local, 1, 1000, 1000));
    w.ships.push_back(make_ship(100002, OwnerKind::Remote, 2, 1300, 1000));
    w.ships.push_back(make_ship(100003, OwnerKind::Remote, 2, 1100, 1000));
    // cycle_target stays set over two ticks, and the choice moves on in each: first to the nearest
    // enemy, 100 away, then to the next, 300 away. The nearer ship is listed later, so list order
    // would give the opposite result.
    w.ships[0].input.cycle_target = 1;
    tick(w, registry(), client_context(100001), 0.016F);
    EXPECT_EQ(w.ships[0].target, 100003U);
    tick(w, registry(), client_context(100001), 0.016F);
    EXPECT_EQ(w.ships[0].target, 100002U);
    // The input is cleared so that no new choice hides the effect. Ship 100002, the target of the
    // moment, goes into stealth and the target becomes empty instead of passing to the ship still
    // visible.
    w.ships[0].input = {};
    w.ships[1].stealth_active = true;
    tick(w, registry(), client_context(100001), 0.016F);
    EXPECT_FALSE(w.ships[0].target);
    w.ships[0].input.select_target = 100003U;
    tick(w, registry(), client_context(100001), 0.016F);
    EXPECT_EQ(w.ships[0].target, 100003U);
    // An explicit choice of 0 clears the target. It is not the same as an empty select_target,
    // which leaves the present target as it is.
    w.ships[0].input.select_target = 0U;
    tick(w, registry(), client_context(100001), 0.016F);
    EXPECT_FALSE(w.ships[0].target);
}

// The energy equals one laser shot and is below what the mauler in the first slot needs. The first
// gun must be passed over without taking energy and without ending the loop over the guns, so that
// the second can still fire on exactly its cost.
TEST(ShipStep, AGunShortOfEnergyLeavesTheNextGunFree) {
    World w;
    Ship s = make_ship(100001, OwnerKind::Remote, 1, 1000, 1000);
    // Both slots are written by index just below, so the hull has to bring two guns.
    ASSERT_EQ(s.guns.size(), 2U);
    s.guns[0].def_id = "mauler";
    s.guns[1].def_id = "laser";
    s.generator_id = "none";  // neither recharge nor shield upkeep within the step
    s.shield_id = "none";
    s.energy = registry().gun("laser").energy_per_shot;
    // The premise of the test comes from the registry: if the mauler cost no more than a laser,
    // the first gun could fire and the result would show nothing.
    ASSERT_GT(registry().gun("mauler").energy_per_shot, s.energy);
    s.input.fire_guns = true;
    w.ships.push_back(s);
    auto out = tick(w, registry(), client_context(), 0.016F);
    const auto fired = events_of<event::GunFired>(out.events);
    ASSERT_EQ(fired.size(), 1U);
    EXPECT_EQ(fired[0].gun_type, "laser");
}

// The rapid missile mode speeds up the missile reloads by its multiplier, only while it is up on a slot that holds a
// rapid missile special; guns and other specials reload at their own pace.
TEST(ShipStep, TheRapidMissileModeSpeedsUpMissileReloadsAlone) {
    // Slots follow the order in which the specials are added: 0 the stronger mode, 1 the weaker, 2
    // the detector. The factor must come from the special in the named slot, so half a second
    // counts as 0.75 s with slot 0 and 0.55 s with slot 1. A slot with another kind of special, or
    // past the end, must give a factor of 1.
    const struct {
        const char* what;
        bool active;
        std::uint32_t slot;
        float factor;
    } cases[] = {{"Rapid Missile III up", true, 0, 1.5F},
                 {"Rapid Missile I up", true, 1, 1.1F},
                 {"the mode down", false, 0, 1},
                 {"up on a detector's slot", true, 2, 1},
                 {"up on a slot past the end", true, 9, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        Ship s = make_ship(100001, OwnerKind::Remote, 1, 1000, 1000);
        ASSERT_FALSE(s.missiles.empty());
        ASSERT_FALSE(s.guns.empty());
        add_special(s, "rapid_missile3");
        add_special(s, "rapid_missile1");
        add_special(s, "detector1");
        s.rapid_missile_active = c.active;
        s.rapid_missile_slot = c.slot;
        // All three timers start at 0 against intervals of 10 s, so none comes ready within the
        // step and the values read afterwards are the plain time added. The gun and the detector
        // are there to show that the factor leaves them alone.
        s.missiles[0].since_launch = 0;
        s.missiles[0].launch_interval = 10;
        s.guns[0].since_fire = 0;
        s.guns[0].refire_interval = 10;
        s.specials[2].since_use = 0;
        s.specials[2].cooldown = 10;
        w.ships.push_back(s);
        tick(w, registry(), client_context(), 0.5F);
        EXPECT_FLOAT_EQ(w.ships[0].missiles[0].since_launch, 0.5F * c.factor);
        EXPECT_FLOAT_EQ(w.ships[0].guns[0].since_fire, 0.5F);
        EXPECT_FLOAT_EQ(w.ships[0].specials[2].since_use, 0.5F);
    }
}

// A flare with exactly its cost at hand launches, one short by 0.01 does not. The generator is
// taken out because its refill within the step could close so small a gap. The event and the flare
// in the world are both checked, as they must agree.
TEST(Specials, FlaresNeedTheirFullCostAndRechargesTurnEnergyIntoShield) {
    for (float missing : {0.0F, 0.01F}) {
        World w;
        Ship s = make_ship(100001, OwnerKind::Remote, 1, 1000, 1000);
        add_special(s, "flare1", 3);
        s.generator_id = "none";
        s.shield_id = "none";  // no upkeep within the step
        s.energy = registry().special("flare1").energy_cost.amount - missing;
        s.input.activate_special = 0;
        w.ships.push_back(s);
        auto out = tick(w, registry(), server_context(), 0.016F);
        EXPECT_EQ(events_of<event::FlareSpawned>(out.events).size(), missing == 0 ? 1U : 0U);
        EXPECT_EQ(w.flares.size(), missing == 0 ? 1U : 0U);
    }
    // Energy becomes shield at 5 points a unit. The bound counts 49 of the 50 units, 100 + 245 =
    // 345, which leaves room for up to a unit spent otherwise in the same step; a shield with a
    // lower maximum is full before that. The energy must end at exactly 0.
    World w;
    Ship s = make_ship(100001, OwnerKind::Remote, 1, 1000, 1000);
    add_special(s, "reshield1");
    add_special(s, "reshield1");
    s.shield_hp = 100;
    s.energy = 50;
    // The second of two identical recharges is used, yet both must cool down. Otherwise a ship
    // could carry several and fire them one after the other.
    s.input.activate_special = 1;
    w.ships.push_back(s);
    tick(w, registry(), server_context(), 0.016F);
    const float max_hp = registry().shield(w.ships[0].shield_id).max_hp;
    EXPECT_GE(w.ships[0].shield_hp, std::min(max_hp, 100 + 49 * 5.0F));  // 5 points per unit of energy
    EXPECT_EQ(w.ships[0].energy, 0);
    EXPECT_EQ(w.ships[0].specials[0].cooldown, registry().special("reshield1").cooldown);  // both slots cool down
    EXPECT_EQ(w.ships[0].specials[1].cooldown, registry().special("reshield1").cooldown);
}

// Slot 0 holds stealth, slot 1 the cloak. With stealth up, asking for the cloak changes nothing:
// the field in use is neither replaced nor dropped. Asking for slot 0 again takes the stealth
// down, and the event gives Toggled as the reason, which keeps a pilot's own choice apart from a
// loss of energy.
TEST(Specials, OneCloakFieldAtATimeAndARaiseNeedsTheEnergy) {
    World w;
    Ship s = make_ship(100001, OwnerKind::Remote, 1, 1000, 1000);
    add_special(s, "stealth1");
    add_special(s, "cloak1");
    s.input.activate_special = 0;
    w.ships.push_back(s);
    tick(w, registry(), server_context(), 0.016F);
    ASSERT_TRUE(w.ships[0].stealth_active);
    w.ships[0].input.activate_special = 1;
    auto out = tick(w, registry(), server_context(), 0.016F);
    EXPECT_TRUE(w.ships[0].stealth_active);
    EXPECT_FALSE(w.ships[0].cloak_active);
    w.ships[0].input.activate_special = 0;
    out = tick(w, registry(), server_context(), 0.016F);
    const auto down = events_of<event::SpecialDeactivated>(out.events);
    ASSERT_EQ(down.size(), 1U);
    EXPECT_EQ(down[0].reason, static_cast<std::uint8_t>(DeactivateReason::Toggled));

    // With an energy of 1 and no generator the cloak cannot be paid for. The refusal is reported,
    // with a reason of its own, and the slot gets no cooldown, so the pilot may try again as soon
    // as there is energy.
    World poor;
    Ship p = make_ship(100001, OwnerKind::Remote, 1, 1000, 1000);
    add_special(p, "cloak1");
    p.generator_id = "none";
    p.energy = 1;
    p.input.activate_special = 0;
    poor.ships.push_back(p);
    out = tick(poor, registry(), server_context(), 0.016F);
    const auto refused = events_of<event::SpecialDeactivated>(out.events);
    ASSERT_EQ(refused.size(), 1U);
    EXPECT_EQ(refused[0].reason, static_cast<std::uint8_t>(DeactivateReason::ActivationNoEnergy));
    EXPECT_EQ(poor.ships[0].specials[0].cooldown, 0);
}

// The detector and the rapid missile mode are checked once a period, when the ship must have one more period's
// energy at hand; the check takes none. Short of it the special drops with NoEnergy and its slot reloads. Neither
// has a hold roll, however low its hold chance.
TEST(Specials, HeldDetectorAndRapidMissileNeedTheirCostAtEachPeriodsEnd) {
    // Each special is tried with exactly its cost and with 0.01 less. These two rows per special
    // mark the boundary: having the cost is enough, and the least shortage drops it.
    const struct {
        const char* def;
        float spare;  // energy beyond the cost at the period's end
    } cases[] = {{"detector1", 0}, {"detector1", -0.01F}, {"rapid_missile3", 0}, {"rapid_missile3", -0.01F}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.def) + (c.spare < 0 ? ", short" : ", exactly the cost"));
        const SpecialDef& def = registry().special(c.def);
        // The detector and the rapid missile mode keep the same kind of state in separate fields.
        // This flag picks the set that the three readers below return, so the rest of the test is
        // written once for both.
        const bool detector = def.kind == SpecialKind::Detector;
        Ship s = make_ship(100001, OwnerKind::Remote, 1, 1000, 1000);
        // A flare fills slot 0 so that the special under test sits in slot 1. A slot number left
        // at 0 by mistake would then be noticed, and there is a neighbour whose timer must stay
        // untouched.
        add_special(s, "flare1");
        add_special(s, c.def);
        // More than enough to pay for the activation. The functions are called directly and not
        // through tick, so no ship step cuts the energy to the capacitor's ceiling.
        s.energy = 10'000;
        TickLists lists;
        activate_special_slot(s, 1, registry(), false, lists);
        const auto up = [&] { return detector ? s.detector_active : s.rapid_missile_active; };
        const auto slot = [&] { return detector ? s.detector_slot : s.rapid_missile_slot; };
        const auto left = [&] { return detector ? s.detector_period_left : s.rapid_missile_period_left; };
        ASSERT_TRUE(up());
        ASSERT_EQ(left(), def.refire_interval);

        std::vector<WorldEvent> events;
        s.energy = 0;  // within the period nothing is checked
        special_upkeep(s, registry(), def.refire_interval / 2, events);
        EXPECT_TRUE(events.empty());
        ASSERT_TRUE(up());

        // The energy is set just before the second half of the period, which brings the time left
        // to its end and triggers the check. The copy taken here shows afterwards that the check
        // looked at the energy without taking some.
        s.energy = def.energy_cost.amount + c.spare;
        const float energy = s.energy;
        special_upkeep(s, registry(), def.refire_interval / 2, events);
        EXPECT_EQ(s.energy, energy);
        if (c.spare >= 0) {
            EXPECT_TRUE(events.empty());
            EXPECT_EQ(left(), def.refire_interval);
            // Thirty whole periods, each ending in a check with the energy unchanged. If a hold
            // chance were rolled here, thirty rolls in a row would be likely to drop a special at
            // least once.
            for (int period = 0; period < 30; ++period) special_upkeep(s, registry(), def.refire_interval, events);
            EXPECT_TRUE(events.empty());
            EXPECT_TRUE(up());
            EXPECT_EQ(slot(), 1U);
            continue;
        }
        const auto down = events_of<event::SpecialDeactivated>(events);
        ASSERT_EQ(down.size(), 1U);
        EXPECT_EQ(down[0].special_type, c.def);
        EXPECT_EQ(down[0].ship, EntityRef{entity::Player{100001}});
        EXPECT_EQ(down[0].reason, static_cast<std::uint8_t>(DeactivateReason::NoEnergy));
        EXPECT_FALSE(up());
        EXPECT_FALSE(slot());
        EXPECT_EQ(left(), 0);
        // The slot's timer restarts at 0 with the special's full cooldown, so a special that ran
        // out of energy cannot be raised again at once. The slot number becomes empty and the time
        // left 0, which leaves no trace of the old hold.
        EXPECT_EQ(s.specials[1].since_use, 0);
        EXPECT_EQ(s.specials[1].cooldown, def.cooldown);
        EXPECT_EQ(s.specials[0].since_use, 999);  // the other slot does not reload
    }
}

TEST(Specials, EachHeldSpecialDrainsItsCostOverItsPeriod) {
    // One base ship carries all three specials, in slots 0, 1 and 2, with none of them up. Each
    // case works on its own copy, so what one case holds does not reach the next.
    Ship base = make_ship(100001, OwnerKind::Remote, 1, 1000, 1000);
    add_special(base, "cloak1");          // 150 every 2 s
    add_special(base, "detector1");       // 100 every 4 s
    add_special(base, "rapid_missile1");  // 80 every second
    // A cloak field needs its def_id as well as the flag and the slot, while the other two
    // specials are set up by flag and slot alone.
    const auto cloak = [](Ship& s) {
        s.cloak_def_id = "cloak1";
        s.cloak_active = true;
        s.cloak_slot = 0;
    };
    const auto detector = [](Ship& s) {
        s.detector_active = true;
        s.detector_slot = 1;
    };
    const auto rapid = [](Ship& s) {
        s.rapid_missile_active = true;
        s.rapid_missile_slot = 2;
    };
    // The rate is the cost divided by the period: 150 / 2 = 75, 100 / 4 = 25 and 80 / 1 = 80,
    // together 180. A slot number alone drains nothing while the special is down, and a mode that
    // is up on a slot past the end finds no special there and drains nothing either.
    const struct {
        const char* what;
        std::function<void(Ship&)> hold;
        float rate;
    } cases[] = {
        {"nothing held", [](Ship&) {}, 0},
        {"a cloak field", cloak, 75},
        {"a detector", detector, 25},
        {"a detector's slot with the detector down", [](Ship& s) { s.detector_slot = 1; }, 0},
        {"the rapid missile mode", rapid, 80},
        {"the rapid missile mode on a slot past the end",
         [&](Ship& s) {
             rapid(s);
             s.rapid_missile_slot = 7;
         },
         0},
        {"all three",
         [&](Ship& s) {
             cloak(s);
             detector(s);
             rapid(s);
         },
         180},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Ship s = base;
        c.hold(s);
        EXPECT_FLOAT_EQ(special_drain_rate(s, registry()), c.rate);

        // The ship step takes the drain off its energy, never below 0.
        for (float energy : {200.0F, 10.0F}) {
            World w;
            // With no generator and no shield, the drain is the one thing left to change the
            // energy. All three specials take 180 x 0.5 = 90 in the step: 200 falls to 110, while
            // 10 stops at 0.
            s.generator_id = "none";
            s.shield_id = "none";
            s.energy = energy;
            w.ships.push_back(s);
            tick(w, registry(), client_context(), 0.5F);
            EXPECT_FLOAT_EQ(w.ships[0].energy, std::max(energy - c.rate * 0.5F, 0.0F)) << energy;
        }
    }
}

TEST(Specials, AHardShieldRisesOnlyWhenReadyAndPaidFor) {
    const SpecialDef& def = registry().special("hardshield1");
    const float cost = def.energy_cost.amount;
    // The first two rows rise, the second with nothing to spare. Each of the other four breaks one
    // condition and keeps the rest, so a refusal can be put down to that condition alone.
    const struct {
        const char* what;
        float energy, hard_left, invuln, cooldown;
        bool raised;
    } cases[] = {
        {"ready", cost + 100, 0, 0, 0, true},
        {"with exactly the cost", cost, 0, 0, 0, true},
        {"short of the cost", cost - 0.01F, 0, 0, 0, false},
        {"with a hard shield still up", cost + 100, 0.5F, 0, 0, false},
        {"while invulnerable", cost + 100, 0, 0.5F, 0, false},
        {"while reloading", cost + 100, 0, 0, def.cooldown, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Ship s = make_ship(100001, OwnerKind::Remote, 1, 1000, 1000);
        add_special(s, "hardshield1");
        s.energy = c.energy;
        s.hardshield_time_left = c.hard_left;
        s.invuln_timer = c.invuln;
        // One second since the last use serves both ways. Against a cooldown of 0 the slot is
        // ready, against the special's own cooldown it is still reloading. Being neither 0 nor the
        // starting value, it would also show a timer that was reset by a refusal.
        s.specials[0].since_use = 1;
        s.specials[0].cooldown = c.cooldown;
        TickLists lists;
        activate_special_slot(s, 0, registry(), false, lists);
        const auto up = events_of<event::SpecialActivated>(lists.events);
        // A refusal must leave no mark: no event, no energy taken, the time of a shield already up
        // neither lengthened nor cut, and the reload not started again.
        if (!c.raised) {
            EXPECT_TRUE(lists.events.empty());
            EXPECT_EQ(s.energy, c.energy);
            EXPECT_EQ(s.hardshield_time_left, c.hard_left);
            EXPECT_EQ(s.specials[0].since_use, 1);
            continue;
        }
        ASSERT_EQ(up.size(), 1U);
        EXPECT_EQ(up[0].special_type, "hardshield1");
        EXPECT_FLOAT_EQ(s.energy, c.energy - cost);
        EXPECT_EQ(s.hardshield_time_left, def.life_time);
        EXPECT_EQ(s.specials[0].since_use, 0);
        EXPECT_EQ(s.specials[0].cooldown, def.cooldown);
    }
}

// A structure recharge turns all the ship's energy into structure (5 points a unit for the first grade), up to the
// hull's maximum, and reloads every structure recharge of the ship but not its shield recharges.
TEST(Specials, AStructureRechargeSpendsAllTheEnergyOnStructure) {
    const SpecialDef& def = registry().special("restruct1");
    const float max = registry().ship("human_scout").max_structure;
    // Ten units at 5 points add 50, so max - 1000 becomes max - 950. A million units would add far
    // more than the hull holds, and the structure stops at max. At 0 or below there is nothing to
    // turn into structure, and a negative energy must not take structure away.
    const struct {
        const char* what;
        float energy, structure, cooldown;
        std::optional<float> after;  // none: refused
    } cases[] = {
        {"a little energy", 10, max - 1000, 0, max - 950},
        {"more than the hull holds", 1e6F, max - 1000, 0, max},
        {"no energy", 0, max - 1000, 0, std::nullopt},
        {"energy below 0", -5, max - 1000, 0, std::nullopt},
        {"while reloading", 10, max - 1000, def.cooldown, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Ship s = make_ship(100001, OwnerKind::Remote, 1, 1000, 1000);
        // Structure recharges sit in slots 0 and 2 with a shield recharge between them. Slot 0 is
        // used, slot 2 must reload with it, and slot 1 must keep its starting value of 999. The
        // odd shield value of 7 shows that the shield is not touched.
        add_special(s, "restruct1");
        add_special(s, "reshield1");
        add_special(s, "restruct1");
        s.energy = c.energy;
        s.structure_hp = c.structure;
        s.shield_hp = 7;
        s.specials[0].since_use = 1;
        s.specials[0].cooldown = c.cooldown;
        TickLists lists;
        activate_special_slot(s, 0, registry(), false, lists);
        EXPECT_EQ(s.shield_hp, 7);
        EXPECT_EQ(s.specials[1].since_use, 999);
        if (!c.after) {
            EXPECT_TRUE(lists.events.empty());
            EXPECT_EQ(s.structure_hp, c.structure);
            EXPECT_EQ(s.energy, c.energy);
            EXPECT_EQ(s.specials[2].since_use, 999);
            continue;
        }
        EXPECT_FLOAT_EQ(s.structure_hp, *c.after);
        // All the energy goes even when the hull filled up long before: in the second row 200 of
        // the million units would have been enough.
        EXPECT_EQ(s.energy, 0);
        for (std::size_t i : {0U, 2U}) {
            EXPECT_EQ(s.specials[i].since_use, 0) << i;
            EXPECT_EQ(s.specials[i].cooldown, def.cooldown) << i;
        }
        EXPECT_EQ(events_of<event::SpecialActivated>(lists.events).size(), 1U);
    }
}

// Two parts. First the choice of target: the ship 200 below must be preferred to the one 300 to
// the right, although that one is listed first. Then the count of hits, after which a station
// turns on an attacker and later lets the matter rest.
TEST(Stations, FireAtTheNearestAndRememberRepeatAttackers) {
    World w;
    w.stations.push_back(make_station(1, 1, 2500, 2500));
    w.ships.push_back(make_ship(100001, OwnerKind::Remote, 2, 2800, 2500));
    w.ships.push_back(make_ship(100002, OwnerKind::Remote, 2, 2500, 2700));
    auto out = tick(w, registry(), client_context(), 0.016F);
    const auto shots = events_of<event::GunFired>(out.events);
    ASSERT_FALSE(shots.empty());
    EXPECT_NEAR(shots[0].rotation, kPi / 2, 0.05F);  // at the one 200 away, below the station

    World s;
    s.stations.push_back(make_station(1, 1, 2500, 2500));
    // Unarmed, the station cannot shoot down the attacker, which has to remain in the world for
    // its hits to be counted.
    s.stations[0].turrets.clear();
    s.stations[0].missile_banks.clear();
    s.ships.push_back(make_ship(77, OwnerKind::Ai, 2, 2600, 2500));
    // Puts a shot of the ship 77 on the station and runs one tick of dt seconds, so dt is also the
    // time that passes between hits. The shot does no damage: what counts is that it struck, and
    // the station stays whole over the five hits.
    auto hit_at = [&](float dt) {
        s.projectiles.push_back(gun_shot(1, entity::Ai{77}, 2, 2500, 2500));
        s.projectiles.back().shield_damage = 0;
        s.projectiles.back().structure_damage = 0;
        return tick(s, registry(), server_context(), dt);
    };
    // Three hits within 5 s put the attacker on kill_on_sight. The third hit here comes 6 s after
    // the first, so it opens a new window and counts as its first. The next two follow at 1 s
    // each, which makes three within 2 s.
    hit_at(0.016F);
    hit_at(4.0F);  // 4 s later: second hit in the window
    hit_at(2.0F);  // 6 s after the first: the window starts again
    EXPECT_TRUE(s.stations[0].kill_on_sight.empty());
    hit_at(1.0F);
    auto out2 = hit_at(1.0F);  // third within 5 s of the restart
    EXPECT_EQ(s.stations[0].kill_on_sight, std::vector<std::uint64_t>{77});
    EXPECT_FALSE(events_of<event::StationAggro>(out2.events).empty());
    // At 801 from the station the ship is far enough away to be forgotten. The end of the grudge
    // is reported with the same kind of event as its start, and it happens in a client's tick as
    // well.
    s.ships[0].x = 2500 + 801;
    out2 = tick(s, registry(), client_context(), 0.016F);
    EXPECT_TRUE(s.stations[0].kill_on_sight.empty());
    EXPECT_EQ(events_of<event::StationAggro>(out2.events).size(), 1U);
}

TEST(Stations, OnlyAHitCountedAgainstAShipInTheWorldProvokesTheStation) {
    // On the server a shot from a station, or from a ship that has left, is applied but provokes nothing.
    for (const EntityRef& shooter : {EntityRef{entity::Station{StationId{.owner = id_owner::Zone{0}, .seq = 9}}},
                                     EntityRef{entity::Ai{555}}, EntityRef{entity::Ai{77}}}) {
        World w;
        w.stations.push_back(make_station(1, 1, 2500, 2500));
        w.stations[0].turrets.clear();
        w.stations[0].missile_banks.clear();
        w.ships.push_back(make_ship(77, OwnerKind::Ai, 2, 4000, 4000));
        w.projectiles.push_back(gun_shot(1, shooter, 2, 2500, 2500));
        auto out = tick(w, registry(), server_context(), 0.016F);
        const bool counted = shooter == EntityRef{entity::Ai{77}};
        EXPECT_EQ(events_of<event::StationAggro>(out.events).size(), counted ? 1U : 0U);
        EXPECT_EQ(w.stations[0].hitters.size(), counted ? 1U : 0U);
        EXPECT_EQ(events_of<event::GunHit>(out.events).size(), 1U);  // the hit itself applies either way
        EXPECT_EQ(w.stations[0].last_attacker, shooter);
    }
}

TEST(Stations, AStationOfAnUnknownKindStillForgetsAndFires) {
    World w;
    w.stations.push_back(make_station(1, 1, 2500, 2500));
    // The def_id is replaced after make_station has fitted the weapons, so the station still has
    // turrets while the registry no longer knows its kind. Forgetting, firing and the clock must
    // not depend on finding the definition.
    w.stations[0].def_id = "no_such_station";
    w.stations[0].kill_on_sight = {100005};  // a pilot nowhere near
    w.ships.push_back(make_ship(100001, OwnerKind::Remote, 2, 2700, 2500));
    // A shot in the very centre of the station would strike it if it had a radius.
    w.projectiles.push_back(gun_shot(1, entity::Ai{42}, 2, 2500, 2500));
    auto out = tick(w, registry(), client_context(), 0.016F);
    EXPECT_TRUE(w.stations[0].kill_on_sight.empty());
    EXPECT_EQ(events_of<event::StationAggro>(out.events).size(), 1U);
    EXPECT_FALSE(events_of<event::GunFired>(out.events).empty());
    EXPECT_TRUE(events_of<event::GunHit>(out.events).empty());  // no radius to be struck within
    EXPECT_FLOAT_EQ(w.stations[0].clock, 0.016F);
}

// Two starbases 500 from a hostile ship, inside their first bank's seek1 range (70 x 8 = 560): each launches at
// most one missile a tick and waits 0.5 s before the next; limited banks count down and, empty, are passed over.
TEST(Stations, MissilesGoOneAStationATickHalfASecondApartFromBanksThatCountDown) {
    // The ship stands midway, 500 from both stations, so both can open fire in the first tick and
    // a limit of one launch per tick shared by all stations would show at once.
    World w;
    w.stations.push_back(make_station(1, 1, 2500, 2500));
    w.stations.push_back(make_station(2, 1, 3500, 2500));
    for (Station& st : w.stations) {
        st.turrets.clear();
        ASSERT_EQ(st.missile_banks.size(), 3U);  // seek1, seek2, seek3
    }
    // The first station's three banks hold 1, 0 and 2 missiles, so it must empty one, skip one and
    // have one left over. The second starts with nothing in its banks and launches from them
    // because unlimited_missiles is set.
    w.stations[0].missile_banks[0].count = 1;
    w.stations[0].missile_banks[1].count = 0;
    w.stations[0].missile_banks[2].count = 2;
    w.stations[1].unlimited_missiles = true;
    for (MissileBank& b : w.stations[1].missile_banks) b.count = 0;
    w.ships.push_back(make_ship(100001, OwnerKind::Remote, 2, 3000, 2500));

    std::vector<std::vector<int>> launches(2);  // the ticks each station launched in
    for (int t = 0; t < 24; ++t) {              // 3 s
        // A step of 0.125 s has an exact binary value, so four steps add up to exactly 0.5 s. The
        // wait between launches then ends on tick 4 and not, through rounding, on tick 5.
        auto out = tick(w, registry(), client_context(), 0.125F);
        int per_station[2] = {0, 0};
        for (const auto& m : events_of<event::MissileFired>(out.events)) {
            const auto& from = std::get<entity::Station>(m.shooter);
            // The two stations were made with the sequence numbers 1 and 2, so one less gives
            // their index in the lists here.
            ++per_station[from.id.seq - 1];
            launches[from.id.seq - 1].push_back(t);
            EXPECT_EQ(m.target_id, EntityRef{entity::Player{100001}});  // seeking missiles lock on
        }
        EXPECT_LE(per_station[0], 1) << t;
        EXPECT_LE(per_station[1], 1) << t;
    }
    // The limited station: seek1 at once, seek2 empty, seek3 half a second later; then all are empty or reloading.
    EXPECT_EQ(launches[0], (std::vector<int>{0, 4}));
    EXPECT_EQ(w.stations[0].missile_banks[0].count, 0U);
    EXPECT_EQ(w.stations[0].missile_banks[2].count, 1U);
    // The unlimited one launches from its empty banks in turn, until all three reload.
    EXPECT_EQ(launches[1], (std::vector<int>{0, 4, 8}));
    // The counts are unsigned. Taking one off a count of 0 would wrap to the largest value, so an
    // unlimited station has to leave them alone.
    for (const MissileBank& b : w.stations[1].missile_banks) EXPECT_EQ(b.count, 0U);
}

// A starbase's lasers reach 120 x 2 = 240 and lead a target that crosses their line of fire.
TEST(Stations, TurretsReachTheirGunsRangeAndLeadAMovingTarget) {
    // The edge itself is in range: 240 draws fire, 241 does not. For the crossing ship the sine of
    // the lead is 50 / 120, about 0.4298 as an angle, the same as for a ship's turret against such
    // a target.
    const struct {
        const char* what;
        float dx, speed, heading;
        std::optional<float> angle;  // none: no shot
    } cases[] = {{"at rest at the range's edge", 240, 0, 0, 0.0F},
                 {"at rest just beyond it", 241, 0, 0, std::nullopt},
                 {"crossing at 50 a second, 200 off", 200, 50, kPi / 2, 0.42981F}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        w.stations.push_back(make_station(1, 1, 1000, 1000));
        w.stations[0].missile_banks.clear();
        Ship s = make_ship(100001, OwnerKind::Remote, 2, 1000 + c.dx, 1000);
        s.velocity = c.speed;
        s.heading = c.heading;
        w.ships.push_back(s);
        auto out = tick(w, registry(), client_context(), 0.001F);
        const auto shots = events_of<event::GunFired>(out.events);
        if (!c.angle) {
            EXPECT_TRUE(shots.empty());
            continue;
        }
        // All turrets must have fired, or the loop over the shots could pass with some, or even
        // none, of them checked.
        ASSERT_EQ(shots.size(), w.stations[0].turrets.size());
        for (const auto& shot : shots) EXPECT_NEAR(shot.rotation, *c.angle, 1e-3F);
    }
}

TEST(Cargo, ComputerShipsReachFartherAndTiesGoToTheEarlierShip) {
    // The drop lies 300 away. A computer ship's reach counts its radius as at least 250, so with
    // the 80 added it gets 330 or more. A pilot's ship has its own radius plus 80. The expected
    // result is worked out from the registry's radius.
    for (OwnerKind kind : {OwnerKind::Ai, OwnerKind::Remote}) {
        World w;
        w.ships.push_back(make_ship(77, kind, 1, 1300, 1000, "drone"));
        w.cargo_drops.push_back(CargoDropRecord{.def_id = "iron", .quantity = 1, .x = 1000, .y = 1000});
        std::vector<WorldEvent> events;
        pickup_cargo_drops(w, registry(), true, 0.016F, events);
        const float radius = registry().ship("drone").collider_radius;
        const bool reaches = kind == OwnerKind::Ai ? std::max(radius, 250.0F) + 80 >= 300 : radius + 80 >= 300;
        EXPECT_EQ(events.size(), reaches ? 1U : 0U);
    }
    World w;
    // Both ships are 50 from the drop, one on each side. With equal distances the ship listed
    // first gets it.
    w.ships.push_back(make_ship(100001, OwnerKind::Remote, 1, 950, 1000));
    w.ships.push_back(make_ship(100002, OwnerKind::Remote, 1, 1050, 1000));
    w.cargo_drops.push_back(CargoDropRecord{.def_id = "iron", .quantity = 1, .x = 1000, .y = 1000});
    std::vector<WorldEvent> events;
    pickup_cargo_drops(w, registry(), true, 0.016F, events);
    ASSERT_EQ(events.size(), 1U);
    EXPECT_EQ(std::get<event::CargoPickedUp>(events[0]).picker_id, 100001U);

    // The same drop is used for three calls in a row. In client mode, the third argument, a
    // pick-up is reported and the drop stays in the world, so it need not be put back.
    w.ships[0].x = 3000;  // out of reach: the later ship alone collects
    events.clear();
    pickup_cargo_drops(w, registry(), true, 0.016F, events);
    ASSERT_EQ(events.size(), 1U);
    EXPECT_EQ(std::get<event::CargoPickedUp>(events[0]).picker_id, 100002U);

    // Distances of 40 and 20: here the order in the list must give way to the distance.
    w.ships[0].x = 960;  // both in reach: the nearer, later ship collects
    w.ships[1].x = 1020;
    events.clear();
    pickup_cargo_drops(w, registry(), true, 0.016F, events);
    ASSERT_EQ(events.size(), 1U);
    EXPECT_EQ(std::get<event::CargoPickedUp>(events[0]).picker_id, 100002U);
}

// The hold has room for 5. The 10 iron do not fit and are not split, so the drop stays whole and
// moves behind the others. The 5 food, tried later in the same pass, fill the hold exactly. If the
// refused drop kept its place, seq 2 would be last in the list instead of seq 1.
TEST(Cargo, OnTheServerADropThatDoesNotFitGoesBackToTheEnd) {
    World w;
    w.ships.push_back(make_ship(100001, OwnerKind::Remote, 1, 1000, 1000));
    const std::uint16_t capacity = registry().ship("human_scout").cargo_capacity;
    // On the server the cargo goes into the pilot's hangar loadout, not into the ship in the
    // world, so the player and the slot in use have to exist for a pick-up to happen.
    w.players[100001] = Player{.id = 100001};
    w.players[100001].hangar.push_back(
        ShipLoadout{.ship_def_id = "human_scout", .cargo = {SlotData{.def_id = "iron", .quantity = capacity - 5U}}});
    w.cargo_drops.push_back(
        CargoDropRecord{.fire_id = FireId{.seq = 1}, .def_id = "iron", .quantity = 10, .x = 1000, .y = 1000});
    w.cargo_drops.push_back(
        CargoDropRecord{.fire_id = FireId{.seq = 2}, .def_id = "iron", .quantity = 5, .x = 4000, .y = 4000});
    w.cargo_drops.push_back(
        CargoDropRecord{.fire_id = FireId{.seq = 3}, .def_id = "food", .quantity = 5, .x = 1000, .y = 1000});
    std::vector<WorldEvent> events;
    pickup_cargo_drops(w, registry(), false, 0.016F, events);
    ASSERT_EQ(events.size(), 1U);  // the 5 food fit; the 10 iron do not
    EXPECT_EQ(w.players[100001].hangar[0]->cargo.back().def_id, "food");
    ASSERT_EQ(w.cargo_drops.size(), 2U);
    EXPECT_EQ(w.cargo_drops.back().fire_id.seq, 1U);
}

// A drop of a good already in the hold joins its stack.
TEST(Cargo, OnTheServerADropOfAGoodHeldJoinsItsStack) {
    World w;
    w.ships.push_back(make_ship(100001, OwnerKind::Remote, 1, 1000, 1000));
    w.players[100001] = Player{.id = 100001};
    w.players[100001].hangar.push_back(
        ShipLoadout{.ship_def_id = "human_scout", .cargo = {SlotData{.def_id = "iron", .quantity = 3}}});
    w.cargo_drops.push_back(
        CargoDropRecord{.fire_id = FireId{.seq = 1}, .def_id = "iron", .quantity = 2, .x = 1000, .y = 1000});
    w.cargo_drops.push_back(
        CargoDropRecord{.fire_id = FireId{.seq = 2}, .def_id = "gold", .quantity = 1, .x = 4000, .y = 4000});
    std::vector<WorldEvent> events;
    pickup_cargo_drops(w, registry(), false, 0.016F, events);
    EXPECT_EQ(events.size(), 1U);
    ASSERT_EQ(w.cargo_drops.size(), 1U);
    EXPECT_EQ(w.cargo_drops[0].def_id, "gold") << "the drop out of reach stays";
    const auto& cargo = w.players[100001].hangar[0]->cargo;
    // One stack of 3 + 2 = 5. A second entry of the same good would also hold the right total, so
    // the number of entries is checked as well.
    ASSERT_EQ(cargo.size(), 1U);
    EXPECT_EQ(cargo[0].quantity, 5U);
}

// A drop lasts a minute on the server; the client's copy stays until the server says it has gone.
TEST(Cargo, DropsRunOutAfterAMinuteOnTheServerAlone) {
    // The first drop reaches 59.5 + 0.5 = 60 s and goes at exactly a minute; the second gets to
    // 58.5. In client mode even the ages stand still, so a client's copy cannot run out by itself.
    for (const bool client : {false, true}) {
        World w;
        w.cargo_drops.push_back(
            CargoDropRecord{.fire_id = FireId{.seq = 1}, .def_id = "iron", .quantity = 1, .age = 59.5F});
        w.cargo_drops.push_back(
            CargoDropRecord{.fire_id = FireId{.seq = 2}, .def_id = "iron", .quantity = 1, .age = 58});
        std::vector<WorldEvent> events;
        pickup_cargo_drops(w, registry(), client, 0.5F, events);
        ASSERT_EQ(w.cargo_drops.size(), client ? 2U : 1U) << client;
        EXPECT_EQ(w.cargo_drops.back().fire_id.seq, 2U) << client;
        EXPECT_EQ(w.cargo_drops.back().age, client ? 58 : 58.5F) << client;
    }
}

// A ship whose pilot is unknown, or whose selected hangar slot holds no ship, has no hold to take a drop into.
TEST(Cargo, OnTheServerAShipWithoutAHoldTakesNothing) {
    for (const bool known : {false, true}) {
        World w;
        w.ships.push_back(make_ship(100001, OwnerKind::Remote, 1, 1000, 1000));
        // In the second round the pilot is known but has selected slot 1 while the hangar holds
        // slot 0 alone. The index lies past the end, so it has to be checked against the hangar's
        // size before use. In both rounds the drop must remain for others.
        if (known) {
            w.players[100001] = Player{.id = 100001, .selected_slot = 1};
            w.players[100001].hangar.push_back(ShipLoadout{.ship_def_id = "human_scout"});
        }
        w.cargo_drops.push_back(
            CargoDropRecord{.fire_id = FireId{.seq = 1}, .def_id = "iron", .quantity = 1, .x = 1000, .y = 1000});
        std::vector<WorldEvent> events;
        pickup_cargo_drops(w, registry(), false, 0.016F, events);
        EXPECT_TRUE(events.empty()) << known;
        EXPECT_EQ(w.cargo_drops.size(), 1U) << known;
    }
}

// A hold whose counts add up past the largest count is full, not nearly empty.
TEST(Cargo, AHoldWhoseCountsOverflowTakesNothingMore) {
    World w;
    w.ships.push_back(make_ship(100001, OwnerKind::Remote, 1, 1000, 1000));
    w.players[100001] = Player{.id = 100001};
    // In 32 bits 0xFFFFFFFF + 2 wraps to 1, which would look like a hold with nearly all its room
    // free. The sum has to be taken in a wider type or stopped at the limit for the hold to count
    // as full.
    w.players[100001].hangar.push_back(ShipLoadout{
        .ship_def_id = "human_scout",
        .cargo = {SlotData{.def_id = "iron", .quantity = 0xFFFF'FFFFU}, SlotData{.def_id = "food", .quantity = 2}}});
    w.cargo_drops.push_back(
        CargoDropRecord{.fire_id = FireId{.seq = 1}, .def_id = "gold", .quantity = 1, .x = 1000, .y = 1000});
    std::vector<WorldEvent> events;
    pickup_cargo_drops(w, registry(), false, 0.016F, events);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(w.cargo_drops.size(), 1U);
    EXPECT_EQ(w.players[100001].hangar[0]->cargo.size(), 2U);
}

// A wreck made at 1000 ms is 300,000 ms old at 301,000 and still stays; a millisecond later it
// goes. The limit is therefore passed, not reached, when a wreck expires.
TEST(Lifecycle, WrecksExpireAfterFiveMinutesAndNeverExceedTenThousand) {
    World w;
    w.debris.push_back(DebrisRecord{.id = 1, .created_ms = 1000});
    w.now_ms = 301'000;
    std::vector<WorldEvent> events;
    process_deaths(w, registry(), server_context(), events);
    EXPECT_EQ(w.debris.size(), 1U);
    w.now_ms = 301'001;
    process_deaths(w, registry(), server_context(), events);
    EXPECT_TRUE(w.debris.empty());
    // The wrecks are as old as the present moment, so none can expire and the count alone decides.
    // With one too many the front one, id 0, is removed and reported; the list keeps the oldest
    // first. The events are cleared before the pass so that the expiry above is not counted.
    for (std::uint64_t i = 0; i < 10'001; ++i) w.debris.push_back(DebrisRecord{.id = i, .created_ms = w.now_ms});
    events.clear();
    process_deaths(w, registry(), server_context(), events);
    EXPECT_EQ(w.debris.size(), 10'000U);
    EXPECT_EQ(w.debris.front().id, 1U);
    EXPECT_EQ(events_of<event::DebrisRemoved>(events).size(), 1U);
}

// A pilot whose capital ship dies loses the hangar slot it flew from, after its cargo; any other hull keeps its slot.
// Only a remote pilot's ship, as the server holds every pilot's, costs the slot.
TEST(Lifecycle, ACapitalShipsDeathCostsItsHangarSlot) {
    const struct {
        const char* hull;
        OwnerKind owner;
        bool lost;
    } cases[] = {{"large_freighter", OwnerKind::Remote, true},
                 {"carrier", OwnerKind::Remote, true},
                 {"human_scout", OwnerKind::Remote, false},
                 {"no_such_hull", OwnerKind::Remote, false},
                 {"large_freighter", OwnerKind::Local, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hull);
        World w;
        // The ship in the world is the same in all rows; the hull under test is named in the
        // hangar slot. The decision is thus seen to follow the loadout of the slot the pilot flew
        // from. A hull the registry does not know counts as an ordinary one and keeps its slot.
        w.ships.push_back(make_ship(100001, c.owner, 1, 1000, 1000));
        w.ships[0].structure_hp = 0;
        w.players[100001] = Player{.id = 100001, .selected_slot = 1};
        w.players[100001].hangar = {
            ShipLoadout{.ship_def_id = "human_scout"},
            ShipLoadout{.ship_def_id = c.hull, .cargo = {SlotData{.def_id = "iron", .quantity = 2}}}};
        std::vector<WorldEvent> events;
        process_deaths(w, registry(), server_context(), events);

        const auto& hangar = w.players[100001].hangar;
        // The slot is emptied, not erased. The hangar keeps its length, so the numbers of the
        // other slots, such as selected_slot, go on meaning the same ones.
        ASSERT_EQ(hangar.size(), 2U);
        EXPECT_TRUE(hangar[0].has_value());
        EXPECT_EQ(hangar[1].has_value(), !c.lost);
        if (hangar[1]) {
            EXPECT_TRUE(hangar[1]->cargo.empty());
        }
        // Records the kind of each event in order, as the index of its variant. The two indices
        // below are read from default events, so the test does not depend on where the types stand
        // in the variant.
        std::vector<std::size_t> kinds;
        for (const auto& e : events) kinds.push_back(e.index());
        const auto lost = events_of<event::HangarSlotLost>(events);
        const std::size_t cargo = WorldEvent(event::CargoLost{}).index();
        const std::size_t slot = WorldEvent(event::HangarSlotLost{}).index();
        if (!c.lost) {
            EXPECT_TRUE(lost.empty());
            EXPECT_EQ(std::count(kinds.begin(), kinds.end(), cargo), 1);
            continue;
        }
        ASSERT_EQ(lost.size(), 1U);
        EXPECT_EQ(lost[0].ship_def_id, c.hull);
        EXPECT_EQ(lost[0].player_id, 100001U);
        EXPECT_EQ(lost[0].slot, 1);
        // If an event of the kind is absent this gives the number of events, one past the last
        // position. A slot loss cannot then come right after it, so a missing CargoLost fails the
        // check too.
        const auto at = [&](std::size_t kind) { return std::find(kinds.begin(), kinds.end(), kind) - kinds.begin(); };
        EXPECT_EQ(at(slot), at(cargo) + 1);  // right after the cargo, among this death's events
    }
}

// Ships 1 and 2 share team 2, ship 3 is on team 0, ship 4 is an enemy with a detector. The cloaked
// ship 1 sees itself at 0.3, while its teammate and the detector see it at 0.4. A viewer that is
// not in the list, or no viewer at all, does not see it.
TEST(Visibility, OnlyTheCloakHidesAndTeammatesOrDetectorsSeeThrough) {
    std::vector<Ship> ships = {make_ship(1, OwnerKind::Remote, 2, 0, 0), make_ship(2, OwnerKind::Remote, 2, 0, 0),
                               make_ship(3, OwnerKind::Remote, 0, 0, 0), make_ship(4, OwnerKind::Remote, 3, 0, 0)};
    ships[0].cloak_active = true;
    ships[2].cloak_active = true;
    ships[3].detector_active = true;
    EXPECT_EQ(ships[0].visibility_for(1, ships), (std::pair{true, 0.3F}));
    EXPECT_EQ(ships[0].visibility_for(2, ships), (std::pair{true, 0.4F}));
    EXPECT_EQ(ships[0].visibility_for(4, ships), (std::pair{true, 0.4F}));
    EXPECT_EQ(ships[0].visibility_for(99, ships), (std::pair{false, 0.0F}));
    EXPECT_EQ(ships[0].visibility_for(std::nullopt, ships), (std::pair{false, 0.0F}));
    // Team 0 is not a team: two ships that both carry it are not mates, so the cloak hides one
    // from the other.
    std::vector<Ship> zeros = {ships[2], make_ship(5, OwnerKind::Remote, 0, 0, 0)};
    EXPECT_EQ(zeros[0].visibility_for(5, zeros), (std::pair{false, 0.0F}));
    // Stealth does not dim the ship at all: viewer 4 gets 1.0, not the 0.4 of a cloaked ship seen
    // by detector.
    ships[1].stealth_active = true;
    EXPECT_EQ(ships[1].visibility_for(4, ships), (std::pair{true, 1.0F}));
}

TEST(Contacts, CloakedEnemiesNeedADetectorAndGrudgesMakeFriendsContacts) {
    World w;
    w.ships.push_back(make_ship(77, OwnerKind::Ai, 1, 0, 0));
    w.ships.push_back(make_ship(78, OwnerKind::Ai, 2, 100, 0));
    w.ships[1].cloak_active = true;
    Station friendly = make_station(3, 1, 500, 500);
    w.stations.push_back(friendly);
    // At first nothing is hostile: the one enemy is cloaked and the station is on the ship's own
    // team. The detector adds the first, and the station's grudge against 77 adds the second,
    // behind the ships in the list.
    EXPECT_TRUE(hostile_contacts(w, w.ships[0], 200).empty());
    w.ships[0].detector_active = true;
    EXPECT_EQ(hostile_contacts(w, w.ships[0], 200).size(), 1U);
    w.stations[0].kill_on_sight = {77};
    const auto contacts = hostile_contacts(w, w.ships[0], 200);
    ASSERT_EQ(contacts.size(), 2U);
    // A contact carries the same combat id as a target choice, with the top bit set for a station,
    // so it can be used as a target directly.
    EXPECT_EQ(contacts[1].id, 3U | 0x8000'0000U);
}

// A pilot may aim at any standing station, its own team's too: cycling finds it and a missile fired without a
// target locks on it ahead.
TEST(Contacts, APlayersTargetsIncludeFriendlyStations) {
    World w;
    w.ships.push_back(make_ship(100001, OwnerKind::Local, 1, 1000, 1000));
    w.stations.push_back(make_station(3, 1, 1300, 1000));
    const std::uint32_t station = 3U | 0x8000'0000U;
    w.ships[0].input.cycle_target = 1;
    tick(w, registry(), client_context(100001), 0.016F);
    EXPECT_EQ(w.ships[0].target, station);
    // With its structure at 0 the station must vanish from the contacts, and with them from
    // cycling and from the lock on a target ahead, or missiles would go for a ruin.
    w.stations[0].structure_hp = 0;  // in ruins: no longer there to aim at
    EXPECT_TRUE(hostile_contacts(w, w.ships[0], 200).empty());

    // A fresh world, so the ship has no target left from the cycling above and the missile has to
    // find one itself. The station is 300 straight ahead, well inside the range and the cone of
    // the automatic lock.
    World ahead;
    ahead.ships.push_back(make_ship(100001, OwnerKind::Local, 1, 1000, 1000));
    ahead.stations.push_back(make_station(3, 1, 1300, 1000));
    ahead.ships[0].missiles = {MissileBank{.def_id = "seek1", .count = 2}};  // a seeker, which locks on
    ahead.ships[0].input.fire_missile = true;
    auto out = tick(ahead, registry(), client_context(100001), 0.016F);
    const auto fired = events_of<event::MissileFired>(out.events);
    ASSERT_EQ(fired.size(), 1U);
    EXPECT_EQ(fired[0].target_id, EntityRef{entity::Station{ahead.stations[0].id}});
}

}  // namespace
}  // namespace ov

namespace ov {
namespace {

using namespace ov::testing;

TEST(Asteroids, FieldsSpawnOneAtATimeUpToTheirLimitInsideTheirDisc) {
    World w;
    w.asteroid_fields[{100, 7}] = AsteroidFieldState{.field_seq = 7,
                                                     .center_x = 1000,
                                                     .center_y = 1000,
                                                     .radius = 300,
                                                     .max_asteroids = 3,
                                                     .respawn_ticks = 10,
                                                     .pool = {"asteroid_small"}};
    // Starting at the largest 32-bit id makes the counter wrap on the first spawn. The next id
    // would be 0, which must be skipped, so 1 and 2 follow.
    w.next_asteroid_id = std::numeric_limits<std::uint32_t>::max();
    std::vector<WorldEvent> events;
    // The field waits 10 ticks between spawns, the first included, and is full after the third at
    // tick 30. The remaining ticks must add nothing and leave last_spawn_tick as it is.
    for (int t = 0; t < 100; ++t) {
        spawn_asteroids(w, registry(), events);
        w.tick += 1;
    }
    const auto spawned = events_of<event::AsteroidSpawned>(events);
    ASSERT_EQ(spawned.size(), 3U);
    EXPECT_EQ(spawned[0].id, std::numeric_limits<std::uint32_t>::max());
    EXPECT_EQ(spawned[1].id, 1U);  // 0 is never handed out
    EXPECT_EQ(spawned[2].id, 2U);
    EXPECT_EQ(w.asteroid_fields.begin()->second.last_spawn_tick, 30U);  // ticks 10, 20 and 30
    for (const auto& [id, a] : w.asteroids) {
        // The small margin is for rounding when a spawn falls on the rim of the disc.
        EXPECT_LE(std::hypot(a.x - 1000, a.y - 1000), 300.0F + 1e-3F);
        EXPECT_EQ(a.structure_hp, registry().find_asteroid("asteroid_small")->max_hp);
        EXPECT_EQ(a.shield_hp, 0);
    }
}

// The angle of a spawn is drawn over the whole turn: 64 asteroids leave no quarter of the disc empty (a chance of
// four in a hundred million).
TEST(Asteroids, SpawnsSpreadAllAroundTheirFieldsCentre) {
    // A wait of 0 ticks lets one asteroid appear at each call, although the world's tick is never
    // advanced here. 64 calls therefore fill the field to its limit.
    World w;
    w.asteroid_fields[{100, 7}] = AsteroidFieldState{.field_seq = 7,
                                                     .center_x = 1000,
                                                     .center_y = 1000,
                                                     .radius = 300,
                                                     .max_asteroids = 64,
                                                     .respawn_ticks = 0,
                                                     .pool = {"asteroid_small"}};
    std::vector<WorldEvent> events;
    for (int t = 0; t < 64; ++t) spawn_asteroids(w, registry(), events);
    ASSERT_EQ(w.asteroids.size(), 64U);
    // Sorts the asteroids by the side of the centre they are on, in x and in y. An angle drawn
    // from just part of the turn would leave at least one of the four counts at 0.
    int quarters[2][2] = {};
    for (const auto& [id, a] : w.asteroids) ++quarters[a.x < 1000 ? 0 : 1][a.y < 1000 ? 0 : 1];
    for (const auto& row : quarters)
        for (int in_quarter : row) EXPECT_GT(in_quarter, 0);
}

TEST(Asteroids, AShotStrikesOneAsteroidAndInClientModeOnlyReportsIt) {
    World w;
    w.asteroids[1] =
        Asteroid{.id = 1, .def_id = "asteroid_small", .x = 1000, .y = 1000, .structure_hp = 10, .collider_radius = 30};
    w.asteroids[2] =
        Asteroid{.id = 2, .def_id = "asteroid_small", .x = 1010, .y = 1000, .structure_hp = 10, .collider_radius = 30};
    // The mine lies 5 from the centre of either asteroid, so it touches both, but it is spent on
    // the first and must give a single event. In client mode it dies at once, while both asteroids
    // keep their hit points.
    Projectile mine = gun_shot(1, entity::Player{5}, 255, 1005, 1000);
    mine.kind = projectile_kind::Mine{.arming = true, .arm_time_left = 1};
    w.projectiles.push_back(mine);
    std::vector<WorldEvent> events;
    projectile_asteroid_collision(w, registry(), true, events);
    ASSERT_EQ(events.size(), 1U);
    EXPECT_TRUE(std::holds_alternative<event::MineHit>(events[0]));  // arming and neutral alike
    EXPECT_TRUE(w.projectiles[0].dead());
    EXPECT_EQ(w.asteroids.at(1).structure_hp, 10);
    EXPECT_EQ(w.asteroids.at(2).structure_hp, 10);
}

// An asteroid of radius 30 at (1000, 1000) and a laser shot of radius 3: they touch while at most 33 apart. In client
// mode the shot is spent and reported; outside it a computer ship's shot spends itself on the asteroid's hit points,
// and one that is not used up on a hit flies on.
TEST(Asteroids, AShotThatReachesTheEdgeStrikesAndIsSpentWhereTheRulesSay) {
    struct Case {
        float dx, dy;
        bool client, consumed, struck;
    };
    // 33 is the sum of the radii and still a touch, tried along both axes; 33.5 is a miss. In the
    // last two rows the laser takes 10 of the 100 hit points whether or not the shot is used up,
    // so damage and the end of the shot are separate matters.
    for (const Case c :
         {Case{30, 0, true, true, true}, Case{33, 0, true, true, true}, Case{0, -33, true, true, true},
          Case{33.5F, 0, true, true, false}, Case{30, 0, false, true, true}, Case{30, 0, false, false, true}}) {
        SCOPED_TRACE(::testing::Message() << c.dx << ", " << c.dy << (c.client ? " client" : " server")
                                          << (c.consumed ? "" : ", not used up"));
        World w;
        w.asteroids[1] = Asteroid{
            .id = 1, .def_id = "asteroid_small", .x = 1000, .y = 1000, .structure_hp = 100, .collider_radius = 30};
        Projectile shot = gun_shot(7, entity::Ai{9}, 2, 1000 + c.dx, 1000 + c.dy);
        shot.consumed_on_hit = c.consumed;
        w.projectiles.push_back(shot);
        std::vector<WorldEvent> events;
        projectile_asteroid_collision(w, registry(), c.client, events);
        const auto hits = events_of<event::GunHit>(events);
        ASSERT_EQ(hits.size(), c.struck ? 1U : 0U);
        EXPECT_EQ(w.projectiles[0].dead(), c.struck && c.consumed);
        if (!c.struck) continue;
        EXPECT_EQ(hits[0].target, EntityRef{entity::Asteroid{1}});
        // The offset is measured from the asteroid's centre to the shot, so with a centre at
        // (1000, 1000) it is simply dx and dy again.
        EXPECT_EQ(hits[0].impact_offset_x, c.dx);
        EXPECT_EQ(hits[0].impact_offset_y, c.dy);
        EXPECT_FALSE(hits[0].hit_shield);
        EXPECT_EQ(w.asteroids.at(1).structure_hp, c.client ? 100 : 90);
    }
}

// The two hostile ships are 20 from the centre of a ring of radius 50 and remain inside it over
// three passes. recent_hits remembers the ships already struck, so the first pass reports two
// effects and the later ones none. Unlike a shot, the pulse is not spent by its hits.
TEST(Pulses, InClientModeADisruptingPulseReportsEachHostileShipOnce) {
    World w;
    w.ships.push_back(make_ship(100001, OwnerKind::Remote, 2, 1000, 1000));
    w.ships.push_back(make_ship(100002, OwnerKind::Remote, 2, 1040, 1000));
    w.ships.push_back(make_ship(100003, OwnerKind::Remote, 3, 1020, 1000));  // the pulse's own team
    Projectile pulse = gun_shot(1, entity::Player{100003}, 3, 1020, 1000);
    pulse.def_id = "pulsar1";
    pulse.kind = projectile_kind::Pulse{.radius = 50, .growth_rate = 10, .max_radius = 200};
    pulse.life_time = 100;
    w.projectiles.push_back(pulse);
    for (int t = 0; t < 3; ++t) {
        // The grid is built anew for each pass from the ships' positions, given in the order of
        // w.ships so that an index found in the grid names the right ship.
        SpatialGrid ships = SpatialGrid::for_zone(5000);
        ships.build({{1000, 1000}, {1040, 1000}, {1020, 1000}});
        std::vector<WorldEvent> events;
        pulse_collisions(w, registry(), client_context(), events, ships);
        EXPECT_EQ(events_of<event::ShipStatusEffect>(events).size(), t == 0 ? 2U : 0U);
    }
    EXPECT_EQ(w.projectiles[0].recent_hits.size(), 2U);
    EXPECT_FALSE(w.projectiles[0].dead());
}

// In the client a ring meets other ships where the player sees them, 200 ms back, and the player's own ship where it
// is. The ring's reach on a scout is 20 + 11.6.
TEST(Pulses, InClientModeARingTestsRemoteShipsWhereTheyAreSeen) {
    World w;
    w.now_ms = 10'000;
    w.ships.push_back(make_ship(100001, OwnerKind::Local, 1, 1025, 1000));   // here now, far in its history
    w.ships.push_back(make_ship(100002, OwnerKind::Remote, 2, 1045, 1000));  // seen at 1025
    w.ships.push_back(make_ship(100003, OwnerKind::Remote, 2, 1025, 1000));  // seen at 1045
    // At 10,000 ms the view lies at 9,800 ms, where a sample sits exactly, so no blending between
    // samples enters the numbers. The ship was at seen_x then and is at now_x in the last sample.
    const auto history = [&](std::uint64_t id, float seen_x, float now_x) {
        PositionBuffer b = PositionBuffer::create();
        b.push(PositionSample{.x = seen_x, .y = 1000, .time_ms = 9'000});
        b.push(PositionSample{.x = seen_x, .y = 1000, .time_ms = 9'800});
        b.push(PositionSample{.x = now_x, .y = 1000, .time_ms = 10'000});
        w.position_buffers[id] = b;
    };
    history(100001, 1045, 1025);
    history(100002, 1025, 1045);
    history(100003, 1045, 1025);
    ASSERT_FLOAT_EQ(registry().ship("human_scout").collider_radius, 11.6F);
    Projectile pulse = gun_shot(1, entity::Player{100009}, 3, 1000, 1000);
    pulse.def_id = "pulsar1";
    // A ring that does not grow keeps its reach at 31.6. Ships at 1025 are inside it and ships at
    // 1045 outside, which makes each result depend on which of the two positions was used.
    pulse.kind = projectile_kind::Pulse{.radius = 20, .growth_rate = 0, .max_radius = 20};
    w.projectiles.push_back(pulse);
    SpatialGrid ships = SpatialGrid::for_zone(5000);
    // The grid holds the present positions. Ship 100002 stands 45 off there, beyond the ring's
    // reach, yet must be struck where it is seen; the search has to look wider than the reach to
    // find it at all.
    ships.build({{1025, 1000}, {1045, 1000}, {1025, 1000}});
    std::vector<WorldEvent> events;
    pulse_collisions(w, registry(), client_context(100001), events, ships);
    std::vector<std::uint64_t> struck;
    for (const auto& e : events_of<event::ShipStatusEffect>(events)) {
        struck.push_back(std::get<entity::Player>(e.ship).id);
        EXPECT_EQ(e.kind, 0);  // pulsar1 disrupts: a freeze
        EXPECT_EQ(e.seconds, 3);
    }
    // Sorted because the order of the reports does not matter, just who was struck. Ship 100003,
    // now at 1025 but seen at 1045, must be absent.
    std::sort(struck.begin(), struck.end());
    EXPECT_EQ(struck, (std::vector<std::uint64_t>{100001, 100002}));
}

// A flare of radius 10 at (1000, 1000) and a laser shot of radius 3: they touch while at most 13 apart.
TEST(Flares, InClientModeAShotThatReachesTheEdgeIsSpentAndReportedWhereItStruck) {
    struct Case {
        float dx, dy;
        bool struck;
    };
    const FireId flare_id{.owner = id_owner::Player{5}, .seq = 1};
    // The third case is 5 across and 12 up, a distance of exactly 13, so the distance must be
    // measured in both directions together. 13.5 lies just outside, and that shot flies on without
    // a report.
    for (const Case c : {Case{8, 0, true}, Case{13, 0, true}, Case{5, -12, true}, Case{13.5F, 0, false}}) {
        World w;
        w.flares.push_back(make_flare(flare_id, entity::Player{5}, 1));
        w.projectiles.push_back(gun_shot(7, entity::Player{6}, 2, 1000 + c.dx, 1000 + c.dy));
        std::vector<WorldEvent> events;
        projectile_flare_collision(w, registry(), client_context(5), events);
        const auto hits = events_of<event::GunHit>(events);
        ASSERT_EQ(hits.size(), c.struck ? 1U : 0U) << c.dx << ", " << c.dy;
        EXPECT_EQ(w.projectiles[0].dead(), c.struck) << c.dx << ", " << c.dy;
        if (!c.struck) continue;
        EXPECT_EQ(hits[0].target, EntityRef{entity::Flare{flare_id}});
        EXPECT_EQ(hits[0].impact_offset_x, c.dx);
        EXPECT_EQ(hits[0].impact_offset_y, c.dy);
        EXPECT_FALSE(hits[0].hit_shield);
        EXPECT_EQ(w.flares[0].structure_hp, 5) << "the server's to change";
    }
}

// Outside client mode a computer ship's shot spends itself on the flare, which keeps what each shot takes: a laser's
// 10 takes a shield of 5 down and, the shield down, 10 of the structure; the next shot finds no shield.
TEST(Flares, OutsideClientModeAFlareKeepsTheDamageOfEachShotThatStrikesIt) {
    World w;
    Flare flare = make_flare(FireId{.owner = id_owner::Player{5}, .seq = 1}, entity::Player{5}, 1);
    // The damage is not shared out: the first laser brings the shield from 5 to 0 and still takes
    // its full 10 from the structure, 25 to 15. The second finds no shield and takes 10 more,
    // leaving 5. Each hit reports the values after it.
    flare.shield_hp = 5;
    flare.structure_hp = 25;
    w.flares.push_back(flare);
    for (std::uint32_t seq : {1U, 2U}) w.projectiles.push_back(gun_shot(seq, entity::Ai{9}, 2, 1000, 1000));
    std::vector<WorldEvent> events;
    projectile_flare_collision(w, registry(), server_context(), events);
    const auto hits = events_of<event::GunHit>(events);
    ASSERT_EQ(hits.size(), 2U);
    EXPECT_TRUE(hits[0].hit_shield);
    EXPECT_EQ(hits[0].shield_hp, 0);
    EXPECT_EQ(hits[0].structure_hp, 15);
    EXPECT_FALSE(hits[1].hit_shield);
    EXPECT_EQ(hits[1].shield_hp, 0);
    EXPECT_EQ(hits[1].structure_hp, 5);
    // With 5 structure left the flare survives both shots and stays in the list. What it holds
    // must match the last hit reported, which shows that the damage was stored and not just
    // announced.
    ASSERT_EQ(w.flares.size(), 1U);
    EXPECT_EQ(w.flares[0].shield_hp, 0);
    EXPECT_EQ(w.flares[0].structure_hp, 5);
    EXPECT_TRUE(w.projectiles[0].dead());
    EXPECT_TRUE(w.projectiles[1].dead());
}

}  // namespace
}  // namespace ov
