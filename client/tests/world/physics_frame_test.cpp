// The client world's own frame: flying and the position reports, the local player's shots and the hits it reports,
// ship visuals kept near the local ship only, the zone wipe and the local player's identity.
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

#include "protocol/client_msg.h"
#include "protocol/snapshot.h"
#include "stage.h"
#include "state/ids.h"

namespace ov::world_test {
namespace {

namespace c = client_msg;

constexpr std::int64_t kLocal = 5;
constexpr std::int64_t kRemote = 250'000;
enum Owner : std::int64_t { Local, Remote, Ai };

// The stage with the probe beside the world, a link up, and helpers over the mirrored zone.
struct Zone : Stage {
    Zone() {
        h::Object* node = h::instantiate_class(rt(), "WorldProbe");
        node->node->name = h::StringName(std::string("Probe"));
        h::add_child(rt(), host.node("/root"), node);
        connect();
        clear_sent();
    }
    h::Variant probe(std::string_view method, std::vector<h::Variant> args = {}) {
        return host.call("/root/Probe", method, std::move(args));
    }
    h::Variant world(std::string_view method, std::vector<h::Variant> args = {}) {
        return host.call("/root/World", method, std::move(args));
    }
    void ship(std::int64_t id, double x, double y, std::int64_t team, Owner owner,
              const std::string& hull = "human_scout") {
        probe("add_ship", {id, hull, x, y, team, static_cast<std::int64_t>(owner)});
    }
    void move(std::int64_t id, double x, double y) { probe("move_ship", {id, x, y}); }
    bool has_visual(std::int64_t id) {
        const h::Variant ids = probe("ship_visuals");
        for (auto v : ids.as_packed<std::int64_t>().items())
            if (v == id) return true;
        return false;
    }
    // Every client message sent since the last clear, decoded.
    std::vector<ClientMsg> messages() {
        std::vector<ClientMsg> out;
        for (const auto& bytes : sent()) {
            auto msg = decode_client_msg(bytes);
            EXPECT_TRUE(msg.has_value());
            if (msg) out.push_back(*msg);
        }
        return out;
    }
    template <class M>
    std::vector<M> sent_of() {
        std::vector<M> out;
        for (const auto& msg : messages())
            if (const auto* m = std::get_if<M>(&msg)) out.push_back(*m);
        return out;
    }
};

TEST(PhysicsFrame, WithoutALocalPlayerNothingIsReportedButShipsAreStillDrawn) {
    Zone zone;
    zone.ship(kLocal, 0, 0, 1, Remote);
    zone.ship(kRemote, 100, 0, 1, Remote);
    zone.frames(10);
    EXPECT_TRUE(zone.sent().empty());
    // Visuals are made around the local ship only; with none there is nothing to measure from.
    EXPECT_FALSE(zone.has_visual(kRemote));
    EXPECT_EQ(zone.finish(), 0);
}

TEST(PhysicsFrame, FlyingSendsThePositionEveryTwentiethOfASecond) {
    Zone zone;
    zone.world("set_local_player", {kLocal});
    zone.ship(kLocal, 0, 0, 1, Local);
    zone.host.action("accelerate", true);
    zone.frames(30);  // half a second at sixty frames a second

    const auto positions = zone.sent_of<c::Position>();
    ASSERT_EQ(positions.size(), 10U);
    const c::Position& last = positions.back();
    EXPECT_EQ(last.player_id, static_cast<std::uint64_t>(kLocal));
    EXPECT_EQ(last.keys, "SU");  // shield up, accelerating
    EXPECT_EQ(last.cloak, "");
    EXPECT_GT(last.x, 0.0F);  // heading 0 flies along +x
    EXPECT_GT(last.velocity, positions.front().velocity);
    EXPECT_GT(last.timestamp, positions.front().timestamp);
    EXPECT_EQ(last.error_check, 0U);
    EXPECT_EQ(last.old_sector_x, 0.0F);
    EXPECT_EQ(last.old_sector_y, 0.0F);
    EXPECT_EQ(zone.finish(), 0);
}

// After half a second of thrust, a quarter of a second of each set of held actions: steering turns the ship its way,
// reverse thrust slows it, even with the afterburners on, and the afterburners alone push it on at double thrust.
TEST(PhysicsFrame, TheHeldActionsSteerAndSpeedTheShip) {
    enum Speed { Slower = -1, Same, Faster };
    enum Turn { Left = -1, Straight, Right };
    const struct {
        std::vector<const char*> held;
        Speed speed;
        Turn turn;
    } cases[] = {
        {{}, Same, Straight},
        {{"steer_left"}, Same, Left},
        {{"steer_right"}, Same, Right},
        {{"steer_left", "steer_right"}, Same, Straight},
        {{"deaccelerate"}, Slower, Straight},
        {{"afterburners"}, Faster, Straight},
        {{"afterburners", "deaccelerate"}, Slower, Straight},
    };
    for (const auto& row : cases) {
        std::string name;
        for (const char* action : row.held) name.append(action).append(" ");
        SCOPED_TRACE(name);
        Zone zone;
        zone.world("set_local_player", {kLocal});
        zone.ship(kLocal, 0, 0, 1, Local);
        zone.host.action("accelerate", true);
        zone.frames(30);
        zone.host.action("accelerate", false);
        zone.frames();
        const float cruising = zone.sent_of<c::Position>().back().velocity;
        ASSERT_GT(cruising, 10.0F);
        for (const char* action : row.held) zone.host.action(action, true);
        zone.frames(15);
        const c::Position last = zone.sent_of<c::Position>().back();
        const float change = last.velocity - cruising;
        EXPECT_EQ(change < -1.0F ? Slower : change > 1.0F ? Faster : Same, row.speed) << last.velocity;
        EXPECT_EQ(last.heading < -0.01F ? Left : last.heading > 0.01F ? Right : Straight, row.turn) << last.heading;
        EXPECT_EQ(zone.finish(), 0);
    }
}

// A left click picks the ship or the standing station under the mouse, within one and a half of its radius, as the
// local ship's target; another button, or a release alone, picks nothing.
TEST(PhysicsFrame, ALeftClickTargetsTheShipOrStationUnderTheMouse) {
    constexpr std::int64_t kPirate = 7, kStationSeq = 9;
    constexpr std::int64_t kStation = kStationSeq | 0x8000'0000LL;
    const struct {
        const char* what;
        h::Vector2 at;
        int button;
        bool press;
        std::int64_t target;
    } cases[] = {
        {"on the computer's ship", {300, 0}, 1, true, kPirate},
        {"on the station", {600, 400}, 1, true, kStation},
        {"70 from the station's centre", {600, 470}, 1, true, kStation},
        {"75 from it, the edge of its reach", {600, 475}, 1, true, kStation},
        {"a right click on the ship", {300, 0}, 2, true, -1},
        {"a release alone on the ship", {300, 0}, 1, false, -1},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        Zone zone;
        zone.world("set_local_player", {kLocal});
        zone.ship(kLocal, 0, 0, 1, Local);
        zone.ship(kPirate, 300, 0, 2, Ai);
        zone.probe("add_station_record", {kStationSeq, "starbase", 600.0, 400.0});
        zone.frames();
        zone.host.mouse_move(row.at);
        zone.host.mouse_button(row.at, row.button, row.press);
        zone.frames(2);
        EXPECT_EQ(zone.probe("ship_target", {kLocal}).as_int(), row.target);
        EXPECT_EQ(zone.finish(), 0);
    }
}

// The dock key docks at the nearest station within two and a half of its kind's radius, or within 200 of a station
// of a kind this client does not know.
TEST(PhysicsFrame, TheDockKeyDocksAtTheNearestStationInReach) {
    World stations;
    Station vega{.id = StationId{.owner = id_owner::Zone{5}, .seq = 3},
                 .def_id = "starbase",
                 .x = 1000,
                 .y = 1000,
                 .structure_hp = 1000};
    Station near = vega, unknown = vega;
    near.id.seq = 4;
    near.x = 1100;
    unknown.id.seq = 6;
    unknown.def_id = "no_such_station";
    unknown.x = 3000;
    unknown.y = 3000;
    stations.stations = {vega, near, unknown};
    const auto packed = [](const Station& st) { return static_cast<std::int64_t>(pack_id(st.id)); };
    const struct {
        float x, y;
        std::int64_t docked;
    } cases[] = {
        {1060, 1000, packed(near)},                              // 60 from Vega, 40 from the other
        {940, 1000, packed(vega)},  {1000, 1124, packed(vega)},  // inside 125, a starbase's 50 times 2.5
        {1000, 1126, -1},           {3000, 3199, packed(unknown)}, {3000, 3201, -1},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::Message() << row.x << ", " << row.y);
        Zone zone;
        zone.world("set_local_player", {kLocal});
        zone.frame(server_msg::WorldSnapshot{.world_data = encode_world_snapshot(stations)});
        zone.frames();
        zone.ship(kLocal, row.x, row.y, 1, Local);
        zone.frames();
        zone.host.action("dock", true);
        zone.frames();
        EXPECT_EQ(zone.world("docked_at").as_int(), row.docked);
        EXPECT_EQ(zone.finish(), 0);
    }
}

// The keys text of each Position: "S" while the shield is up, then one letter a held action, always in this order.
// The pilot's ship flies without a generator and has spent its energy on the full shield's upkeep, so that the
// shield a hit leaves stays as it is: down, or up but short of full.
TEST(PhysicsFrame, ThePositionsKeysNameEachHeldActionInTheirOrder) {
    const std::vector<const char*> all = {"afterburners", "steer_right", "steer_left", "deaccelerate", "accelerate"};
    const struct {
        float shield;
        std::vector<const char*> held;
        const char* keys;
    } cases[] = {{100, {}, "S"},
                 {100, {"accelerate"}, "SU"},
                 {100, {"deaccelerate"}, "SD"},
                 {100, {"steer_left"}, "SL"},
                 {100, {"steer_right"}, "SR"},
                 {100, {"afterburners"}, "SA"},
                 {100, all, "SUDLRA"},
                 {0, {}, ""},
                 {0, {"accelerate"}, "U"},
                 {0, {"steer_left", "afterburners"}, "LA"},
                 {0, all, "UDLRA"}};
    const ShipLoadout no_generator{.ship_def_id = "human_scout", .shield_id = "shield1", .capacitor_id = "capacitor1"};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.keys);
        Zone zone;
        zone.world("set_local_player", {kLocal});
        zone.frame(server_msg::PlayerJoined{.player_id = kLocal, .name = "Ace", .team = 1, .loadout = no_generator});
        zone.frames();
        zone.probe("physics_frame", {30.0});  // 200 of energy at 10 a second
        ASSERT_EQ(zone.world("local_ship_energy").num(), 0.0);
        zone.frame(server_msg::GunHit{.shooter = entity::Player{static_cast<std::uint64_t>(kRemote)},
                                      .target = HitTarget{.target = entity::Player{static_cast<std::uint64_t>(kLocal)},
                                                          .hit_shield = true,
                                                          .shield_hp = row.shield,
                                                          .structure_hp = 100}});
        for (const char* action : row.held) zone.host.action(action, true);
        zone.frames(6);
        const auto positions = zone.sent_of<c::Position>();
        ASSERT_FALSE(positions.empty());
        EXPECT_EQ(positions.back().keys, row.keys);
        EXPECT_EQ(zone.finish(), 0);
    }
}

TEST(PhysicsFrame, AZoneTransferSendsTheNewZoneNoPositionOfTheOldOne) {
    Zone zone;
    zone.world("set_local_player", {kLocal});
    zone.ship(kLocal, 12000, 7000, 1, Local);  // at the source zone's gate
    zone.frames(6);
    ASSERT_FALSE(zone.sent_of<c::Position>().empty());
    zone.frame(server_msg::ZoneTransfer{.player_id = static_cast<std::uint64_t>(kLocal),
                                        .zone_id = 300,
                                        .ws_url = "ws://zone300/ws/game",
                                        .token = "t"});
    // A script's report and a queued one while the new link is still opening: both still describe the old zone.
    zone.frames(2);
    ASSERT_EQ(zone.link_count(), 2);
    zone.socket("send_position",
                {kLocal, 12000.0, 7000.0, 0.0, 0.0, "", "", std::int64_t{1}, 0.0, 0.0, std::int64_t{0}});
    zone.action("SendPosition",
                {kLocal, 12000.0, 7000.0, 0.0, 0.0, "", "", std::int64_t{1}, 0.0, 0.0, std::int64_t{0}});
    zone.frames(6);
    // One queued in the frame the new link's Connected arrives in is performed after that Connected: still old.
    zone.action("SendPosition",
                {kLocal, 12000.0, 7000.0, 0.0, 0.0, "", "", std::int64_t{1}, 0.0, 0.0, std::int64_t{0}});
    zone.connected();
    zone.frame(server_msg::LoginOk{.player_id = static_cast<std::uint64_t>(kLocal)});
    zone.frames();
    zone.ship(kLocal, 1500, 7000, 1, Local);  // the arrival point
    zone.frames(6);
    const auto positions = zone.sent_of<c::Position>();
    ASSERT_FALSE(positions.empty());
    EXPECT_EQ(positions.front().x, 1500.0F) << "the first position on the new link is the arrival point";
    for (const c::Position& p : positions) EXPECT_EQ(p.x, 1500.0F);
    EXPECT_EQ(zone.finish(), 0);
}

TEST(PhysicsFrame, ALocalShotIsReportedAndItsHitOnAComputerShipConfirmedOnce) {
    Zone zone;
    zone.world("set_local_player", {kLocal});
    zone.ship(kLocal, 0, 0, 1, Local);
    zone.ship(7, 80, 0, 2, Ai);
    zone.host.action("fire_gun", true);
    const int frames = zone.host.step_until([&] { return !zone.sent_of<c::ConfirmHit>().empty(); }, 120);
    ASSERT_GE(frames, 0) << "no hit was reported";
    zone.host.action("fire_gun", false);

    const auto shots = zone.sent_of<c::GunFired>();
    const auto hits = zone.sent_of<c::ConfirmHit>();
    ASSERT_FALSE(shots.empty());
    EXPECT_EQ(shots.front().player_id, static_cast<std::uint64_t>(kLocal));
    // The scout's two guns fire together: each shot reports its own hit, once.
    ASSERT_EQ(hits.size(), 2U);
    EXPECT_NE(hits[0].fire_id, hits[1].fire_id);
    for (const auto& hit : hits) {
        EXPECT_EQ(hit.target, EntityRef{entity::Ai{7}});
        EXPECT_TRUE(
            std::any_of(shots.begin(), shots.end(), [&](const c::GunFired& s) { return s.fire_id == hit.fire_id; }));
    }
    // The shot that hit left the world and lost its node in the same frame; the echo of every own shot is expected.
    EXPECT_EQ(zone.probe("projectile_node_count").as_int(), zone.probe("projectile_count").as_int());
    EXPECT_EQ(zone.finish(), 0);
}

// The local pilot's shots count on a computer pilot's ship of another team, or when either team is 0 (free for
// all); never on its own team, nor when either is 255 (no team).
TEST(PhysicsFrame, ALocalShotHitsAComputerShipOnlyAcrossTeams) {
    const struct {
        std::int64_t local, ai;
        bool hit;
    } cases[] = {{1, 2, true}, {1, 1, false},   {0, 0, true},    {0, 2, true},
                 {1, 0, true}, {255, 2, false}, {1, 255, false}, {255, 255, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "local team " << c.local << ", computer team " << c.ai);
        Zone zone;
        zone.world("set_local_player", {kLocal});
        zone.ship(kLocal, 0, 0, c.local, Local);
        zone.ship(7, 80, 0, c.ai, Ai);
        zone.host.action("fire_gun", true);
        zone.frames(60);
        ASSERT_FALSE(zone.sent_of<c::GunFired>().empty());
        EXPECT_EQ(zone.sent_of<c::ConfirmHit>().size(), c.hit ? 2U : 0U);
        EXPECT_EQ(zone.finish(), 0);
    }
}

// Holding the right button fires the local ship's turrets towards the mouse; the middle button fires nothing.
TEST(PhysicsFrame, HoldingTheRightButtonFiresTheTurretsAtTheMouse) {
    for (const int button : {2, 3}) {
        SCOPED_TRACE(button);
        Zone zone;
        zone.world("set_local_player", {kLocal});
        zone.ship(kLocal, 0, 0, 1, Local, "human_freighter");
        zone.frames();
        zone.host.mouse_move({0, 300});
        zone.host.mouse_button({0, 300}, button, true);
        zone.frames(30);
        const auto shots = zone.sent_of<c::GunFired>();
        if (button == 3) {
            EXPECT_TRUE(shots.empty());
        } else {
            ASSERT_FALSE(shots.empty());
            EXPECT_TRUE(shots.front().is_turret);
            EXPECT_NEAR(shots.front().rotation, std::numbers::pi_v<float> / 2, 1e-3F);
        }
        EXPECT_EQ(zone.finish(), 0);
    }
}

// A number key fires the special in its slot: 1 the first, 2 the second.
TEST(PhysicsFrame, ANumberKeyFiresTheSpecialInItsSlot) {
    std::vector<std::string> fired;
    for (const std::int64_t key : {49, 50}) {
        SCOPED_TRACE(key);
        Zone zone;
        zone.world("set_local_player", {kLocal});
        zone.ship(kLocal, 0, 0, 1, Local);
        const auto fitted = [&](const char* what) { return zone.world(what, {kLocal}).text(); };
        zone.world(
            "equip_ship",
            {kLocal, "human_scout", fitted("ship_shield_id"), fitted("ship_capacitor_id"), fitted("ship_generator_id"),
             "laser", "", h::PackedStrings(std::vector<h::String>{h::String("detector1"), h::String("flare1")})});
        zone.frames();
        zone.host.key(key, true);
        zone.frames(2);
        const auto sent = zone.sent_of<c::SpecialActivation>();
        ASSERT_EQ(sent.size(), 1U);
        EXPECT_EQ(sent.front().shooter, EntityRef{entity::Player{kLocal}});
        fired.push_back(sent.front().special_type);
        EXPECT_EQ(zone.finish(), 0);
    }
    EXPECT_EQ(fired, (std::vector<std::string>{"detector1", "flare1"}));
}

// The scout's two guns fire along x, 9 units either side of its centre; the asteroid lies ahead, off to one side.
// A kind the client does not know is 40 units across its radius.
TEST(PhysicsFrame, ALocalShotStrikesAnAsteroidWithinItsKindsRadiusAndAnUnknownKindsForty) {
    const struct {
        const char* kind;
        double off_axis;
        bool struck;
    } rocks[] = {{"no_such_rock", 30, true}, {"no_such_rock", 60, false}, {"asteroid_large", 60, true}};
    for (const auto& rock : rocks) {
        SCOPED_TRACE(std::string(rock.kind) + " at " + std::to_string(rock.off_axis));
        Zone zone;
        zone.world("set_local_player", {kLocal});
        zone.ship(kLocal, 0, 0, 1, Local);
        zone.world("mirror_asteroid_spawned",
                   {std::int64_t{11}, std::int64_t{1}, std::string(rock.kind), 120.0, rock.off_axis});
        zone.host.action("fire_gun", true);
        zone.frames(2);
        zone.host.action("fire_gun", false);
        zone.frames(120);  // the shots fly 100 units a second
        ASSERT_FALSE(zone.sent_of<c::GunFired>().empty());
        const auto hits = zone.sent_of<c::ConfirmHit>();
        EXPECT_EQ(!hits.empty(), rock.struck);
        for (const auto& hit : hits) EXPECT_EQ(hit.target, EntityRef{entity::Asteroid{11}});
        EXPECT_EQ(zone.finish(), 0);
    }
}

TEST(PhysicsFrame, ShipVisualsAreMadeWithin1500AndFreedBeyond2000) {
    Zone zone;
    zone.world("set_local_player", {kLocal});
    zone.ship(kLocal, 0, 0, 1, Local);
    zone.ship(kRemote, 1600, 0, 1, Remote);
    const struct {
        double x;
        bool shown;
    } path[] = {{1600, false}, {1400, true}, {1900, true}, {1999, true}, {2100, false}, {1900, false}, {1500, true}};
    for (const auto& step : path) {
        zone.move(kRemote, step.x, 0);
        zone.frames(20);  // remote ships are drawn where they were 200 ms ago
        EXPECT_EQ(zone.has_visual(kRemote), step.shown) << "at " << step.x;
    }
    EXPECT_TRUE(zone.has_visual(kLocal));  // the local ship's own visual is never culled
    EXPECT_EQ(zone.finish(), 0);
}

// The server's announcement of a ship makes its visual at once only within 1500 of the local ship, wherever that is;
// one further off waits until it comes that near.
TEST(PhysicsFrame, AnAnnouncedShipGetsItsVisualAtOnceOnlyWithin1500OfTheLocalShip) {
    constexpr std::int64_t kPirate = 7;
    const struct {
        double away;
        bool shown;
    } cases[] = {{300, true}, {1500, true}, {1501, false}, {1800, false}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.away);
        Zone zone;
        zone.world("set_local_player", {kLocal});
        zone.ship(kLocal, 1000, 1000, 1, Local);
        zone.frames();
        ASSERT_TRUE(zone.has_visual(kLocal));
        zone.world("add_ai_ship", {kPirate, "Pirate", 1000.0 + row.away, 1000.0, std::int64_t{2}, "human_scout", 0.0,
                                   std::int64_t{0}});
        EXPECT_EQ(zone.has_visual(kPirate), row.shown) << "announced";
        zone.frames();
        EXPECT_EQ(zone.has_visual(kPirate), row.away <= 1500) << "a frame later";
        EXPECT_EQ(zone.finish(), 0);
    }
}

// The local ship is drawn above the whole zone, whatever its parent's order; the others keep their place in it.
TEST(PhysicsFrame, TheLocalShipIsDrawnAboveTheZone) {
    Zone zone;
    zone.world("set_local_player", {kLocal});
    zone.ship(kLocal, 0, 0, 1, Local);
    zone.ship(kRemote, 300, 0, 1, Remote);
    zone.frames();
    const std::string local = zone.visual_of(kLocal), remote = zone.visual_of(kRemote);
    ASSERT_FALSE(local.empty());
    ASSERT_FALSE(remote.empty());
    EXPECT_EQ(zone.host.get(local, "z_index").as_int(), 15);
    EXPECT_FALSE(zone.host.get(local, "z_as_relative").as_bool());
    EXPECT_EQ(zone.host.get(remote, "z_index").as_int(), 0);
    EXPECT_TRUE(zone.host.get(remote, "z_as_relative").as_bool());
    EXPECT_EQ(zone.finish(), 0);
}

// A remote visual glides towards a report near where it is drawn, takes the report itself once within a hundredth,
// and jumps to one more than 100 away.
TEST(PhysicsFrame, ARemoteVisualGlidesToANearReportAndJumpsToAFarOne) {
    Zone zone;
    zone.world("set_local_player", {kLocal});
    zone.ship(kLocal, 0, 0, 1, Local);
    zone.ship(kRemote, 300, 0, 1, Remote);
    zone.frames(20);
    const auto x = [&] { return zone.probe("visual_position", {kRemote}).as_vector2().x; };
    ASSERT_EQ(x(), 300.0F);

    // Remote ships are drawn where they were 200 ms ago: each path is read from the frame the visual first moves.
    const auto path_to = [&](double to) {
        const float from = x();
        zone.move(kRemote, to, 0);
        std::vector<float> path;
        for (int frame = 0; frame < 60; ++frame) {
            zone.frames();
            if (!path.empty() || x() != from) path.push_back(x());
        }
        return path;
    };
    const std::vector<float> glide = path_to(380);
    ASSERT_FALSE(glide.empty());
    EXPECT_GT(glide.front(), 300.0F);
    EXPECT_LT(glide.front(), 380.0F) << "glides";
    EXPECT_TRUE(std::is_sorted(glide.begin(), glide.end()));
    EXPECT_EQ(glide.back(), 380.0F) << "takes the report itself";

    const std::vector<float> jump = path_to(900);
    ASSERT_FALSE(jump.empty());
    EXPECT_EQ(jump.front(), 900.0F) << "jumps";
    EXPECT_EQ(zone.finish(), 0);
}

// A remote ship is drawn where its reports put it 200 ms ago, from the whole history it reported, even when the
// newest report is elsewhere and the zone's ship list is not in id order.
TEST(PhysicsFrame, ARemoteShipIsDrawnWhereItsReportsPutItTheDelayAgo) {
    Zone zone;
    zone.world("set_local_player", {kLocal});
    zone.ship(kLocal, 0, 0, 1, Local);
    zone.ship(kRemote + 1, -300, 0, 1, Remote);
    zone.ship(kRemote, 300, 0, 1, Remote);
    zone.frames(20);
    const auto now = static_cast<std::uint64_t>(zone.peek("world_clock_ms").as_int());
    // Still at 300 until 150 ms from now, then on its way to 360.
    for (const auto& [t, x] : {std::pair{now - 1000, 300.0F}, {now + 150, 300.0F}, {now + 200, 360.0F}})
        zone.frame(server_msg::PlayerPosition{.pilot_id = kRemote, .x = x, .timestamp = t});
    for (int frame = 0; frame < 10; ++frame) {
        zone.frames();
        const h::Vector2 at = zone.probe("visual_position", {kRemote}).as_vector2();
        EXPECT_EQ(at.x, 300.0F) << "frame " << frame;
        EXPECT_EQ(at.y, 0.0F) << "frame " << frame;
    }
    EXPECT_EQ(zone.finish(), 0);
}

// A remote visual a little off its report closes 1 - exp(-15 dt) of the way, in place and in heading, each frame.
TEST(PhysicsFrame, ARemoteVisualClosesOnItsReportByAShareOfTheWayEachFrame) {
    Zone zone;
    zone.world("set_local_player", {kLocal});
    zone.ship(kLocal, 0, 0, 1, Local);
    zone.ship(kRemote, 300, 0, 1, Remote);
    zone.frames(20);
    const std::string visual = zone.visual_of(kRemote);
    ASSERT_FALSE(visual.empty());
    zone.host.set(visual, "position", h::Vector2{250, 0});
    zone.host.set(visual, "rotation", 0.5);
    zone.frames();
    const double share = 1 - std::exp(-15.0 / 60);
    EXPECT_NEAR(zone.probe("visual_position", {kRemote}).as_vector2().x, 250 + 50 * share, 1e-3);
    EXPECT_NEAR(zone.probe("visual_rotation", {kRemote}).num(), 0.5 - 0.5 * share, 1e-5);
    EXPECT_EQ(zone.finish(), 0);
}

// A slow machine hands the frame its whole delta at once: each step runs once over it, and none is skipped.
TEST(PhysicsFrame, ALongFrameRunsEveryStepOnceOverItsWholeDelta) {
    Zone zone;
    zone.world("set_local_player", {kLocal});
    zone.ship(kLocal, 0, 0, 1, Local);
    zone.ship(7, 300, 0, 2, Ai);
    zone.ship(kRemote, 1600, 0, 1, Remote);
    zone.frames();
    const auto frame = [&](double delta) {
        zone.rt().clock += delta;
        zone.probe("physics_frame", {delta});
    };
    // Frames of no time take what the timer holds down to less than one interval.
    for (int n = 0; n < 10 && !zone.sent().empty(); ++n) {
        zone.clear_sent();
        frame(0.0);
    }
    ASSERT_TRUE(zone.sent().empty());

    // One shot reaches the computer's ship within the frame (60 units at 500 a second), the other flies away.
    zone.probe("add_shot", {std::int64_t{1}, kLocal, std::int64_t{1}, 240.0, 0.0, 0.0, 500.0});
    zone.probe("add_shot", {std::int64_t{2}, kLocal, std::int64_t{1}, -20.0, 0.0, std::numbers::pi, 500.0});
    frame(0.12);
    const auto hits = zone.sent_of<c::ConfirmHit>();
    ASSERT_EQ(hits.size(), 1U);
    EXPECT_EQ(hits[0].fire_id, (FireId{.owner = id_owner::Player{kLocal}, .seq = 1}));
    EXPECT_EQ(hits[0].target, EntityRef{entity::Ai{7}});
    EXPECT_EQ(zone.probe("projectile_count").as_int(), 1);
    EXPECT_EQ(zone.probe("projectile_node_count").as_int(), 1) << "the shot still flying gets its node";

    // The position timer: 0.12 sends once and keeps at least 0.07 of it, so a frame of no time still sends.
    EXPECT_EQ(zone.sent_of<c::Position>().size(), 1U);
    frame(0.0);
    EXPECT_EQ(zone.sent_of<c::Position>().size(), 2U);

    // Culling with its hysteresis, three long frames (more than the 200 ms of delay) at each place.
    const struct {
        double x;
        bool shown;
    } path[] = {{1600, false}, {1400, true}, {1900, true}, {2100, false}};
    for (const auto& step : path) {
        zone.move(kRemote, step.x, 0);
        for (int n = 0; n < 3; ++n) frame(0.12);
        EXPECT_EQ(zone.has_visual(kRemote), step.shown) << "at " << step.x;
    }
    EXPECT_TRUE(zone.has_visual(7));
    EXPECT_EQ(zone.finish(), 0);
}

// A script or a scene change may free a shot's node behind the world's back: the frame forgets that node and goes on,
// and the shot, still in flight near the local ship, gets a new one.
TEST(PhysicsFrame, AShotNodeFreedElsewhereIsForgottenAndTheFrameGoesOn) {
    Zone zone;
    zone.world("set_local_player", {kLocal});
    zone.ship(kLocal, 0, 0, 1, Local);
    zone.probe("add_shot", {std::int64_t{1}, kRemote, std::int64_t{2}, 100.0, 300.0, 0.0, 10.0});
    zone.frames();
    const std::vector<std::string> nodes = zone.host.children("/root/World/Projectiles");
    ASSERT_EQ(nodes.size(), 1U);
    zone.host.call("/root/World/Projectiles/" + nodes[0], "queue_free");
    zone.frames();
    zone.clear_sent();
    zone.frames(6);
    EXPECT_FALSE(zone.sent_of<c::Position>().empty()) << "the frame runs to its end";
    EXPECT_EQ(zone.probe("projectile_node_count").as_int(), 1);
    EXPECT_EQ(zone.host.children("/root/World/Projectiles").size(), 1U);
    EXPECT_EQ(zone.finish(), 0) << ::testing::PrintToString(zone.host.errors_text());
}

// A shot whose node was freed behind the world's back may still hit: the hit forgets the dead node, and the frame
// runs to its end.
TEST(PhysicsFrame, AShotWhoseNodeWasFreedElsewhereStillHitsAndTheFrameGoesOn) {
    constexpr std::int64_t kPirate = 7;
    const struct {
        const char* name;
        std::int64_t pilot, team;
    } shots[] = {{"our shot on a computer pilot", kLocal, 1}, {"another pilot's shot on us", kRemote, 2}};
    for (const auto& shot : shots) {
        SCOPED_TRACE(shot.name);
        Zone zone;
        zone.world("set_local_player", {kLocal});
        zone.ship(kLocal, 0, 0, 1, Local);
        zone.probe("add_shot", {std::int64_t{1}, shot.pilot, shot.team, 100.0, 300.0, 0.0, 10.0});
        zone.frames();
        const std::vector<std::string> nodes = zone.host.children("/root/World/Projectiles");
        ASSERT_EQ(nodes.size(), 1U);
        zone.host.call("/root/World/Projectiles/" + nodes[0], "queue_free");
        zone.frames();
        // The target comes to the shot only now, so that the hit is the first step to meet the dead node.
        if (shot.pilot == kLocal) {
            zone.ship(kPirate, 100, 300, 2, Ai);
        } else {
            zone.move(kLocal, 100, 300);
        }
        zone.clear_sent();
        zone.frames(6);
        EXPECT_EQ(zone.probe("projectile_count").as_int(), 0) << "the shot hit";
        EXPECT_EQ(zone.probe("projectile_node_count").as_int(), 0);
        EXPECT_FALSE(zone.sent_of<c::Position>().empty()) << "the frame runs to its end";
        EXPECT_EQ(zone.finish(), 0) << ::testing::PrintToString(zone.host.errors_text());
    }
}

// A ship's node freed behind the spawner's back is made again while the ship is near, and forgotten once it is far.
// A mine's node freed behind the world's back, and the mine heard of again in a frame with no physics step (the
// display's rate above the physics rate): its team sync forgets the dead node and the message is applied to its end.
TEST(PhysicsFrame, AMineNodeFreedElsewhereIsForgottenWhenTheMineIsHeardOfAgain) {
    Zone zone;
    zone.world("set_local_player", {kLocal});
    zone.ship(kLocal, 0, 0, 1, Local);
    const server_msg::Special mine{.shooter = EntityRef{entity::Player{kRemote}},
                                   .special_type = "mine1",
                                   .fire_id = FireId{.owner = id_owner::Player{kRemote}, .seq = 1},
                                   .x = 100.0F,
                                   .y = 0.0F};
    zone.frame(mine);
    zone.frames();
    const std::vector<std::string> nodes = zone.host.children("/root/World/Projectiles");
    ASSERT_EQ(nodes.size(), 1U);
    zone.host.call("/root/World/Projectiles/" + nodes[0], "queue_free");
    zone.frames();
    zone.frame(mine);
    zone.frames(1, 0.001);
    EXPECT_EQ(zone.probe("projectile_node_count").as_int(), 0) << "the dead node is forgotten";
    EXPECT_TRUE(zone.warnings().empty()) << ::testing::PrintToString(zone.warnings());
    EXPECT_EQ(zone.finish(), 0) << ::testing::PrintToString(zone.host.errors_text());
}

// A server that reuses a fire id: a snapshot holds two shots of different kinds under one id, and the first of them,
// whose node is made, soon expires. The node under that id follows the shot that is left: no mine call reaches a
// missile's node, and no missile flies on as a mine's.
TEST(PhysicsFrame, AProjectileNodeFollowsItsShotsKindWhenAFireIdIsReused) {
    const FireId fire{.owner = id_owner::Player{kRemote}, .seq = 1};
    const auto shot = [&](const char* def_id, ProjectileKind kind, float life_time, float age) {
        return Projectile{.fire_id = fire,
                          .def_id = def_id,
                          .shooter = EntityRef{entity::Player{kRemote}},
                          .team = 2,
                          .x = 100,
                          .age = age,
                          .life_time = life_time,
                          .kind = std::move(kind)};
    };
    const Projectile missile = shot("torp1", projectile_kind::Missile{}, 8, 0);
    const Projectile mine = shot("mine1", projectile_kind::Mine{}, 5, 0);
    const Projectile ring =
        shot("pulsar1", projectile_kind::Pulse{.radius = 20, .growth_rate = 40, .max_radius = 100}, 2, 0);
    struct Case {
        const char* name;
        Projectile first;
        Projectile then;
        const char* node_class;  // of the node under the fire id once the first is gone
    };
    const auto ending = [](Projectile p) {
        p.age = p.life_time - 0.05F;
        return p;
    };
    for (const Case& c : {Case{"MissileThenMine", ending(missile), mine, "OvMineEffect"},
                          Case{"MineThenMissile", ending(mine), missile, "OvMissileProjectile"},
                          Case{"MissileThenPulsar", ending(missile), ring, "OvSpecialEffect"}}) {
        SCOPED_TRACE(c.name);
        Zone zone;
        zone.world("set_local_player", {kLocal});
        World next;
        Ship own;
        own.id = kLocal;
        own.ship_def_id = "human_scout";
        own.team = 1;
        next.ships.push_back(own);
        next.projectiles = {c.first, c.then};
        zone.frame(server_msg::WorldSnapshot{.world_data = encode_world_snapshot(next)});
        zone.frames(20);
        EXPECT_EQ(zone.probe("projectile_count").as_int(), 1) << "the first has expired";
        const std::vector<std::string> nodes = zone.host.children("/root/World/Projectiles");
        std::vector<std::string> classes;
        for (const std::string& name : nodes) {
            const h::Object* node = zone.host.node("/root/World/Projectiles/" + name);
            if (node != nullptr && !node->queued) classes.push_back(node->cls->name);
        }
        EXPECT_EQ(classes, std::vector<std::string>{c.node_class});
        EXPECT_EQ(zone.probe("projectile_node_count").as_int(), 1);
        EXPECT_TRUE(zone.host.errors_text().empty()) << ::testing::PrintToString(zone.host.errors_text());
        EXPECT_EQ(zone.finish(), 0);
    }
}

// Each shot keeps its own node while it flies: the node of a shot that ends between two others goes, and an armed
// enemy mine shows steady, no longer pulsing as one still deploying does.
TEST(PhysicsFrame, EachShotKeepsItsOwnNodeAndAnArmedMineStopsPulsing) {
    const auto shot = [](std::uint32_t seq, ProjectileKind kind, float life_time, float age) {
        return Projectile{.fire_id = FireId{.owner = id_owner::Player{kRemote}, .seq = seq},
                          .def_id = std::holds_alternative<projectile_kind::Mine>(kind) ? "mine1" : "torp1",
                          .shooter = EntityRef{entity::Player{kRemote}},
                          .team = 2,
                          .x = 100.0F * static_cast<float>(seq),
                          .age = age,
                          .life_time = life_time,
                          .kind = std::move(kind)};
    };
    Zone zone;
    zone.world("set_local_player", {kLocal});
    World next;
    Ship own;
    own.id = kLocal;
    own.ship_def_id = "human_scout";
    own.team = 1;
    next.ships.push_back(own);
    next.projectiles = {shot(1, projectile_kind::Missile{}, 8, 0), shot(2, projectile_kind::Missile{}, 8, 7.95F),
                        shot(3, projectile_kind::Missile{}, 8, 0),
                        shot(4, projectile_kind::Mine{.arming = false, .arm_time_left = 0}, 30, 0)};
    zone.frame(server_msg::WorldSnapshot{.world_data = encode_world_snapshot(next)});
    zone.frames(20);
    ASSERT_EQ(zone.probe("projectile_count").as_int(), 3) << "the second has expired";
    EXPECT_EQ(zone.probe("projectile_node_count").as_int(), 3);
    std::vector<std::string> classes;
    std::optional<double> mine_alpha;
    for (const std::string& name : zone.host.children("/root/World/Projectiles")) {
        const std::string path = "/root/World/Projectiles/" + name;
        const h::Object* node = zone.host.node(path);
        if (node == nullptr || node->queued) continue;
        classes.push_back(node->cls->name);
        if (node->cls->name == "OvMineEffect") mine_alpha = zone.host.get(path, "modulate").as_color().a;
    }
    std::sort(classes.begin(), classes.end());
    EXPECT_EQ(classes, (std::vector<std::string>{"OvMineEffect", "OvMissileProjectile", "OvMissileProjectile"}));
    EXPECT_EQ(mine_alpha, 1.0);
    EXPECT_EQ(zone.finish(), 0);
}

// Shots that come into the world without a node get one each once they are near the local ship.
TEST(PhysicsFrame, EveryShotNearTheLocalShipGetsANode) {
    Zone zone;
    zone.world("set_local_player", {kLocal});
    zone.ship(kLocal, 0, 0, 1, Local);
    for (std::int64_t seq = 1; seq <= 3; ++seq)
        zone.probe("add_shot", {seq, kRemote, std::int64_t{2}, 100.0 * static_cast<double>(seq), 300.0, 0.0, 10.0});
    zone.frames();
    EXPECT_EQ(zone.probe("projectile_node_count").as_int(), 3);
    EXPECT_EQ(zone.finish(), 0);
}

TEST(PhysicsFrame, AShipNodeFreedElsewhereIsMadeAgainNearAndForgottenFar) {
    Zone zone;
    zone.world("set_local_player", {kLocal});
    zone.ship(kLocal, 0, 0, 1, Local);
    zone.ship(kRemote, 100, 0, 1, Remote);
    zone.frames();
    const auto free_remote_node = [&] {
        for (const std::string& name : zone.host.children("/root/World/Ships")) {
            const std::string path = "/root/World/Ships/" + name;
            if (zone.host.get(path, "position").as_vector2().x == 100.0F) zone.host.call(path, "queue_free");
        }
        zone.frames();
    };
    free_remote_node();
    zone.frames();
    ASSERT_TRUE(zone.has_visual(kRemote));
    const h::Variant at = zone.probe("visual_position", {kRemote});
    EXPECT_EQ(at.as_vector2().x, 100.0F) << "made again";

    free_remote_node();
    zone.move(kRemote, 5000, 0);
    zone.frames();
    EXPECT_FALSE(zone.has_visual(kRemote)) << "forgotten when far";
    EXPECT_EQ(zone.finish(), 0) << ::testing::PrintToString(zone.host.errors_text());
}

// A ship whose structure is gone keeps its visual, marked docked, however far it is then carried, until its removal.
TEST(PhysicsFrame, AWreckedShipsVisualIsKeptOutOfTheCulling) {
    Zone zone;
    zone.world("set_local_player", {kLocal});
    zone.ship(kLocal, 0, 0, 1, Local);
    zone.ship(kRemote, 300, 0, 2, Remote);
    zone.frames();
    ASSERT_TRUE(zone.has_visual(kRemote));
    zone.world("update_ship_stats", {kRemote, 0.0, 100.0, 0.0});
    zone.frames();
    EXPECT_TRUE(zone.probe("visual_state", {kRemote}).as_array().items()[1].as_bool()) << "docked";
    zone.move(kRemote, 5000, 0);
    zone.frames();
    EXPECT_TRUE(zone.has_visual(kRemote));
    EXPECT_EQ(zone.finish(), 0);
}

// A ship the tick puts back into space: its visual is shown where it came back, out of dock and every status, in
// the hull it came back in.
TEST(PhysicsFrame, ARespawnedShipsVisualComesBackToLifeWhereItReappears) {
    Zone zone;
    zone.world("set_local_player", {kLocal});
    zone.ship(kLocal, 0, 0, 1, Local);
    zone.ship(kRemote, 300, 0, 2, Remote);
    zone.frames();
    ASSERT_TRUE(zone.has_visual(kRemote));
    zone.probe("conceal_visual", {kRemote});
    zone.probe("respawn", {kRemote, std::string("human_hornet"), 600.0, -200.0});
    const auto state = zone.probe("visual_state", {kRemote}).as_array().items();
    ASSERT_EQ(state.size(), 7U);
    EXPECT_TRUE(state[0].as_bool()) << "shown";
    for (std::size_t flag = 1; flag < 6; ++flag) EXPECT_FALSE(state[flag].as_bool()) << "flag " << flag;
    EXPECT_EQ(state[6].text(), "human_hornet");
    const h::Vector2 at = zone.probe("visual_position", {kRemote}).as_vector2();
    EXPECT_EQ(at.x, 600.0F);
    EXPECT_EQ(at.y, -200.0F);
    EXPECT_EQ(zone.finish(), 0);
}

TEST(PhysicsFrame, ARemoteVisualKeepsItsPlaceWhenItsPositionIsNotANumber) {
    Zone zone;
    zone.world("set_local_player", {kLocal});
    zone.ship(kLocal, 0, 0, 1, Local);
    zone.ship(kRemote, 300, 40, 1, Remote);
    zone.frames();
    ASSERT_TRUE(zone.has_visual(kRemote));
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        zone.move(kRemote, bad, 40);
        zone.frames(3);
        const auto at = zone.probe("visual_position", {kRemote}).as_vector2();
        EXPECT_FLOAT_EQ(at.x, 300.0F);
        EXPECT_FLOAT_EQ(at.y, 40.0F);
    }
    EXPECT_EQ(zone.finish(), 0);
}

// Every message that places a ship drops a place, heading or speed that is no number whole, so the record keeps its
// last values and its history stays readable: the ship is still hit, targeted and drawn where it was. The next good
// message of the same kind applies.
TEST(PhysicsFrame, AShipPlacedAtNoNumberKeepsItsLastPlace) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr std::int64_t kPirate = 7;
    const ShipLoadout scout{.ship_def_id = "human_scout",
                            .shield_id = "shield1",
                            .capacitor_id = "capacitor1",
                            .generator_id = "generator1"};
    enum Carries { Place = 0, Heading = 1, Speed = 2 };
    using Send = std::function<void(Zone&, float x, float y, float heading, float velocity)>;
    std::uint64_t stamp = 1000;  // position reports are ordered by their time
    const struct Case {
        const char* name;
        std::int64_t id;
        Owner owner;
        int carries;
        Send send;
        std::vector<double> applied;  // x, y, heading, velocity, broken samples after the good message
    } cases[] = {
        {"PlayerPosition",
         kRemote,
         Remote,
         Place | Heading | Speed,
         [&](Zone& z, float x, float y, float heading, float velocity) {
             z.frame(server_msg::PlayerPosition{.pilot_id = kRemote,
                                                .x = x,
                                                .y = y,
                                                .heading = heading,
                                                .velocity = velocity,
                                                .timestamp = stamp += 50});
         },
         {330, 60, 0.7F, 0, 0}},
        {"PlayerJoined",
         kRemote,
         Remote,
         Place,
         [&](Zone& z, float x, float y, float, float) {
             z.frame(server_msg::PlayerJoined{
                 .player_id = kRemote, .name = "Ace", .x = x, .y = y, .team = 1, .loadout = scout});
         },
         {330, 60, 0, 0, 0}},
        {"HostCreatedAi",
         kPirate,
         Ai,
         Place,
         [&](Zone& z, float x, float y, float, float) {
             z.frame(server_msg::HostCreatedAi{
                 .ai_id = kPirate, .name = "Pirate", .ship_def_id = "human_scout", .team = 2, .x = x, .y = y});
         },
         {330, 60, 0, 0, 0}},
        {"AiSpawnNear",
         kPirate,
         Ai,
         Place,
         [&](Zone& z, float x, float y, float, float) {
             z.frame(server_msg::AiSpawnNear{
                 .ai_id = kPirate, .name = "Pirate", .ship_def_id = "human_scout", .team = 2, .x = x, .y = y});
         },
         {330, 60, 0, 0, 0}},
        {"TrackerUndocked",
         kRemote,
         Remote,
         Place | Heading | Speed,
         [&](Zone& z, float x, float y, float heading, float velocity) {
             z.frame(server_msg::TrackerUndocked{.player_id = kRemote,
                                                 .x = x,
                                                 .y = y,
                                                 .heading = heading,
                                                 .velocity = velocity,
                                                 .name = "Ace",
                                                 .team = 1,
                                                 .loadout = scout});
         },
         {330, 60, 0.7F, 0, 0}},
        {"TrackerUndocked, another hull",
         kRemote,
         Remote,
         Place,
         [&](Zone& z, float x, float y, float, float) {
             ShipLoadout frigate = scout;
             frigate.ship_def_id = "human_frigate";
             z.frame(server_msg::TrackerUndocked{
                 .player_id = kRemote, .x = x, .y = y, .name = "Ace", .team = 1, .loadout = frigate});
         },
         {330, 60, 0, 0, 0}},
        {"JumpDrive",
         kRemote,
         Remote,
         Place,
         [&](Zone& z, float x, float y, float, float) {
             z.frame(server_msg::JumpDrive{
                 .shooter = entity::Player{kRemote}, .origin_x = 300, .origin_y = 40, .dest_x = x, .dest_y = y});
         },
         {330, 60, 0, 0, 0}},
        {"set_local_ship_position",
         kLocal,
         Local,
         Place | Heading,
         [&](Zone& z, float x, float y, float heading, float) {
             z.world("set_local_ship_position", {x, y, heading});
         },
         {330, 60, 0.7F, 0, 0}},
    };
    const struct {
        float x, y, heading, velocity;
        int needs;
    } bad[] = {{kNaN, 60, 0.7F, 0, Place},   {330, kInf, 0.7F, 0, Place},  {-kInf, 60, 0.7F, 0, Place},
               {330, kNaN, 0.7F, 0, Place},  {330, 60, kNaN, 0, Heading},  {330, 60, kInf, 0, Heading},
               {330, 60, -kInf, 0, Heading}, {330, 60, 0.7F, kNaN, Speed}, {330, 60, 0.7F, kInf, Speed},
               {330, 60, 0.7F, -kInf, Speed}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Zone zone;
        zone.world("set_local_player", {kLocal});
        if (c.id != kLocal) zone.ship(kLocal, 0, 0, 1, Local);
        // Standing still, so that the frames between messages do not move it.
        zone.ship(c.id, 300, 40, 1, c.owner);
        zone.frames();
        const auto motion = [&] {
            const h::Variant state = zone.probe("ship_motion", {c.id});
            std::vector<double> out;
            for (const auto& v : state.as_array().items()) out.push_back(v.num());
            return out;
        };
        const std::vector<double> before = motion();
        ASSERT_EQ(before, (std::vector<double>{300, 40, 0, 0, 0}));
        for (const auto& b : bad) {
            if (b.needs != Place && (c.carries & b.needs) == 0) continue;
            SCOPED_TRACE(::testing::Message() << b.x << ", " << b.y << ", " << b.heading << ", " << b.velocity);
            c.send(zone, b.x, b.y, b.heading, b.velocity);
            zone.frames();
            EXPECT_EQ(motion(), before);
        }
        c.send(zone, 330, 60, 0.7F, 0);
        zone.frames();
        EXPECT_EQ(motion(), c.applied);
        EXPECT_EQ(zone.finish(), 0) << ::testing::PrintToString(zone.host.errors_text());
    }
}

// The reports of one frame are applied as one run: each lands on the ship it names, whichever of the two kinds it
// is, and a ship that a message between them brings in is found by the reports after that message.
TEST(PhysicsFrame, AFramesRunOfReportsMovesEachShipItNamesAndFindsOneBroughtInMidway) {
    Zone zone;
    zone.ship(7, 10, 10, 2, Ai);
    zone.ship(8, 20, 10, 2, Remote);
    zone.frames();
    zone.frame(server_msg::AiPosition{.pilot_id = 7, .x = 100, .y = 10});
    zone.frame(server_msg::PlayerPosition{.pilot_id = 8, .x = 200, .y = 10});
    zone.frame(
        server_msg::HostCreatedAi{.ai_id = 9, .name = "Pirate", .ship_def_id = "human_scout", .team = 2, .x = 50});
    zone.frame(server_msg::AiPosition{.pilot_id = 9, .x = 300, .y = 10});
    zone.frame(server_msg::AiPosition{.pilot_id = 7, .x = 150, .y = 10});
    zone.frame(server_msg::PlayerPosition{.pilot_id = 12, .x = 400, .y = 10});  // no such ship: nothing moves
    zone.frames();
    for (const auto& [id, x] : {std::pair{7, 150.0}, {8, 200.0}, {9, 300.0}}) {
        EXPECT_EQ(zone.probe("ship_motion", {std::int64_t{id}}).as_array().items().front().num(), x) << "ship " << id;
    }
    EXPECT_EQ(zone.world("ship_count").as_int(), 3);
    EXPECT_EQ(zone.finish(), 0) << ::testing::PrintToString(zone.host.errors_text());
}

// A snapshot is the server's word on the whole zone: a ship in it that stands nowhere is left out, and a history
// holding a sample that is no number is dropped (the ship reads its record until the next report).
TEST(PhysicsFrame, ASnapshotLeavesOutShipsAndHistoriesThatAreNotNumbers) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    Zone zone;
    World next;
    for (std::uint64_t id : {7U, 8U, 9U, 10U}) {
        Ship ship;
        ship.id = id;
        ship.owner_kind = OwnerKind::Ai;
        ship.ship_def_id = "human_scout";
        ship.x = 100.0F * static_cast<float>(id);
        next.ships.push_back(ship);
    }
    next.ships[1].y = kNaN;
    next.ships[2].heading = std::numeric_limits<float>::infinity();
    PositionBuffer history = PositionBuffer::create();
    history.push(PositionSample{.x = 1000, .y = 0, .time_ms = 1});
    history.push(PositionSample{.x = kNaN, .y = 0, .time_ms = 2});
    next.position_buffers.emplace(10, history);
    PositionBuffer good = PositionBuffer::create();
    good.push(PositionSample{.x = 700, .y = 0, .time_ms = 1});
    next.position_buffers.emplace(7, good);
    zone.frame(server_msg::WorldSnapshot{.world_data = encode_world_snapshot(next)});
    zone.frames();
    EXPECT_EQ(zone.world("ship_count").as_int(), 2);
    EXPECT_EQ(zone.world("ship_exists", {std::int64_t{8}}), h::Variant(false));
    EXPECT_EQ(zone.world("ship_exists", {std::int64_t{9}}), h::Variant(false));
    for (std::int64_t id : {7, 10}) {
        const h::Variant state = zone.probe("ship_motion", {id});
        EXPECT_EQ(state.as_array().items().back().num(), 0) << "ship " << id << " has no sample that is not a number";
    }
    EXPECT_EQ(zone.finish(), 0) << ::testing::PrintToString(zone.host.errors_text());
}

TEST(PhysicsFrame, ARemoteHeadingTurnsTheShortWayThroughPi) {
    Zone zone;
    zone.world("set_local_player", {kLocal});
    zone.ship(kLocal, 0, 0, 1, Local);
    zone.ship(kRemote, 300, 0, 1, Remote);
    zone.probe("set_heading", {kRemote, 3.1});
    zone.frames(20);
    ASSERT_NEAR(zone.probe("visual_rotation", {kRemote}).as_float(), 3.1, 1e-3);
    zone.probe("set_heading", {kRemote, -3.1});
    // The 0.083 rad through pi, not 6.2 rad back through 0: the rotation runs on past pi until it is close enough
    // to take the heading itself.
    double rotation = 0;
    for (int frame = 0; frame < 40; ++frame) {
        zone.frames();
        rotation = zone.probe("visual_rotation", {kRemote}).as_float();
        EXPECT_TRUE(rotation > 3.09 || std::fabs(rotation + 3.1) < 1e-4) << rotation << " at frame " << frame;
    }
    EXPECT_NEAR(rotation, -3.1, 1e-4);
    EXPECT_EQ(zone.finish(), 0);
}

TEST(WorldReset, ClearWorldFreesEveryZoneNodeAndKeepsThePilot) {
    Zone zone;
    zone.world("set_local_player", {kLocal});
    zone.ship(kLocal, 0, 0, 1, Local);
    const std::int64_t made = zone.probe("fill_zone_nodes").as_int();
    ASSERT_EQ(made, 11);
    zone.world("clear_world");
    zone.frames();
    EXPECT_EQ(zone.probe("held_zone_nodes").as_int(), 0);
    EXPECT_EQ(zone.probe("live_zone_nodes").as_int(), 0);
    EXPECT_EQ(zone.host.children("/root/World/Ships").size(), 0U);
    EXPECT_EQ(zone.host.children("/root/World/Flares").size(), 0U);
    // The world itself is new, the pilot's identity stays; a second wipe changes nothing more.
    EXPECT_EQ(zone.peek("local_player_id").as_int(), kLocal);
    zone.world("clear_world");
    zone.frames();
    EXPECT_EQ(zone.probe("held_zone_nodes").as_int(), 0);
    EXPECT_EQ(zone.finish(), 0);
}

// A drone flies for the pilot the server names, whatever the id, though ids of 2^63 and above are negative in the
// engine's form; one the server names no pilot for flies for itself.
TEST(WorldReset, ADroneFliesForThePilotTheServerNames) {
    Zone zone;
    const std::vector<std::pair<std::optional<std::uint64_t>, std::uint64_t>> cases = {
        {5, 5},
        {(std::uint64_t{1} << 63) + 5, (std::uint64_t{1} << 63) + 5},
        {~std::uint64_t{0}, ~std::uint64_t{0}},
        {0, 40},
        {std::nullopt, 40}};
    for (const auto& [named, flies_for] : cases) {
        SCOPED_TRACE(named.value_or(0));
        zone.frame(server_msg::HostCreatedAi{
            .ai_id = 40, .name = "Drone", .ship_def_id = "drone", .team = 1, .owner_id = named, .x = 10, .y = 10});
        zone.frames();
        EXPECT_EQ(static_cast<std::uint64_t>(zone.probe("drone_owner", {std::int64_t{40}}).as_int()), flies_for);
    }
    // A script's add_ai_ship names its pilot by an id above 0; 0 and below name none, and the drone flies for itself.
    for (const auto& [named, flies_for] : {std::pair{5, 5}, {0, 41}, {-3, 41}}) {
        SCOPED_TRACE(named);
        zone.world("add_ai_ship",
                   {std::int64_t{41}, "Drone", 10.0, 10.0, std::int64_t{1}, "drone", 0.0, std::int64_t{named}});
        zone.frames();
        EXPECT_EQ(zone.probe("drone_owner", {std::int64_t{41}}).as_int(), flies_for);
    }
    EXPECT_EQ(zone.finish(), 0);
}

TEST(WorldReset, SetLocalPlayerRederivesEveryShipsOwner) {
    Zone zone;
    zone.ship(5, 0, 0, 1, Remote);
    zone.ship(7, 0, 0, 1, Remote);
    zone.ship(70'000, 0, 0, 1, Remote);
    zone.ship(250'000, 0, 0, 1, Remote);
    zone.ship(250'001, 0, 0, 1, Ai);
    const auto owners = [&] {
        std::vector<std::int64_t> out;
        for (std::int64_t id : {5, 7, 70'000, 250'000, 250'001}) out.push_back(zone.probe("ship_owner", {id}).as_int());
        return out;
    };
    zone.world("set_local_player", {std::int64_t{5}});
    EXPECT_EQ(owners(), (std::vector<std::int64_t>{Local, Ai, Ai, Remote, Ai}));
    zone.world("set_local_player", {std::int64_t{7}});
    EXPECT_EQ(owners(), (std::vector<std::int64_t>{Ai, Local, Ai, Remote, Ai}));
    // The pilot has a player entry, named only once a login name is known.
    EXPECT_EQ(zone.probe("player_name", {std::int64_t{7}}).text(), "");
    EXPECT_EQ(zone.finish(), 0);
}

}  // namespace
}  // namespace ov::world_test

namespace ov::world_test {
namespace {

struct Station {
    std::int64_t team;
    double structure;
    bool destroyed;
    std::string scene;
    double shield_flash;
};

Station station(Zone& zone, std::int64_t id) {
    const h::Variant state = zone.probe("station_state", {id});
    const auto& items = state.as_array().items();
    return {items[0].as_int(), items[1].num(), items[2].as_bool(), items[3].text(), items[4].num()};
}

int count_containing(const std::vector<std::string>& lines, std::string_view text) {
    int n = 0;
    for (const auto& line : lines) n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
}

TEST(StationSpawner, TheStationsLookFollowsItsTypeAndLevel) {
    Zone zone;
    const struct {
        const char* type;
        std::int64_t level;
        const char* scene;
    } cases[] = {{"Planet", 1, "generic_planet1"},
                 {"Planet", 2, "generic_planet2"},
                 {"planet", 1, "generic_base1"},  // only the exact type is a planet
                 {"Starbase", 3, "generic_base2"}};
    std::int64_t id = 1 << 20;
    for (const auto& c : cases) {
        zone.probe("add_station", {id, std::string(c.type), c.level, 5000.0});
        EXPECT_EQ(station(zone, id).scene, std::string("res://scenes/stations/") + c.scene + ".tscn") << c.type;
        id += 1 << 20;
    }
    EXPECT_EQ(zone.finish(), 0);
}

TEST(StationSpawner, ADestroyedStationExplodesOnceAndACaptureRestoresIt) {
    Zone zone;
    const std::int64_t id = (42 << 20) | (5 << 2) | 3;
    zone.probe("add_station", {id, std::string("Starbase"), std::int64_t{1}, 5000.0});
    zone.probe("station_event", {std::string("destroyed"), id, std::int64_t{0}});
    zone.probe("station_event", {std::string("destroyed"), id, std::int64_t{0}});
    zone.frames();
    Station s = station(zone, id);
    EXPECT_TRUE(s.destroyed);
    EXPECT_EQ(s.team, 255);
    EXPECT_EQ(s.structure, 0.0);
    EXPECT_EQ(count_containing(zone.prints(), "[station_spawner] on_destroyed id=" + std::to_string(id)), 1);

    zone.probe("station_event", {std::string("captured"), id, std::int64_t{3}});
    s = station(zone, id);
    EXPECT_FALSE(s.destroyed);
    EXPECT_EQ(s.team, 3);
    EXPECT_EQ(s.structure, 5000.0);
    EXPECT_EQ(
        count_containing(zone.prints(), "on_captured id=" + std::to_string(id) + " new_team=3 was_destroyed=true"), 1);

    zone.probe("station_event", {std::string("shield_hit"), id, std::int64_t{0}});
    EXPECT_NEAR(station(zone, id).shield_flash, 0.3, 1e-6);
    // A station without a visual is only reported.
    zone.probe("station_event", {std::string("destroyed"), std::int64_t{7 << 20}, std::int64_t{0}});
    EXPECT_EQ(count_containing(zone.warnings(), "node not found!"), 1);
    EXPECT_EQ(zone.finish(), 0);
}

// Damage is the server's word alone: a local shot that strikes a ship is reported and takes nothing off it, and a
// confirmed hit writes the server's shield and structure into the mirrored target as they are, below or above what
// the mirror held, for every kind of target.
TEST(ServerHits, OnlyAConfirmedHitSetsATargetsShieldAndStructure) {
    Zone zone;
    zone.world("set_local_player", {kLocal});
    zone.ship(kLocal, 0, 0, 1, Local);
    zone.ship(7, 80, 0, 2, Ai);
    zone.ship(kRemote, 0, 600, 2, Remote);
    const std::int64_t station_id = static_cast<std::int64_t>(pack_id(StationId{.owner = id_owner::Zone{5}, .seq = 3}));
    zone.probe("add_station_record", {std::int64_t{3}, std::string("starbase"), 0.0, -600.0});
    zone.probe("add_station", {station_id, std::string("Starbase"), std::int64_t{1}, 1000.0});
    zone.world("mirror_asteroid_spawned",
               {std::int64_t{11}, std::int64_t{1}, std::string("asteroid_small"), -600.0, 0.0});
    const auto hp = [&](std::int64_t type, std::int64_t id) {
        const h::Variant v = zone.probe("hit_points", {type, id});
        return std::pair{v.as_array().items()[0].num(), v.as_array().items()[1].num()};
    };

    const auto before = hp(3, 7);
    zone.host.action("fire_gun", true);
    ASSERT_GE(zone.host.step_until([&] { return !zone.sent_of<c::ConfirmHit>().empty(); }, 120), 0);
    zone.host.action("fire_gun", false);
    zone.frames(10);
    EXPECT_EQ(hp(3, 7), before) << "the local tick took damage off a ship on its own";

    // A station's record is found by its number alone, whatever zone the packed id names; its node by the id as the
    // hit names it. Bits above 32 of an asteroid's id do not count.
    const std::int64_t other_owner =
        static_cast<std::int64_t>(pack_id(StationId{.owner = id_owner::Zone{9}, .seq = 3}));
    const struct {
        const char* what;
        std::int64_t code, id, read_as;
    } targets[] = {{"the local ship", 0, kLocal, kLocal},
                   {"a pilot's ship", 1, kRemote, kRemote},
                   {"a computer pilot's ship", 3, 7, 7},
                   {"a station", 2, station_id, station_id},
                   {"a station named with another zone's id", 2, other_owner, station_id},
                   {"an asteroid", 4, (std::int64_t{1} << 40) | 11, 11}};
    const auto shot = [](std::uint32_t seq) {
        return static_cast<std::int64_t>(pack_id(FireId{.owner = id_owner::Player{kLocal}, .seq = seq}));
    };
    std::uint32_t seq = 100;
    for (const auto& t : targets) {
        SCOPED_TRACE(t.what);
        for (const auto& [shield, structure] : {std::pair{10.0, 55.0}, std::pair{12.5, 60.0}, std::pair{0.0, 0.0}}) {
            zone.world("apply_hit", {t.code, t.id, shot(++seq), false, shield, structure, 0.0, 0.0, false});
            EXPECT_EQ(hp(t.code, t.read_as), std::pair(shield, structure));
            if (t.id == station_id) {
                EXPECT_EQ(station(zone, station_id).structure, structure);
            }
        }
    }
    EXPECT_EQ(zone.finish(), 0);
}

// A script's stats update is the ship's shield and structure, and the bar of a visual made for the ship shows that
// structure from its first frame.
TEST(ServerHits, AStatsUpdateSetsTheShipsShieldAndStructureAndItsVisualsBar) {
    Zone zone;
    zone.world("set_local_player", {kLocal});
    zone.ship(kLocal, 0, 0, 1, Local);
    zone.ship(kRemote, 3000, 0, 2, Remote);
    zone.frames();
    zone.world("update_ship_stats", {kRemote, 12.5, 100.0, 40.0});
    const auto hp = zone.probe("hit_points", {std::int64_t{1}, kRemote}).as_array().items();
    EXPECT_EQ(hp[0].num(), 12.5);
    EXPECT_EQ(hp[1].num(), 40.0);

    zone.move(kRemote, 300, 0);
    zone.frames();
    const std::string visual = zone.visual_of(kRemote);
    ASSERT_FALSE(visual.empty());
    EXPECT_EQ(zone.host.get(visual, "structure_hp").num(), 40.0);
    EXPECT_EQ(zone.finish(), 0);
}

}  // namespace
}  // namespace ov::world_test

namespace ov::world_test {
namespace {

// The debug key shows, on every other ship's visual, a marker where the server last placed it, also on visuals made
// while the markers are on; a second press takes them all away.
TEST(LocalInput, TheDebugKeyShowsAndHidesTheServerMarkerOfEveryOtherShip) {
    constexpr std::int64_t kLater = kRemote + 1;
    Zone zone;
    zone.world("set_local_player", {kLocal});
    zone.ship(kLocal, 0, 0, 1, Local);
    zone.ship(kRemote, 300, 0, 1, Remote);
    zone.ship(kLater, 4000, 0, 1, Remote);
    zone.frames();
    const auto marked = [&](std::int64_t id) {
        const std::string path = zone.visual_of(id);
        EXPECT_FALSE(path.empty()) << id;
        const auto draws = zone.host.draws(path);
        return std::any_of(draws.begin(), draws.end(), [](const h::Draw& d) { return d.method == "draw_circle"; });
    };
    const auto press = [&] {
        zone.host.action("debug_server_pos", true);
        zone.frames();
        zone.host.action("debug_server_pos", false);
        zone.frames();
    };
    EXPECT_FALSE(marked(kRemote));
    press();
    EXPECT_TRUE(marked(kRemote));
    EXPECT_FALSE(marked(kLocal)) << "the local ship is where it is";
    zone.move(kLater, 500, 0);
    zone.frames(20);  // drawn where it was 200 ms ago
    EXPECT_TRUE(marked(kLater)) << "made while the markers are on";
    press();
    EXPECT_FALSE(marked(kRemote));
    EXPECT_FALSE(marked(kLater));
    EXPECT_EQ(zone.finish(), 0);
}

TEST(LocalInput, AClickPicksTheNearestShipUnderTheMouseAndEmptySpaceClearsTheTarget) {
    Zone zone;
    zone.world("set_local_player", {kLocal});
    zone.ship(kLocal, 0, 0, 1, Local);
    zone.ship(250'001, 400, 300, 2, Remote);
    zone.ship(250'002, 420, 300, 2, Remote);
    zone.frames();
    zone.host.click({414, 300});  // within reach of both, nearer the second
    zone.frames();
    EXPECT_EQ(zone.probe("ship_target", {kLocal}).as_int(), 250'002);
    zone.host.click({900, 600});
    zone.frames();
    EXPECT_NE(zone.probe("ship_target", {kLocal}).as_int(), 250'002);
    EXPECT_EQ(zone.finish(), 0);
}

// A camera that has moved and zoomed out maps the screen through the canvas transform: the click is taken where
// the player sees it, not at the world point of the same numbers, where another ship lies in wait.
TEST(LocalInput, AClickUnderAMovedCameraPicksTheShipUnderThePointer) {
    const struct {
        const char* camera;
        h::Transform2D canvas;
        h::Vector2 seen, decoy, click;  // the ship under the pointer, and another nearby
    } cases[] = {
        // The decoy stands in the world at the pointer's screen numbers.
        {"moved and zoomed",
         {.x = {0.5F, 0}, .y = {0, 0.5F}, .origin = {376, 174}},
         {400, 300},
         {576, 324},
         {576, 324}},
        // World (x, y) shows at (576 - y, 324 + x).
        {"turned a quarter", {.x = {0, 1}, .y = {-1, 0}, .origin = {576, 324}}, {100, 50}, {-100, 50}, {526, 424}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.camera);
        Zone zone;
        zone.world("set_local_player", {kLocal});
        zone.ship(kLocal, 0, 0, 1, Local);
        zone.ship(250'001, c.seen.x, c.seen.y, 2, Remote);
        zone.ship(250'002, c.decoy.x, c.decoy.y, 2, Remote);
        zone.host.call("/root", "set_canvas_transform", {h::Variant(c.canvas)});
        zone.frames();
        zone.host.click(c.click);
        zone.frames();
        EXPECT_EQ(zone.probe("ship_target", {kLocal}).as_int(), 250'001);
        EXPECT_EQ(zone.finish(), 0);
    }
}

TEST(LocalInput, TheDockKeyCancelsASpinUpBeforeAnythingElse) {
    Zone zone;
    zone.world("set_local_player", {kLocal});
    zone.ship(kLocal, 0, 0, 1, Local);
    zone.probe("add_station_record", {std::int64_t{42}, std::string("squad_base1"), 100.0, 0.0});
    zone.probe("set_warp_spinup", {std::int64_t{9}});
    zone.host.action("dock", true);
    zone.frames(2);
    EXPECT_EQ(zone.sent_of<c::CancelWarpGateSpinup>().size(), 1U);
    EXPECT_LT(zone.peek("docked_station_id").as_int(), 0);
    EXPECT_EQ(zone.finish(), 0);
}

TEST(LocalInput, TheDockKeyDocksAtTheNearestStationInReach) {
    Zone zone;
    zone.world("set_local_player", {kLocal});
    zone.ship(kLocal, 0, 0, 1, Local);
    // Reach is 2.5 times the station's radius (60 for this one): 140 units is within, 160 is not.
    zone.probe("add_station_record", {std::int64_t{41}, std::string("squad_base1"), 160.0, 0.0});
    zone.probe("add_station_record", {std::int64_t{42}, std::string("squad_base1"), 140.0, 0.0});
    zone.host.action("dock", true);
    zone.frames(2);
    const std::int64_t packed = (std::int64_t{42} << 20) | (5 << 2) | 3;
    EXPECT_EQ(zone.peek("docked_station_id").as_int(), packed);
    EXPECT_EQ(zone.sent_of<c::TrackerDocked>().size(), 1U);
    EXPECT_EQ(zone.finish(), 0);
}

}  // namespace
}  // namespace ov::world_test

namespace ov::world_test {
namespace {

TEST(MirroredFitting, AnEmptyGunIdFitsLasersAndAnEmptyMissileIdNoBanks) {
    Zone zone;
    zone.ship(8, 0, 0, 2, Remote);
    const std::string shield = zone.world("ship_shield_id", {std::int64_t{8}}).text();
    const std::string capacitor = zone.world("ship_capacitor_id", {std::int64_t{8}}).text();
    const std::string generator = zone.world("ship_generator_id", {std::int64_t{8}}).text();
    const auto equip = [&](const std::string& gun, const std::string& missile) {
        zone.world("equip_ship",
                   {std::int64_t{8}, "human_scout", shield, capacitor, generator, gun, missile, h::PackedStrings{}});
    };
    equip("mass_driver", "torp1");
    EXPECT_EQ(zone.world("ship_gun_def_at", {std::int64_t{8}, std::int64_t{1}}).text(), "mass_driver");
    EXPECT_EQ(zone.probe("missile_banks", {std::int64_t{8}}).as_int(), 1);
    zone.world("equip_ship",
               {std::int64_t{8}, "human_frigate", shield, capacitor, generator, "laser", "torp1", h::PackedStrings{}});
    EXPECT_EQ(zone.probe("missile_banks", {std::int64_t{8}}).as_int(), 2) << "a bank for each of the hull's two";
    equip("", "");
    EXPECT_EQ(zone.world("ship_gun_count", {std::int64_t{8}}).as_int(), 2);
    for (std::int64_t slot : {0, 1})
        EXPECT_EQ(zone.world("ship_gun_def_at", {std::int64_t{8}, slot}).text(), "laser") << "slot " << slot;
    EXPECT_EQ(zone.probe("missile_banks", {std::int64_t{8}}).as_int(), 0);
    EXPECT_TRUE(zone.warnings().empty());
    EXPECT_EQ(zone.finish(), 0);
}

TEST(MirroredSpecials, AnotherPilotsHardShieldLastsItsDefinitionsLifeTime) {
    Zone zone;
    zone.world("set_local_player", {kLocal});
    zone.ship(kLocal, 0, 0, 1, Local);
    zone.ship(kRemote, 200, 0, 2, Remote);
    zone.frames();
    const std::int64_t fire_id = (std::int64_t{3} << 20) | (kRemote << 2) | 1;
    zone.world("add_special_projectile",
               {fire_id, std::int64_t{1}, kRemote, std::string("hardshield1"), 200.0, 0.0, 0.0, 0.0});
    zone.frames(60);  // one second of the two it lasts
    EXPECT_NEAR(zone.probe("hardshield_time", {kRemote}).as_float(), 1.0, 0.05);
    zone.frames(70);
    EXPECT_LE(zone.probe("hardshield_time", {kRemote}).as_float(), 0.0);
    EXPECT_EQ(zone.finish(), 0);
}

}  // namespace
}  // namespace ov::world_test
