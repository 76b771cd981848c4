#pragma once
// The game project itself in the stand-in engine: its autoloads, its main scene with the interface controller and
// the main menu, on the world tests' copy of the library, whose driver records the account requests and keeps game
// links in memory. Tests act as the player does (pointer, keys, typed text) and read what the menu shows.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/runtime.h"
#include "ov_host/host.h"

namespace ov::ui_test {

namespace h = ov::host;

inline constexpr const char* kController = "/root/Main/UiController";
inline constexpr const char* kMenu = "/root/Main/UiController/MainMenuLayer/MainMenu";
inline constexpr std::int64_t kEnter = 4194309;

// A copy of game/ in a fresh temporary folder; `edit` may change the text of its project.godot, the files of
// `without` (paths under game/) are left out, and those of `replaced` get the text given with them.
using FileTexts = std::vector<std::pair<std::string, std::string>>;
struct ProjectCopy {
    ProjectCopy(const std::function<std::string(std::string)>& edit, const std::vector<std::string>& without,
                const FileTexts& replaced = {});
    ~ProjectCopy();
    std::filesystem::path dir;
};

struct StageOptions {
    // The project's guest password setting: none keeps game/'s own, an empty text removes the setting.
    std::optional<std::string> guest_password;
    std::string main_scene;                    // empty: the project's own; "-": none
    std::vector<std::string> without;          // files of game/ the copy leaves out ("scenes/ui/main_menu.tscn")
    FileTexts replaced;                        // files of game/ the copy holds with another text
    std::vector<std::string> missing_methods;  // engine methods the host lacks ("Control.get_theme_font")
};

class Stage {
public:
    explicit Stage(const StageOptions& options = {});
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    void frames(int count = 1, double delta = 1.0 / 60) { host.step(delta, count); }
    // Lets the intro run until the three menu buttons are up.
    void past_intro() { frames(160); }

    // A node of the menu by its path under the menu's root ("LoginBody/Rows/LoginUser").
    static std::string menu(std::string_view path) { return std::string(kMenu) + "/" + std::string(path); }
    // Clicks the control with the pointer, as a player does; the host lays nothing out, so each control clicked is
    // first given a place of its own on the screen.
    void click(std::string_view path);
    // Clicks into the field and types.
    void type_into(std::string_view path, std::string_view text);
    void enter() {
        host.press_key(kEnter);
        frames();
    }
    std::string text(std::string_view path) const { return host.get(path, "text").text(); }
    // What the chat log's grid at `content` shows: each row's sender and message labels, a line each row.
    std::string chat_text(std::string_view content) const {
        const std::vector<std::string> cells = host.children(content);
        std::string out;
        for (std::size_t i = 0; i < cells.size(); ++i)
            out += text(std::string(content) + "/" + cells[i]) + (i % 2 == 1 ? "\n" : "");
        return out;
    }
    bool shown(std::string_view path) { return host.call(path, "is_visible_in_tree").as_bool(); }
    // The overlay's title and text, empty when it is hidden.
    std::pair<std::string, std::string> message();

    std::vector<std::string> account_requests();
    void clear_account_requests() { drive("clear_account_requests"); }
    // A zone link opened and connected as the network node opens one, and a frame on.
    void connect_link() {
        drive("open_link", {std::string("ws://zone.test/ws/game"), std::string("tok")});
        drive("push_connected", {std::int64_t{-1}});
        frames();
    }
    void auth_event(std::string_view name, std::string_view text = "", std::int64_t number = 0) {
        drive("auth_event", {std::string(name), std::string(text), number});
    }
    h::Variant session(std::string_view key);
    h::Variant probe(std::string_view method, std::vector<h::Variant> args = {}) {
        return host.call("/root/SessionProbe", method, std::move(args));
    }
    h::Variant drive(std::string_view method, std::vector<h::Variant> args = {}) {
        return host.call("/root/Driver", method, std::move(args));
    }
    std::vector<std::string> prints() const { return host.prints(); }
    int count_prints(std::string_view line) const;
    std::vector<std::string> errors() const { return host.errors_text(); }
    int finish() { return host.shutdown(); }

    ProjectCopy project;
    h::Host host;

private:
    std::map<std::string, h::Vector2, std::less<>> places_;
};

}  // namespace ov::ui_test
