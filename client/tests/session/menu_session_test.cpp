// The game as a player starts it: game/ on the shipped library, against the loopback services over real sockets.
// A new pilot signs up and a member logs in through the main menu's fields and buttons, as a player does, and enters
// the home zone docked; a member undocks and hears a pilot of another zone through the account service's event
// stream.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include "../game_copy.h"
#include "../net/hanging_name.h"
#include "harness.h"
#include "ov_host/host.h"
#include "protocol/wire.h"

namespace ov::session_test {
namespace {

namespace fs = std::filesystem;
namespace h = ov::host;
namespace lb = ov::loopback::test;

const std::string kMenu = "/root/Main/UiController/MainMenuLayer/MainMenu/";
const std::string kWorld = "/root/World";

// A copy of game/ without its built library: the host loads the one under test.
struct ProjectCopy {
    ProjectCopy() {
        dir = fs::temp_directory_path() / ("ov-session-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        test::copy_game_project(OV_GAME_DIR, dir);
    }
    ~ProjectCopy() {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    fs::path dir;
};

class Game {
public:
    explicit Game(const fs::path& project)
        : host({.project_dir = project.string(),
                .library = OV_CLIENT_LIB,
                .echo = std::getenv("OV_HOST_ECHO") != nullptr}) {}

    // Frames at the engine's own pace until `done` holds or `seconds` pass: the services answer in real time, and
    // the client's own timeouts count frame time, so the two clocks must agree.
    template <class F>
    bool frames_until(F done, double seconds) {
        const auto frame = std::chrono::microseconds(16'667);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        auto next = std::chrono::steady_clock::now();
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            host.step();
            next += frame;
            std::this_thread::sleep_until(next);
        }
        return true;
    }
    // Clicks the control as a player does; the host lays nothing out, so each control gets a place of its own.
    void click(const std::string& path) {
        auto place = places_.find(path);
        if (place == places_.end()) {
            const std::size_t column = places_.size() % 4, row = places_.size() / 4;
            const h::Vector2 at{40.0F + 260.0F * static_cast<float>(column), 40.0F + 60.0F * static_cast<float>(row)};
            place = places_.emplace(path, at).first;
            host.set(path, "global_position", at);
            host.set(path, "size", h::Vector2{220.0F, 44.0F});
        }
        const h::Vector2 over{place->second.x + 20.0F, place->second.y + 20.0F};
        host.mouse_move(over);
        host.step();
        host.mouse_button(over, 1, true);
        host.step();
        host.mouse_button(over, 1, false);
        host.step();
    }
    void type_into(const std::string& path, std::string_view text) {
        click(path);
        host.type_text(text);
        host.step();
    }
    h::Variant world(std::string_view method, std::vector<h::Variant> args = {}) {
        return host.call(kWorld, method, std::move(args));
    }
    // The menu's message overlay, title and text, or nothing when it is hidden.
    std::string message_text() {
        const std::string body = kMenu + "MessageBody";
        if (!host.has_node(body) || !host.call(body, "is_visible_in_tree").as_bool()) return "(no message)";
        return host.get(body + "/Rows/MessageTitle", "text").text() + " / " +
               host.get(body + "/Rows/MessageText", "text").text();
    }
    // What the flight display's chat log shows.
    std::string chat_text() {
        const std::string controller = "/root/Main/UiController";
        for (const std::string& child : host.children(controller)) {
            const std::string content = (controller + "/").append(child).append("/ChatLog/Rows/Log/Content");
            if (!host.has_node(content)) continue;
            // Each row's sender and message labels.
            std::string shown;
            for (const std::string& cell : host.children(content))
                shown += host.get(content + "/" + cell, "text").text() + "\n";
            return shown;
        }
        return {};
    }

    h::Host host;

private:
    std::map<std::string, h::Vector2> places_;
};

void point_at(const lb::Running& service) {
    ::setenv("OV_AUTHD_BASE_URL", ("http://127.0.0.1:" + std::to_string(service.account_port())).c_str(), 1);
    ::setenv("OV_ZONED_BASE_URL", ("http://127.0.0.1:" + std::to_string(service.zone_port())).c_str(), 1);
}

// The id of the account that logs in with these credentials, as any client of the service would see it.
std::int64_t account_id(const lb::Running& service, const std::string& name, const std::string& password) {
    const auto reply = lb::post(service.account_port(), "/v1/auth/login",
                                R"({"password":")" + password + R"(","username":")" + name + R"("})");
    EXPECT_EQ(reply.status, 200u) << reply.body;
    auto login =
        read_json_bytes<LoginResp>({reinterpret_cast<const std::uint8_t*>(reply.body.data()), reply.body.size()});
    return login ? static_cast<std::int64_t>(login->player_id) : -1;
}

// Fresh services and the game pointed at them, at its main menu once the intro is over. Each test ends with no
// error raised in the game and a clean shutdown.
class MenuSession : public ::testing::Test {
protected:
    void SetUp() override {
        point_at(service);
        game.emplace(project.dir);
        ASSERT_TRUE(game->host.started());
        game->host.step(1.0 / 60, 160);  // the intro, until the menu's buttons are up
    }
    void TearDown() override {
        if (!game || !game->host.started()) return;
        EXPECT_EQ(game->host.errors_text(), std::vector<std::string>{});
        EXPECT_EQ(game->host.shutdown(), 0);
    }

    // A member's login through the menu's form: the name and password typed, then OK.
    void log_in_from_the_menu(std::string_view name, std::string_view password) {
        game->click(kMenu + "Column/MembersButton");
        game->type_into(kMenu + "LoginBody/Rows/LoginUser", name);
        game->type_into(kMenu + "LoginBody/Rows/LoginPassword", password);
        game->click(kMenu + "LoginBody/Rows/Buttons/LoginOk");
    }

    // Frames until the pilot `id` (whoever is logged in, when none) is docked in the home zone, zone 200.
    ::testing::AssertionResult docks_in_home_zone(std::optional<std::int64_t> id, double seconds) {
        const bool docked = game->frames_until(
            [&] {
                const std::int64_t local = game->world("get_local_player_id").as_int();
                return local > 0 && local == id.value_or(local) && game->world("is_docked").as_bool() &&
                       game->world("connected_zone_id").as_int() == 200;
            },
            seconds);
        if (docked) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "not docked in the home zone; the menu shows: " << game->message_text();
    }

    lb::Running service;
    ProjectCopy project;
    std::optional<Game> game;
};

TEST_F(MenuSession, ANewPilotSignsUpFromTheMenuAndEntersTheHomeZoneDocked) {
    game->click(kMenu + "Column/SignUpButton");
    game->type_into(kMenu + "SignupBody/Rows/SignupUser", "newpilot");
    game->type_into(kMenu + "SignupBody/Rows/SignupPassword", "first-flight");
    game->type_into(kMenu + "SignupBody/Rows/SignupEmail", "newpilot@example.org");
    game->click(kMenu + "SignupBody/Rows/Buttons/SignupOk");

    // The client logs in by itself once the account is made, with the name in capitals.
    ASSERT_TRUE(game->frames_until([&] { return game->world("get_local_player_id").as_int() > 0; }, 15))
        << "the menu shows: " << game->message_text();
    EXPECT_TRUE(docks_in_home_zone(account_id(service, "newpilot", "first-flight"), 5));
}

TEST_F(MenuSession, AGuestEntersTheHomeZoneDockedUnderANewAccount) {
    game->click(kMenu + "Column/GuestButton");
    EXPECT_TRUE(docks_in_home_zone(std::nullopt, 15));
}

// A member types the name in lower case, whatever case it was registered in.
TEST_F(MenuSession, AMemberLogsInWithTheNameInLowerCase) {
    const lb::Pilot pilot = lb::sign_up(service.account_port(), "Old_Hand", "hand-secret");
    log_in_from_the_menu("old_hand", "hand-secret");
    EXPECT_TRUE(docks_in_home_zone(static_cast<std::int64_t>(pilot.login.player_id), 15));

    // Every name lookup of the session has ended, so none holds the library: the engine's unload lets it go.
    EXPECT_EQ(game->host.errors_text(), std::vector<std::string>{});
    EXPECT_EQ(game->host.shutdown(), 0);
    // The session's worker threads were joined at shutdown: nothing warns that they may outlive the library.
    for (const h::LogEntry& entry : game->host.log())
        EXPECT_FALSE(entry.kind == h::LogEntry::WARNING && entry.text.find("worker pool") != std::string::npos)
            << entry.text;
    game.reset();
    void* still = dlopen(OV_CLIENT_LIB, RTLD_NOW | RTLD_NOLOAD);
    EXPECT_EQ(still, nullptr) << "the library stays loaded after its unload";
    if (still != nullptr) dlclose(still);
}

// A login whose name lookup never returns leaves a thread inside the library: the library stays loaded past its
// unload, so that the thread has code to return to whenever its lookup ends.
TEST_F(MenuSession, ALoginWhoseNameLookupHangsKeepsTheLibraryLoadedPastItsUnload) {
    test::HangingName name;
    ::setenv("OV_AUTHD_BASE_URL", (std::string("http://") + test::HangingName::kName + ":1").c_str(), 1);
    log_in_from_the_menu("old_hand", "hand-secret");
    ASSERT_TRUE(name.reached());
    EXPECT_EQ(game->host.shutdown(), 0);
    game.reset();
    void* still = dlopen(OV_CLIENT_LIB, RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(still, nullptr) << "the library was unloaded under a running lookup";
    if (still != nullptr) dlclose(still);
}

// A script changes the logged-in member's password through the socket: the account service takes the new one.
TEST_F(MenuSession, AMembersPasswordChangedThroughTheSocketIsTheOneTheServiceTakes) {
    const lb::Pilot pilot = lb::sign_up(service.account_port(), "Changer", "first-secret");
    log_in_from_the_menu("changer", "first-secret");
    ASSERT_TRUE(docks_in_home_zone(static_cast<std::int64_t>(pilot.login.player_id), 15));

    game->host.call("/root/NetworkSocket", "change_password",
                    {"changer", "first-secret", "second-secret", "changer@example.org"});
    const auto logs_in_with = [&](const std::string& password) {
        return lb::post(service.account_port(), "/v1/auth/login",
                        R"({"password":")" + password + R"(","username":"Changer"})")
                   .status == 200U;
    };
    EXPECT_TRUE(game->frames_until([&] { return logs_in_with("second-secret"); }, 10));
    EXPECT_FALSE(logs_in_with("first-secret"));
}

TEST_F(MenuSession, APilotLogsInFromTheMenuUndocksAndHearsAPilotOfAnotherZone) {
    const lb::Pilot pilot = lb::sign_up(service.account_port(), "menu_pilot", "menu-secret");
    log_in_from_the_menu("menu_pilot", "menu-secret");

    const auto id = static_cast<std::int64_t>(pilot.login.player_id);
    ASSERT_TRUE(docks_in_home_zone(id, 15));

    game->world("undock");
    ASSERT_TRUE(game->frames_until([&] { return game->world("ship_exists", {id}).as_bool(); }, 5)) << "undocked";
    EXPECT_FALSE(game->world("is_docked").as_bool());

    lb::Session hub = lb::enter(service, "hub_pilot", 300);
    hub.link->send(client_msg::Chat{.channel = chat_channel::Global{}, .message = "greetings from the hub"});
    EXPECT_TRUE(
        game->frames_until([&] { return game->chat_text().find("greetings from the hub") != std::string::npos; }, 10))
        << "the chat log shows: " << game->chat_text();
}

}  // namespace
}  // namespace ov::session_test
