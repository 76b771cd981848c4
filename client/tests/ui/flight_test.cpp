// The flight display of the game, in the host: the zone server's messages come in through an in-memory link, the
// player presses keys, and the tests read the bars, panels, labels and radar as the player sees them, and the
// bytes the game sends back.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>
#include <regex>

#include "def/registry.h"
#include "protocol/client_msg.h"
#include "protocol/server_msg.h"
#include "protocol/wire.h"
#include "stage.h"
#include "ui/bbcode.h"
#include "ui/zone_queries.h"

namespace ov::ui_test {
namespace {

namespace s = server_msg;
namespace c = client_msg;

constexpr std::uint64_t kPilot = 7;
constexpr std::uint64_t kRival = 8;
constexpr const char* kUi = "/root/Main/UiController/GameUI";
constexpr std::int64_t kKeyTab = 4194306;
constexpr std::int64_t kKeyW = 87;
constexpr std::int64_t kKeyOne = 49;

std::string ui(std::string_view path) { return std::string(kUi) + "/" + std::string(path); }

ShipLoadout fit(std::string hull, std::vector<std::string> guns, std::vector<std::string> turrets = {},
                std::vector<SlotData> missiles = {}, std::vector<SlotData> specials = {}) {
    ShipLoadout l;
    l.ship_def_id = std::move(hull);
    l.shield_id = "shield1";
    l.capacitor_id = "capacitor3";  // enough for a flare
    l.generator_id = "generator1";
    l.guns = std::move(guns);
    l.turrets = std::move(turrets);
    l.missiles = std::move(missiles);
    l.specials = std::move(specials);
    return l;
}

ShipLoadout scout() { return fit("human_scout", {"laser", "laser"}); }

// The game from the main menu into flight: the zone server confirms the login, sends its zone and the pilot's ship.
struct Flight {
    Stage stage;

    explicit Flight(const ShipLoadout& loadout = scout(), const StageOptions& options = {}) : stage(options) {
        EXPECT_TRUE(stage.host.started());
        stage.host.call("/root/World", "set_auth_credentials", {std::string("ACE"), std::string("pw"), int64_t{200}});
        stage.connect_link();
        frame(s::LoginOk{.player_id = kPilot});
        frame(s::ZoneData{.zone_id = 200, .max_x = 8000, .max_y = 8000, .sector_width = 1000, .sector_height = 1000});
        frame(s::PlayerJoined{.player_id = kPilot, .name = "ACE", .x = 1000, .y = 1000, .team = 1, .loadout = loadout});
        stage.frames(2);
    }

    void frame(const ServerMsg& msg) {
        WireWriter out;
        encode_server_msg(msg, out);
        const std::vector<std::uint8_t> bytes = std::move(out).take();
        stage.drive("push_frame", {std::int64_t{-1}, h::Packed<std::uint8_t>(bytes)});
    }
    // A key held down for a frame, then let go.
    void press(std::int64_t key) {
        stage.host.key(key, true);
        stage.frames();
        stage.host.key(key, false);
        stage.frames();
    }
    h::Variant get(std::string_view path, std::string_view property) const {
        return stage.host.get(ui(path), property);
    }
    // The path of the index-th child of `path` (an absolute path).
    std::string child(const std::string& path, std::size_t index) const {
        const auto names = stage.host.children(path);
        EXPECT_LT(index, names.size()) << path;
        return index < names.size() ? path + "/" + names[index] : path;
    }
    std::vector<ClientMsg> sent() {
        std::vector<ClientMsg> out;
        const std::int64_t count = stage.drive("sent_count", {std::int64_t{-1}}).as_int();
        for (std::int64_t i = 0; i < count; ++i) {
            const auto bytes = stage.drive("sent_message", {std::int64_t{-1}, i}).as_packed<std::uint8_t>().items();
            if (auto msg = decode_client_msg(bytes)) out.push_back(std::move(*msg));
        }
        stage.drive("clear_sent", {std::int64_t{-1}});
        return out;
    }
};

struct Bar {
    double current, max;
};
Bar bar(const Flight& f, std::string_view name) {
    const std::string path = std::string("Undocked/TopUI/TopCenter/StatusBarList/") + std::string(name);
    return {f.get(path, "current_value").num(), f.get(path, "max_value").num()};
}

TEST(Flight, TheDisplayFollowsTheLocalShipItsTargetAndTheRadar) {
    Flight f;
    ASSERT_TRUE(f.stage.host.has_node(ui("Undocked")));
    EXPECT_EQ(f.stage.count_prints("[UI] Entered undocked phase"), 1);
    EXPECT_TRUE(f.stage.shown(ui("Undocked")));
    EXPECT_FALSE(f.stage.shown(ui("Docked")));
    EXPECT_FALSE(f.stage.shown(ui("ServerMessage")));
    EXPECT_FALSE(f.stage.host.has_node(ui("Undocked/TopUI/RightPadding")));
    EXPECT_TRUE(f.stage.host.has_node(ui("Undocked/TopUI/WeaponsTactical")));

    // The bars hold the ship's values against the best fit of its hull.
    const Registry registry;
    const StatMaxima scout_max = ship_def_stat_summary(registry, "human_scout");
    EXPECT_EQ(bar(f, "StructureUI").max, scout_max.structure);
    EXPECT_EQ(bar(f, "ShieldUI").max, scout_max.shield);
    EXPECT_EQ(bar(f, "EnergyUI").max, scout_max.energy);
    EXPECT_EQ(bar(f, "VelocityUI").max, scout_max.speed);
    EXPECT_EQ(bar(f, "VelocityUI").current, 0.0);
    EXPECT_EQ(bar(f, "StructureUI").current, scout_max.structure);

    // The server's word on the ship moves the bars in the next frame; a new hull brings its own maxima.
    f.frame(s::TrackerShipChange{
        .player_id = kPilot, .ship_def_id = "human_hornet", .shield_hp = 40, .structure_hp = 321, .energy = 12});
    f.stage.frames();
    const StatMaxima hornet_max = ship_def_stat_summary(registry, "human_hornet");
    EXPECT_EQ(bar(f, "StructureUI").current, 321.0);
    EXPECT_EQ(bar(f, "StructureUI").max, hornet_max.structure);
    EXPECT_EQ(bar(f, "ShieldUI").current, 40.0);

    // Thrust shows on the velocity bar.
    f.stage.host.key(kKeyW, true);
    f.stage.frames(30);
    f.stage.host.key(kKeyW, false);
    f.stage.frames();
    EXPECT_GT(bar(f, "VelocityUI").current, 0.0);
    // The camera keeps the ship where it has flown to.
    const h::Vector2 camera = f.stage.host.get("/root/Main/UiController/Camera2D", "position").as_vector2();
    const double flown_x = f.stage.host.call("/root/World", "local_ship_x").num();
    const double flown_y = f.stage.host.call("/root/World", "local_ship_y").num();
    EXPECT_GT(std::hypot(flown_x - 1000, flown_y - 1000), 2.0);
    EXPECT_NEAR(camera.x, flown_x, 0.5);
    EXPECT_NEAR(camera.y, flown_y, 0.5);

    // The player's own standing, from the login and the zone's player table.
    f.stage.frames(31);
    EXPECT_EQ(f.get("Undocked/TopUI/LeftSide/CurrentInfo", "player_name").text(), "ACE");
    EXPECT_EQ(f.get("Undocked/TopUI/LeftSide/CurrentInfo", "team").as_int(), 1);

    // No target yet; a rival comes in and the target key picks it.
    EXPECT_TRUE(f.get("Undocked/BottomUI/TargetInfo", "no_target").as_bool());
    f.frame(s::PlayerJoined{.player_id = kRival, .name = "RIVAL", .x = 1300, .y = 900, .team = 2, .loadout = scout()});
    f.stage.frames(2);
    f.press(kKeyTab);
    f.stage.frames(2);
    EXPECT_FALSE(f.get("Undocked/BottomUI/TargetInfo", "no_target").as_bool());
    EXPECT_EQ(f.get("Undocked/BottomUI/TargetInfo", "target_name").text(), "RIVAL");
    EXPECT_TRUE(f.get("Undocked/BottomUI/TargetInfo", "is_hostile").as_bool());
    EXPECT_EQ(f.get("Undocked/BottomUI/TargetInfo", "target_team").as_int(), 2);

    // The radar is centred on the ship and shows the rival in red.
    f.stage.frames(5);
    const h::Variant centre = f.get("Undocked/BottomUI/Radar", "center_position");
    const h::Variant ship_x = f.stage.host.call("/root/World", "local_ship_x");
    EXPECT_NEAR(centre.as_vector2().x, ship_x.num(), 5.0);
    const h::Variant points = f.get("Undocked/BottomUI/Radar", "radar_points");
    ASSERT_EQ(points.as_array().size(), 1U);
    const h::Dictionary& rival = points.as_array().items()[0].as_dict();
    const h::Color red = rival.find(h::Variant(h::String(std::string("color"))))->as_color();
    EXPECT_EQ(red.r, 0.95F);
    EXPECT_EQ(red.g, 0.25F);

    // The rival leaves: the target is cleared on the next frame.
    f.frame(s::PlayerLeft{.pilot_id = kRival});
    f.stage.frames(2);
    EXPECT_TRUE(f.get("Undocked/BottomUI/TargetInfo", "no_target").as_bool());
    EXPECT_EQ(f.stage.finish(), 0);
}

TEST(Flight, AWarpSpinUpCountsDownInItsLabelUntilTheServerEndsIt) {
    Flight f;
    EXPECT_FALSE(f.stage.host.has_node(ui("WarpCountdown")));
    f.frame(s::WarpGateSpinupStarted{.player_id = kPilot, .gate_id = 9, .duration_secs = 5.0F});
    f.stage.frames();
    ASSERT_TRUE(f.stage.host.has_node(ui("WarpCountdown")));
    EXPECT_EQ(f.get("WarpCountdown", "text").text(), "Warp in 5.0s — F to cancel");
    EXPECT_TRUE(f.stage.shown(ui("WarpCountdown")));
    EXPECT_EQ(f.get("WarpCountdown", "position").as_vector2().x, 10.0F);
    EXPECT_EQ(f.get("WarpCountdown", "theme_override_font_sizes/font_size").as_int(), 24);
    f.stage.frames(30);
    EXPECT_EQ(f.get("WarpCountdown", "text").text(), "Warp in 4.5s — F to cancel");
    f.stage.frames(600);
    EXPECT_EQ(f.get("WarpCountdown", "text").text(), "Warp in 0.0s — F to cancel") << "it waits for the server";

    f.frame(s::WarpGateSpinupCancelled{.player_id = kPilot, .gate_id = 9});
    f.stage.frames();
    EXPECT_FALSE(f.stage.shown(ui("WarpCountdown")));
    f.frame(s::WarpGateSpinupStarted{.player_id = kPilot, .gate_id = 9, .duration_secs = 3.0F});
    f.stage.frames();
    EXPECT_TRUE(f.stage.shown(ui("WarpCountdown")));
    EXPECT_EQ(f.get("WarpCountdown", "text").text(), "Warp in 3.0s — F to cancel");
    EXPECT_EQ(f.stage.host.children(kUi).size(), 5U) << "one label, shown again";
    EXPECT_EQ(f.stage.finish(), 0);
}

TEST(Flight, AfterADeathTheRespawnIsAskedForOnceWhenItsTimeRunsOut) {
    Flight f;
    f.sent();
    f.frame(s::TrackerShipDestroyed{.player_id = kPilot, .killer_id = kRival, .bounty = 0});
    f.stage.frames(60);
    auto docked = [](const std::vector<ClientMsg>& msgs) {
        return std::count_if(msgs.begin(), msgs.end(),
                             [](const ClientMsg& m) { return std::holds_alternative<c::TrackerDocked>(m); });
    };
    EXPECT_EQ(docked(f.sent()), 0);
    f.stage.frames(150);
    EXPECT_EQ(docked(f.sent()), 1);
    f.stage.frames(60);
    EXPECT_EQ(docked(f.sent()), 0);
    EXPECT_FALSE(f.stage.host.call("/root/World", "is_respawning").as_bool());
    EXPECT_EQ(f.stage.finish(), 0);
}

TEST(Flight, TheOnlineListHoldsTheGalaxysHumanPilotsThatHaveAName) {
    Flight f;
    // A name of 10,000 characters shows its beginning and an ellipsis.
    const std::string long_name = "Z" + std::string(9'999, 'z');
    f.stage.drive("auth_stream_event",
                  {std::string("PresenceSnapshot"),
                   std::string(R"({"type":"PresenceSnapshot","data":{"roster":[)"
                               R"({"player_id":2,"name":"bob","team":1,"kind":"Human","zone":100},)"
                               R"({"player_id":3,"name":"Bot","team":9,"kind":"Ai","zone":100},)"
                               R"({"player_id":4,"name":"","team":2,"kind":"Human","zone":200},)"
                               R"({"player_id":5,"name":")") +
                       long_name +
                       R"(","team":3,"kind":"Human","zone":300},)"
                       R"({"player_id":6,"name":"Alice","team":2,"kind":"Human","zone":100},)"
                       R"({"player_id":9,"name":"Al","team":1,"kind":"Human","zone":200},)"
                       R"({"player_id":10,"name":"Al","team":3,"kind":"Human","zone":300}]}})"});
    f.stage.frames(31);
    // By name, byte by byte: a prefix first, capitals before small letters, whatever order the ids came in; two
    // pilots of one name in the order they came.
    const std::string list = f.get("Undocked/TopUI/LeftSide/OnlinePlayers", "text").text();
    EXPECT_EQ(list,
              "Online Players (Galaxy): 5\n\nAl T: 1\n Zone: 200\n\nAl T: 3\n Zone: 300\n\nAlice T: 2\n Zone: 100\n\n" +
                  long_name.substr(0, kShownTextLimit) + "\u2026 T: 3\n Zone: 300\n\nbob T: 1\n Zone: 100\n\n\n");
    EXPECT_EQ(f.stage.finish(), 0);
}

// The target panel holds the target's figures as the server last gave them, and the own ship's place; the info bar
// the round trip of the clock's ping and the socket's traffic each way.
TEST(Flight, TheTargetPanelAndTheInfoBarShowTheFiguresOfTheWorldAndTheLink) {
    Flight f;
    f.frame(s::PlayerJoined{.player_id = kRival, .name = "RIVAL", .x = 1300, .y = 900, .team = 2, .loadout = scout()});
    f.frame(s::TrackerShipChange{
        .player_id = kRival, .ship_def_id = "human_scout", .shield_hp = 40, .structure_hp = 321, .energy = 12});
    f.frame(s::TrackerBountyChange{.player_id = kRival, .total_bounty = 250});
    f.stage.frames(2);
    f.press(kKeyTab);
    f.stage.frames(2);
    const auto target = [&](std::string_view property) { return f.get("Undocked/BottomUI/TargetInfo", property); };
    EXPECT_EQ(target("target_name").text(), "RIVAL");
    EXPECT_EQ(target("target_location").as_vector2(), (h::Vector2{1300, 900}));
    EXPECT_EQ(target("current_location").as_vector2(), (h::Vector2{1000, 1000}));
    EXPECT_EQ(target("target_shields").num(), 40.0);
    EXPECT_EQ(target("target_structure").num(), 321.0);
    EXPECT_EQ(target("target_bounty").as_int(), 250);

    // The clock pings every two seconds; its ping comes back 40 ms later.
    f.sent();
    std::optional<std::uint64_t> pinged;
    for (int frame = 0; frame < 300 && !pinged; ++frame) {
        f.stage.frames(1, 0.01);
        for (const ClientMsg& msg : f.sent())
            if (const auto* ping = std::get_if<c::Ping>(&msg)) pinged = ping->timestamp;
    }
    ASSERT_TRUE(pinged) << "no ping in three seconds";
    f.stage.frames(4, 0.01);
    f.frame(s::Ping{.timestamp = *pinged, .server_time = 1});
    f.stage.frames(1, 0.01);
    // Five messages of eleven bytes in a frame for three seconds, against the few the ship sends: every window the
    // bar shows, and the socket's last, is as busy as the others. The link notes what the game hands it each frame.
    struct Handed {
        double messages = 0, bytes = 0;
    };
    std::vector<Handed> handed;
    for (int frame = 0; frame < 180; ++frame) {
        for (int i = 0; i < 5; ++i) f.frame(s::Clock{.time_diff = std::numeric_limits<std::int64_t>::min() + i});
        f.stage.frames();
        Handed now;
        now.messages = static_cast<double>(f.stage.drive("sent_count", {std::int64_t{-1}}).as_int());
        for (std::int64_t i = 0; i < static_cast<std::int64_t>(now.messages); ++i)
            now.bytes += static_cast<double>(
                f.stage.drive("sent_message", {std::int64_t{-1}, i}).as_packed<std::uint8_t>().items().size());
        f.stage.drive("clear_sent", {std::int64_t{-1}});
        handed.push_back(now);
    }
    // The rates of what the game handed the link in each run of a second's frames (60, or 61 where the frame times
    // add up to just under a second): the bar shows one of them.
    double least_pps = 1e9, most_pps = 0, least_kbps = 1e9, most_kbps = 0;
    for (const std::size_t frames : {60U, 61U}) {
        const double seconds = static_cast<double>(frames) / 60.0;
        for (std::size_t start = 0; start + frames <= handed.size(); ++start) {
            Handed run;
            for (std::size_t i = start; i < start + frames; ++i)
                run.messages += handed[i].messages, run.bytes += handed[i].bytes;
            least_pps = std::min(least_pps, run.messages / seconds);
            most_pps = std::max(most_pps, run.messages / seconds);
            least_kbps = std::min(least_kbps, run.bytes * 8 / 1000 / seconds);
            most_kbps = std::max(most_kbps, run.bytes * 8 / 1000 / seconds);
        }
    }
    const std::string ping = f.get("Undocked/BottomUI/InfoBar/Row/Left", "text").text();
    std::smatch rtt;
    ASSERT_TRUE(std::regex_match(ping, rtt, std::regex("Ping: ([0-9.]+) ms Current"))) << ping;
    EXPECT_GE(std::stod(rtt[1]), 40.0) << ping;
    EXPECT_LE(std::stod(rtt[1]), 60.0) << ping;
    const std::string traffic = f.get("Undocked/BottomUI/InfoBar/Row/Center", "text").text();
    std::smatch figures;
    // Packets and flushes a second whole, kilobits and messages a flush to one decimal.
    const std::regex shape(R"(Rx: ([0-9]+) pkt/s ([0-9]+\.[0-9]) kbps \| Tx: ([0-9]+) pkt/s ([0-9]+\.[0-9]) kbps \| )"
                           R"(Flush: ([0-9]+)/s \(([0-9]+\.[0-9]) msg/flush\))");
    ASSERT_TRUE(std::regex_match(traffic, figures, shape)) << traffic;
    const auto socket = [&](std::string_view method) { return f.stage.host.call("/root/NetworkSocket", method).num(); };
    EXPECT_NEAR(std::stod(figures[1]), 300.0, 3.0) << traffic;
    EXPECT_NEAR(std::stod(figures[2]), 300 * 11 * 8 / 1000.0, 0.3) << traffic;
    // The ship's reports differ a little from one window to the next.
    EXPECT_LT(std::stod(figures[3]), 100.0) << traffic;
    EXPECT_NEAR(std::stod(figures[3]), socket("tx_pps"), 3.0) << traffic;
    EXPECT_NEAR(std::stod(figures[4]), socket("tx_kbps"), 1.0) << traffic;
    EXPECT_NEAR(std::stod(figures[5]), socket("tx_fps"), 3.0) << traffic;
    EXPECT_NEAR(std::stod(figures[6]), socket("tx_batch_avg"), 0.5) << traffic;
    // Against what the link was handed, within the rounding of the text.
    EXPECT_GE(std::stod(figures[3]), least_pps - 0.5) << traffic;
    EXPECT_LE(std::stod(figures[3]), most_pps + 0.5) << traffic;
    EXPECT_GE(std::stod(figures[4]), least_kbps - 0.05) << traffic;
    EXPECT_LE(std::stod(figures[4]), most_kbps + 0.05) << traffic;
    // The link in memory writes nothing itself: no flush is counted.
    EXPECT_EQ(figures[5], "0") << traffic;
    EXPECT_EQ(figures[6], "0.0") << traffic;
    EXPECT_EQ(f.get("Undocked/BottomUI/InfoBar/Row/Right", "text").text(), "FPS: 60");
    EXPECT_EQ(f.stage.finish(), 0);
}

// The radar shows a teammate green, a rival red and a pilot of no team yellow, whichever side has team 0.
TEST(Flight, TheRadarColoursEachShipByItsTeamAgainstTheLocalOne) {
    Flight f;  // the local pilot flies for team 1
    const struct {
        std::uint64_t id;
        std::uint8_t team;
        float x;
        h::Color colour;
    } ships[] = {{8, 2, 1300, {0.95F, 0.25F, 0.25F, 1}},
                 {9, 1, 1100, {0.2F, 0.95F, 0.3F, 1}},
                 {10, 0, 900, {0.95F, 0.85F, 0.25F, 1}}};
    for (const auto& ship : ships)
        f.frame(s::PlayerJoined{.player_id = ship.id,
                                .name = "P" + std::to_string(ship.id),
                                .x = ship.x,
                                .y = 1000,
                                .team = ship.team,
                                .loadout = scout()});
    f.stage.frames(6);
    const h::Variant points = f.get("Undocked/BottomUI/Radar", "radar_points");
    ASSERT_EQ(points.as_array().size(), std::size(ships));
    for (const h::Variant& point : points.as_array().items()) {
        const h::Dictionary& d = point.as_dict();
        const float x = d.find(h::Variant(h::String(std::string("position"))))->as_vector2().x;
        const h::Color got = d.find(h::Variant(h::String(std::string("color"))))->as_color();
        const auto* ship = std::find_if(std::begin(ships), std::end(ships), [&](const auto& s) { return s.x == x; });
        ASSERT_NE(ship, std::end(ships)) << x;
        EXPECT_EQ(got, ship->colour) << "team " << int{ship->team};
    }
    EXPECT_EQ(f.stage.finish(), 0);
}

// A radar of another class in the flight display is never fed: the display flies on without a word.
TEST(Flight, ARadarOfAnotherClassIsNeverFed) {
    Flight f(scout(), {.replaced = {{"scenes/ui/controls/radar.tscn",
                                     "[gd_scene format=3]\n\n[node name=\"Radar\" type=\"PanelContainer\"]\n"}}});
    ASSERT_TRUE(f.stage.host.has_node(ui("Undocked/BottomUI/Radar")));
    f.frame(s::PlayerJoined{.player_id = kRival, .name = "RIVAL", .x = 1300, .y = 900, .team = 2, .loadout = scout()});
    f.stage.frames(30);  // the radar's turn comes 15 times a second
    EXPECT_EQ(f.stage.errors(), std::vector<std::string>{});
    EXPECT_EQ(f.stage.finish(), 0);
}

// Each chat command goes out on its own channel, the text after the command as it was typed; a whisper names the
// pilot's id.
TEST(Flight, EachChatCommandGoesOutOnItsOwnChannel) {
    Flight f;
    f.frame(s::PlayerJoined{.player_id = kRival, .name = "RIVAL", .x = 1300, .y = 900, .team = 2, .loadout = scout()});
    f.stage.frames(2);
    const std::string input =
        std::string(kController) + "/" + f.stage.host.children(kController).at(1) + "/ChatLog/Rows/Input";
    struct Case {
        std::string typed;
        c::Chat sent;
    };
    const Case cases[] = {
        {"hello all", {.channel = chat_channel::Global{}, .message = "hello all"}},
        {"/team hold the gate", {.channel = chat_channel::Team{}, .message = "hold the gate"}},
        {"/squad regroup", {.channel = chat_channel::Squad{}, .message = "regroup"}},
        {"/w RIVAL meet at Vega", {.channel = chat_channel::Private{.target_id = kRival}, .message = "meet at Vega"}},
    };
    f.sent();
    for (const Case& c : cases) {
        f.stage.type_into(input, c.typed);
        f.stage.enter();
        f.stage.frames();
        std::vector<ClientMsg> chats;
        for (ClientMsg& msg : f.sent())
            if (std::holds_alternative<c::Chat>(msg)) chats.push_back(std::move(msg));
        EXPECT_EQ(chats, std::vector<ClientMsg>{c.sent}) << c.typed;
    }
    EXPECT_EQ(f.stage.finish(), 0);
}

// ---- The weapons and tactical panel ----

struct Panel {
    Flight& f;
    std::string column(std::size_t which) const {  // 0 missiles, 1 hardpoints, 2 specials
        const std::string outer = f.child(ui("Undocked/TopUI/WeaponsTactical"), 0);
        if (which == 2) return f.child(f.child(outer, 2), 0);
        return f.child(f.child(f.child(outer, 1), which), 0);
    }
    std::string row(std::size_t which, std::size_t index) const { return f.child(column(which), index + 1); }
    std::string text(const std::string& path) const { return f.stage.host.get(path, "text").text(); }
    h::Color colour(const std::string& path) const {
        return f.stage.host.get(path, "theme_override_colors/font_color").as_color();
    }
    bool shown(const std::string& path) const { return f.stage.host.get(path, "visible").as_bool(); }
    std::vector<std::string> dots() const { return f.stage.host.children(f.child(column(1), 1)); }
};

void expect_colour(const h::Color& got, float r, float g, float b) {
    EXPECT_EQ(got.r, r);
    EXPECT_EQ(got.g, g);
    EXPECT_EQ(got.b, b);
}

TEST(WeaponsPanel, MissileAndSpecialRowsShowLoadReadinessAndCharges) {
    Flight f(fit("tuskan_avenger", {"laser", "laser", "laser"}, {"laser"}, {{"torp1", 4}, {"seek1", 0}},
                 {{"flare1", 3}, {"detector1", 0}}));
    f.stage.frames(600);  // everything cooled down
    Panel p{f};
    const int per_bank = static_cast<int>(Registry().ship("tuskan_avenger").missiles_per_bank());

    EXPECT_EQ(p.text(p.row(0, 0)), "Torp I 4/" + std::to_string(per_bank) + " RDY");
    expect_colour(p.colour(p.row(0, 0)), 0.0F, 1.0F, 0.0F);
    EXPECT_TRUE(p.shown(p.row(0, 0)));
    EXPECT_TRUE(std::regex_match(p.text(p.row(0, 1)), std::regex(".* 0/" + std::to_string(per_bank) + " EMPTY")));
    expect_colour(p.colour(p.row(0, 1)), 0.5F, 0.5F, 0.5F);
    EXPECT_FALSE(p.shown(p.row(0, 2)));
    EXPECT_FALSE(p.shown(p.row(0, 3)));

    EXPECT_EQ(p.text(p.row(2, 0)), " [1] Flare I 3/3 READY");
    expect_colour(p.colour(p.row(2, 0)), 0.0F, 1.0F, 0.0F);
    EXPECT_EQ(p.text(p.row(2, 1)), " [2] Detector I 999/999 READY") << "uncounted uses are shown as they come";
    for (std::size_t i = 2; i < 9; ++i) EXPECT_FALSE(p.shown(p.row(2, i))) << i;

    // The detector, once the server has switched it on, reads ACTIVE in cyan.
    f.press(kKeyOne + 1);
    f.frame(s::Special{.shooter = entity::Player{kPilot}, .special_type = "detector1"});
    f.stage.frames(2);
    EXPECT_TRUE(std::regex_match(p.text(p.row(2, 1)), std::regex(R"( \[2\] Detector I \d+/999 ACTIVE)")))
        << p.text(p.row(2, 1));
    expect_colour(p.colour(p.row(2, 1)), 0.0F, 1.0F, 1.0F);

    // A flare dropped: one charge fewer and the seconds to wait, in orange.
    f.press(kKeyOne);
    f.stage.frames(2);
    EXPECT_TRUE(std::regex_match(p.text(p.row(2, 0)), std::regex(R"( \[1\] Flare I 2/3 [1-9]\d*s)")))
        << p.text(p.row(2, 0));
    expect_colour(p.colour(p.row(2, 0)), 1.0F, 0.5F, 0.0F);
    EXPECT_EQ(f.stage.finish(), 0);
}

TEST(WeaponsPanel, DotsSitLikeTheMountsAndAreRebuiltForANewHull) {
    Flight f(fit("tuskan_avenger", {"laser", "laser"}, {"laser"}));
    f.stage.frames(600);
    Panel p{f};
    const std::string area = f.child(p.column(1), 1);
    const auto names = p.dots();
    ASSERT_EQ(names.size(), 4U) << "two gun mounts and two turret mounts";

    // Mounts (-5, -22), (5, -22); turrets (2, -10), (2, 10): extent 22, 16 pixels from the centre (31, 26).
    const float scale = 16.0F / 22.0F;
    struct Dot {
        float x, y, side;
    };
    const Dot want[] = {{-5, -22, 5}, {5, -22, 5}, {2, -10, 6}, {2, 10, 6}};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const std::string dot = area + "/" + names[i];
        const h::Vector2 at = f.stage.host.get(dot, "position").as_vector2();
        EXPECT_FLOAT_EQ(at.x, 31.0F + want[i].x * scale - want[i].side / 2);
        EXPECT_FLOAT_EQ(at.y, 26.0F - want[i].y * scale - want[i].side / 2);
        EXPECT_EQ(f.stage.host.get(dot, "size").as_vector2().x, want[i].side);
        expect_colour(f.stage.host.get(dot, "color").as_color(), 0.0F, 1.0F, 0.0F);  // armed and ready
    }

    // A new hull: the old dots go and the scout's two gun dots come in the same frame.
    f.frame(s::TrackerShipChange{
        .player_id = kPilot, .ship_def_id = "human_scout", .shield_hp = 5, .structure_hp = 88, .energy = 3});
    f.stage.frames();
    const auto after = p.dots();
    ASSERT_EQ(after.size(), 2U);
    for (const auto& name : after) EXPECT_EQ(std::count(names.begin(), names.end(), name), 0) << name;
    EXPECT_EQ(f.stage.finish(), 0);
}

TEST(Flight, AHullOurTablesLackGivesEmptyBarMaximaAndTheDisplayGoesOn) {
    Flight f;
    h::Object* probe = h::instantiate_class(f.stage.host.runtime(), "WorldProbe");
    probe->node->name = h::StringName(std::string("Probe"));
    h::add_child(f.stage.host.runtime(), f.stage.host.node("/root"), probe);
    const double structure = bar(f, "StructureUI").current;
    f.stage.host.call("/root/Probe", "set_hull", {std::int64_t{kPilot}, std::string("no_such_hull")});
    f.stage.frames(2);

    for (const char* name : {"ShieldUI", "EnergyUI", "StructureUI", "VelocityUI"})
        EXPECT_EQ(bar(f, name).max, 0.0) << name;
    EXPECT_EQ(bar(f, "StructureUI").current, structure);
    EXPECT_TRUE(Panel{f}.dots().empty());

    // The frames after it still follow the world: a rival comes in and is targeted.
    f.frame(s::PlayerJoined{.player_id = kRival, .name = "RIVAL", .x = 1300, .y = 900, .team = 2, .loadout = scout()});
    f.stage.frames(2);
    f.press(kKeyTab);
    f.stage.frames(2);
    EXPECT_EQ(f.get("Undocked/BottomUI/TargetInfo", "target_name").text(), "RIVAL");
    // No server message leaves such a hull in the world, whose own physics frame treats it as broken; the
    // interface's frame raises nothing.
    for (const std::string& error : f.stage.errors())
        EXPECT_EQ(error.find("OvUiController"), std::string::npos) << error;
    f.stage.finish();
}

// The weapons panel asks for the local ship's weapons every frame: a hull the client lacks is told once while the
// ship keeps it (one line a bank, as each bank looks it up), and told again when it comes back after a known one.
TEST(WeaponsPanel, AHullTheClientLacksIsToldOnceWhileTheShipKeepsIt) {
    Flight f(fit("tuskan_avenger", {"laser"}, {}, {{"torp1", 4}, {"seek1", 2}}));
    h::Object* probe = h::instantiate_class(f.stage.host.runtime(), "WorldProbe");
    probe->node->name = h::StringName(std::string("Probe"));
    h::add_child(f.stage.host.runtime(), f.stage.host.node("/root"), probe);
    const auto told = [&] {
        std::size_t n = 0;
        for (const auto& entry : f.stage.host.log())
            if (entry.kind == h::LogEntry::WARNING &&
                entry.text == "Ship def 'no_such_hull' not found for missile max quantity lookup")
                ++n;
        return n;
    };
    const auto set_hull = [&](const char* hull) {
        f.stage.host.call("/root/Probe", "set_hull", {std::int64_t{kPilot}, std::string(hull)});
    };
    set_hull("no_such_hull");
    f.stage.frames(300);
    EXPECT_EQ(told(), 2U) << "one line a bank, in the frame it appeared";
    set_hull("tuskan_avenger");
    f.stage.frames(5);
    set_hull("no_such_hull");
    f.stage.frames(300);
    EXPECT_EQ(told(), 4U);
    f.stage.finish();
}

// ---- The scene's own rules ----

TEST(GameUi, DisplayControlsLetTheMouseThroughAndTakeNoFocus) {
    Flight f;
    std::vector<std::string> pending{kUi};
    int controls = 0;
    while (!pending.empty()) {
        const std::string path = pending.back();
        pending.pop_back();
        for (const auto& name : f.stage.host.children(path)) pending.push_back((path + "/").append(name));
        h::Object* node = f.stage.host.node(path);
        if (node == nullptr || !node->is("Control") || node->is("BaseButton") || node->is("LineEdit")) continue;
        ++controls;
        EXPECT_EQ(f.stage.host.get(path, "mouse_filter").as_int(), 2) << path;
        EXPECT_EQ(f.stage.host.get(path, "focus_mode").as_int(), 0) << path;
    }
    EXPECT_GT(controls, 40);
    EXPECT_EQ(f.stage.finish(), 0);
}

}  // namespace
}  // namespace ov::ui_test
