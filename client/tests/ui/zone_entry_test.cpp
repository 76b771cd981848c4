// A fresh zone entry after a zone server has said strange things. Whatever came before on the link, the LoginOk,
// ZoneData, snapshot and docking that follow put the pilot where a first login does: docked at the zone's station,
// and the launch that follows flies from beside it under the player's thrust.
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "one_station_zone.h"
#include "protocol/server_msg.h"
#include "protocol/snapshot.h"
#include "protocol/wire.h"
#include "stage.h"
#include "state/ids.h"

namespace ov::ui_test {
namespace {

namespace s = server_msg;

constexpr std::uint64_t kPilot = 7;
constexpr std::uint64_t kFar = std::numeric_limits<std::uint64_t>::max();

using testlib::zone_station;
StationId station_id(std::uint32_t seq) { return zone_station(seq); }
std::int64_t packed(std::uint32_t seq) { return static_cast<std::int64_t>(pack_id(station_id(seq))); }

using testlib::one_station_world;
using testlib::scout;

class Pilot {
public:
    Pilot() {
        EXPECT_TRUE(stage.host.started());
        stage.host.call("/root/World", "set_auth_credentials", {std::string("ACE"), std::string("pw"), int64_t{200}});
        stage.connect_link();
        server(s::BuyShipOk{.hangar_slot = 0, .loadout = scout(), .new_funds = 5000});
        enter_zone();
    }

    // What the zone server sends a pilot who logs in docked: Vega at (1000, 1000) is the zone's one station.
    void enter_zone() {
        server(s::LoginOk{.player_id = kPilot});
        server(testlib::one_station_zone(200, 8000));
        server(s::WorldSnapshot{.world_data = encode_world_snapshot(one_station_world())});
        server(s::PlayerList{.players = {PlayerListEntry{.player_id = kPilot, .name = "ACE", .team = 1}}});
        server(s::StationSync{.stations = {StationSyncEntry{.station_id = station_id(3), .team = 1}}});
        server(s::TrackerDocked{.player_id = kPilot});
        stage.frames(3);
    }

    void server(const ServerMsg& msg) {
        WireWriter out;
        encode_server_msg(msg, out);
        stage.drive("push_frame", {std::int64_t{-1}, h::Packed<std::uint8_t>(std::move(out).take())});
    }
    h::Variant world(std::string_view method, std::vector<h::Variant> args = {}) {
        return stage.host.call("/root/World", method, std::move(args));
    }
    void press_dock() {
        stage.host.action("dock", true);
        stage.frames();
        stage.host.action("dock", false);
        stage.frames();
    }
    bool flying() { return world("ship_exists", {static_cast<std::int64_t>(kPilot)}).as_bool(); }
    float x() { return static_cast<float>(world("local_ship_x").as_float()); }
    float y() { return static_cast<float>(world("local_ship_y").as_float()); }

    Stage stage;
};

struct Case {
    const char* name;
    std::function<void(Pilot&)> before;  // runs docked at Vega, after the first entry
    bool enter_again = true;
};

// The case's strange messages, then a fresh entry, the dock key and five seconds of thrust.
void launch_after(const Case& c) {
    Pilot p;
    c.before(p);
    if (c.enter_again) p.enter_zone();
    ASSERT_EQ(p.world("docked_station_id").as_int(), packed(3));
    if (c.enter_again) {
        EXPECT_FALSE(p.world("is_respawning").as_bool()) << "as after a first login";
    }

    p.press_dock();
    ASSERT_TRUE(p.flying());
    EXPECT_FALSE(p.world("is_docked").as_bool());
    EXPECT_FALSE(p.world("is_respawning").as_bool());
    const float x0 = p.x(), y0 = p.y();
    EXPECT_NEAR(std::hypot(x0 - 1000.0F, y0 - 1000.0F), 200.0F, 1.0F) << "launched beside Vega";

    p.stage.host.action("accelerate", true);
    p.stage.frames(100, 0.05);
    p.stage.host.action("accelerate", false);
    ASSERT_TRUE(p.flying());
    EXPECT_FALSE(p.world("is_docked").as_bool());
    EXPECT_GT(std::hypot(p.x() - x0, p.y() - y0), 100.0F);
    EXPECT_EQ(p.stage.finish(), 0) << ::testing::PrintToString(p.stage.errors());
}

TEST(ZoneEntry, AfterAnythingTheServerSaidTheNextEntryDocksAtItsStationAndTheLaunchFlies) {
    const Case cases[] = {
        {"NothingStrange", [](Pilot&) {}},
        // The wait for a respawn is counted only in flight: a death reported while docked would otherwise wait for
        // the next launch and dock the pilot again three seconds into it.
        {"ShotDownWhileDocked",
         [](Pilot& p) { p.server(s::TrackerShipDestroyed{.player_id = kPilot, .killer_id = 8}); }},
        // The same without a new entry: the launch itself ends the wait.
        {"ShotDownWhileDockedThenLaunched",
         [](Pilot& p) {
             p.server(s::TrackerShipDestroyed{.player_id = kPilot, .killer_id = 8});
             p.stage.frames();
         },
         false},
        // Docked in a world whose only station is no station of the zone entered next.
        {"DockedInAnotherWorld",
         [](Pilot& p) {
             p.world("undock");
             p.stage.frames();
             p.server(s::WorldSnapshot{.world_data = encode_world_snapshot(one_station_world(40, 9000, 9000))});
             p.server(s::TrackerDocked{.player_id = kPilot});
             p.stage.frames();
         }},
        {"OtherPilotsLoggedInAsUs",
         [](Pilot& p) {
             p.server(s::LoginOk{.player_id = 0});
             p.server(s::LoginOk{.player_id = kFar});
             p.server(s::PlayerJoined{.player_id = kFar, .name = "ACE", .x = 5, .y = 5, .team = 1, .loadout = scout()});
             p.server(s::PlayerLeft{.pilot_id = kPilot});
             p.server(s::TrackerShipDestroyed{.player_id = kFar});
             p.stage.frames();
         }},
        {"SwappedToNoSuchSlot",
         [](Pilot& p) { p.server(s::SwapShipOk{.new_active_slot = 255, .cost = 1, .new_funds = 4000}); }},
        {"UndockedByTheServerWhileDocked",
         [](Pilot& p) {
             p.server(s::TrackerUndocked{
                 .player_id = kPilot, .x = 3000, .y = 3000, .name = "ACE", .team = 1, .loadout = scout()});
             p.server(s::WarpGateSpinupStarted{.player_id = kPilot, .gate_id = 9, .duration_secs = 30});
             p.stage.frames();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        launch_after(c);
    }
}

}  // namespace
}  // namespace ov::ui_test
