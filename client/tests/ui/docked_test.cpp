// The docked screens in the game itself: a pilot logged in at a station clicks through the tabs, buys a ship, fits
// a module, trades and changes team. What the screens show is read from their labels, what they ask of the zone
// server from the bytes the socket sent.
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <set>

#include "def/loadout.h"
#include "def/registry.h"
#include "one_station_zone.h"
#include "protocol/client_msg.h"
#include "protocol/server_msg.h"
#include "protocol/snapshot.h"
#include "protocol/wire.h"
#include "stage.h"
#include "state/ids.h"
#include "ui/bbcode.h"
#include "ui/number_text.h"

namespace ov::ui_test {
namespace {

namespace s = server_msg;
namespace c = client_msg;

// The id the pilot logs in with. The docking message, the expected team change and the ship lookup
// in the flight test must carry the same one.
constexpr std::uint64_t kPilot = 7;
constexpr const char* kGameUi = "/root/Main/UiController/GameUI";

StationId vega() { return testlib::zone_station(testlib::kVegaSeq); }
// The station id packed into one signed integer, the form in which the undock request prints it,
// so that the refused undock can be matched as a whole line.
std::int64_t vega_packed() { return static_cast<std::int64_t>(pack_id(vega())); }

std::string ui(std::string_view path) { return std::string(kGameUi) + "/" + std::string(path); }
// Nodes under this path belong to the screen now open and go away with it, while the tabs and
// banners reached through ui() sit beside the container and outlast a change of tab.
std::string screen(std::string_view path) { return ui("SubSceneContainer/" + std::string(path)); }

using testlib::scout;

// A pilot of the game, logged in and docked at Vega with a scout in slot 0.
class Docked {
public:
    explicit Docked(std::int64_t funds = 5000, const StageOptions& options = {}) : stage(options) {
        // A gtest ASSERT cannot be used in a constructor, so a stage that did not start just
        // leaves the rest undone. That is why each test asserts started() before it touches
        // anything else.
        if (!stage.host.started()) return;
        stage.frames();
        stage.connect_link();
        server(testlib::one_station_zone());
        // The ship is put in slot 0 before the login, and the same message sets the funds: the
        // tests choose their starting money through new_funds, not through a separate message.
        server(s::BuyShipOk{.hangar_slot = 0, .loadout = scout(), .new_funds = funds});
        stage.frames();
        // The zone server's login of a pilot at a station: the pilot docks at the zone's first station.
        server(s::LoginOk{.player_id = kPilot});
        server(s::WorldSnapshot{.world_data = encode_world_snapshot(testlib::one_station_world())});
        server(s::TrackerDocked{.player_id = kPilot});
        stage.frames(2);
        // Takes whatever error the setup left behind, so that an error seen later comes from the
        // test's own messages.
        stage.host.call("/root/World", "take_last_server_error");
    }

    // Encodes the message with the game's own wire format and pushes it at the client's link. It
    // runs no frames itself: a test has to step the stage, or click something, before it looks at
    // what the message changed.
    void server(const ServerMsg& msg) {
        WireWriter out;
        encode_server_msg(msg, out);
        stage.drive("push_frame", {std::int64_t{-1}, h::Packed<std::uint8_t>(std::move(out).take())});
    }
    // The client messages sent since the last look, decoded, position reports left out. The socket sends what the
    // screens queued on its next frame.
    std::vector<ClientMsg> sent() {
        // The frame comes first so that a request queued by the last click has reached the socket
        // before the messages are counted. It also moves the screens on by an update, which the
        // tests with two waiting requests depend on.
        stage.frames();
        std::vector<ClientMsg> out;
        const std::int64_t count = stage.drive("sent_count", {std::int64_t{-1}}).as_int();
        for (std::int64_t i = 0; i < count; ++i) {
            const auto bytes = stage.drive("sent_message", {std::int64_t{-1}, i}).as_packed<std::uint8_t>().items();
            auto msg = decode_client_msg(bytes);
            // EXPECT rather than ASSERT, because a gtest ASSERT cannot return from a function that
            // has a value to give back. A message that does not decode is reported and left out of
            // the list.
            EXPECT_TRUE(msg) << "the socket sent bytes that do not decode";
            // Position reports go out without anything being clicked, and would upset the tests
            // that compare the whole list of messages.
            if (msg && !std::holds_alternative<c::Position>(*msg)) out.push_back(std::move(*msg));
        }
        // Emptying the record is what makes each call return only what is new. Tests therefore
        // call sent() and drop the result just before the action they want to examine.
        stage.drive("clear_sent", {std::int64_t{-1}});
        return out;
    }

    // Clicks the control as a player does. The host lays nothing out, so the control is first put in a corner of
    // the screen that nothing else covers, and put back afterwards if it is still there.
    void click(const std::string& path) {
        // The place and size are remembered before anything is moved, since many clicks act on a
        // control that stays on the screen and is used again.
        const h::Variant was = stage.host.get(path, "global_position");
        const h::Variant size = stage.host.get(path, "size");
        const h::Vector2 at{1000.0F, 600.0F};
        stage.host.set(path, "global_position", at);
        stage.host.set(path, "size", h::Vector2{60.0F, 24.0F});
        // Ten pixels inside the control's corner: with the control at (1000, 600) and 60 by 24 in
        // size, the mouse lands on (1010, 610), well within it.
        const h::Vector2 over{at.x + 10.0F, at.y + 10.0F};
        stage.host.mouse_move(over);
        // A frame passes after each mouse event, so the screens get an update with the pointer
        // over the control, one with the button down and one with it up. click_within_one_frame
        // covers the press that is over before an update sees it.
        stage.frames();
        stage.host.mouse_button(over, 1, true);
        stage.frames();
        stage.host.mouse_button(over, 1, false);
        stage.frames();
        // The click may have closed the screen or rebuilt the list the control was in. Its path
        // then leads nowhere and there is nothing to put back.
        if (!stage.host.has_node(path)) return;
        stage.host.set(path, "global_position", was);
        stage.host.set(path, "size", size);
    }

    // The first control under `path` (depth first) whose text is `text`; empty when there is none.
    std::string find_text(const std::string& path, std::string_view text) {
        for (const std::string& child : stage.host.children(path)) {
            std::string at = (path + "/").append(child);
            // The class is checked first, so the text property is read only from controls known to
            // have one. The match is on the whole text: "Install" does not find "Installed", and
            // "Shield I" does not find "Shield: currently Shield I".
            if (has_text(at) && stage.host.get(at, "text").text() == text) return at;
            if (std::string found = find_text(at, text); !found.empty()) return found;
        }
        return {};
    }
    void click_text(const std::string& path, std::string_view text) {
        const std::string found = find_text(path, text);
        // A missing text fails the test, but ASSERT leaves only this helper and the test itself
        // goes on. The tree is printed with the failure to show what was there instead.
        ASSERT_FALSE(found.empty()) << "no \"" << text << "\" under " << path << "\n" << stage.host.tree_text(path);
        click(found);
    }
    // The texts of the labels and buttons directly under `path`, in order.
    std::vector<std::string> texts(const std::string& path) {
        std::vector<std::string> out;
        for (const std::string& child : stage.host.children(path)) {
            const std::string at = (path + "/").append(child);
            if (has_text(at)) out.push_back(stage.host.get(at, "text").text());
        }
        return out;
    }
    // Scrolls the list as a drag of its scroll bar would, and lets the screen see it.
    void scroll_to(const std::string& path, std::int64_t pixels) {
        stage.host.set(path, "scroll_vertical", h::Variant(pixels));
        stage.frames();
    }
    std::string text(const std::string& path) { return stage.host.get(path, "text").text(); }
    bool pressed(const std::string& path) { return stage.host.call(path, "is_pressed").as_bool(); }
    bool disabled(const std::string& path) { return stage.host.call(path, "is_disabled").as_bool(); }
    bool shown(const std::string& path) { return stage.shown(path); }

    Stage stage;

private:
    // Compares the exact class name, so a control of another class is passed over even if it has a
    // text of its own, as a number field does.
    bool has_text(const std::string& path) {
        const std::string cls = stage.host.class_of(path);
        return cls == "Label" || cls == "Button";
    }
    int clicks_ = 0;
};

TEST(DockedPhase, OpensOnTheShipsTabAndSwitchesScreensByTab) {
    Docked p;
    ASSERT_TRUE(p.stage.host.started());
    // Prints are counted from the start of the stage, so exactly one here also means that the
    // setup did not enter the phase twice.
    EXPECT_EQ(p.stage.count_prints("[UI] Entered docked phase"), 1);
    EXPECT_TRUE(p.shown(ui("Docked")));
    EXPECT_FALSE(p.shown(ui("Docked/Controls")));
    EXPECT_FALSE(p.shown(ui("Undocked")));
    EXPECT_FALSE(p.stage.host.get(ui("ServerMessage"), "visible").as_bool());
    EXPECT_EQ(p.texts(ui("HangarTabs")), (std::vector<std::string>{"Ships", "Equipment", "Cargo", "Team", "Undock"}));
    EXPECT_TRUE(p.pressed(ui("HangarTabs/ShipsTab")));
    EXPECT_FALSE(p.pressed(ui("HangarTabs/CargoTab")));
    EXPECT_EQ(p.text(screen("HangarPanel/VBox/ShipName")), "Human Scout");
    const auto entered = p.sent();
    // The price request is looked for among the messages instead of being compared as a whole
    // list, because entering the game may send other messages beside it.
    EXPECT_NE(std::find(entered.begin(), entered.end(), ClientMsg{c::TradeRequestPrices{.station_id = vega()}}),
              entered.end());

    p.click(ui("HangarTabs/CargoTab"));
    EXPECT_EQ(p.stage.count_prints("[UI] Leaving hangar sub-scene"), 1);
    EXPECT_EQ(p.stage.count_prints("[UI] Entered cargo sub-scene"), 1);
    // The old screen's node is gone from the tree, not just hidden. A path into a closed screen
    // must not be used after its tab has changed.
    EXPECT_FALSE(p.stage.host.has_node(screen("HangarPanel")));
    EXPECT_TRUE(p.stage.host.has_node(screen("CargoPanel")));
    EXPECT_TRUE(p.pressed(ui("HangarTabs/CargoTab")));
    EXPECT_FALSE(p.pressed(ui("HangarTabs/ShipsTab")));

    // Clicking the current tab releases its toggle; the phase presses it again and keeps the screen.
    p.click(ui("HangarTabs/CargoTab"));
    EXPECT_TRUE(p.pressed(ui("HangarTabs/CargoTab")));
    EXPECT_EQ(p.stage.count_prints("[UI] Entered cargo sub-scene"), 1);

    // Undock launches the selected ship and hands over to flight.
    p.sent();
    p.click(ui("HangarTabs/UndockBtn"));
    EXPECT_EQ(p.stage.count_prints("[UI] Leaving cargo sub-scene"), 1);
    EXPECT_EQ(p.stage.count_prints("[UI] Leaving docked phase"), 1);
    EXPECT_EQ(p.stage.count_prints("[UI] Entered undocked phase"), 1);
    const auto launched = p.sent();
    // Only the kind of message is checked here. Other messages may go out in the same frames as
    // the ship passes to flight, so the list is searched and not compared.
    EXPECT_TRUE(std::any_of(launched.begin(), launched.end(),
                            [](const ClientMsg& m) { return std::holds_alternative<c::TrackerUndocked>(m); }));
    EXPECT_EQ(p.stage.finish(), 0);
}

// The button's press and release reach it between two updates, as a quick click does at a low frame rate.
void click_within_one_frame(Docked& p, const std::string& path) {
    // Unlike Docked::click, this does not put the button back, so it may be used on a control that
    // is gone after the click, such as Undock after a launch.
    p.stage.host.set(path, "global_position", h::Vector2{900.0F, 600.0F});
    p.stage.host.set(path, "size", h::Vector2{60.0F, 24.0F});
    p.stage.host.mouse_move({910.0F, 610.0F});
    // The pointer rests on the button for a frame before the press, so only the press and the
    // release fall together.
    p.stage.frames();
    // No frame runs between the two events. A screen that looked only at whether the button is
    // held at each update would miss this click altogether.
    p.stage.host.mouse_button({910.0F, 610.0F}, 1, true);
    p.stage.host.mouse_button({910.0F, 610.0F}, 1, false);
    p.stage.frames();
}

TEST(DockedPhase, AClickWithinOneFrameUndocks) {
    Docked p;
    ASSERT_TRUE(p.stage.host.started());
    click_within_one_frame(p, ui("HangarTabs/UndockBtn"));
    // The world gives a negative station id while the pilot is flying, and zero or more while
    // docked. The other tests use the same sign as their sign of being docked.
    EXPECT_LT(p.stage.host.call("/root/World", "docked_station_id").as_int(), 0);
    EXPECT_EQ(p.stage.count_prints("[UI] Leaving docked phase"), 1);
    EXPECT_EQ(p.stage.finish(), 0);
}

// Counts the printed undock requests through a long press, an ordinary click and a click within
// one frame. The count is cumulative, so the expected values run 1, 2, 3, one for each press.
TEST(DockedPhase, ARefusedUndockIsAskedOncePerPress) {
    Docked p;
    ASSERT_TRUE(p.stage.host.started());
    p.server(s::SwapShipOk{.new_active_slot = 2, .cost = 0, .new_funds = 5000});  // an empty slot: no launch
    p.stage.frames();
    const std::string undock = ui("HangarTabs/UndockBtn");
    // The press is driven by hand because click() lets go after one frame, and this one has to
    // stay down for several.
    p.stage.host.set(undock, "global_position", h::Vector2{900.0F, 600.0F});
    p.stage.host.set(undock, "size", h::Vector2{60.0F, 24.0F});
    p.stage.host.mouse_move({910.0F, 610.0F});
    p.stage.host.mouse_button({910.0F, 610.0F}, 1, true);
    // Over these five frames the button is down the whole time. A phase that asked at each update
    // while the button is held would print the request several times, and the count below would
    // exceed one.
    p.stage.frames(5);  // held down
    p.stage.host.mouse_button({910.0F, 610.0F}, 1, false);
    p.stage.frames(5);
    const std::string asked =
        "[undock] request_undock: station_id=" + std::to_string(vega_packed()) + " account_team=1";
    EXPECT_EQ(p.stage.count_prints(asked), 1);
    EXPECT_EQ(p.stage.count_prints("No active ship — pick one from the hangar."), 0) << "a chat line, not a print";
    // The first refusal must not block the next try: a new press asks again although nothing has
    // changed and the launch will be refused again.
    p.click(undock);
    EXPECT_EQ(p.stage.count_prints(asked), 2);
    click_within_one_frame(p, undock);
    p.stage.frames(5);
    EXPECT_EQ(p.stage.count_prints(asked), 3);
    EXPECT_EQ(p.stage.count_prints("[UI] Leaving docked phase"), 0);
    EXPECT_EQ(p.stage.finish(), 0);
}

// A launch the world refuses leaves the pilot on the docked screens, whatever the reason.
TEST(DockedPhase, ARefusedLaunchKeepsTheDockedScreens) {
    // A scout in everything but its hull id, so the missing hull is the sole reason for the
    // refusal in its case.
    ShipLoadout unknown = scout();
    unknown.ship_def_id = "no_such_hull";
    struct Case {
        const char* what;
        // Sent in order. In the second case the hull has to be in slot 1 before the swap makes
        // that slot active.
        std::vector<ServerMsg> before;
    };
    const Case cases[] = {
        {"an empty slot", {s::SwapShipOk{.new_active_slot = 2, .cost = 0, .new_funds = 5000}}},
        {"a hull this client lacks",
         {s::BuyShipOk{.hangar_slot = 1, .loadout = unknown, .new_funds = 4000},
          s::SwapShipOk{.new_active_slot = 1, .cost = 0, .new_funds = 4000}}},
        {"no generator", {s::HangarModulesState{.hangar_slot = 0, .module_type = "generator", .entries = {}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new game for each case, since the messages change the hangar and the active slot, and
        // what one case left would otherwise decide the next.
        Docked p;
        ASSERT_TRUE(p.stage.host.started());
        for (const ServerMsg& msg : c.before) p.server(msg);
        p.stage.frames();
        p.click(ui("HangarTabs/UndockBtn"));
        // A few frames more than the click itself runs, so that a launch taking effect late would
        // still be caught by the checks below.
        p.stage.frames(3);
        EXPECT_GE(p.stage.host.call("/root/World", "docked_station_id").as_int(), 0);
        EXPECT_EQ(p.stage.count_prints("[UI] Leaving docked phase"), 0);
        EXPECT_TRUE(p.shown(ui("Docked")));
        EXPECT_EQ(p.stage.finish(), 0);
    }
}

// The screens' buttons are worked with the mouse and keep no keyboard focus, so the game keys still reach the ship
// after a click; while the chat line holds the focus, the same keys type into it instead.
TEST(DockedPhase, AfterClickedButtonsTheGameKeysFlyTheShipButNotWhileTheChatIsTyped) {
    Docked p;
    ASSERT_TRUE(p.stage.host.started());
    constexpr std::int64_t kEscape = 4194305, kF = 70, kW = 87;
    const auto world = [&](std::string_view method, std::vector<h::Variant> args = {}) {
        return p.stage.host.call("/root/World", method, std::move(args));
    };
    // The unicode value is the character the key types. It stays 0 for Enter and Escape, which act
    // on the chat line without typing into it, and must be given for F, or the chat would have
    // nothing to receive.
    const auto tap = [&](std::int64_t key, std::uint32_t unicode = 0) {  // held for a frame, as a player's press is
        p.stage.host.key(key, true, unicode);
        p.stage.frames();
        p.stage.host.key(key, false, unicode);
        p.stage.frames();
    };
    // Measures the straight distance between the ship's position before and after W is held,
    // through the step that lets the key go. Both coordinates are used, so the result does not
    // depend on the way the ship is facing.
    const auto thrust = [&] {  // how far half a second of thrust takes the ship
        const double x = world("local_ship_x").as_float(), y = world("local_ship_y").as_float();
        p.stage.host.key(kW, true, 'w');
        p.stage.frames(30);
        p.stage.host.key(kW, false, 'w');
        p.stage.frames();
        return std::hypot(world("local_ship_x").as_float() - x, world("local_ship_y").as_float() - y);
    };
    tap(kEnter);
    tap(kF, 'f');
    // Enter gave the chat line the focus, so F must have gone there. The pilot being still docked
    // is the proof, as the same key undocks further down.
    EXPECT_GE(world("docked_station_id").as_int(), 0) << "F was typed into the chat";
    tap(kEscape);

    // Two tabs and a team button are clicked in turn, so that both kinds of button have had the
    // chance to take the focus before it is checked.
    p.click(ui("HangarTabs/CargoTab"));
    p.click(ui("HangarTabs/TeamTab"));
    p.click_text(screen("TeamPanel/VBox"), "Join Bravo");
    EXPECT_EQ(p.stage.host.focus_owner(), nullptr);
    tap(kF, 'f');
    // ASSERT, because the rest of the test flies the ship and would mean nothing if the pilot were
    // still docked.
    ASSERT_LT(world("docked_station_id").as_int(), 0) << "F undocks";
    ASSERT_TRUE(world("ship_exists", {static_cast<std::int64_t>(kPilot)}).as_bool());

    tap(kEnter);
    // Compared with exactly zero: the ship has just been launched and must not have moved at all
    // while the chat took the key.
    EXPECT_EQ(thrust(), 0.0) << "W was typed into the chat";
    tap(kF, 'f');
    EXPECT_LT(world("docked_station_id").as_int(), 0) << "F was typed into the chat, beside the station";
    tap(kEscape);
    // The same key after Escape does move the ship. Without this, the zero above could also come
    // from a ship that never answers its controls.
    EXPECT_GT(thrust(), 1.0);
    EXPECT_EQ(p.stage.finish(), 0);
}

// The docked screens stay only while the world says the pilot is docked: the zone server logging the pilot in
// afresh, flying, hands over to flight, and a lost link to the menu, whatever the screens were showing.
TEST(DockedPhase, GivesWayWhenTheServerEndsTheDocking) {
    struct Case {
        const char* what;
        std::function<void(Docked&)> end;
        const char* next;
    };
    const Case cases[] = {
        {"a new login", [](Docked& p) { p.server(s::LoginOk{.player_id = kPilot}); }, "[UI] Entered undocked phase"},
        {"a lost link",
         [](Docked& p) {
             p.stage.drive("push_disconnected", {std::int64_t{-1}, std::int64_t{1}, std::string()});
         },
         "[UI] Entered main menu phase"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Docked p;
        ASSERT_TRUE(p.stage.host.started());
        // The cargo screen is opened first so that the end of the docking has to close a screen
        // other than the one the phase opens with.
        p.click(ui("HangarTabs/CargoTab"));
        // The next phase may have been entered before the pilot docked, as the menu may be before
        // a login. The test therefore asks for one more print than before, not for exactly one.
        const int before = p.stage.count_prints(c.next);
        c.end(p);
        p.stage.frames(3);
        EXPECT_EQ(p.stage.count_prints("[UI] Leaving cargo sub-scene"), 1);
        EXPECT_EQ(p.stage.count_prints("[UI] Leaving docked phase"), 1);
        EXPECT_EQ(p.stage.count_prints(c.next), before + 1);
        EXPECT_FALSE(p.stage.host.has_node(ui("HangarTabs")));
        EXPECT_EQ(p.stage.finish(), 0);
    }
}

TEST(DockedPhase, AServerErrorIsBanneredForSixSecondsAndPrintedOnce) {
    Docked p;
    ASSERT_TRUE(p.stage.host.started());
    p.server(s::Error{.code = ErrorCode::InsufficientFunds});
    p.stage.frames(10);
    EXPECT_TRUE(p.shown(ui("StatusBanner")));
    EXPECT_EQ(p.text(ui("StatusBanner")), "Server: InsufficientFunds");
    EXPECT_EQ(p.stage.count_prints("[Hangar] server rejected request: InsufficientFunds"), 1);
    // A kind of -1 means that no notice is waiting. The banner goes on showing the error after the
    // notice behind it has been taken.
    EXPECT_EQ(p.stage.probe("notice_kind").as_int(), -1) << "the hangar consumed the notice";
    // Six steps of one second each, on top of the ten short frames already run, carry the stage
    // past the banner's six seconds.
    p.stage.frames(6, 1.0);
    EXPECT_FALSE(p.shown(ui("StatusBanner")));
    // Still one: the print belongs to the arrival of the error and is not repeated while the
    // banner stands or when it goes.
    EXPECT_EQ(p.stage.count_prints("[Hangar] server rejected request: InsufficientFunds"), 1);
    EXPECT_EQ(p.stage.finish(), 0);
}

TEST(DockedPhase, TabsPressedInOneFrameGoToTeamFirstThenToTheLaterTab) {
    Docked p;
    ASSERT_TRUE(p.stage.host.started());
    const auto press_together = [&](std::initializer_list<const char*> tabs) {
        // Sets the toggles directly, since a mouse can only press one button at a time. No frame
        // runs between them, so the phase finds them all down in the same update.
        for (const char* tab : tabs) p.stage.host.call(ui("HangarTabs/" + std::string(tab)), "set_pressed", {true});
        p.stage.frames();
    };
    const auto pressed_tabs = [&] {
        std::vector<std::string> out;
        for (const char* tab : {"ShipsTab", "EquipmentTab", "CargoTab", "TeamTab"})
            if (p.pressed(ui("HangarTabs/" + std::string(tab)))) out.push_back(tab);
        return out;
    };
    // The Ships tab is still lit as the current one, so three toggles are down in this update. The
    // current tab's own toggle must not count as a choice, and Team goes before Equipment.
    press_together({"TeamTab", "EquipmentTab"});
    EXPECT_TRUE(p.stage.host.has_node(screen("TeamPanel")));
    EXPECT_FALSE(p.stage.host.has_node(screen("EquipmentPanel")));
    EXPECT_EQ(pressed_tabs(), (std::vector<std::string>{"TeamTab"}));
    // Starting from Team, whose toggle is still down: with Cargo and Ships both pressed, Cargo
    // wins as the later of the two in the tab bar, whatever the order they were pressed in.
    press_together({"CargoTab", "ShipsTab"});
    EXPECT_TRUE(p.stage.host.has_node(screen("CargoPanel")));
    EXPECT_FALSE(p.stage.host.has_node(screen("HangarPanel")));
    // The losing tab's toggle has to be released along with the old one, leaving lit only the tab
    // whose screen is open.
    EXPECT_EQ(pressed_tabs(), (std::vector<std::string>{"CargoTab"}));
    EXPECT_EQ(p.stage.finish(), 0);
}

TEST(DockedPhase, WithoutTheInterfaceSceneNoScreenIsEnteredButPricesAndErrorsAreStillTaken) {
    // The stage is started without the scene file that holds the interface, so none of the nodes
    // under kGameUi exist. What the phase does can be read only from prints and from messages.
    Docked p(5000, StageOptions{.without = {"scenes/ui/game_ui.tscn"}});
    ASSERT_TRUE(p.stage.host.started());
    EXPECT_EQ(p.stage.count_prints("[UI] Entered docked phase"), 1);
    EXPECT_EQ(p.stage.count_prints("[UI] Entered hangar sub-scene"), 0);
    EXPECT_FALSE(p.stage.host.has_node(kGameUi));
    const auto entered = p.sent();
    EXPECT_NE(std::find(entered.begin(), entered.end(), ClientMsg{c::TradeRequestPrices{.station_id = vega()}}),
              entered.end());
    p.server(s::Error{.code = ErrorCode::InsufficientFunds});
    p.stage.frames(2);
    // Asking the world for its last error gives an empty text because the phase has already taken
    // it during its update.
    EXPECT_EQ(p.stage.host.call("/root/World", "take_last_server_error").text(), "") << "the phase took it";
    EXPECT_EQ(p.stage.count_prints("[Hangar] server rejected request: InsufficientFunds"), 1) << "and the screen too";
    EXPECT_EQ(p.stage.finish(), 0);
}

TEST(HangarScreen, BuyingAShipShowsItOnlyOnceTheServerConfirms) {
    Docked p(100000);
    ASSERT_TRUE(p.stage.host.started());
    const std::string panel = screen("HangarPanel/VBox");
    EXPECT_EQ(p.text(panel + "/FundsLabel"), "Funds: $100,000");
    EXPECT_EQ(p.text(panel + "/Nav/SlotLabel"), "Fighter Slot 1/3");
    EXPECT_EQ(p.text(panel + "/ActiveLabel"), "* ACTIVE *");
    // The value is what is fitted; structure and shield are the hull's best fit, above the fitted shield.
    const Registry registry;
    const auto best = build_loadout_best(registry, "human_scout");
    ASSERT_TRUE(best);
    // Guards the check that follows: if the best shield were no stronger than the fitted one, the
    // shield figure could not tell which of the two the screen shows.
    EXPECT_GT(registry.shield(best->shield_id).max_hp, registry.shield("shield1").max_hp);
    EXPECT_EQ(p.text(panel + "/ShipStats"),
              "Value: $" + format_thousands(static_cast<std::int64_t>(loadout_value(scout(), registry))) +
                  "\nStructure: 1000\nShield: " + format_fixed(registry.shield(best->shield_id).max_hp, 0) +
                  "\nGuns: 2 | Turrets: 0");
    // The slot on show holds the active ship. It cannot be bought, being taken, and the active
    // ship is not offered for sale.
    EXPECT_FALSE(p.shown(panel + "/Actions/SellBtn"));
    EXPECT_FALSE(p.shown(panel + "/Actions/BuyBtn"));

    // The slots form a ring with the capital slot before the first fighter slot. Going back from
    // 1/3 shows the capital slot, and two steps forward from there pass 1/3 and end at 2/3.
    p.click(panel + "/Nav/PrevBtn");
    EXPECT_EQ(p.text(panel + "/Nav/SlotLabel"), "Capital Ship");
    p.click(panel + "/Nav/NextBtn");
    p.click(panel + "/Nav/NextBtn");
    EXPECT_EQ(p.text(panel + "/Nav/SlotLabel"), "Fighter Slot 2/3");
    EXPECT_EQ(p.text(panel + "/ShipName"), "[ Empty ]");
    EXPECT_TRUE(p.shown(panel + "/Actions/BuyBtn"));
    EXPECT_FALSE(p.shown(panel + "/Actions/SelectBtn"));

    p.click(panel + "/Actions/BuyBtn");
    // The hangar screen is hidden while the purchase screen is up, not removed, and comes back on
    // the same slot once a hull is chosen.
    EXPECT_FALSE(p.shown(screen("HangarPanel")));
    const std::string cards = screen("PurchasePanel/OuterVBox/Cards/ShipCards");
    ASSERT_TRUE(p.stage.host.has_node(cards)) << p.stage.host.tree_text(ui("SubSceneContainer"));
    EXPECT_FALSE(p.find_text(screen("PurchasePanel"), "Purchase Fighter").empty());
    EXPECT_TRUE(p.find_text(screen("PurchasePanel"), "Purchase Capital Ship").empty());
    // The first text of a card carries the name and the cost on two lines. Reading them together
    // tells one page from another by either.
    const auto card_names = [&] {
        std::vector<std::string> out;
        for (const std::string& card : p.stage.host.children(cards))
            out.push_back(p.texts((cards + "/").append(card))[0]);
        return out;
    };
    const auto first_page = card_names();
    ASSERT_EQ(first_page.size(), 3U);
    // Cheapest first; a hull dearer than the funds cannot be bought.
    std::int64_t last_cost = 0;
    for (std::size_t j = 0; j < first_page.size(); ++j) {
        // Skips the six characters of "Cost: " and drops the thousands separators, so "Cost:
        // 1,234" becomes 1234.
        std::string digits = first_page[j].substr(first_page[j].find("Cost: ") + 6);
        digits.erase(std::remove(digits.begin(), digits.end(), ','), digits.end());
        const std::int64_t cost = std::stoll(digits);
        EXPECT_GE(cost, last_cost);
        last_cost = cost;
        const std::string card = cards + "/" + p.stage.host.children(cards)[j];
        // Buy buttons are numbered by their place on the page, starting from 0, and not by hull. A
        // hull that costs exactly the funds can still be bought.
        EXPECT_EQ(p.disabled(card + "/Buy_" + std::to_string(j)), cost > 100000) << first_page[j];
    }
    // The header row is the first child of the box and is reached through its position, as the
    // test does not rely on its name.
    p.click(screen("PurchasePanel/OuterVBox/") + p.stage.host.children(screen("PurchasePanel/OuterVBox"))[0] +
            "/PurchaseNext");
    EXPECT_NE(card_names(), first_page);
    p.click(screen("PurchasePanel/OuterVBox/") + p.stage.host.children(screen("PurchasePanel/OuterVBox"))[0] +
            "/PurchasePrev");
    EXPECT_EQ(card_names(), first_page);

    p.sent();
    p.click(cards + "/" + p.stage.host.children(cards)[0] + "/Buy_0");
    const auto asked = p.sent();
    // One message and no more: the click must ask for the ship once, and the indexing below needs
    // it to be there.
    ASSERT_EQ(asked.size(), 1U);
    const auto* buy = std::get_if<c::BuyShip>(&asked[0]);
    ASSERT_NE(buy, nullptr);
    // Slots are numbered from 0 in the messages and from 1 on the label, so slot 1 is the "Fighter
    // Slot 2/3" that was on show.
    EXPECT_EQ(buy->slot, 1);
    EXPECT_FALSE(p.stage.host.has_node(screen("PurchasePanel")));
    EXPECT_TRUE(p.shown(screen("HangarPanel")));
    EXPECT_EQ(p.text(panel + "/ShipName"), "[ Empty ]") << "not before the server says so";

    ShipLoadout bought;
    // The server's answer carries the hull that the client asked for, so the name expected below
    // follows from the card that was clicked and not from a fixed hull.
    bought.ship_def_id = buy->ship_def_id;
    bought.shield_id = "shield1";
    bought.capacitor_id = "capacitor1";
    bought.generator_id = "generator1";
    p.server(s::BuyShipOk{.hangar_slot = 1, .loadout = bought, .new_funds = 1500});  // what the purchase left
    p.stage.frames(2);
    EXPECT_EQ(p.text(panel + "/ShipName"), first_page[0].substr(0, first_page[0].find('\n')));
    EXPECT_EQ(p.text(panel + "/FundsLabel"), "Funds: $1,500");
    EXPECT_TRUE(p.shown(panel + "/Actions/SellBtn"));
    EXPECT_TRUE(p.shown(panel + "/Actions/SelectBtn"));
    EXPECT_FALSE(p.shown(panel + "/ActiveLabel"));

    // Use Ship asks for the slot on show, not the active one.
    p.click(panel + "/Actions/SelectBtn");
    // Slot 0 is still the active one here, so a request for slot 1 can only come from the slot on
    // show.
    EXPECT_EQ(p.sent(), (std::vector<ClientMsg>{c::SwapShip{.slot = 1}}));

    // Selling asks at once, without a confirmation.
    p.click(panel + "/Actions/SellBtn");
    // The swap above was never confirmed, so slot 1 is still not the active ship and its Sell
    // button is still there to click.
    EXPECT_EQ(p.sent(), (std::vector<ClientMsg>{c::SellShip{.slot = 1}}));
    EXPECT_EQ(p.stage.finish(), 0);
}

TEST(HangarScreen, TheCapitalSlotOffersOnlyCapitalHullsCheapestFirstThreeToAPage) {
    Docked p(100000000);
    ASSERT_TRUE(p.stage.host.started());
    const Registry registry;
    // The names the screen is expected to offer, read from the game's own registry, so that a hull
    // added to the data does not need a change here.
    std::set<std::string> capital;
    for (const auto& [id, hull] : registry.ships())
        if (hull.is_capital && hull.purchasable) capital.insert(hull.name);
    // Seven hulls are the fewest that fill three pages of three, which gives the paging below a
    // middle page as well as two ends.
    ASSERT_GT(capital.size(), 6U) << "enough hulls for three pages";

    p.click(screen("HangarPanel/VBox/Nav/PrevBtn"));
    p.click(screen("HangarPanel/VBox/Actions/BuyBtn"));
    EXPECT_FALSE(p.find_text(screen("PurchasePanel"), "Purchase Capital Ship").empty());
    const std::string header =
        screen("PurchasePanel/OuterVBox/") + p.stage.host.children(screen("PurchasePanel/OuterVBox"))[0];
    const std::string cards = screen("PurchasePanel/OuterVBox/Cards/ShipCards");
    // Each card's name and cost, from its first label ("Name\nCost: 1,234").
    const auto page = [&] {
        std::vector<std::pair<std::string, std::int64_t>> out;
        for (const std::string& card : p.stage.host.children(cards)) {
            std::string path = cards;
            path.append("/").append(card);
            const std::string title = p.texts(path)[0];
            // The title is cut at "Cost: " and its commas removed to get a number, so costs are
            // compared by value and not as text.
            std::string digits = title.substr(title.find("Cost: ") + 6);
            digits.erase(std::remove(digits.begin(), digits.end(), ','), digits.end());
            out.emplace_back(title.substr(0, title.find('\n')), std::stoll(digits));
        }
        return out;
    };

    std::vector<std::vector<std::pair<std::string, std::int64_t>>> pages{page()};
    p.click(header + "/PurchasePrev");
    EXPECT_EQ(page(), pages[0]) << "no page before the first";
    // Reads at most four pages after the first, five in all. With more than fifteen hulls the loop
    // would stop early and the page count below would fail, so the limit has to grow with the
    // data.
    for (int i = 0; i < 4; ++i) {
        p.click(header + "/PurchaseNext");
        // A Next that changes nothing marks the end. This works because no hull is offered twice,
        // so two different pages are never equal.
        if (page() == pages.back()) break;  // the last page stays
        pages.push_back(page());
    }
    std::vector<std::pair<std::string, std::int64_t>> offered;
    for (const auto& cards_of_page : pages) {
        EXPECT_LE(cards_of_page.size(), 3U);
        offered.insert(offered.end(), cards_of_page.begin(), cards_of_page.end());
    }
    // Division rounded up: 7 hulls give (7 + 2) / 3 = 3 pages, 9 also give 3, and 10 give 4.
    EXPECT_EQ(pages.size(), (capital.size() + 2) / 3);
    // The comparison is strict, so hulls of equal cost may stand in either order without failing
    // the test.
    EXPECT_TRUE(std::is_sorted(offered.begin(), offered.end(),
                               [](const auto& a, const auto& b) { return a.second < b.second; }));
    std::set<std::string> names;
    for (const auto& [name, cost] : offered) names.insert(name);
    EXPECT_EQ(names, capital);
    // The set drops repeated names, so equal sizes mean that no hull appeared on two pages.
    EXPECT_EQ(names.size(), offered.size());
    EXPECT_EQ(p.stage.finish(), 0);
}

TEST(EquipmentScreen, InstallingAModuleShowsItOnlyOnceTheServerConfirms) {
    Docked p(50000);
    ASSERT_TRUE(p.stage.host.started());
    p.click(ui("HangarTabs/EquipmentTab"));
    const std::string box = screen("EquipmentPanel/Scroll/VBox");
    const auto rows = p.stage.host.children(box);
    ASSERT_GE(rows.size(), 3U);
    EXPECT_EQ(p.text(box + "/" + rows[0]), "Equipment — Human Scout  (Funds: $50,000)");
    // In the fitting's list the title is child 0, the shield child 2 and the first gun child 5,
    // with the capacitor and the generator between them. The tests of this screen reach the rows
    // by these positions.
    const std::string shield_row = box + "/" + rows[2];
    EXPECT_EQ(p.texts(shield_row), (std::vector<std::string>{"Shield: ", "Shield I", "Change…", "Remove"}));

    p.click_text(shield_row, "Change…");
    EXPECT_FALSE(p.find_text(box, "Shield: currently Shield I").empty());
    // The fitted module stays in the picker, with a button that says so and cannot be pressed, so
    // it cannot be bought a second time.
    const std::string fitted = p.find_text(box, "Installed");
    ASSERT_FALSE(fitted.empty());
    EXPECT_TRUE(p.disabled(fitted));

    p.sent();
    // The first offer above the fitted one; the picker lists cheapest tier first.
    const std::string offer = p.find_text(box, "Install");
    ASSERT_FALSE(offer.empty());
    // Cutting the last step off the button's path gives the row it stands in, and the row's first
    // text is the name of the module on offer.
    const std::string offer_row = offer.substr(0, offer.rfind('/'));
    const std::string offer_name = p.texts(offer_row)[0];
    p.click(offer);
    const auto asked = p.sent();
    // One click sends its messages in a fixed order: the new shield is equipped by the second, and
    // the old one is sold by the third, after it has left its slot.
    ASSERT_EQ(asked.size(), 3U);
    const auto* equip = std::get_if<c::EquipModule>(&asked[1]);
    ASSERT_NE(equip, nullptr);
    EXPECT_EQ(equip->module_type, "shield");
    EXPECT_EQ(asked[2], (ClientMsg{c::SellModule{"shield", "shield1"}}));
    EXPECT_FALSE(p.find_text(box, "Click Change… to swap a slot; Remove to sell it.").empty()) << "back to the list";
    EXPECT_FALSE(p.find_text(box, "Shield I").empty()) << "not before the server says so";

    // The server confirms the module that was asked for, so the row must now show the offer that
    // was clicked.
    p.server(s::HangarModulesState{.hangar_slot = 0, .module_type = "shield", .entries = {equip->def_id}});
    p.stage.frames(2);
    // The picker adds the tier to the name and the list does not, so the name is cut before "
    // (tier" to find the row.
    EXPECT_FALSE(p.find_text(box, offer_name.substr(0, offer_name.find(" (tier"))).empty());
    EXPECT_TRUE(p.find_text(box, "Shield I").empty());

    // Removing a gun asks for it to come out and be sold.
    p.click_text(box + "/" + p.stage.host.children(box)[5], "Remove");
    // The gun has to come out before it can be sold, so the order of the two messages matters.
    // Mount 0 is the row titled Gun 1, and the laser is what the scout carries there.
    EXPECT_EQ(p.sent(),
              (std::vector<ClientMsg>{c::UnequipModule{.hangar_slot = 0, .module_type = "gun", .module_slot = 0},
                                      c::SellModule{"gun", "laser"}}));
    EXPECT_EQ(p.stage.finish(), 0);
}

// The screen follows a change anywhere in a long fitting, its last gun included; new funds alone are written into the
// list's title and leave its rows as they are.
TEST(EquipmentScreen, TheListFollowsAChangeAnywhereInTheFittingAndTheFundsInItsTitle) {
    Docked p(50000);
    ASSERT_TRUE(p.stage.host.started());
    std::vector<std::string> guns(40, "laser");
    p.server(s::HangarModulesState{.hangar_slot = 0, .module_type = "gun", .entries = guns});
    p.stage.frames();
    p.click(ui("HangarTabs/EquipmentTab"));
    const std::string box = screen("EquipmentPanel/Scroll/VBox");
    // This change arrives while the list is open and sits near its top, where its row is already
    // built. The gun changed below is at the other end.
    p.server(s::HangarModulesState{.hangar_slot = 0, .module_type = "capacitor", .entries = {"no_such_capacitor"}});
    p.stage.frames(2);
    EXPECT_FALSE(p.find_text(box, "no_such_capacitor").empty());
    // The rows near the end are built only once the list is scrolled there, so the last gun could
    // not be found before this.
    p.scroll_to(screen("EquipmentPanel/Scroll"), 1'000'000);
    ASSERT_FALSE(p.find_text(box, "Gun 40: ").empty()) << p.stage.host.tree_text(box);
    EXPECT_TRUE(p.find_text(box, "no_such_gun").empty());

    // The new fitting has the same length and differs in its last entry alone. A screen that
    // compared the number of guns, or just the first ones, would miss it.
    guns.back() = "no_such_gun";
    p.server(s::HangarModulesState{.hangar_slot = 0, .module_type = "gun", .entries = guns});
    p.stage.frames(2);
    const std::string last = p.find_text(box, "no_such_gun");
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(p.texts(last.substr(0, last.rfind('/')))[0], "Gun 40: ");

    const auto rows = p.stage.host.children(box);
    // A trade confirmation brings new funds without touching the fitting, which is what separates
    // a change of title from a change of rows.
    p.server(s::TradeConfirm{.trade_good_id = "ore", .quantity = 1, .new_funds = 1234567});
    p.stage.frames(2);
    EXPECT_EQ(p.text(box + "/" + rows[0]), "Equipment — Human Scout  (Funds: $1,234,567)");
    // The names of the children are compared in order. Rows that had been thrown away and built
    // again would be likely to come back under other names.
    EXPECT_EQ(p.stage.host.children(box), rows) << "the same rows";
    EXPECT_EQ(p.stage.finish(), 0);
}

// A fitting of hundreds of mounts: the list builds the rows its view can show, and wherever it is scrolled they are
// the fitting's rows there, in order, each with its module and its buttons, under spacers that keep the whole
// list's height.
class LongFitting : public ::testing::Test {
protected:
    // With the three single modules and the three special slots these make 506 rows, far more than
    // a view can hold.
    static constexpr int kGuns = 300;
    static constexpr int kTurrets = 200;

    void SetUp() override {
        // gtest does not run the test body after a fatal failure in SetUp, so the tests of this
        // fixture need not check the stage again.
        ASSERT_TRUE(p.stage.host.started());
        std::vector<std::string> guns;
        // Index 0 holds a laser and index 1 nothing. As the titles count from 1, odd guns are
        // filled and even ones empty, which is what expected() works from.
        for (int i = 0; i < kGuns; ++i) guns.emplace_back(i % 2 == 0 ? "laser" : "");  // every other mount empty
        p.server(s::HangarModulesState{.hangar_slot = 0, .module_type = "gun", .entries = guns});
        p.server(s::HangarModulesState{
            .hangar_slot = 0, .module_type = "turret", .entries = std::vector<std::string>(kTurrets, "laser")});
        p.stage.frames();
        p.click(ui("HangarTabs/EquipmentTab"));
    }

    // The texts of each built row, in order, and the height the list's visible children take.
    struct Shown {
        std::vector<std::vector<std::string>> rows;
        // Adds up everything visible: title and spacers as well as rows. The spacers stand in for
        // the rows that are not built, so the sum must not change with scrolling.
        double height = 0;
    };
    Shown shown() {
        Shown out;
        for (const std::string& child : p.stage.host.children(box)) {
            const std::string at = box + "/" + child;
            // Hidden children take no room in the list, so they belong neither to the rows shown
            // nor to the height.
            if (!p.stage.host.get(at, "visible").as_bool()) continue;
            out.height += p.stage.host.get(at, "custom_minimum_size").as_vector2().y;
            // Fitting rows are the horizontal boxes. The other children count towards the height
            // but are not compared as rows.
            if (p.stage.host.class_of(at) == "HBoxContainer") out.rows.push_back(p.texts(at));
        }
        return out;
    }
    // The row of the fitting whose title is `title`, as the list shows it.
    static std::vector<std::string> expected(const std::string& title) {
        // The expected row is worked out from the title alone. An empty mount has no Remove
        // button, so its row is a text shorter than a filled one.
        if (title == "Shield: ") return {title, "Shield I", "Change…", "Remove"};
        if (title == "Capacitor: ") return {title, "Capacitor I", "Change…", "Remove"};
        if (title == "Generator: ") return {title, "Generator I", "Change…", "Remove"};
        // Skips "Gun " and reads the number up to the colon: "Gun 2: " gives 2, which is even and
        // so empty, while "Gun 3: " gives 3 and holds a laser.
        const bool empty_gun = title.rfind("Gun ", 0) == 0 && std::stoi(title.substr(4)) % 2 == 0;
        if (empty_gun || title.rfind("Special ", 0) == 0) return {title, "[ empty ]", "Change…"};
        return {title, "Laser", "Change…", "Remove"};  // odd guns and every turret
    }
    // The fitting's row titles in the list's order.
    static std::vector<std::string> titles() {
        // This order is the one in which the list must show its rows. Each title occurs once, so a
        // title found in it gives one certain index.
        std::vector<std::string> out{"Shield: ", "Capacitor: ", "Generator: "};
        for (int i = 1; i <= kGuns; ++i) out.push_back("Gun " + std::to_string(i) + ": ");
        for (int i = 1; i <= kTurrets; ++i) out.push_back("Turret " + std::to_string(i) + ": ");
        for (int i = 1; i <= 3; ++i) out.push_back("Special " + std::to_string(i) + ": ");  // the scout's slots
        return out;
    }

    Docked p{50000};
    const std::string scroll = screen("EquipmentPanel/Scroll");
    // Built from scroll, so it must stay declared after it: members are initialised in the order
    // in which they are declared.
    const std::string box = scroll + "/VBox";
};

TEST_F(LongFitting, TheRowsShownAreTheFittingsRowsWhereverTheListIsScrolled) {
    const std::vector<std::string> all = titles();
    ASSERT_GE(all.size(), 500U);
    // Filled by the first position and compared with each later one, so the test needs no fixed
    // height and does not depend on how tall a row is.
    std::optional<double> height;
    std::size_t last_first = 0;
    // Where the list is scrolled, and whether the rows shown must stand further down than the ones before.
    const struct {
        // The steps include moves of a few pixels, from 0 to 1 and from 2,000 to 2,013, where the
        // first row may or may not change, and a jump far past the end. The return to 0 checks
        // that scrolling back restores the top.
        std::int64_t at;
        bool further;
    } scrolls[] = {{0, false},    {1, false},    {2'000, true},     {2'013, false},
                   {5'000, true}, {9'000, true}, {1'000'000, true}, {0, false}};
    for (const auto& [at, further] : scrolls) {
        p.scroll_to(scroll, at);
        const Shown now = shown();
        SCOPED_TRACE("scrolled to " + std::to_string(at));
        ASSERT_FALSE(now.rows.empty());
        // A limit well above what fits a view but far below the 506 rows, so a list that built
        // them all would fail here.
        EXPECT_LT(now.rows.size(), 60U) << "the rows a view shows, not the fitting's " << all.size();
        const auto first = std::find(all.begin(), all.end(), now.rows[0][0]);
        ASSERT_NE(first, all.end()) << now.rows[0][0];
        const auto index = static_cast<std::size_t>(first - all.begin());
        // The loop below reads the expected titles from this index on, so the rows must not run
        // past the end. ASSERT stops the test before it would read outside the vector.
        ASSERT_LE(index + now.rows.size(), all.size());
        for (std::size_t k = 0; k < now.rows.size(); ++k)
            EXPECT_EQ(now.rows[k], expected(all[index + k])) << "row " << k;
        // At the top the index must be 0 whatever came before. The last step goes back from the
        // end, so comparing it with the previous position would be wrong.
        if (at == 0) {
            EXPECT_EQ(index, 0U);
        } else if (further) {
            EXPECT_GT(index, last_first) << "further down shows rows further down";
        } else {
            EXPECT_GE(index, last_first);
        }
        if (at == 1'000'000) {
            EXPECT_EQ(now.rows.back()[0], "Special 3: ") << "the end shows the last row";
        }
        last_first = index;
        if (!height) height = now.height;
        EXPECT_EQ(now.height, *height) << "the list keeps its height";
    }
    EXPECT_EQ(p.stage.finish(), 0);
}

TEST_F(LongFitting, ABuiltRowActsOnTheRowItShows) {
    // The built row that shows a title starting with `prefix` and offers `button`, and the mount its title names.
    const auto row_showing = [&](std::string_view prefix, std::string_view button) -> std::pair<std::string, int> {
        for (const std::string& child : p.stage.host.children(box)) {
            const std::string at = box + "/" + child;
            const auto cells = p.texts(at);
            // Filled and empty mounts differ in their buttons, so asking for Remove picks a mount
            // that has a module in it.
            if (cells.size() >= 3 && cells[0].rfind(prefix, 0) == 0 &&
                std::find(cells.begin(), cells.end(), button) != cells.end())
                return {at, std::stoi(cells[0].substr(prefix.size()))};
        }
        return {};
    };
    p.scroll_to(scroll, 4'000);
    const auto [gun, gun_mount] = row_showing("Gun ", "Remove");
    ASSERT_FALSE(gun.empty()) << p.stage.host.tree_text(box);
    // A mount this far down shows that the list really moved. The click then has to act on the
    // row's present mount and not on one near the top.
    ASSERT_GT(gun_mount, 10) << "a row built for another mount";
    p.sent();
    p.click_text(gun, "Remove");
    // The title counts mounts from 1 and the message from 0, so "Gun 37: " asks for module slot
    // 36.
    EXPECT_EQ(p.sent(),
              (std::vector<ClientMsg>{
                  c::UnequipModule{
                      .hangar_slot = 0, .module_type = "gun", .module_slot = static_cast<std::uint32_t>(gun_mount - 1)},
                  c::SellModule{"gun", "laser"}}));

    p.scroll_to(scroll, 1'000'000);
    const auto [turret, turret_mount] = row_showing("Turret ", "Change…");
    ASSERT_FALSE(turret.empty()) << p.stage.host.tree_text(box);
    p.click_text(turret, "Change…");
    // The picker's heading has to name the turret whose row was clicked, which shows that Change
    // follows the scrolled row as Remove does.
    EXPECT_FALSE(p.find_text(box, "Turret " + std::to_string(turret_mount) + ": currently Laser").empty())
        << p.stage.host.tree_text(box);
    EXPECT_EQ(p.stage.finish(), 0);
}

TEST(EquipmentScreen, InstallIsOfferedWhenTheFundsMeetTheFullCost) {
    const Registry registry;
    const ShieldDef& offer = registry.shield("shield2");
    // The picker lists only tiers the hull can take, so the module chosen for this test has to be
    // one of them.
    ASSERT_LE(offer.tier, registry.ship("human_scout").max_shield_tier);
    const auto cost = static_cast<std::int64_t>(offer.cost);
    // The two sides of the limit: funds equal to the cost allow the purchase, and one less does
    // not.
    for (const std::int64_t funds : {cost, cost - 1}) {
        Docked p(funds);
        ASSERT_TRUE(p.stage.host.started());
        p.click(ui("HangarTabs/EquipmentTab"));
        const std::string box = screen("EquipmentPanel/Scroll/VBox");
        p.click_text(box + "/" + p.stage.host.children(box)[2], "Change…");  // the shield
        const std::string name = p.find_text(box, offer.name + " (tier " + std::to_string(offer.tier) + ")");
        ASSERT_FALSE(name.empty()) << p.stage.host.tree_text(box);
        const std::string row = name.substr(0, name.rfind('/'));
        EXPECT_EQ(p.texts(row), (std::vector<std::string>{p.text(name), "$" + format_thousands(cost), "Install"}));
        // The old shield is sold when a new one goes in, but its price is not counted here: funds
        // one short of the cost keep the button disabled.
        EXPECT_EQ(p.disabled(p.find_text(row, "Install")), funds < cost) << "funds " << funds;
        EXPECT_EQ(p.stage.finish(), 0);
    }
}

// A hull or module the client has no table for is shown by the id the server gave, cut to what a label is given, on
// every screen that names it.
TEST(HangarScreen, AnUnknownHullOrModuleShowsItsIdCutToALabelsLength) {
    Docked p;
    ASSERT_TRUE(p.stage.host.started());
    // The id is far longer than the limit, so what is shown is exactly kShownTextLimit letters
    // followed by the ellipsis. An id within the limit would not test the cut.
    const std::string cut = std::string(kShownTextLimit, 'x') + "\u2026";
    ShipLoadout unknown = scout();
    unknown.ship_def_id = std::string(100000, 'x');
    unknown.shield_id = std::string(100000, 'x');
    // Sent for slot 0, so it replaces the active ship, the one that the Equipment and Cargo
    // screens name in their titles.
    p.server(s::BuyShipOk{.hangar_slot = 0, .loadout = unknown, .new_funds = 5000});
    p.stage.frames(2);
    // Leaves the Ships screen and comes back, so the name is read from a screen built with the new
    // ship.
    p.click(ui("HangarTabs/TeamTab"));
    p.click(ui("HangarTabs/ShipsTab"));
    EXPECT_EQ(p.text(screen("HangarPanel/VBox/ShipName")), cut);

    p.click(ui("HangarTabs/EquipmentTab"));
    const std::string equipment = screen("EquipmentPanel/Scroll/VBox");
    const auto rows = p.stage.host.children(equipment);
    ASSERT_GE(rows.size(), 3U);
    EXPECT_EQ(p.text(equipment + "/" + rows[0]), "Equipment \u2014 " + cut + "  (Funds: $5,000)");
    // The title also contains the cut id, but find_text matches whole texts only, so what it finds
    // is the shield's own label.
    EXPECT_FALSE(p.find_text(equipment, cut).empty()) << "the fitted shield";

    p.click(ui("HangarTabs/CargoTab"));
    const std::string cargo = screen("CargoPanel/VBox");
    const auto lines = p.stage.host.children(cargo);
    ASSERT_FALSE(lines.empty());
    // Searching backwards from position 0 checks that the line starts with this text. The funds
    // and the hold that follow are left open.
    EXPECT_EQ(p.text(cargo + "/" + lines[0]).rfind("Cargo \u2014 " + cut + "  (Funds: ", 0), 0U);
    EXPECT_EQ(p.stage.finish(), 0);
}

// A closed screen shows nothing and no tab stays lit; a click on its own tab opens it afresh.
TEST(HangarScreen, CloseLeavesNoTabLitUntilOneIsChosenAgain) {
    Docked p;
    ASSERT_TRUE(p.stage.host.started());
    const auto lit_tabs = [&] {
        std::vector<std::string> out;
        for (const char* tab : {"ShipsTab", "EquipmentTab", "CargoTab", "TeamTab"})
            if (p.pressed(ui("HangarTabs/" + std::string(tab)))) out.push_back(tab);
        return out;
    };
    // Moves off the first slot before closing. Only then does "Fighter Slot 1/3" below show that
    // the screen was made anew and did not keep its old place.
    p.click(screen("HangarPanel/VBox/Nav/NextBtn"));
    p.click(screen("HangarPanel/VBox/CloseBtn"));
    EXPECT_TRUE(p.stage.host.children(ui("SubSceneContainer")).empty());
    EXPECT_TRUE(lit_tabs().empty());
    // Arrives while no screen is open. It must be taken without opening one, and its funds must be
    // there when the screen is next opened.
    p.server(s::SwapShipOk{.new_active_slot = 0, .cost = 0, .new_funds = 4000});
    p.stage.frames(2);
    EXPECT_EQ(p.stage.probe("notice_kind").as_int(), -1) << "confirmations are still taken";
    EXPECT_TRUE(p.stage.host.children(ui("SubSceneContainer")).empty());
    EXPECT_TRUE(lit_tabs().empty());

    p.click(ui("HangarTabs/ShipsTab"));
    EXPECT_EQ(p.text(screen("HangarPanel/VBox/Nav/SlotLabel")), "Fighter Slot 1/3") << "a fresh screen";
    EXPECT_EQ(p.text(screen("HangarPanel/VBox/FundsLabel")), "Funds: $4,000");
    EXPECT_EQ(lit_tabs(), std::vector<std::string>{"ShipsTab"});
    // Once on docking and once on reopening. Closing counted as the one leave so far, since the
    // second screen is still open.
    EXPECT_EQ(p.stage.count_prints("[UI] Entered hangar sub-scene"), 2);
    EXPECT_EQ(p.stage.count_prints("[UI] Leaving hangar sub-scene"), 1);

    // Closed again, another tab is taken as before.
    p.click(screen("HangarPanel/VBox/CloseBtn"));
    p.click(ui("HangarTabs/TeamTab"));
    EXPECT_TRUE(p.stage.host.has_node(screen("TeamPanel")));
    EXPECT_EQ(lit_tabs(), std::vector<std::string>{"TeamTab"});
    EXPECT_EQ(p.stage.finish(), 0);
}

TEST(EquipmentScreen, APickerOffersOnlyTheTiersTheHullTakes) {
    Docked p(50000);
    ASSERT_TRUE(p.stage.host.started());
    p.click(ui("HangarTabs/EquipmentTab"));
    const std::string box = screen("EquipmentPanel/Scroll/VBox");
    const auto tiers_offered = [&] {
        std::vector<int> out;
        for (const std::string& row : p.stage.host.children(box)) {
            // A child without texts of its own gives an empty list, and reading its first cell
            // would be out of bounds.
            const auto cells = p.texts((box + "/").append(row));
            if (cells.empty()) continue;
            const auto at = cells[0].find(" (tier ");
            // Skips the seven characters of " (tier " and reads up to the bracket, so a name
            // ending in " (tier 2)" gives 2.
            if (at != std::string::npos) out.push_back(std::stoi(cells[0].substr(at + 7)));
        }
        return out;
    };
    p.click_text(box + "/" + p.stage.host.children(box)[5], "Change…");  // Gun 1
    EXPECT_EQ(p.texts(box)[1].rfind("Gun 1: currently ", 0), 0U) << p.texts(box)[1];
    const auto guns = tiers_offered();
    ASSERT_FALSE(guns.empty());
    EXPECT_TRUE(std::is_sorted(guns.begin(), guns.end()));
    // The tiers have just been shown to be in rising order, so the last one is the highest on
    // offer.
    EXPECT_LE(guns.back(), 2) << "the scout takes guns up to tier 2";
    p.click_text(box, "< Back");
    EXPECT_FALSE(p.find_text(box, "Click Change… to swap a slot; Remove to sell it.").empty());
    EXPECT_EQ(p.stage.finish(), 0);
}

TEST(CargoScreen, TradingAsksTheServerAndTheTableFollowsItsAnswers) {
    Docked p(1000);
    ASSERT_TRUE(p.stage.host.started());
    s::TradePrices prices{.station_id = vega()};
    // Each listing gives the price to buy and then the price to sell: food costs 110 and brings
    // 90. The table shows the buying price.
    prices.listings = {{"food", 110, 90}, {"iron", 400, 300}};
    p.server(prices);
    p.click(ui("HangarTabs/CargoTab"));
    const std::string box = screen("CargoPanel/VBox");
    const auto rows = p.stage.host.children(box);
    ASSERT_GE(rows.size(), 5U);
    const std::string header = p.text(box + "/" + rows[0]);
    // The title is compared only up to the cargo figure, so this check does not fix how large the
    // hold is.
    EXPECT_EQ(header.substr(0, header.find("Cargo: ")), "Cargo — Human Scout  (Funds: $1,000, ");
    const std::string food = box + "/" + rows[3];
    const std::string iron = box + "/" + rows[4];
    // The cells are the good, its price, the amount carried, the cost of the chosen quantity, and
    // the two buttons. With a quantity of 1 the price and the cost are both $110.
    EXPECT_EQ(p.texts(food), (std::vector<std::string>{"Food", "$110", "0", "$110", "Buy", "Sell"}));
    EXPECT_EQ(p.texts(box + "/" + rows[5])[1], "—") << "liquor has no price here";

    // The quantity field is the second child of row 1. It is neither a label nor a button, so
    // find_text and texts() do not see it.
    const std::string spin = box + "/" + rows[1] + "/" + p.stage.host.children(box + "/" + rows[1])[1];
    p.stage.host.call(spin, "set_value", {3.0});
    p.stage.frames();
    // Three at $110 each. For iron the same quantity comes to 3 × 400 = 1,200, which is above the
    // 1,000 in hand.
    EXPECT_EQ(p.texts(food)[3], "$330");
    EXPECT_TRUE(p.disabled(iron + "/" + p.stage.host.children(iron)[4])) << "1,200 is more than the funds";
    EXPECT_TRUE(p.disabled(food + "/" + p.stage.host.children(food)[5])) << "nothing to sell";

    p.sent();
    p.click_text(food, "Buy");
    EXPECT_EQ(p.sent(),
              (std::vector<ClientMsg>{c::TradeBuy{.station_id = vega(), .trade_good_id = "food", .quantity = 3}}));
    EXPECT_EQ(p.texts(food)[2], "0") << "not before the server says so";

    p.server(s::TradeConfirm{.trade_good_id = "food", .quantity = 3, .new_funds = 670});
    // The confirmation brings the funds, 1,000 − 330 = 670, and this second message brings the
    // hold. The row and the title need both before they are right.
    p.server(s::CargoState{.hangar_slot = 0, .cargo = {SlotData{.def_id = "food", .quantity = 3}}});
    p.stage.frames(2);
    // The children are read again because the table may have been rebuilt with the new figures,
    // and the old row paths may no longer exist.
    const auto rebuilt = p.stage.host.children(box);
    const std::string food_now = box + "/" + rebuilt[3];
    EXPECT_EQ(p.texts(food_now)[2], "3");
    EXPECT_EQ(p.texts(food_now)[3], "$330") << "the chosen quantity stays";
    const std::string header_now = p.text(box + "/" + rebuilt[0]);
    EXPECT_NE(header_now.find("(Funds: $670, Cargo: 3/"), std::string::npos) << header_now;

    p.click_text(food_now, "Sell");
    EXPECT_EQ(p.sent(),
              (std::vector<ClientMsg>{c::TradeSell{.station_id = vega(), .trade_good_id = "food", .quantity = 3}}));
    EXPECT_EQ(p.stage.finish(), 0);
}

TEST(CargoScreen, OneRequestAnUpdateBuyingFirstAndBuyingStopsAtTheHold) {
    Docked p(100000);
    ASSERT_TRUE(p.stage.host.started());
    s::TradePrices prices{.station_id = vega()};
    prices.listings = {{"food", 110, 90}};
    p.server(prices);
    p.server(s::CargoState{.hangar_slot = 0, .cargo = {SlotData{.def_id = "food", .quantity = 38}}});
    p.click(ui("HangarTabs/CargoTab"));
    const std::string box = screen("CargoPanel/VBox");
    const auto rows = p.stage.host.children(box);
    ASSERT_GE(rows.size(), 4U);
    const std::string food = box + "/" + rows[3];
    const std::string buy = food + "/" + p.stage.host.children(food)[4];
    const std::string sell = food + "/" + p.stage.host.children(food)[5];
    const std::string spin = box + "/" + rows[1] + "/" + p.stage.host.children(box + "/" + rows[1])[1];
    ASSERT_EQ(p.stage.host.call(spin, "get_max").as_float(), 40.0) << "the scout's hold";

    // 38 of 40 carried: two more fit, three do not.
    p.stage.host.call(spin, "set_value", {2.0});
    // A purchase of two brings the hold to exactly 40 and is allowed. Three would make 41, so Buy
    // is disabled although the funds would cover it.
    p.stage.frames();
    EXPECT_FALSE(p.disabled(buy));
    p.stage.host.call(spin, "set_value", {3.0});
    p.stage.frames();
    EXPECT_TRUE(p.disabled(buy));
    // The space left in the hold limits buying only. Selling three of the 38 carried is possible.
    EXPECT_FALSE(p.disabled(sell));

    p.stage.host.call(spin, "set_value", {2.0});
    // Serves twice: it clears the record, and its frame lets the screen take the quantity of two
    // before the buttons are pressed.
    p.sent();
    // Both toggles go down before the same update, so the screen has to choose. It takes the buy
    // and leaves the sell pressed.
    p.stage.host.call(buy, "set_pressed", {true});
    p.stage.host.call(sell, "set_pressed", {true});
    p.stage.frames();
    EXPECT_FALSE(p.pressed(buy));
    EXPECT_TRUE(p.pressed(sell)) << "the sell waits for the next update";
    // The frame inside sent() sends the buy that was already queued and lets the screen take the
    // sell, which reaches the socket in the frame of the next call. That is why the two requests
    // appear in separate lists.
    EXPECT_EQ(p.sent(),
              (std::vector<ClientMsg>{c::TradeBuy{.station_id = vega(), .trade_good_id = "food", .quantity = 2}}));
    EXPECT_EQ(p.sent(),
              (std::vector<ClientMsg>{c::TradeSell{.station_id = vega(), .trade_good_id = "food", .quantity = 2}}));
    EXPECT_FALSE(p.pressed(sell));
    EXPECT_EQ(p.stage.finish(), 0);
}

TEST(TeamScreen, JoiningATeamShowsItAtOnceAndTellsTheServer) {
    Docked p;
    ASSERT_TRUE(p.stage.host.started());
    p.click(ui("HangarTabs/TeamTab"));
    const std::string box = screen("TeamPanel/VBox");
    EXPECT_EQ(p.texts(box),
              (std::vector<std::string>{"Team", "Current team: Alpha", "Join Alpha", "Join Bravo", "Join Charlie"}));
    // The panel stands 160 across and 40 down, at least 400 by 240; each Join button at least 160 by 32.
    EXPECT_EQ(p.stage.host.get(screen("TeamPanel"), "position").as_vector2(), (h::Vector2{160, 40}));
    EXPECT_EQ(p.stage.host.get(screen("TeamPanel"), "custom_minimum_size").as_vector2(), (h::Vector2{400, 240}));
    EXPECT_EQ(p.stage.host.get(p.find_text(box, "Join Charlie"), "custom_minimum_size").as_vector2(),
              (h::Vector2{160, 32}));
    EXPECT_TRUE(p.disabled(p.find_text(box, "Join Alpha")));
    EXPECT_FALSE(p.disabled(p.find_text(box, "Join Bravo")));

    p.sent();
    p.click_text(box, "Join Bravo");
    // Alpha is team 1 and Bravo team 2, so the message has to carry 2 for the pilot who is logged
    // in.
    EXPECT_EQ(p.sent(), (std::vector<ClientMsg>{c::TrackerTeamChange{.player_id = kPilot, .team_number = 2}}));
    // No answer has been sent from the server at this point: the screen takes the team from the
    // client's own state.
    EXPECT_EQ(p.texts(box)[1], "Current team: Bravo");
    EXPECT_TRUE(p.disabled(p.find_text(box, "Join Bravo")));
    // The button is a toggle the screen has to release itself. Left pressed, it could count as a
    // new request at the next update.
    EXPECT_FALSE(p.pressed(p.find_text(box, "Join Bravo")));

    p.click_text(box, "Join Alpha");
    EXPECT_EQ(p.texts(box)[1], "Current team: Alpha");
    // The disabled button has to follow the team in both directions, so Bravo must be free again
    // once the pilot is back in Alpha.
    EXPECT_FALSE(p.disabled(p.find_text(box, "Join Bravo")));
    EXPECT_TRUE(p.disabled(p.find_text(box, "Join Alpha")));

    // A team the screen does not offer is named, and leaves every button enabled.
    p.stage.host.call("/root/World", "set_local_ship_team", {std::int64_t{9}});
    p.stage.frames();
    EXPECT_EQ(p.texts(box)[1], "Current team: Bandits");
    for (const char* team : {"Join Alpha", "Join Bravo", "Join Charlie"})
        EXPECT_FALSE(p.disabled(p.find_text(box, team)));

    // Another tab takes the team screen away.
    p.click(ui("HangarTabs/ShipsTab"));
    EXPECT_EQ(p.stage.count_prints("[UI] Leaving team sub-scene"), 1);
    EXPECT_FALSE(p.stage.host.has_node(screen("TeamPanel")));
    EXPECT_TRUE(p.stage.host.has_node(screen("HangarPanel")));
    EXPECT_EQ(p.stage.finish(), 0);
}

}  // namespace
}  // namespace ov::ui_test
