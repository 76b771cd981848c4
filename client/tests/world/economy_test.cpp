// Docking, trade, fitting, warps and the end of a link, in the host: server frames in through an in-memory link,
// the world's state and the client messages out.
#include <cmath>

#include "one_station_zone.h"
#include "protocol/client_msg.h"
#include "protocol/snapshot.h"
#include "stage.h"
#include "state/ids.h"

namespace ov::world_test {
namespace {

namespace s = server_msg;
namespace c = client_msg;

// The pilot LoginOk names as the local one. World methods take pilot ids as signed 64-bit
// integers, hence the casts at their calls. The account JSON further down also names player 7, so
// the pilot keeps his identity across that second login.
constexpr std::uint64_t kPilot = 7;

// Messages carry a station as a StationId and World methods take it packed into one integer.
// station_id(n) and packed(n) name the same station in the two forms, so a test can pass one in
// and expect the other out.
StationId station_id(std::uint32_t seq) { return testlib::zone_station(seq); }
std::int64_t packed(std::uint32_t seq) { return static_cast<std::int64_t>(pack_id(station_id(seq))); }

using testlib::scout;

// Copies a packed string array out of the variant, so that the records can be indexed and searched
// as plain strings.
std::vector<std::string> strings(const h::Variant& v) {
    std::vector<std::string> out;
    for (const auto& item : v.as_packed<h::String>().items()) out.push_back(item.str());
    return out;
}

// The shared one-station zone with a gate added. The gate stands at (1300, 1000) and the starbase,
// sequence 3, at (1000, 1000), so a ship placed on the starbase is 300 units from the gate, which
// the warp tests rely on being within range.
ServerMsg zone_data(std::uint64_t zone) {
    s::ZoneData data = testlib::one_station_zone(zone);
    // Sequence 9 is the number that comes back as the gate id in UseWarpGate and the spin-up
    // messages; "300" is the zone the gate leads to.
    data.objects.push_back(ZoneObject{.id = station_id(9),
                                      .name = "Gate",
                                      .object_type = zone_object_type::NavPoint{nav_point::WarpGate{"300"}},
                                      .x = 1300,
                                      .y = 1000});
    return data;
}

// A pilot in a zone with one starbase and one gate, with a scout bought into slot 0.
struct Pilot {
    // Public, because the tests feed server frames and read the world's counters through it
    // directly.
    Stage stage;

    // The order matters: the login names the local pilot, the zone brings the station and gate,
    // and the purchase then fills slot 0 and sets the funds to 5000. No world snapshot is sent, so
    // a station's definition is unknown until a test sends one. Clearing the sent bytes last keeps
    // the setup's messages out of the first expectation.
    Pilot() {
        stage.connect();
        stage.frame(s::LoginOk{.player_id = kPilot});
        stage.frame(zone_data(200));
        stage.frame(s::BuyShipOk{.hangar_slot = 0, .loadout = scout(), .new_funds = 5000});
        stage.frames();
        stage.clear_sent();
    }

    // Calls the method on the world node at once, with no frame run. State can be checked straight
    // after it; messages it asks for are collected through after_a_frame.
    h::Variant world(std::string_view method, std::vector<h::Variant> args = {}) {
        return stage.host.call("/root/World", method, std::move(args));
    }
    // The client messages sent since the last look, decoded. A flying ship reports its position every frame or so;
    // those reports are the physics frame's business and are left out here.
    std::vector<ClientMsg> sent() {
        std::vector<ClientMsg> out;
        for (const auto& bytes : stage.sent()) {
            auto msg = decode_client_msg(bytes);
            // EXPECT and not ASSERT: a fatal assertion needs a function returning void. Bytes that
            // do not decode fail the test, are skipped by the check of msg below, and the rest are
            // still collected.
            EXPECT_TRUE(msg) << "the socket sent bytes that do not decode";
            if (msg && !std::holds_alternative<c::Position>(*msg)) out.push_back(std::move(*msg));
        }
        // Emptying the link's record makes each look cover just what was sent since the one
        // before; without it, an exact comparison would see old messages again.
        stage.clear_sent();
        return out;
    }
    // Frames first, then the look: requests made by World methods have to get out to the link
    // before they can be read.
    std::vector<ClientMsg> after_a_frame() {
        stage.frames();
        return sent();
    }
    // The zone's world in, then docked at the starbase and launched from it, its messages looked past.
    void launch_from_the_starbase() {
        // The snapshot gives the starbase its definition. After it, docking reports "starbase"
        // where a plain Pilot's docking reports no station name, and a respawn finds a first
        // station to dock at.
        stage.frame(s::WorldSnapshot{.world_data = encode_world_snapshot(testlib::one_station_world())});
        stage.frames();
        world("dock_at", {packed(3)});
        world("undock");
        // The result is dropped on purpose: it holds the docking and launching messages, which
        // would otherwise turn up in the caller's first comparison.
        after_a_frame();
    }
    // The path of the node that shows the pilot's ship, empty when there is none.
    std::string ship_node() { return stage.visual_of(static_cast<std::int64_t>(kPilot)); }
};

// Follows one visit to a station in three parts: the requests sent, the prices received, and a
// module swapped and removed. Messages are compared as whole vectors, so an extra message or a
// changed order fails as well as a wrong field.
TEST(Economy, DockingTradingAndFittingSendTheRequestsAndWaitForTheReplies) {
    Pilot p;
    // The hull and the 5000 both come from the BuyShipOk in Pilot's constructor.
    EXPECT_EQ(p.world("hangar_ship_def_at", {std::int64_t{0}}).text(), "human_scout");
    EXPECT_EQ(p.world("account_funds").as_int(), 5000);

    p.world("dock_at", {packed(3)});
    EXPECT_TRUE(p.world("is_docked").as_bool());
    EXPECT_EQ(p.world("docked_station_id").as_int(), packed(3));
    p.world("request_trade_prices", {packed(3)});
    // A quantity travels as an unsigned 32-bit number and keeps the low 32 bits of what the script
    // gave: 4294967297 is 2^32 + 1 and goes out as 1, while -1 goes out as 4294967295.
    p.world("request_trade_buy", {packed(3), "food", std::int64_t{4294967297}});
    p.world("request_trade_sell", {packed(3), "ore", std::int64_t{-1}});
    EXPECT_EQ(p.after_a_frame(),
              (std::vector<ClientMsg>{
                  c::TrackerDocked{.player_id = kPilot, .station_name = std::nullopt},
                  c::TradeRequestPrices{.station_id = station_id(3)},
                  c::TradeBuy{.station_id = station_id(3), .trade_good_id = "food", .quantity = 1},
                  c::TradeSell{.station_id = station_id(3), .trade_good_id = "ore", .quantity = 4294967295U},
              }));

    s::TradePrices prices{.station_id = station_id(3)};
    // trade_price reads the first of the two prices, 110 for food. Ore has none there, just the
    // 40, and an absent price reads as 0.
    prices.listings = {{"food", 110, 90}, {"ore", std::nullopt, 40}};
    p.stage.frame(prices);
    p.stage.frames();
    EXPECT_EQ(p.world("trade_price", {packed(3), "food"}).as_int(), 110);
    EXPECT_EQ(p.world("trade_price", {packed(3), "ore"}).as_int(), 0) << "the station does not sell ore";
    // A list for the same station with no goods in it. If lists were merged, food would still cost
    // 110 after it.
    p.stage.frame(s::TradePrices{.station_id = station_id(3)});
    p.stage.frames();
    EXPECT_EQ(p.world("trade_price", {packed(3), "food"}).as_int(), 0) << "a new list replaces the old";

    // One call makes three requests, in this order: buy the new shield, fit it, then sell the one
    // it replaces. The scout comes with shield1, so that is what is sold, and the module slot 5 is
    // passed on as given.
    p.world("install_module", {std::int64_t{0}, "shield", std::int64_t{5}, "shield2"});
    EXPECT_EQ(p.after_a_frame(),
              (std::vector<ClientMsg>{
                  c::BuyModule{"shield", "shield2"},
                  c::EquipModule{.hangar_slot = 0, .module_type = "shield", .module_slot = 5, .def_id = "shield2"},
                  c::SellModule{"shield", "shield1"},
              }));
    EXPECT_EQ(p.world("hangar_shield_at", {std::int64_t{0}}).text(), "shield1") << "not before the server says so";
    // The hangar changes on the first of these replies and the funds on the second: the gun
    // inventory's message carries the new balance of 4100 along with its one laser.
    p.stage.frame(s::HangarModulesState{.hangar_slot = 0, .module_type = "shield", .entries = {"shield2"}});
    p.stage.frame(s::ModuleInventoryState{.module_type = "gun", .inventory = {"laser"}, .new_funds = 4100});
    p.stage.frames();
    EXPECT_EQ(p.world("hangar_shield_at", {std::int64_t{0}}).text(), "shield2");
    EXPECT_EQ(p.world("account_funds").as_int(), 4100);
    EXPECT_EQ(p.world("gun_inventory_count").as_int(), 1);

    // Gun slot 7 holds nothing, so there is no module to name and no message goes out. Slot 1
    // holds a laser, which is taken off first and sold second.
    p.world("uninstall_module", {std::int64_t{0}, "gun", std::int64_t{7}});
    EXPECT_TRUE(p.after_a_frame().empty()) << "nothing fitted there";
    p.world("uninstall_module", {std::int64_t{0}, "gun", std::int64_t{1}});
    EXPECT_EQ(p.after_a_frame(), (std::vector<ClientMsg>{
                                     c::UnequipModule{.hangar_slot = 0, .module_type = "gun", .module_slot = 1},
                                     c::SellModule{"gun", "laser"},
                                 }));
    EXPECT_EQ(p.stage.finish(), 0);
}

// The server learns where the pilot docked by the station's definition, found by the whole packed id among the
// world's stations; an id that names none of them sends no station.
TEST(Economy, DockingTellsTheServerWhichKindOfStation) {
    Pilot p;
    World zone = testlib::one_station_world();  // Vega, a starbase
    // A second station with a different definition, so that a lookup which just took the first
    // station in the world would fail the second case.
    zone.stations.push_back(Station{.id = station_id(4), .def_id = "team_base", .team = 1, .x = 3000, .y = 1000});
    p.stage.frame(s::WorldSnapshot{.world_data = encode_world_snapshot(zone)});
    // Runs the frames that bring the snapshot in, and clears away anything sent meanwhile.
    p.after_a_frame();
    struct Case {
        const char* what;
        std::int64_t station;
        std::optional<std::string> sent;
    };
    // The third case has Vega's sequence number but zone 6 as its owner. A search by sequence
    // alone would find Vega and send "starbase"; comparing the whole packed id finds no station.
    // The last case passes -1, the value that stands for not being docked.
    const Case cases[] = {
        {"Vega", packed(testlib::kVegaSeq), "starbase"},
        {"the team base", packed(4), "team_base"},
        {"Vega's sequence under another owner",
         static_cast<std::int64_t>(pack_id(StationId{.owner = id_owner::Zone{6}, .seq = testlib::kVegaSeq})),
         std::nullopt},
        {"no station", -1, std::nullopt},
    };
    // The loop variable c hides the namespace alias c for plain uses, but a name before :: is
    // looked up among namespaces and types, so c::TrackerDocked below still means the message.
    // Docking is repeated without undocking, and each call reports its own station.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        p.world("dock_at", {c.station});
        EXPECT_EQ(p.after_a_frame(),
                  (std::vector<ClientMsg>{c::TrackerDocked{.player_id = kPilot, .station_name = c.sent}}));
    }
    EXPECT_EQ(p.stage.finish(), 0);
}

// Checks a launch from both sides: the message the server gets and the ship the world holds must
// agree on the position. It then follows the shield until it runs out and docks again to see the
// ship removed.
TEST(Economy, UndockingLaunchesTheSelectedShipNextToTheStation) {
    Pilot p;
    p.world("dock_at", {packed(3)});
    p.after_a_frame();
    EXPECT_TRUE(p.world("request_respawn").is_nil());  // stays docked at the same station
    EXPECT_EQ(p.world("docked_station_id").as_int(), packed(3));
    // Drops whatever the docking request above sent, so that the launch's message stands alone in
    // the vector below.
    p.after_a_frame();

    p.world("undock");
    EXPECT_FALSE(p.world("is_docked").as_bool());
    EXPECT_EQ(p.world("docked_at").as_int(), -1);
    EXPECT_EQ(p.stage.peek("ship_count").as_int(), 1);
    const auto sent = p.after_a_frame();
    // Fatal, because the next line takes element 0.
    ASSERT_EQ(sent.size(), 1U);
    const auto* undocked = std::get_if<c::TrackerUndocked>(&sent[0]);
    ASSERT_NE(undocked, nullptr);
    // The direction of a launch varies, so the distance from the station's centre at (1000, 1000)
    // is checked and not the point itself. The tolerance of 0.01 leaves room for float rounding.
    EXPECT_NEAR(std::hypot(undocked->x - 1000.0F, undocked->y - 1000.0F), 200.0F, 0.01F);
    // Exact equality is meant: the position reported is the ship's own, not a second one worked
    // out for the message.
    EXPECT_EQ(p.world("ship_x", {static_cast<std::int64_t>(kPilot)}).as_float(), undocked->x);
    EXPECT_EQ(p.world("ship_y", {static_cast<std::int64_t>(kPilot)}).as_float(), undocked->y);

    // The new ship is shielded for its first five seconds out, and the pilot sees it so.
    const auto shields = [&] {
        // Counts the shield effects among the children of the ship's node. A node already queued
        // for deletion can still be listed, so it is left out; otherwise a shield that has just
        // ended might count as shown.
        std::size_t n = 0;
        for (const std::string& name : p.stage.host.children(p.ship_node()))
            if (const h::Object* fx = p.stage.host.node(p.ship_node() + "/" + name);
                fx->cls->name == "OvHardshieldFx" && !fx->queued)
                ++n;
        return n;
    };
    // Without a ship node there would be no children to count, and the later check for zero
    // shields would pass for the wrong reason.
    ASSERT_FALSE(p.ship_node().empty());
    EXPECT_EQ(shields(), 1U);
    // At 60 frames a second these 290 frames are 4.83 s, added to the few that after_a_frame has
    // already run. The 15 below add another 0.25 s, so the two checks stand on either side of the
    // five seconds.
    p.stage.frames(4 * 60 + 50);
    EXPECT_EQ(shields(), 1U) << "4.9 s out";
    p.stage.frames(15);
    EXPECT_EQ(shields(), 0U) << "5.15 s out";

    p.world("undock");
    EXPECT_TRUE(p.after_a_frame().empty()) << "not docked: nothing to launch";

    // Docking again takes the ship out of space, node and all.
    p.world("dock_at", {packed(3)});
    // The ship's record is gone as soon as the call returns, so this is read before a frame runs.
    // Its node is looked for after the frames below, once the scene has caught up.
    EXPECT_FALSE(p.world("ship_exists", {static_cast<std::int64_t>(kPilot)}).as_bool());
    p.stage.frames();
    EXPECT_EQ(p.ship_node(), "");
    EXPECT_EQ(p.world("ship_node_count").as_int(), 0);
    EXPECT_EQ(p.stage.finish(), 0);
}

// Placing the local ship by hand moves its record and turns its node at once.
TEST(Economy, PlacingTheShipByHandMovesAndTurnsIt) {
    Pilot p;
    p.world("dock_at", {packed(3)});
    p.world("undock");
    p.after_a_frame();
    ASSERT_FALSE(p.ship_node().empty());
    // The arguments are x, y and the rotation. No frame runs between this call and the checks,
    // which is what shows that both record and node change at once. 500, 600 and 1 are exact as
    // floats, so equality holds in either precision.
    p.world("set_local_ship_position", {500.0, 600.0, 1.0});
    EXPECT_EQ(p.world("ship_x", {static_cast<std::int64_t>(kPilot)}).as_float(), 500.0);
    EXPECT_EQ(p.world("ship_y", {static_cast<std::int64_t>(kPilot)}).as_float(), 600.0);
    const h::Vector2 at = p.stage.host.get(p.ship_node(), "position").as_vector2();
    EXPECT_EQ(at.x, 500.0F);
    EXPECT_EQ(at.y, 600.0F);
    EXPECT_EQ(p.stage.host.get(p.ship_node(), "rotation").as_float(), 1.0);
    EXPECT_EQ(p.stage.finish(), 0);
}

// A docked pilot who changes team has no ship to carry it: the registry keeps it, and the server is told.
TEST(Economy, ADockedPilotsNewTeamIsKeptByTheRegistryAndSent) {
    Pilot p;
    p.world("dock_at", {packed(3)});
    // Clears the docking message away; the last comparison expects the team change alone.
    p.after_a_frame();
    p.world("set_local_ship_team", {std::int64_t{2}});
    EXPECT_EQ(p.world("ship_team_id", {static_cast<std::int64_t>(kPilot)}).as_int(), 2);
    EXPECT_EQ(p.after_a_frame(), (std::vector<ClientMsg>{c::TrackerTeamChange{.player_id = kPilot, .team_number = 2}}));
    EXPECT_EQ(p.stage.finish(), 0);
}

// Another pilot joining on a team of his own leaves the local pilot's team as it was, and his ship is not shown as
// the local one.
TEST(Economy, AnotherPilotJoiningKeepsTheLocalTeam) {
    Pilot p;
    const std::int64_t team = p.world("local_ship_team").as_int();
    // Guards the test's own premise: were the local pilot on team 3 already, Ann's team
    // overwriting his would go unnoticed.
    ASSERT_NE(team, 3);
    p.stage.frame(s::PlayerJoined{.player_id = 8, .name = "Ann", .x = 3000, .y = 2000, .team = 3, .loadout = scout()});
    p.stage.frames();
    EXPECT_EQ(p.world("local_ship_team").as_int(), team);
    // The local pilot has not launched, so one ship in total is expected and it must be Ann's.
    // Nodes of other classes under Ships are passed over.
    std::size_t shown = 0;
    for (const std::string& name : p.stage.host.children("/root/World/Ships")) {
        const std::string path = "/root/World/Ships/" + name;
        if (p.stage.host.node(path)->cls->name != "OvShipVisual") continue;
        ++shown;
        EXPECT_EQ(p.stage.host.get(path, "player_id").as_int(), 8);
        EXPECT_FALSE(p.stage.host.get(path, "is_local").as_bool()) << "Ann's ship is not the local one";
    }
    EXPECT_EQ(shown, 1U);
    EXPECT_EQ(p.stage.finish(), 0);
}

// A pilot who leaves the zone takes his ship, its track and his name with him.
TEST(Economy, APilotWhoLeavesTakesHisShipAndName) {
    Pilot p;
    // Taken before Ann joins, so the check at the end asks that her track be gone without assuming
    // how many there were to begin with.
    const std::int64_t tracks = p.stage.peek("position_buffers").as_int();
    p.stage.frame(s::PlayerJoined{.player_id = 8, .name = "Ann", .x = 3000, .y = 2000, .team = 3, .loadout = scout()});
    p.stage.frames();
    // Makes sure the name had arrived. A name that was empty all along would pass the check after
    // she leaves.
    ASSERT_EQ(p.world("player_name", {std::int64_t{8}}).text(), "Ann");
    p.stage.frame(s::PlayerLeft{.pilot_id = 8});
    p.stage.frames();
    EXPECT_FALSE(p.world("ship_exists", {std::int64_t{8}}).as_bool());
    EXPECT_EQ(p.world("player_name", {std::int64_t{8}}).text(), "");
    EXPECT_EQ(p.stage.peek("position_buffers").as_int(), tracks);
    EXPECT_EQ(p.stage.finish(), 0);
}

// Launch points fall all round the station, not in one part of the circle.
TEST(Economy, LaunchesLeaveTheStationInEveryDirection) {
    Pilot p;
    bool left = false, right = false, above = false, below = false;
    // Each round docks again, which takes the last ship out of space, and launches anew. If
    // directions are drawn evenly and independently, 32 launches miss a given half of the circle
    // with a chance of 1 in 2^32, so a chance failure over the four halves is about one in a
    // billion.
    for (int launch = 0; launch < 32; ++launch) {
        p.world("dock_at", {packed(3)});
        p.world("undock");
        const auto sent = p.after_a_frame();
        // Both calls fall before the same frames, so the docking message comes first and the
        // launch is element 1.
        ASSERT_EQ(sent.size(), 2U);
        const auto* undocked = std::get_if<c::TrackerUndocked>(&sent[1]);
        ASSERT_NE(undocked, nullptr);
        const float dx = undocked->x - 1000.0F, dy = undocked->y - 1000.0F;
        EXPECT_NEAR(std::hypot(dx, dy), 200.0F, 0.01F);
        left |= dx<0, right |= dx> 0, below |= dy<0, above |= dy> 0;
    }
    EXPECT_TRUE(left && right && above && below) << left << right << above << below;
    EXPECT_EQ(p.stage.finish(), 0);
}

// A docked station id of 0 or more is a station, whether or not it has a node to launch beside; one without a node
// launches the ship at (7000, 7000).
TEST(Economy, ALaunchFromAStationWithoutANodeGoesToTheFallbackPoint) {
    // 0 is the lowest id that counts as docked, and sequence 77 belongs to no object of the zone.
    // A test for "greater than 0" would lose the first case.
    const std::int64_t cases[] = {0, packed(77)};
    for (const std::int64_t station : cases) {
        SCOPED_TRACE(station);
        Pilot p;
        p.world("dock_at", {station});
        p.after_a_frame();
        ASSERT_TRUE(p.world("is_docked").as_bool());
        p.world("undock");
        EXPECT_EQ(p.world("docked_at").as_int(), -1);
        // The fallback point is fixed, not spread round a circle, so the whole message can be
        // compared exactly.
        EXPECT_EQ(p.after_a_frame(),
                  (std::vector<ClientMsg>{c::TrackerUndocked{.player_id = kPilot, .x = 7000.0F, .y = 7000.0F}}));
        EXPECT_EQ(p.world("ship_x", {static_cast<std::int64_t>(kPilot)}).as_float(), 7000.0);
        EXPECT_EQ(p.world("ship_y", {static_cast<std::int64_t>(kPilot)}).as_float(), 7000.0);
        EXPECT_EQ(p.stage.finish(), 0);
    }
}

// Before the login there is no local pilot: docking and launching speak for pilot 0, no pilot's, and leave the
// ship of pilot 1 where it is.
TEST(Economy, BeforeTheLoginDockingAndLaunchingAreNoPilotsAndLeaveOthersShipsAlone) {
    // Built by hand and not from Pilot, whose constructor logs in. The zone and a ship in slot 0
    // are still supplied, so the missing login is the one thing that sets this launch apart.
    Stage stage;
    stage.connect();
    stage.frame(zone_data(200));
    stage.frame(s::BuyShipOk{.hangar_slot = 0, .loadout = scout(), .new_funds = 5000});
    stage.frame(s::PlayerJoined{.player_id = 1, .name = "Ann", .x = 3000, .y = 2000, .team = 1, .loadout = scout()});
    stage.frames();
    stage.clear_sent();
    const auto world = [&](std::string_view method, std::vector<h::Variant> args = {}) {
        return stage.host.call("/root/World", method, std::move(args));
    };
    // The same collecting as Pilot's, with frames run first and position reports left out.
    const auto sent = [&] {
        stage.frames();
        std::vector<ClientMsg> out;
        for (const auto& bytes : stage.sent())
            if (auto msg = decode_client_msg(bytes); msg && !std::holds_alternative<c::Position>(*msg))
                out.push_back(std::move(*msg));
        stage.clear_sent();
        return out;
    };
    // Ann's ship must exist and still be exactly where PlayerJoined put it. Docking removes the
    // local ship and launching places it, so mistaking pilot 1 for the local pilot would show up
    // as a missing or moved ship.
    const auto ann_is_in_place = [&] {
        return world("ship_exists", {std::int64_t{1}}).as_bool() &&
               world("ship_x", {std::int64_t{1}}).as_float() == 3000.0 &&
               world("ship_y", {std::int64_t{1}}).as_float() == 2000.0;
    };

    world("dock_at", {packed(3)});
    EXPECT_EQ(sent(), (std::vector<ClientMsg>{c::TrackerDocked{.player_id = 0, .station_name = std::nullopt}}));
    EXPECT_TRUE(ann_is_in_place());

    world("undock");
    const auto launched = sent();
    ASSERT_EQ(launched.size(), 1U);
    const auto* undocked = std::get_if<c::TrackerUndocked>(&launched[0]);
    ASSERT_NE(undocked, nullptr);
    // With no local pilot the message still goes out, carrying 0 as its pilot.
    EXPECT_EQ(undocked->player_id, 0U);
    EXPECT_TRUE(ann_is_in_place());
    EXPECT_EQ(stage.finish(), 0);
}

// A pilot whose ship is destroyed waits three seconds and is then docked at the zone's first station; the end of the
// tracker's stats ends the wait with no respawn.
TEST(Economy, ADestroyedPilotIsDockedAtTheFirstStationThreeSecondsLater) {
    for (const bool cleared : {false, true}) {
        SCOPED_TRACE(cleared ? "stats cleared during the wait" : "the wait runs out");
        Pilot p;
        // The pilot has to be in flight, and the snapshot sent on the way supplies the station he
        // is to be docked at.
        p.launch_from_the_starbase();
        p.stage.frame(s::TrackerShipDestroyed{.player_id = kPilot, .killer_id = 0, .bounty = 0});
        p.stage.frames();
        ASSERT_TRUE(p.world("is_respawning").as_bool());
        if (cleared) p.world("clear_tracker_stats");
        // 2.5 leaves the pilot waiting and the further 0.5 reaches the three seconds. Both numbers
        // are exact in binary, so their sum is exactly 3 and the limit is not missed by rounding.
        p.world("tick_respawn", {2.5});
        EXPECT_EQ(p.world("docked_at").as_int(), -1);
        p.world("tick_respawn", {0.5});
        EXPECT_FALSE(p.world("is_respawning").as_bool());
        EXPECT_EQ(p.world("docked_at").as_int(), cleared ? -1 : packed(3));
        // One more tick after the wait is over. A respawn that did not end its own wait would dock
        // the pilot again and send a second message.
        p.world("tick_respawn", {1.0});
        const auto sent = p.after_a_frame();
        EXPECT_EQ(sent.size(), cleared ? 0U : 1U) << "one respawn";
        EXPECT_EQ(p.stage.finish(), 0);
    }
}

// The respawn can be asked for in flight: the ship goes and the pilot is docked at the first station at once.
TEST(Economy, ARespawnAskedInFlightTakesTheShipAndDocks) {
    Pilot p;
    p.launch_from_the_starbase();
    ASSERT_TRUE(p.world("ship_exists", {static_cast<std::int64_t>(kPilot)}).as_bool());
    p.world("request_respawn");
    EXPECT_FALSE(p.world("ship_exists", {static_cast<std::int64_t>(kPilot)}).as_bool());
    // Read before a frame runs: the docking does not wait for one, unlike the message below.
    EXPECT_EQ(p.world("docked_at").as_int(), packed(3));
    EXPECT_EQ(p.after_a_frame(),
              (std::vector<ClientMsg>{c::TrackerDocked{.player_id = kPilot, .station_name = "starbase"}}));
    EXPECT_EQ(p.stage.finish(), 0);
}

// The server can empty module lists while the pilot is docked. The launch is then refused locally:
// the pilot stays docked, no ship appears, nothing is sent, and one line explains why.
TEST(Economy, AShipWithoutItsEnergyModulesStaysDocked) {
    Pilot p;
    p.world("dock_at", {packed(3)});
    p.after_a_frame();
    p.stage.frame(s::HangarModulesState{.hangar_slot = 0, .module_type = "capacitor", .entries = {}});
    p.stage.frame(s::HangarModulesState{.hangar_slot = 0, .module_type = "generator", .entries = {}});
    p.stage.frames();
    // A baseline, since earlier steps may have printed lines of their own. The check below wants
    // exactly one more.
    const auto lines = p.stage.peek("host_lines").as_int();

    p.world("undock");
    EXPECT_TRUE(p.world("is_docked").as_bool());
    EXPECT_EQ(p.stage.peek("ship_count").as_int(), 0);
    EXPECT_TRUE(p.after_a_frame().empty());
    EXPECT_EQ(p.stage.peek("host_lines").as_int(), lines + 1);
    EXPECT_EQ(p.stage.peek("last_host_line").text(),
              "Cannot launch: no capacitor and generator fitted. Fit them in the equipment screen.");
    EXPECT_EQ(p.stage.finish(), 0);
}

// A hull the server knows and this client does not: the launch is refused as for missing modules, instead of
// telling the server of a ship that never enters the zone here.
TEST(Economy, AShipOfAHullThisClientLacksStaysDocked) {
    Pilot p;
    ShipLoadout unknown = scout();
    unknown.ship_def_id = "no_such_hull";
    // The unknown hull goes into slot 1 and the swap after it makes that slot the active one. The
    // scout in slot 0 could still launch, so a refusal shows that the selected slot is the one
    // examined.
    p.stage.frame(s::BuyShipOk{.hangar_slot = 1, .loadout = unknown, .new_funds = 4000});
    p.stage.frame(s::SwapShipOk{.new_active_slot = 1, .cost = 0, .new_funds = 4000});
    p.world("dock_at", {packed(3)});
    p.after_a_frame();

    p.world("undock");
    EXPECT_TRUE(p.world("is_docked").as_bool());
    EXPECT_EQ(p.stage.peek("ship_count").as_int(), 0);
    EXPECT_TRUE(p.after_a_frame().empty());
    EXPECT_EQ(p.stage.peek("last_host_line").text(),
              "Cannot launch: this client does not know the ship 'no_such_hull'.");
    EXPECT_EQ(p.stage.finish(), 0);
}

// Covers two ways of having no active ship: a slot that exists and is empty, and a selected number
// the hangar has no slot for. Losing the cargo must be harmless in both.
TEST(Economy, AnEmptySlotAndALostCargoHoldAreAnsweredWithoutALaunch) {
    Pilot p;
    p.world("dock_at", {packed(3)});
    // A swap to slot 9 is ignored and the selection stays at 0. The login further down does store
    // a 9, so code reading the selected slot cannot take it to be in range.
    p.stage.frame(s::SwapShipOk{.new_active_slot = 9, .cost = 0, .new_funds = 5000});  // no such slot
    p.stage.frames();
    EXPECT_EQ(p.world("account_selected_slot").as_int(), 0);
    // Slot 2 exists but was never filled, so the swap is accepted. The CargoLost after it then
    // meets a selected slot with no ship in it.
    p.stage.frame(s::SwapShipOk{.new_active_slot = 2, .cost = 0, .new_funds = 5000});
    p.stage.frame(s::CargoLost{.player_id = kPilot});
    p.stage.frames();
    EXPECT_EQ(p.world("account_selected_slot").as_int(), 2);
    p.world("undock");
    EXPECT_TRUE(p.world("is_docked").as_bool());
    EXPECT_EQ(p.stage.peek("last_host_line").text(), "No active ship — pick one from the hangar.");

    // The account names the selected slot as it is stored, so it can name one the hangar does not have: a lost hold
    // there has nothing to empty.
    p.stage.drive("auth_event", {"LoggedIn",
                                 R"({"bearer":"b-1","player_id":7,"session_timestamp":1,"account":{"funds":1500,)"
                                 R"("score":0,"bounty":0,"kills":0,"deaths":0,"squad_name":null,"squad_leader":null,)"
                                 R"("email":null,"ships":[],"capital_ship":null,"selected_ship":9,)"
                                 R"("last_zone":"200","last_station":null}})",
                                 std::int64_t{0}});
    p.stage.frames();
    EXPECT_EQ(p.world("account_selected_slot").as_int(), 9);
    p.stage.frame(s::CargoLost{.player_id = kPilot});
    p.stage.frames();
    EXPECT_EQ(p.world("account_selected_slot").as_int(), 9);
    // The out-of-range slot gets the same answer as the empty one.
    p.world("undock");
    EXPECT_TRUE(p.world("is_docked").as_bool());
    EXPECT_EQ(p.stage.peek("last_host_line").text(), "No active ship — pick one from the hangar.");
    EXPECT_EQ(p.stage.finish(), 0);
}

// The hull figures the fitting screens read come from the slot's hull; a slot without a ship has none.
TEST(Economy, AHangarSlotsHullFiguresAreItsHullsAndNoneWithoutAShip) {
    Pilot p;
    const struct {
        std::string_view method;
        std::int64_t scout;  // human_scout's
    } cases[] = {
        {"hangar_special_count", 3},           {"hangar_ship_max_shield_tier", 2},
        {"hangar_ship_max_capacitor_tier", 2}, {"hangar_ship_max_generator_tier", 3},
        {"hangar_ship_max_gun_tier", 2},       {"hangar_ship_cargo_slots", 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        EXPECT_EQ(p.world(c.method, {std::int64_t{0}}).as_int(), c.scout);
        // Slots 1 and 3 hold no ship and -1 is no slot at all. Each reads as 0, with no error for
        // the caller to handle.
        for (std::int64_t slot : {1, 3, 4, -1}) EXPECT_EQ(p.world(c.method, {slot}).as_int(), 0) << slot;
    }
    EXPECT_EQ(p.stage.finish(), 0);
}

// Only the pilot's own loss empties the hold of the selected ship.
TEST(Economy, AnotherPilotsLostCargoLeavesTheHoldAlone) {
    Pilot p;
    // Four units of food in the selected ship's hold. The first loss names pilot 8 and must leave
    // them; the second names the local pilot and clears them.
    p.stage.frame(s::CargoState{.hangar_slot = 0, .cargo = {{"food", 4, std::nullopt}}});
    p.stage.frame(s::CargoLost{.player_id = kPilot + 1});
    p.stage.frames();
    EXPECT_EQ(p.world("hangar_cargo_qty", {std::int64_t{0}, "food"}).as_int(), 4);
    p.stage.frame(s::CargoLost{.player_id = kPilot});
    p.stage.frames();
    EXPECT_EQ(p.world("hangar_cargo_qty", {std::int64_t{0}, "food"}).as_int(), 0);
    EXPECT_EQ(p.stage.finish(), 0);
}

// The loadout the server assigns waits for the login, and is then fitted to the pilot's ship.
TEST(Economy, TheServersLoadoutWaitsForThePilot) {
    Stage stage;
    stage.connect();
    stage.frame(zone_data(200));
    ShipLoadout assigned = scout();
    assigned.shield_id = "shield2";
    // Comes before the login, while there is no ship to fit it to. It differs from the plain scout
    // by its shield, and that is how the test tells which loadout is in use.
    stage.frame(s::PlayerLoadout{.loadout = assigned});
    stage.frames();
    const auto world = [&](std::string_view method, std::vector<h::Variant> args = {}) {
        return stage.host.call("/root/World", method, std::move(args));
    };
    // Too early on purpose. If this call used the loadout up, the second one after the login would
    // have nothing to apply and the shield would stay shield1.
    world("apply_server_loadout");

    stage.frame(s::LoginOk{.player_id = kPilot});
    stage.frame(
        s::PlayerJoined{.player_id = kPilot, .name = "Me", .x = 1200, .y = 1000, .team = 1, .loadout = scout()});
    stage.frames();
    const h::Variant pilot{static_cast<std::int64_t>(kPilot)};
    // Shows that joining alone left the ship with shield1, so the shield2 below is the work of the
    // call between.
    ASSERT_EQ(world("ship_shield_id", {pilot}).text(), "shield1");
    world("apply_server_loadout");
    EXPECT_EQ(world("ship_shield_id", {pilot}).text(), "shield2");
    EXPECT_EQ(stage.finish(), 0);
}

// The ship has a single bank, at position 0. Position 1 is just past the end, -1 is before the
// start, and ship 9 does not exist: these three give an empty name.
TEST(Economy, AShipsMissileBanksAreNamedByPosition) {
    Pilot p;
    ShipLoadout armed = scout();
    armed.missiles = {{"seek1", 6, std::nullopt}};
    p.stage.frame(s::PlayerJoined{.player_id = 8, .name = "Ann", .x = 3000, .y = 2000, .team = 2, .loadout = armed});
    p.stage.frames();
    const struct {
        std::int64_t ship, bank;
        std::string def_id;
    } cases[] = {{8, 0, "seek1"}, {8, 1, ""}, {8, -1, ""}, {9, 0, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(p.world("ship_missile_def_at", {c.ship, c.bank}).text(), c.def_id) << c.ship << " " << c.bank;
    EXPECT_EQ(p.stage.finish(), 0);
}

// Each dump is a list of records whose fields are parted by tabs. The capacitor list's first
// record is compared in full; an empty first in the table means that just the shape is checked.
TEST(Economy, TheDumpsListTheContentOnSale) {
    Pilot p;
    const struct {
        std::string_view method;
        std::string first;
    } cases[] = {
        {"capacitor_defs_dump", "capacitor1\tCapacitor I\t0\t1500"},
        {"trade_good_defs_dump", ""},
        {"special_defs_dump", ""},
    };
    for (const auto& c : cases) {
        const auto records = strings(p.world(c.method));
        // Fatal, because front() on an empty vector is undefined.
        ASSERT_FALSE(records.empty()) << c.method;
        if (!c.first.empty()) {
            EXPECT_EQ(records.front(), c.first) << c.method;
        }
        for (const auto& record : records) EXPECT_NE(record.find('\t'), std::string::npos) << c.method;
    }
    EXPECT_EQ(p.world("def_name", {"capacitor1"}).text(), "Capacitor I");
    EXPECT_EQ(p.world("hangar_ship_name_at", {std::int64_t{0}}).text(), "Human Scout");
    EXPECT_EQ(p.world("hangar_ship_name_at", {std::int64_t{-1}}).text(), "");
    EXPECT_EQ(p.stage.finish(), 0);
}

// ---- Warps ----------------------------------------------------------------------------------------------------

struct Flying : Pilot {
    // Runs after Pilot's constructor. A PlayerJoined carrying the local pilot's own id puts his
    // ship straight into space at (1000, 1000), with no docking and launching. The closing sent()
    // throws away what that caused to be sent.
    Flying() {
        stage.frame(
            s::PlayerJoined{.player_id = kPilot, .name = "Ace", .x = 1000, .y = 1000, .team = 1, .loadout = scout()});
        stage.frames();
        sent();
    }

    // Hands over the whole warp, from spin-up to the destination's address and token, without
    // running a frame. The caller thus decides what else reaches the world in the same frame.
    void transfer() {
        stage.frame(s::WarpGateSpinupStarted{.player_id = kPilot, .gate_id = 9, .duration_secs = 4.6F});
        stage.frame(s::WarpGateSpinupComplete{.player_id = kPilot, .gate_id = 9});
        stage.frame(
            s::ZoneTransfer{.player_id = kPilot, .zone_id = 300, .ws_url = "ws://dest/ws/game", .token = "t300"});
    }
};

// A hangar ship lost in battle empties its slot and says so in a line of the program's own, naming the hull, for
// its own pilot only: the server tells every pilot of the zone.
TEST(Economy, ALostHangarShipIsToldToItsPilotByItsHullsName) {
    struct Case {
        std::uint64_t pilot;
        std::uint8_t slot;
        std::string hull, line;
    };
    // Slot 3 is the one whose loss is told as a capital ship's. A hull with no definition is named
    // by its raw id. The last case belongs to pilot 8, so no line is printed and the local slot 2
    // keeps its ship.
    const Case cases[] = {
        {kPilot, 0, "human_scout", "Ship lost: Human Scout"},
        {kPilot, 3, "large_freighter", "Capital ship lost: Large Freighter"},
        {kPilot, 1, "no_such_hull", "Ship lost: no_such_hull"},
        {kPilot + 1, 2, "large_freighter", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hull + " of pilot " + std::to_string(c.pilot));
        Pilot p;
        ShipLoadout held = scout();
        held.ship_def_id = c.hull;
        // For slot 0 this replaces the scout the constructor bought; the other cases fill a slot
        // that was empty.
        p.stage.frame(s::BuyShipOk{.hangar_slot = c.slot, .loadout = held, .new_funds = 5000});
        p.stage.frames();
        const std::int64_t lines = p.stage.peek("host_lines").as_int();
        p.stage.frame(s::HangarSlotLost{.player_id = c.pilot, .slot = c.slot, .ship_def_id = c.hull});
        p.stage.frames();
        const bool ours = c.pilot == kPilot;
        EXPECT_EQ(p.stage.peek("host_lines").as_int(), lines + (ours ? 1 : 0));
        if (ours) {
            EXPECT_EQ(p.stage.peek("last_host_line").text(), c.line);
        }
        EXPECT_EQ(p.world("hangar_ship_def_at", {std::int64_t{c.slot}}).text(), ours ? "" : c.hull);
        EXPECT_EQ(p.stage.finish(), 0);
    }
}

// The client asks and the server decides. Using a gate and cancelling each send a request, and the
// spinning state changes when the server's message arrives, not when the request is made.
TEST(Warp, AGateWithinRangeIsAskedForAndTheSpinUpFollowsTheServer) {
    Flying p;
    EXPECT_TRUE(p.world("try_use_nearest_warp_gate").as_bool());
    EXPECT_EQ(p.after_a_frame(), (std::vector<ClientMsg>{c::UseWarpGate{9}}));
    // The 4.6 seconds appear in the host line as the whole number 5.
    p.stage.frame(s::WarpGateSpinupStarted{.player_id = kPilot, .gate_id = 9, .duration_secs = 4.6F});
    p.stage.frames();
    EXPECT_TRUE(p.world("is_warp_gate_spinning_up").as_bool());
    EXPECT_EQ(p.stage.peek("last_host_line").text(), "Warp drive engaging — 5s");
    // The refused call sends nothing either: the next comparison holds the cancellation alone.
    EXPECT_FALSE(p.world("try_use_nearest_warp_gate").as_bool()) << "one spin-up at a time";
    p.world("cancel_warp_gate_spinup");
    EXPECT_EQ(p.after_a_frame(), (std::vector<ClientMsg>{c::CancelWarpGateSpinup{}}));
    EXPECT_TRUE(p.world("is_warp_gate_spinning_up").as_bool()) << "until the server cancels";
    p.stage.frame(s::WarpGateSpinupCancelled{.player_id = kPilot, .gate_id = 9});
    p.stage.frames();
    EXPECT_FALSE(p.world("is_warp_gate_spinning_up").as_bool());
    EXPECT_EQ(p.stage.peek("last_host_line").text(), "Warp cancelled");
    EXPECT_EQ(p.stage.finish(), 0);
}

// Until LoginOk names the local pilot, no pilot is: a spin-up or transfer naming pilot 0 is someone else's.
TEST(Warp, BeforeTheLoginNoSpinUpOrTransferIsTheLocalPilots) {
    Stage stage;
    stage.connect();
    const auto world = [&](std::string_view method) { return stage.host.call("/root/World", method); };
    // Used before and after the login with the same messages for pilot 0, so a difference in the
    // outcome can come from the login alone. Two frames are run: the transfer queues the
    // reconnect, and a later frame performs it.
    const auto spin_up_and_transfer = [&] {
        stage.frame(s::WarpGateSpinupStarted{.player_id = 0, .gate_id = 9, .duration_secs = 4.6F});
        stage.frame(s::ZoneTransfer{.player_id = 0, .zone_id = 300, .ws_url = "ws://dest/ws/game", .token = "t300"});
        stage.frames(2);
    };
    spin_up_and_transfer();
    EXPECT_FALSE(world("is_warp_gate_spinning_up").as_bool());
    EXPECT_NE(world("current_zone_id").as_int(), 300);
    // One link, still open: the world has neither connected to the destination nor dropped the
    // source.
    EXPECT_EQ(stage.link_count(), 1);
    EXPECT_TRUE(stage.link_open());

    // Pilot 0 once logged in is the local pilot like any other.
    stage.frame(s::LoginOk{.player_id = 0});
    spin_up_and_transfer();
    EXPECT_EQ(world("current_zone_id").as_int(), 300);
    EXPECT_EQ(stage.link_count(), 2);
    EXPECT_EQ(stage.link_url(), "ws://dest/ws/game");
    EXPECT_EQ(stage.finish(), 0);
}

// The source server may close its link before the reconnect is performed. That must not count as a
// lost session: the hangar, the funds and the pending warp have to last until the destination
// answers.
TEST(Warp, TheSourceClosingRightAfterTheTransferOnlyDropsTheOldLink) {
    for (bool same_frame : {false, true}) {
        Flying p;
        p.transfer();
        // Either the transfer and the close reach the world in the same frame, or the transfer is
        // handled first and the close finds its reconnect waiting.
        if (!same_frame) p.stage.frames();  // the reconnect is queued, not yet performed
        p.stage.closed(Close::ServerClosed, {}, 0);
        p.stage.frames();
        ASSERT_EQ(p.stage.link_count(), 2) << same_frame;
        EXPECT_EQ(p.stage.link_url(1), "ws://dest/ws/game");
        EXPECT_EQ(p.stage.link_token(1), "t300");
        // The two zone numbers differ during a warp. The current zone becomes 300 with the
        // transfer, while the connected zone stays 200 until the destination's own zone data
        // arrives below.
        EXPECT_EQ(p.world("current_zone_id").as_int(), 300);
        EXPECT_EQ(p.world("connected_zone_id").as_int(), 200);
        EXPECT_EQ(p.world("account_funds").as_int(), 5000) << "the hangar survives the hand-over";
        EXPECT_FALSE(p.stage.peek("has_disconnect_text").as_bool());
        EXPECT_EQ(p.stage.peek("last_host_line").text(), "Warping to zone 300…");

        // Link 1 is the destination's. It goes through the same opening as the first link did, and
        // its ZoneData is what completes the warp.
        p.stage.connected(1);
        p.stage.frame(s::LoginOk{.player_id = kPilot}, 1);
        p.stage.frame(zone_data(300), 1);
        p.stage.frames();
        EXPECT_EQ(p.stage.peek("last_host_line").text(), "Arrived in zone 300.");
        EXPECT_FALSE(p.stage.peek("has_pending_warp").as_bool());
        EXPECT_EQ(p.world("connected_zone_id").as_int(), 300);
        EXPECT_EQ(p.world("hangar_ship_def_at", {std::int64_t{0}}).text(), "human_scout");
        EXPECT_EQ(p.stage.finish(), 0);
    }
}

// The counterpart of the test above: the same queued reconnect, but the client itself closes the
// link. This ends the session, so the warp is reported as failed and the funds are cleared.
TEST(Warp, ALocalDisconnectEndsTheSessionAndDiscardsTheQueuedReconnect) {
    Flying p;
    p.transfer();
    // One round of frames handles the transfer and leaves the reconnect queued. The two after the
    // disconnect would be enough to perform it had it not been discarded.
    p.stage.frames();
    p.stage.socket("disconnect_game");
    p.stage.frames(2);
    EXPECT_EQ(p.stage.link_count(), 1) << "no link to the destination";
    EXPECT_EQ(p.stage.peek("disconnect_text").text(), "Warp to zone 300 failed: client closed the connection");
    EXPECT_EQ(p.world("account_funds").as_int(), 0);
    EXPECT_EQ(p.world("current_zone_id").as_int(), 300);
    EXPECT_EQ(p.stage.finish(), 0);
}

// The same loss is worded by its moment: outside a warp it is a lost connection, during one it is
// a failed warp to the zone. The session's funds are cleared either way.
TEST(Warp, ALinkLostOutsideAndDuringATransferIsReportedAsSuch) {
    {
        Pilot p;
        p.stage.closed(Close::ServerClosed);
        p.stage.frames();
        EXPECT_EQ(p.stage.peek("last_host_line").text(), "Connection lost: server closed the connection");
        EXPECT_EQ(p.stage.peek("disconnect_text").text(), "server closed the connection");
        EXPECT_EQ(p.stage.peek("pending_notice").as_int(), 11);  // Disconnected
        // From here on the session's state is gone: funds, hangar, connected zone and local pilot.
        // The current zone alone stays at 200, and a local pilot id of -1 means that there is
        // none.
        EXPECT_EQ(p.world("account_funds").as_int(), 0);
        EXPECT_EQ(p.world("hangar_ship_def_at", {std::int64_t{0}}).text(), "");
        EXPECT_EQ(p.world("connected_zone_id").as_int(), 0);
        EXPECT_EQ(p.world("current_zone_id").as_int(), 200);
        EXPECT_EQ(p.world("get_local_player_id").as_int(), -1);
        EXPECT_FALSE(p.world("is_docked").as_bool());
        EXPECT_EQ(p.stage.finish(), 0);
    }
    {
        Flying p;
        p.transfer();
        p.stage.frames(2);  // the reconnect has opened the destination link
        // Index 1 is the destination's link. With the source already left there is no link to fall
        // back on, so a refusal here ends the warp and the session.
        p.stage.closed(Close::ConnectFailed, "refused", 1);
        p.stage.frames();
        EXPECT_EQ(p.stage.peek("disconnect_text").text(), "Warp to zone 300 failed: connect failed: refused");
        EXPECT_EQ(p.stage.peek("last_host_line").text(), "Returning to login — please reconnect.");
        EXPECT_FALSE(p.stage.peek("has_pending_warp").as_bool());
        EXPECT_EQ(p.world("account_funds").as_int(), 0);
        EXPECT_EQ(p.stage.finish(), 0);
    }
}

}  // namespace
}  // namespace ov::world_test
