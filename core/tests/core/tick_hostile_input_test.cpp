// A world as a broken or hostile server could send it: unknown and empty ids, NaNs, infinities, slot indices past
// their lists, position histories that lie about their size. Every tick must end, in both modes, without throwing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "state/hits.h"
#include "state/missing_defs.h"
#include "state/tick/passes.h"
#include "tick_support.h"

namespace ov {
namespace {

using namespace ov::testing;

// NaN compares false with everything, itself included, so range checks can miss it and an equality
// check cannot find it. The tests ask `std::isnan` or compare with the value that should replace
// it.
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Builds a world that is wrong in many ways at once, yet the same on every call, so a failing tick
// can be repeated. Known definitions are mixed in with the unknown ones, because a ship or field
// that is skipped at its first bad id would hide the code behind that check.
World hostile_world() {
    World w;
    // Five milliseconds before the clock's last value, so the first 16 ms step would already wrap
    // it round to about 0.
    w.now_ms = std::numeric_limits<std::uint64_t>::max() - 5;
    const float odd[] = {kNan, kInf, -kInf, 1e30F, -1e30F, 0};
    for (std::uint64_t i = 0; i < 12; ++i) {
        // Position, heading, velocity, energy and shield each read `odd` one place further on, so
        // a ship carries each of the six values once, and over 12 ships each of these fields meets
        // each value twice. Ship 0 has x NaN, y infinite, heading minus infinite, velocity 1e30,
        // energy -1e30 and shield 0.
        Ship s = make_ship(100000 + i, i % 3 == 0 ? OwnerKind::Ai : OwnerKind::Remote, static_cast<std::uint8_t>(i % 4),
                           odd[i % 6], odd[(i + 1) % 6]);
        // Ships 0, 4 and 8 get an empty hull id and 2, 6 and 10 an unknown one. The others keep
        // the hull from `make_ship`, so the odd numbers also reach the movement code.
        if (i % 2 == 0) s.ship_def_id = i % 4 == 0 ? "" : "no_such_hull";
        if (i % 5 == 1) s.shield_id = "bogus";
        if (i % 5 == 2) s.capacitor_id = "";
        if (i % 5 == 3) s.generator_id = "nope";
        s.heading = odd[(i + 2) % 6];
        s.velocity = odd[(i + 3) % 6];
        s.energy = odd[(i + 4) % 6];
        s.shield_hp = odd[(i + 5) % 6];
        s.specials.push_back(SpecialSlot{.def_id = "unknown_special", .kind = SpecialKind::Cloak, .count = 1});
        s.specials.push_back(SpecialSlot{.def_id = "", .kind = SpecialKind::Drone, .count = 3});
        // Real definitions next to the two made-up slots, so that activating a special can get
        // past the lookup and work with the odd values.
        add_special(s, "pulsar1");
        add_special(s, "mine1");
        add_special(s, "flare1");
        add_special(s, "detector1");
        add_special(s, "rapid_missile1");
        add_special(s, "jump_drive");
        s.missiles.push_back(MissileBank{.def_id = "no_missile", .count = 5});
        s.guns.push_back(GunSlot{.def_id = "no_gun"});
        s.turrets.push_back(GunSlot{.def_id = "", .mount_x = kNan});
        // Odd ships claim an active cloak without naming any definition; even ones name a
        // definition that is not known.
        s.cloak_def_id = i % 2 == 0 ? std::optional<std::string>("ghost") : std::nullopt;
        s.cloak_active = true;
        // The slot numbers here and below point far past the end of `specials`, and the missile
        // bank further down past the end of its own list. Code that indexes without a bounds check
        // would read foreign memory.
        s.cloak_slot = 99;
        s.detector_active = true;
        s.detector_slot = 4'000'000'000U;
        s.rapid_missile_active = true;
        s.rapid_missile_slot = 17;
        s.cloak_time_left = kNan;
        s.cloak_period_left = kInf;
        s.next_missile_bank = 250;
        // A ring of targets: each ship aims at the next and the last at the first, so odd
        // positions also enter the aiming of others.
        s.target = static_cast<std::uint32_t>(100000 + (i + 1) % 12);
        s.jump_point = std::pair{kNan, kInf};
        // The remainders spread the inputs over the ships: `activate_special` runs from 0 to 9,
        // `cycle_target` through -1, 0 and 1, and `select_target` in steps of 7 up to 77, far
        // below the ship ids used here.
        s.input = ShipInput{.steer = odd[i % 6],
                            .thrust = odd[(i + 1) % 6],
                            .fire_guns = true,
                            .fire_missile = i % 2 == 0,
                            .activate_special = static_cast<std::uint32_t>(i % 10),
                            .afterburners = i % 3 == 1,
                            .cycle_target = static_cast<std::int8_t>(static_cast<int>(i % 3) - 1),
                            .turret_aim = odd[(i + 2) % 6],
                            .select_target = static_cast<std::uint32_t>(i * 7)};
        // A drone whose owner is neither a ship nor a player of this world, so looking up the
        // owner finds nobody.
        if (i == 11) s.controller = controller::Drone{.owner_id = 424242};
        w.ships.push_back(s);
        PositionBuffer b;
        b.samples = {PositionSample{.x = odd[i % 6], .heading = kInf, .time_ms = i * 1000}};
        // One sample is given, yet ship 11 claims 11000 of them with the head at 10747. Ship 0
        // claims none at all. Readers have to bound both numbers by the real size of the buffer.
        b.count = i * 1000;
        b.head = i * 977;
        w.position_buffers[100000 + i] = b;
    }
    for (std::uint32_t i = 0; i < 20; ++i) {
        Projectile p =
            gun_shot(i, i % 2 ? EntityRef{entity::Ai{100000 + i % 12}} : EntityRef{entity::Station{}},
                     static_cast<std::uint8_t>(i % 3), odd[i % 6], odd[(i + 3) % 6], odd[(i + 1) % 6], odd[i % 6]);
        p.def_id = i % 3 ? "mystery" : "";
        p.age = i % 7 == 0 ? kNan : 0;
        p.life_time = odd[(i + 4) % 6];
        p.collider_radius = odd[(i + 2) % 6];
        p.piercing_damage = odd[(i + 5) % 6];
        p.rehit_interval = odd[i % 6];
        // Four shapes in turn: the shot as `gun_shot` made it, a missile with a NaN or negative
        // turn rate, a mine that is not arming but has a NaN time left, and a pulse whose radius
        // can neither grow to nor exceed its limit.
        switch (i % 4) {
            case 1:
                p.kind = projectile_kind::Missile{.target = EntityRef{entity::Player{100000 + i % 12}},
                                                  .turn_rate = i % 8 == 1 ? kNan : -5.0F};
                break;
            case 2:
                p.kind = projectile_kind::Mine{.arming = false, .arm_time_left = kNan};
                break;
            case 3:
                p.kind = projectile_kind::Pulse{.radius = kNan, .growth_rate = kInf, .max_radius = kNan};
                break;
            default:
                break;
        }
        w.projectiles.push_back(p);
    }
    for (std::uint32_t i = 0; i < 4; ++i) {
        // The index into `odd` is not wrapped here, and `odd[i + 2]` below reaches its last
        // element at i = 3. A fifth station would read past the end of the array.
        Station st = make_station(i, static_cast<std::uint8_t>(i), odd[i], odd[i + 1]);
        if (i == 1) st.def_id = "no_such_station";
        if (i == 2) st.shield_id = "shield0";
        if (i == 3) st.ruin_timer = kNan;
        st.capture_team = 3;
        st.turrets.push_back(GunSlot{.def_id = "no_gun"});
        // Put at the front, so that a search through the banks meets the unknown missile before
        // any bank that `make_station` added.
        st.missile_banks.insert(st.missile_banks.begin(), MissileBank{.def_id = "nothing", .count = 1});
        st.kill_on_sight = {1, 2, 3, 100001};
        st.missile_timer = kNan;
        st.shield_hp = odd[i + 2];
        w.stations.push_back(st);
    }
    w.flares.push_back(Flare{.def_id = "??",
                             .x = kNan,
                             .y = 0,
                             .structure_hp = kInf,
                             .collider_radius = kInf,
                             .owner_team = 0,
                             .life_time = kNan});
    w.asteroids[1] = Asteroid{.id = 1, .def_id = "space_rock", .x = kNan, .structure_hp = 1, .collider_radius = kInf};
    w.asteroid_fields[{1, 1}] = AsteroidFieldState{.field_seq = 1, .radius = kNan, .max_asteroids = 5, .pool = {}};
    w.asteroid_fields[{1, 2}] =
        AsteroidFieldState{.field_seq = 2, .radius = kInf, .max_asteroids = 5, .pool = {"unknown_kind"}};
    // The only field with a known kind in its pool, so spawning gets past the lookup and has to
    // place a rock around a NaN centre.
    w.asteroid_fields[{1, 3}] = AsteroidFieldState{
        .field_seq = 3, .center_x = kNan, .radius = 1e30F, .max_asteroids = 2, .pool = {"asteroid_small"}};
    w.cargo_drops.push_back(
        CargoDropRecord{.def_id = "", .quantity = 4'000'000'000U, .x = kNan, .pickup_radius = kInf});
    // The bounty is at its upper limit: adding even 1 to it as a signed number would be undefined
    // behaviour.
    w.players[100001] = Player{.id = 100001, .bounty = std::numeric_limits<std::int32_t>::max(), .selected_slot = 9};
    w.players[100003] = Player{.id = 100003, .hangar = {std::nullopt}};
    w.next_cargo_seq = 0;
    return w;
}

TEST(HostileWorld, TicksToTheEndInBothModesWhateverTheWorldHolds) {
    for (bool client : {true, false}) {
        for (float extent : {5000.0F, kNan, -1.0F, kInf, 1e12F}) {
            // A fresh world for each zone side, but the eight steps below share it, so the
            // ordinary last steps also run on whatever the NaN, infinite and negative ones left
            // behind.
            World w = hostile_world();
            TickContext ctx = client ? client_context(100001) : server_context();
            ctx.zone_extent = extent;
            for (float dt : {0.016F, kNan, kInf, -1.0F, 1e30F, 0.0F, 0.5F, 0.016F}) {
                ASSERT_NO_THROW(tick(w, registry(), ctx, dt))
                    << "client=" << client << " extent=" << extent << " dt=" << dt;
            }
            // Each call counts as a tick, also those whose `dt` is no usable duration.
            EXPECT_EQ(w.tick, 8U);
            // The clock stops at its maximum instead of wrapping. A small value here would mean
            // that time had jumped back and that every stored time lay in the future.
            EXPECT_EQ(w.now_ms, std::numeric_limits<std::uint64_t>::max());
        }
    }
}

// A zone side that is no size at all bounds the ships as the default zone does.
TEST(HostileWorld, AZoneSideOfNoUsableSizeBoundsShipsAsTheDefaultZone) {
    for (float extent : {kNan, -1.0F, kInf}) {
        World w;
        // Both ships start outside on one or two axes: 6000 must come back to 5000 and -50 to 0.
        // The second ship's x of 2000 is inside and may merely drift, which tells a clamp from a
        // reset of the whole position.
        w.ships.push_back(make_ship(100001, OwnerKind::Remote, 1, 6000, -50));
        w.ships.push_back(make_ship(100002, OwnerKind::Remote, 1, 2000, 7000));
        TickContext ctx = client_context();
        ctx.zone_extent = extent;
        tick(w, registry(), ctx, 0.016F);
        EXPECT_EQ(w.ships[0].x, 5000.0F) << extent;
        EXPECT_EQ(w.ships[0].y, 0.0F) << extent;
        EXPECT_NEAR(w.ships[1].x, 2000.0F, 1.0F) << extent;
        EXPECT_EQ(w.ships[1].y, 5000.0F) << extent;
    }
}

TEST(HostileWorld, ShipsWithUnknownModulesSkipOnlyWhatNeedsThem) {
    World w;
    Ship s = make_ship(100001, OwnerKind::Remote, 1, 1000, 1000);
    s.generator_id = "no_such_generator";  // no recharge, but it still flies and fires
    s.energy = 100;
    s.velocity = 50;
    s.input.fire_guns = true;
    w.ships.push_back(s);
    Ship lost = make_ship(100002, OwnerKind::Remote, 2, 3000, 3000);
    lost.ship_def_id = "no_such_hull";  // cannot move or be struck without its hull, but still fires
    lost.velocity = 50;
    lost.energy = 100;
    lost.input.fire_guns = true;
    w.ships.push_back(lost);
    // Placed right on the second ship: with a known hull this shot could strike it, so the absence
    // of a hit below says something.
    w.projectiles.push_back(gun_shot(1, entity::Player{100001}, 1, 3000, 3000));
    auto out = tick(w, registry(), client_context(), 0.1F);
    EXPECT_GT(w.ships[0].x, 1000);
    // Without a generator energy can be spent but not regained, so it may not end above the 100 it
    // began with.
    EXPECT_LE(w.ships[0].energy, 100);
    // An exact comparison, although the velocity is 50: without its hull the ship must not move at
    // all.
    EXPECT_EQ(w.ships[1].x, 3000);
    int shots[2] = {0, 0};
    for (const auto& e : events_of<event::GunFired>(out.events))
        ++shots[e.shooter == EntityRef{entity::Player{100002}} ? 1 : 0];
    EXPECT_GT(shots[0], 0);
    EXPECT_GT(shots[1], 0);
    // The shot lies on the hull-less ship, which has no size to be struck at.
    for (const auto& e : events_of<event::GunHit>(out.events)) EXPECT_NE(e.target, EntityRef{entity::Player{100002}});
}

TEST(HostileWorld, NotANumberInATimerOrInEnergyIsTakenAsZero) {
    World w;
    w.stations.push_back(make_station(1, 1, 2500, 2500));
    w.stations[0].missile_timer = kNan;  // otherwise the station would never launch again
    // 400 units from a station with a different third argument, which gives the station something
    // to launch at within the single tick.
    Ship s = make_ship(100001, OwnerKind::Remote, 2, 2900, 2500);
    s.energy = kNan;
    s.frozen_timer = kNan;
    s.hardshield_time_left = kNan;
    w.ships.push_back(s);
    auto out = tick(w, registry(), client_context(), 0.1F);
    EXPECT_FALSE(events_of<event::MissileFired>(out.events).empty());
    // No exact value is asked for, since recharging may add to the 0 within the same tick. The two
    // timers below have nothing to add to them and must be exactly 0.
    EXPECT_FALSE(std::isnan(w.ships[0].energy));
    EXPECT_EQ(w.ships[0].frozen_timer, 0.0F);
    EXPECT_EQ(w.ships[0].hardshield_time_left, 0.0F);
}

// The server names the missing ids, so what the log keeps of them is bounded and what it writes cannot forge a line.
TEST(MissingDefinitions, EachIsNamedOnceUntilTheLogIsFullAndThenOnlyCounted) {
    // Room for two entries. Kind and id together make an entry, so "a" among ships and "a" among
    // guns fill the log.
    MissingDefinitionLog log(2);
    EXPECT_TRUE(log.report("ships", "a"));
    EXPECT_TRUE(log.report("guns", "a"));
    EXPECT_FALSE(log.report("ships", "a"));
    // Full: each later report counts, repeats included, and the count is written at 1, 2, 4, ...
    std::vector<std::string> lines;
    for (const char* id : {"b", "b", "c", "d", "e"}) {
        // Five reports, the repeated "b" included because a full log does not remember it. Lines
        // come at counts 1, 2 and 4 and none at 3 and 5: three lines, the last with count=4, while
        // `unnamed` reaches 5.
        if (auto line = log.report("ships", id)) lines.push_back(*line);
    }
    ASSERT_EQ(lines.size(), 3U);
    EXPECT_NE(lines.back().find("count=4"), std::string::npos) << lines.back();
    EXPECT_EQ(log.remembered(), 2U);
    EXPECT_EQ(log.unnamed(), 5U);
    EXPECT_FALSE(log.report("guns", "a"));  // what was remembered stays silent

    // An id of any length is kept and written by its first bytes.
    MissingDefinitionLog roomy;
    const auto line = roomy.report("ships", std::string(100'000, 'x'));
    ASSERT_TRUE(line);
    EXPECT_LT(line->size(), 400U);
    EXPECT_NE(line->find("id_bytes=100000"), std::string::npos);
    // Differs from the id before only in its last byte, far behind the part that is kept, so both
    // count as the same entry and the second stays silent.
    EXPECT_FALSE(roomy.report("ships", std::string(100'000, 'x') + "y"));
}

TEST(MissingDefinitions, ControlCharactersInAnIdAreWrittenEscaped) {
    ::testing::internal::CaptureStderr();
    // The length is passed because the text holds a zero byte, at which a plain C string would
    // end. It has to match the literal: a larger number reads past it, a smaller one cuts the text
    // off.
    warn_missing_definition("ships", std::string("hull\n\x1b[31m\0\r\n2026-01-01T00:00:00.000 info forged", 48));
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_FALSE(err.empty());
    // `find` gives the first line feed, so when that is the last byte there is no other.
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;  // one line, ended by its own line feed
    EXPECT_EQ(err.find('\x1b'), std::string::npos) << err;
    EXPECT_EQ(err.find('\r'), std::string::npos) << err;
    EXPECT_EQ(err.find('\0'), std::string::npos) << err;
    // A raw string, so the backslashes are meant literally: the log must contain a backslash and
    // an n, not a line feed.
    EXPECT_NE(err.find(R"(id="hull\n\x1b[31m\x00\r\n2026)"), std::string::npos) << err;
}

// An asteroid kind that the registry lacks is the server's text: the spawn pass and the destruction that looks the
// kind up each write it as one quoted, escaped field, whatever its bytes.
TEST(MissingDefinitions, AnUnknownAsteroidKindIsWrittenEscaped) {
    using namespace std::string_literals;
    const std::pair<std::string, std::string_view> cases[] = {
        {"rock\n\x1b[2J\0\r\nWARN: forged"s, R"("rock\n\x1b[2J\x00\r\nWARN: forged")"},
        {"\x90\x89\x5c\xef\xfb\x17\xbf\xae\x03\x58\x2e\xcf\xfc\xcd"s,
         R"("\x90\x89\\\xef\xfb\x17\xbf\xae\x03X.\xcf\xfc\xcd")"},
        {"cut \xe2\x82 csi \xc2\x9b", R"("cut \xe2\x82 csi \u009b")"},
    };
    for (const auto& [kind, field] : cases) {
        World w;
        w.asteroid_fields[{1, 1}] =
            AsteroidFieldState{.field_seq = 1, .radius = 100, .max_asteroids = 1, .pool = {kind}};
        w.asteroids[9] = Asteroid{.id = 9, .def_id = kind, .structure_hp = 1, .collider_radius = 10};
        std::vector<WorldEvent> events;
        // Standard error is captured for each pass by itself, so spawning and destroying must each
        // write their own line; a warning from one may not silence the other.
        for (int pass = 0; pass < 2; ++pass) {
            ::testing::internal::CaptureStderr();
            if (pass == 0) {
                spawn_asteroids(w, registry(), events);
            } else {
                destroy_target(w, registry(), entity::Asteroid{9}, 0, entity::None{}, events);
            }
            const std::string err = ::testing::internal::GetCapturedStderr();
            ASSERT_FALSE(err.empty()) << field;
            EXPECT_EQ(err.find('\n'), err.size() - 1) << err;  // one line, ended by its own line feed
            // Leaves out the final line feed, which is why `err` must be known not to be empty
            // before this.
            EXPECT_TRUE(std::all_of(err.begin(), err.end() - 1, [](char c) {
                // Without the cast a byte from 0x80 up could be negative where `char` is signed.
                // Such bytes pass here and are caught by the next check.
                return static_cast<unsigned char>(c) >= 0x20 && c != 0x7f;
            })) << err;
            EXPECT_TRUE(std::all_of(err.begin(), err.end(), [](char c) {
                return static_cast<unsigned char>(c) < 0x80;
            })) << err;  // every byte of these kinds outside ASCII is invalid UTF-8 or a control: all escaped
            // With a start position of 0 `rfind` can match just at the very beginning, so the
            // forged "WARN: " inside the first kind does not count.
            EXPECT_EQ(err.rfind("WARN: ", 0), 0U) << err;
            EXPECT_NE(err.find(field), std::string::npos) << err << " lacks " << field;
        }
        // An unknown kind does not protect a rock from destruction: it is removed although its
        // definition could not be found.
        EXPECT_TRUE(w.asteroids.empty());
        EXPECT_TRUE(events_of<event::AsteroidSpawned>(events).empty());
    }
}

// A field that cannot spawn tries again every tick: what it lacks is written once while the field lasts, each unknown
// kind of its pool once, and every field for itself.
TEST(MissingDefinitions, AFieldThatCannotSpawnSaysSoOnceNotEveryTick) {
    World w;
    w.asteroid_fields[{1, 1}] = AsteroidFieldState{.field_seq = 1, .radius = 100, .max_asteroids = 1, .pool = {}};
    // Two unknown kinds here, one of which the third field shares, to tell once per field from
    // once per kind.
    w.asteroid_fields[{1, 2}] =
        AsteroidFieldState{.field_seq = 2, .radius = 100, .max_asteroids = 1, .pool = {"no_rock", "nor_this"}};
    w.asteroid_fields[{1, 3}] =
        AsteroidFieldState{.field_seq = 3, .radius = 100, .max_asteroids = 1, .pool = {"no_rock"}};
    std::vector<WorldEvent> events;
    ::testing::internal::CaptureStderr();
    for (int t = 0; t < 600; ++t) spawn_asteroids(w, registry(), events);
    const std::string err = ::testing::internal::GetCapturedStderr();
    const auto count = [&](std::string_view part) {
        std::size_t n = 0;
        // Moves on by one character after each match, so overlapping matches would count too.
        for (std::size_t at = err.find(part); at != std::string::npos; at = err.find(part, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("WARN: asteroid field at zone 0 nav_seq 1 has empty def pool; skipping spawn\n"), 1U) << err;
    // Two lines for one kind, because the second and the third field each report it for
    // themselves.
    EXPECT_EQ(count("WARN: asteroid def \"no_rock\" not in registry; skipping spawn\n"), 2U) << err;
    EXPECT_EQ(count("WARN: asteroid def \"nor_this\" not in registry; skipping spawn\n"), 1U) << err;
    // 1 + 2 + 1 lines and nothing else, whatever the wording: an unexpected message would raise
    // this count.
    EXPECT_EQ(count("\n"), 4U) << err;
    EXPECT_TRUE(events.empty());
}

}  // namespace
}  // namespace ov
