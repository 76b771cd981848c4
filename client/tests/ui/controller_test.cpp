// The interface controller: the automatic login of test mode, the phase switches and the chat layer that follows
// them, and the lines it carries from the client world to the chat log.
#include <cstdlib>
#include <limits>
#include <regex>

#include "protocol/server_msg.h"
#include "stage.h"
#include "ui/chat.h"

namespace ov::ui_test {
namespace {

using Strings = std::vector<std::string>;

// One server message, encoded as the zone link sends it, as a frame of its own for the world to take.
void push_server_msg(Stage& stage, const ServerMsg& msg) {
    WireWriter out;
    encode_server_msg(msg, out);
    stage.drive("push_frame", {std::int64_t{-1}, h::Packed<std::uint8_t>(std::move(out).take())});
}

// In game as pilot 7 over the zone link: the chat and news layers are up.
void enter_game(Stage& stage) {
    stage.connect_link();
    stage.host.call("/root/World", "set_local_player", {std::int64_t{7}});
    stage.frames(2);
}

// The grid that holds the chat log's rows, in the chat layer.
std::string chat_log_rows(Stage& stage) {
    return std::string(kController) + "/" + stage.host.children(kController).at(1) + "/ChatLog/Rows/Log/Content";
}

// A controller made the way the scenario runner makes one: configured before it enters the tree.
h::Object* add_test_controller(Stage& stage, const std::string& user, const std::string& password, std::int64_t zone) {
    h::Runtime& rt = stage.host.runtime();
    h::Object* controller = h::instantiate_class(rt, "OvUiController");
    controller->node->name = h::StringName(std::string("UiController"));
    h::Object* camera = h::instantiate_class(rt, "Camera2D");
    camera->node->name = h::StringName(std::string("Camera2D"));
    h::add_child(rt, controller, camera);
    auto set = [&](const char* property, const h::Variant& value) {
        h::set_property(rt, controller, h::StringName(std::string(property)), value);
    };
    set("test_mode", h::Variant(true));
    set("test_username", h::Variant(h::String(user)));
    set("test_password", h::Variant(h::String(password)));
    set("zone_id", h::Variant(zone));
    h::add_child(rt, stage.host.node("/root"), controller);
    return controller;
}

// Whether the controller's chat layer, its first child after the camera, is shown.
bool chat_layer_shown(Stage& stage) {
    const std::string layer = std::string(kController) + "/" + stage.host.children(kController).at(1);
    return stage.host.call(layer, "is_visible").as_bool();
}

TEST(UiController, TestModeLogsInByItselfAndWaitsInTheConnectingPhase) {
    struct Case {
        std::string user, password;
        std::regex stored_user;
        std::string stored_password;
    };
    const Case cases[] = {
        {"pilot", "pw", std::regex("pilot"), "pw"},
        {"", "", std::regex("GUEST[1-9][0-9]{4}"), "guest"},  // the guest account of game/
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        Stage stage({.main_scene = "-"});
        ASSERT_TRUE(stage.host.started());
        add_test_controller(stage, c.user, c.password, 300);
        stage.frames();
        EXPECT_EQ(stage.count_prints("[UI] Entered connecting phase"), 1);
        EXPECT_EQ(stage.count_prints("[UI] Entered main menu phase"), 0);
        EXPECT_TRUE(std::regex_match(stage.session("auth_username").text(), c.stored_user));
        EXPECT_EQ(stage.session("auth_password").text(), c.stored_password);
        EXPECT_TRUE(stage.session("auto_login").as_bool());
        EXPECT_TRUE(stage.session("use_requested_zone").as_bool());
        EXPECT_EQ(stage.session("current_zone_id").as_int(), 300);

        // However long the zone server takes, the phase waits; then it asks once for flight.
        stage.frames(5, 30.0);
        EXPECT_EQ(stage.count_prints("[UI] Leaving connecting phase"), 0);
        stage.host.call("/root/World", "set_local_player", {std::int64_t{7}});
        stage.frames(3);
        EXPECT_EQ(stage.count_prints("[UI] Leaving connecting phase"), 1);
        EXPECT_EQ(stage.count_prints("[UI] Entered undocked phase"), 1);
        EXPECT_EQ(stage.finish(), 0);
    }
}

// A test-mode login that the service refuses makes the account; once it is made, or was already there, the
// client logs in again with the same name.
TEST(UiController, TestModeLogsInAgainOnceTheAccountIsMadeOrWasAlreadyThere) {
    for (const char* made : {"Registered", "AlreadyRegistered"}) {
        SCOPED_TRACE(made);
        Stage stage({.main_scene = "-"});
        ASSERT_TRUE(stage.host.started());
        add_test_controller(stage, "pilot", "pw", 300);
        stage.frames();
        stage.clear_account_requests();
        stage.auth_event(made);
        stage.frames();
        EXPECT_EQ(stage.account_requests(), Strings{"login pilot pw"});
        EXPECT_EQ(stage.finish(), 0);
    }
}

TEST(UiController, ALoginOfAnyIdLeavesTheConnectingPhaseAndTheMenu) {
    // Ids of 2^63 and above are negative in the engine's signed form, and 2^64 - 1 is -1.
    const std::int64_t ids[] = {7, std::numeric_limits<std::int64_t>::min() + 7, -2};
    for (const std::int64_t id : ids) {
        SCOPED_TRACE(id);
        {
            Stage stage({.main_scene = "-"});
            ASSERT_TRUE(stage.host.started());
            add_test_controller(stage, "pilot", "pw", 300);
            stage.frames();
            stage.host.call("/root/World", "set_local_player", {id});
            stage.frames(3);
            EXPECT_EQ(stage.count_prints("[UI] Leaving connecting phase"), 1);
            EXPECT_EQ(stage.count_prints("[UI] Entered undocked phase"), 1);
            EXPECT_EQ(stage.finish(), 0);
        }
        {
            Stage stage;
            ASSERT_TRUE(stage.host.started());
            stage.frames();
            stage.host.call("/root/World", "set_local_player", {id});
            stage.frames(3);
            EXPECT_EQ(stage.count_prints("[UI] Leaving main menu phase"), 1);
            EXPECT_EQ(stage.count_prints("[UI] Entered undocked phase"), 1);
            EXPECT_EQ(stage.finish(), 0);
        }
    }
}

// A pilot docked when the login is confirmed goes straight to the docked phase, whatever the station's id: 0 is one
// too.
TEST(UiController, ALoginWhileDockedLeavesTheConnectingPhaseForTheDockedOne) {
    for (const std::int64_t station : {std::int64_t{0}, std::int64_t{5}}) {
        SCOPED_TRACE(station);
        Stage stage({.main_scene = "-"});
        ASSERT_TRUE(stage.host.started());
        add_test_controller(stage, "pilot", "pw", 300);
        stage.frames();
        stage.host.call("/root/World", "dock_at", {station});
        stage.host.call("/root/World", "set_local_player", {std::int64_t{7}});
        stage.frames(3);
        EXPECT_EQ(stage.count_prints("[UI] Leaving connecting phase"), 1);
        EXPECT_EQ(stage.count_prints("[UI] Entered docked phase"), 1);
        EXPECT_EQ(stage.count_prints("[UI] Entered undocked phase"), 0) << "not by way of the flight";
        EXPECT_EQ(stage.finish(), 0);
    }
}

TEST(UiController, TheChatLayerIsShownInGameOnlyAndALostLinkWithoutATextChangesNothing) {
    Stage stage({.main_scene = "-"});
    ASSERT_TRUE(stage.host.started());
    h::Object* controller = add_test_controller(stage, "pilot", "pw", 200);
    stage.frames();
    const std::string path = stage.host.path_of(controller);
    auto chat_shown = [&] {
        const h::Variant layer = stage.host.call(path, "get_child", {std::int64_t{1}});  // after the camera
        return stage.host.call(stage.host.path_of(layer.object()), "is_visible").as_bool();
    };
    EXPECT_FALSE(chat_shown());  // connecting
    stage.host.call("/root/World", "set_local_player", {std::int64_t{7}});
    stage.frames();
    EXPECT_TRUE(chat_shown());

    // The link is down, but the world holds no text yet: the flight phase goes on.
    stage.drive("open_link", {std::string("ws://zone.test/ws/game"), std::string("tok")});
    stage.frames();
    EXPECT_TRUE(stage.host.has_node(path + "/GameUI"));
    stage.probe("link_lost", {std::string("server closed")});
    stage.frames();
    EXPECT_FALSE(stage.host.has_node(path + "/GameUI")) << "the flight display left with its phase";
    EXPECT_EQ(stage.count_prints("[UI] Entered main menu phase"), 1);
    EXPECT_FALSE(chat_shown());
    EXPECT_EQ(stage.finish(), 0);
}

TEST(UiController, DevelopmentModePointsBothServicesAtTheLocalMachine) {
    Stage stage({.main_scene = "-"});
    ASSERT_TRUE(stage.host.started());
    h::Runtime& rt = stage.host.runtime();
    h::Object* controller = h::instantiate_class(rt, "OvUiController");
    controller->node->name = h::StringName(std::string("UiController"));
    h::set_property(rt, controller, h::StringName(std::string("dev_mode")), h::Variant(true));
    h::set_property(rt, controller, h::StringName(std::string("auth_port")), h::Variant(std::int64_t{2125}));
    auto environment = [](const char* name) {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    const auto authd_before = environment("OV_AUTHD_BASE_URL");
    const auto zoned_before = environment("OV_ZONED_BASE_URL");
    h::add_child(rt, stage.host.node("/root"), controller);
    const h::Variant addresses = stage.probe("service_addresses");
    auto address = [&](const char* key) {
        const h::Variant* found = addresses.as_dict().find(h::Variant(h::String(std::string(key))));
        return found ? found->as_string().str() : std::string("(none)");
    };
    EXPECT_EQ(address("authd"), "http://127.0.0.1:2125");
    EXPECT_EQ(address("zone_300"), "ws://127.0.0.1:2300/ws/game");
    EXPECT_EQ(
        stage.count_prints("[UI] dev_mode ON — auth=http://127.0.0.1:2125, zoned=http://127.0.0.1 (per-zone ports)"),
        1);
    EXPECT_EQ(stage.count_prints("[UI] Entered main menu phase"), 1);
    // The process environment is left alone: network tasks read it unlocked, in name lookups and TLS.
    EXPECT_EQ(environment("OV_AUTHD_BASE_URL"), authd_before);
    EXPECT_EQ(environment("OV_ZONED_BASE_URL"), zoned_before);
    EXPECT_EQ(stage.finish(), 0);
}

TEST(UiController, TestModeWithoutAPasswordOrAGuestPasswordSaysSoAndSendsNothing) {
    Stage stage({.guest_password = "", .main_scene = "-"});
    ASSERT_TRUE(stage.host.started());
    add_test_controller(stage, "", "", 300);
    stage.frames(3);
    EXPECT_EQ(stage.errors(),
              Strings{"[UI] The automatic login has no password: the project does not set ov/account/guest_password"});
    EXPECT_EQ(stage.account_requests(), Strings{});
    EXPECT_EQ(stage.session("auth_username").text(), "");
    EXPECT_FALSE(stage.session("auto_login").as_bool());
    // Nothing will ever log in: the menu says why and stays, rather than a connecting phase that waits for good.
    EXPECT_EQ(stage.count_prints("[UI] Entered connecting phase"), 0);
    EXPECT_EQ(stage.count_prints("[UI] Entered main menu phase"), 1);
    const std::string body = "/root/UiController/MainMenuLayer/MainMenu/MessageBody";
    ASSERT_TRUE(stage.host.has_node(body));
    EXPECT_TRUE(stage.shown(body));
    EXPECT_EQ(stage.text(body + "/Rows/MessageTitle"), "Guest login unavailable");
    EXPECT_EQ(stage.text(body + "/Rows/MessageText"), "Guest login is not set up for this game.");
    EXPECT_EQ(stage.finish(), 1);
}

TEST(UiController, ServerChatHostLinesAndNewsReachTheChatLogAndTheNewsPanelInOrder) {
    Stage stage;
    ASSERT_TRUE(stage.host.started());
    enter_game(stage);

    const auto frame = [&](const ServerMsg& msg) { push_server_msg(stage, msg); };
    // In one frame, so that the order of the queues shows: chat, then the program's lines, then news.
    frame(server_msg::NewsStationCaptured{.name = "Outpost", .new_team = 1, .old_team = 2, .zone_id = 300});
    frame(server_msg::NewsBroadcast{.message = "Race at noon"});
    frame(server_msg::PlayerRespawnRefused{.player_id = 7});
    frame(server_msg::Chat{.pilot_id = 42, .channel = ChatChannel{chat_channel::Staff{}}, .message = "hello"});
    frame(server_msg::Chat{.pilot_id = 43, .channel = ChatChannel{chat_channel::Squad{}}, .message = "[b]x"});
    frame(server_msg::Chat{.pilot_id = 44, .channel = ChatChannel{chat_channel::Global{}}, .message = "hi"});
    stage.frames();

    const Strings children = stage.host.children(kController);
    ASSERT_EQ(children.size(), 4U);  // the camera, the chat layer, the news layer, the flight display
    EXPECT_EQ(children[3], "GameUI");
    const std::string log = std::string(kController) + "/" + children[1] + "/ChatLog/Rows/Log/Content";
    // Chat first, then the program's own line, then the news echoed as the program's lines; "[b]x" stays text.
    const std::string shown = stage.chat_text(log);
    const std::string chat = "P42:hello\nP43:[b]x\nP44:hi\nHOST:No active ship — pick one from the hangar.\n";
    ASSERT_EQ(shown.substr(0, chat.size()), chat);
    const std::string news = shown.substr(chat.size());
    EXPECT_NE(news.find("Outpost"), std::string::npos) << news;
    EXPECT_TRUE(news.starts_with("HOST:")) << news;
    EXPECT_TRUE(news.ends_with("\nHOST:Race at noon\n")) << news;

    // And the news panel has a row for each.
    const std::string layer = std::string(kController) + "/" + children[2];
    ASSERT_EQ(stage.host.children(layer).size(), 1U);
    const std::string panel = layer + "/" + stage.host.children(layer)[0];
    EXPECT_EQ(stage.host.class_of(panel), "OvNewsPanel");
    ASSERT_EQ(stage.host.children(panel).size(), 1U);
    EXPECT_EQ(stage.host.children(panel + "/" + stage.host.children(panel)[0]).size(), 2U);
    EXPECT_EQ(stage.finish(), 0);
}

// Each row in its channel's colour and weight, as the player reads them: a colour channel is shown as its byte, cut,
// and a bold row gets the theme's bold face for rich text in both its cells.
TEST(UiController, ChatRowsTakeTheirChannelsColourAndBoldAndNewsItsOwn) {
    Stage stage;
    ASSERT_TRUE(stage.host.started());
    enter_game(stage);
    const auto shown = [](float r, float g, float b) {
        const auto cut = [](float c) { return static_cast<float>(static_cast<int>(c * 255.0F)) / 255.0F; };
        return h::Color{cut(r), cut(g), cut(b), 1.0F};
    };
    struct Row {
        ServerMsg msg;
        h::Color color;
        bool bold;
    };
    const auto chat = [](ChatChannel channel) {
        return ServerMsg{server_msg::Chat{.pilot_id = 42, .channel = channel, .message = "m"}};
    };
    namespace ch = chat_channel;
    const Row rows[] = {
        {chat(ch::Global{}), shown(1, 1, 1), false},
        {chat(ch::Private{}), shown(1, 0, 1), false},
        {chat(ch::Team{}), shown(0, 1, 0), false},
        {chat(ch::Squad{}), shown(0, 0.68F, 1), false},
        {chat(ch::Arena{}), shown(1, 0, 1), false},
        {chat(ch::War{}), shown(1, 0.5F, 0), true},
        {chat(ch::Staff{}), shown(1, 1, 0), true},
        // A captured station shows with the base icon, a broadcast without.
        {server_msg::NewsStationCaptured{.name = "Outpost", .new_team = 1, .old_team = 2, .zone_id = 300},
         shown(0.55F, 0.85F, 1), true},
        {server_msg::NewsBroadcast{.message = "Race at noon"}, shown(1, 1, 0.35F), true},
    };
    for (const Row& row : rows) push_server_msg(stage, row.msg);
    stage.frames();

    const std::string log = chat_log_rows(stage);
    const std::vector<std::string> cells = stage.host.children(log);
    ASSERT_EQ(cells.size(), std::size(rows) * 2);
    // Only the faces' ids are kept: a font held past the shutdown would count as leaked.
    const std::uint64_t bold_face =
        stage.host.call(log, "get_theme_font", {std::string("bold_font"), std::string("RichTextLabel")}).object_id();
    ASSERT_NE(bold_face, 0U) << "the theme has a bold face";
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const Row& row = rows[i / 2];
        SCOPED_TRACE(testing::Message() << "row " << i / 2 << ", cell " << i % 2);
        const std::string cell = log + "/" + cells[i];
        EXPECT_EQ(stage.host.get(cell, "theme_override_colors/font_color").as_color(), row.color);
        EXPECT_EQ(stage.host.get(cell, "theme_override_fonts/font").object_id(), row.bold ? bold_face : 0U);
    }
    EXPECT_EQ(stage.finish(), 0);
}

TEST(UiController, AFrameOfMoreNewsThanThePanelKeepsBuildsRowsForTheNewestOnly) {
    Stage stage;
    ASSERT_TRUE(stage.host.started());
    enter_game(stage);
    const auto frame = [&](const ServerMsg& msg) { push_server_msg(stage, msg); };
    const std::string layer = std::string(kController) + "/" + stage.host.children(kController).at(2);
    const std::string panel = layer + "/" + stage.host.children(layer).at(0);
    const auto rows = [&] {
        const std::string list = panel + "/" + stage.host.children(panel).at(0);
        std::vector<h::Object*> out;
        for (const std::string& row : stage.host.children(list)) out.push_back(stage.host.node(list + "/" + row));
        return out;
    };
    frame(server_msg::NewsBroadcast{.message = "before"});
    stage.frames();
    ASSERT_EQ(rows().size(), 1U);
    const std::uint64_t before = rows()[0]->id;
    // A burst of news in one frame: the panel shows the newest four, and the rows of the others, which no frame
    // would ever show, are never made (each row is a few nodes, laid out as it enters the panel).
    for (int line = 0; line < 100; ++line) frame(server_msg::NewsBroadcast{.message = "news " + std::to_string(line)});
    stage.frames();
    const auto shown = rows();
    ASSERT_EQ(shown.size(), 4U);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const std::string row = stage.host.path_of(shown[i]);
        EXPECT_EQ(stage.text(row + "/" + stage.host.children(row).at(0)), "news " + std::to_string(96 + i));
    }
    // Objects are numbered as they are made: between the row before the burst and the first row shown, only the
    // rows shown and the chat log's rows of the earlier frame.
    EXPECT_LT(shown[0]->id - before, 40U);
    EXPECT_EQ(stage.finish(), 0);
}

TEST(UiController, AFrameOfMoreLinesThanTheChatLogKeepsShowsTheNewestInOrder) {
    Stage stage;
    ASSERT_TRUE(stage.host.started());
    enter_game(stage);
    const auto frame = [&](const ServerMsg& msg) { push_server_msg(stage, msg); };
    const std::string log = chat_log_rows(stage);
    // A first frame that the log takes whole, then one that pushes its oldest rows out, the first frame's too.
    for (int round = 0; round < 2; ++round) {
        const int first = round * 150, count = round == 0 ? 150 : 250;
        for (int line = first; line < first + count; ++line)
            frame(server_msg::Chat{
                .pilot_id = 42, .channel = ChatChannel{chat_channel::Global{}}, .message = std::to_string(line)});
        frame(server_msg::NewsBroadcast{.message = "news " + std::to_string(round)});
        stage.frames();
    }
    std::string newest;
    for (int line = 400 - 199; line < 400; ++line) newest += "P42:" + std::to_string(line) + "\n";
    newest += "HOST:news 1\n";
    EXPECT_EQ(stage.chat_text(log), newest);
    EXPECT_EQ(stage.finish(), 0);
}

// In an engine that lacks a method the bold rows need, each bold row fails alone, with an error: the rows after it
// in the frame still show, and only the rows shown count against the log's room.
TEST(UiController, ARowThatCannotBeShownCostsOnlyItself) {
    Stage stage({.missing_methods = {"Control.get_theme_font"}});
    ASSERT_TRUE(stage.host.started());
    enter_game(stage);
    const int missing = stage.host.errors();  // the engine's own, as the library looks its methods up
    const auto say = [&](std::uint64_t pilot, ChatChannel channel, const std::string& text) {
        push_server_msg(stage, server_msg::Chat{.pilot_id = pilot, .channel = channel, .message = text});
    };
    const std::string log = chat_log_rows(stage);
    say(42, ChatChannel{chat_channel::Global{}}, "one");
    say(43, ChatChannel{chat_channel::Staff{}}, "bold");
    say(44, ChatChannel{chat_channel::Global{}}, "three");
    stage.frames();
    EXPECT_EQ(stage.chat_text(log), "P42:one\nP44:three\n");
    const Strings errors = stage.host.errors_text();
    ASSERT_EQ(errors.size(), static_cast<std::size_t>(missing) + 1) << ::testing::PrintToString(errors);
    EXPECT_NE(errors.back().find("get_theme_font"), std::string::npos) << errors.back();
    // The log's room less the two rows shown: the first row still stands.
    for (std::size_t line = 0; line < kChatRowsKept - 2; ++line)
        say(45, ChatChannel{chat_channel::Global{}}, std::to_string(line));
    stage.frames();
    const std::string shown = stage.chat_text(log);
    EXPECT_TRUE(shown.starts_with("P42:one\nP44:three\nP45:0\n")) << shown.substr(0, 100);
    EXPECT_TRUE(shown.ends_with("P45:" + std::to_string(kChatRowsKept - 3) + "\n")) << shown.substr(shown.size() - 100);
    EXPECT_EQ(stage.finish(), missing + 1);
}

// A row whose message label fails after it was made, before the grid holds it: neither of its labels is left over.
// (That engine also fails to enter the flight display, which leaves a panel of its own behind.)
TEST(UiController, ARowThatFailsHalfWayLeavesNoLabelBehind) {
    Stage stage({.missing_methods = {"Control.set_h_size_flags"}});
    ASSERT_TRUE(stage.host.started());
    enter_game(stage);
    const int missing = stage.host.errors();
    for (const char* text : {"one", "two"})
        push_server_msg(
            stage, server_msg::Chat{.pilot_id = 42, .channel = ChatChannel{chat_channel::Global{}}, .message = text});
    stage.frames();
    const std::string log = chat_log_rows(stage);
    EXPECT_EQ(stage.chat_text(log), "");
    EXPECT_EQ(stage.host.errors(), missing + 2) << ::testing::PrintToString(stage.host.errors_text());
    stage.finish();
    for (const std::string& error : stage.host.errors_text())
        EXPECT_EQ(error.find("<Label#"), std::string::npos) << error;
}

TEST(UiController, TheChatKeyOpensTheChatInputOnlyInGame) {
    Stage stage;
    ASSERT_TRUE(stage.host.started());
    stage.past_intro();
    auto focused = [&] {
        const h::Object* owner = stage.host.focus_owner();
        return owner != nullptr ? stage.host.path_of(owner) : std::string();
    };
    const std::string input =
        std::string(kController) + "/" + stage.host.children(kController).at(1) + "/ChatLog/Rows/Input";
    auto press_enter = [&] {  // held for a frame, as a player's press is
        stage.host.key(kEnter, true);
        stage.frames();
        stage.host.key(kEnter, false);
        stage.frames();
    };
    press_enter();  // in the menu
    EXPECT_EQ(focused(), "");
    stage.host.call("/root/World", "set_local_player", {std::int64_t{7}});
    stage.frames(2);
    press_enter();
    EXPECT_EQ(focused(), input);
    EXPECT_EQ(stage.finish(), 0);
}

TEST(UiController, AMissingChatLogOrMenuSceneIsReportedAndTheRestGoesOn) {
    {
        SCOPED_TRACE("no chat log");
        Stage stage({.without = {"scenes/ui/controls/chat_log.tscn"}});
        ASSERT_TRUE(stage.host.started());
        stage.frames();
        EXPECT_EQ(stage.errors(), Strings{"[UI] Failed to load chat_log.tscn"});
        // No chat layer: the camera, the news layer and the menu's layer.
        EXPECT_EQ(stage.host.children(kController).size(), 3U);
        stage.host.call("/root/World", "set_local_player", {std::int64_t{7}});
        stage.frames(2);
        EXPECT_EQ(stage.count_prints("[UI] Entered undocked phase"), 1);
        // With nowhere to show them, the chat and the program's lines are dropped, not kept for the session.
        stage.connect_link();
        for (const ServerMsg& msg : {ServerMsg{server_msg::Chat{.pilot_id = 42, .message = "hello"}},
                                     ServerMsg{server_msg::PlayerRespawnRefused{.player_id = 7}}})
            push_server_msg(stage, msg);
        stage.frames(2);
        EXPECT_EQ(stage.drive("peek", {std::string("chat_queue")}).as_int(), 0);
        EXPECT_EQ(stage.drive("peek", {std::string("host_lines")}).as_int(), 0);
        EXPECT_EQ(stage.finish(), 1);
    }
    {
        SCOPED_TRACE("no menu");
        Stage stage({.without = {"scenes/ui/main_menu.tscn"}});
        ASSERT_TRUE(stage.host.started());
        stage.frames();
        EXPECT_EQ(stage.errors(), Strings{"[UI] Failed to load main_menu.tscn"});
        // The phase is inert: even a confirmed login does not move it.
        stage.host.call("/root/World", "set_local_player", {std::int64_t{7}});
        stage.frames(3);
        EXPECT_EQ(stage.count_prints("[UI] Leaving main menu phase"), 0);
        EXPECT_EQ(stage.finish(), 1);
    }
}

TEST(UiController, APhaseWhoseExitFailsIsStillLeftAndTheNextOneEntered) {
    Stage stage;
    ASSERT_TRUE(stage.host.started());
    stage.frames();
    stage.probe("break_phase_exit", {std::string("Main/UiController")});
    stage.host.call("/root/World", "set_local_player", {std::int64_t{7}});
    stage.frames(2);
    EXPECT_EQ(stage.errors(),
              Strings{"[UI] The phase before undocked could not be left: the phase's nodes could not be taken down"});
    EXPECT_EQ(stage.count_prints("[UI] Leaving main menu phase"), 1);
    EXPECT_FALSE(stage.host.has_node(kMenu));
    EXPECT_TRUE(stage.host.has_node(std::string(kController) + "/GameUI")) << "the flight display is up";
    EXPECT_TRUE(chat_layer_shown(stage));
    // The phase in place runs its rules: a lost link brings the menu back.
    stage.probe("link_lost", {std::string("server closed")});
    stage.frames(2);
    EXPECT_TRUE(stage.host.has_node(kMenu));
    EXPECT_EQ(stage.finish(), 1);
}

TEST(UiController, APhaseThatFailsToEnterGivesWayToTheMenuOnceAndTheMenuStillHearsTheLink) {
    Stage stage(
        {.replaced = {{"scenes/ui/game_ui.tscn", "[gd_scene format=3]\n\n[node name=\"GameUI\" type=\"Node\"]\n"}}});
    ASSERT_TRUE(stage.host.started());
    stage.frames();
    stage.host.call("/root/World", "set_local_player", {std::int64_t{7}});
    stage.frames(5);
    ASSERT_EQ(stage.errors().size(), 1U) << ::testing::PrintToString(stage.errors());
    EXPECT_NE(stage.errors()[0].find("not a CanvasLayer"), std::string::npos) << stage.errors()[0];
    EXPECT_EQ(stage.count_prints("[UI] Entered undocked phase"), 1) << "a broken phase is not tried every frame";
    EXPECT_EQ(stage.count_prints("[UI] Entered main menu phase"), 2);
    EXPECT_TRUE(stage.host.has_node(kMenu));
    EXPECT_FALSE(chat_layer_shown(stage)) << "the menu in the flight display's place shows no chat";
    // The menu in its place still takes the lost link's notice.
    stage.connect_link();
    stage.drive("push_disconnected", {std::int64_t{-1}, std::int64_t{1}, std::string()});
    stage.frames(2);
    EXPECT_EQ(stage.message(),
              (std::pair<std::string, std::string>{"Connection failed", "server closed the connection"}));
    stage.host.clear_log();
    EXPECT_EQ(stage.finish(), 0);
}

}  // namespace
}  // namespace ov::ui_test
