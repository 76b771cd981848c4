#pragma once
// The whole game as a player runs it: game/ with its autoloads and main scene on the shipped library, in the
// stand-in engine, against ov-loopback running as a process of its own, so that it can be killed like a crashed
// server and so that what this process measures of itself is the client's alone.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ov_host/host.h"

namespace ov::soak_test {

namespace h = ov::host;
using namespace std::chrono_literals;

inline constexpr const char* kMenu = "/root/Main/UiController/MainMenuLayer/MainMenu";
inline constexpr const char* kHandler = "/root/Main/UiController/MainMenuLayer/MainMenu/MenuSignalHandler";

struct Ports {
    std::uint16_t account = 0;  // 0: free ports for both
    std::uint16_t zone = 0;
};

// ov-loopback as a child process on 127.0.0.1.
class Loopback {
public:
    // `extra`: further arguments of the program.
    explicit Loopback(Ports ports = {}, float spinup_seconds = 0.05F, const std::vector<std::string>& extra = {});
    ~Loopback();
    Loopback(const Loopback&) = delete;
    Loopback& operator=(const Loopback&) = delete;

    bool running() const { return pid_ > 0; }
    // As a crash: SIGKILL, and reaped before this returns, so its sockets are closed by then.
    void kill();
    // Stopped and resumed: its sockets stay open, and the kernel still completes connections to them.
    void pause();
    void resume();

    const Ports& ports() const { return ports_; }
    const std::string& accounts() const { return accounts_; }
    const std::string& zones() const { return zones_; }

private:
    pid_t pid_ = -1;
    Ports ports_;
    std::string accounts_, zones_;
};

// The game's process, pointed at the given services.
class Game {
public:
    // `main_scene`: another scene than the project's.
    Game(const std::string& accounts, const std::string& zones, const std::string& main_scene = {});
    ~Game();

    // Frames at the pace of the clock, as the engine's main loop runs them (the services and the client's own
    // timeouts count real time), until `done` holds or `limit` passes.
    bool frames_until(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s);

    h::Variant world(std::string_view method, std::vector<h::Variant> args = {}) {
        return host->call("/root/World", method, std::move(args));
    }
    std::int64_t zone() { return world("connected_zone_id").as_int(); }
    bool in_zone(std::int64_t id) { return zone() == id && world("get_local_player_id").as_int() > 0; }
    // In the zone with its first state applied: docked at a station after a login, or flying after a warp. The zone
    // data comes before that state, and a busy frame may take one without the other.
    bool settled_in(std::int64_t id) {
        return in_zone(id) && (world("is_docked").as_bool() ||
                               world("ship_exists", {world("get_local_player_id").as_int()}).as_bool());
    }
    bool in_menu() { return host->has_node(kMenu); }
    // The menu's message overlay, title and text; empty when it is not shown.
    std::pair<std::string, std::string> message();

    // As the menu's buttons do: its signals reach the handler the main-menu phase put under it.
    void sign_up(const std::string& name);
    void log_in(const std::string& name);

    // The account service's failures are printed as engine errors on purpose ("auth error: ..."); nothing else
    // may be.
    std::vector<std::string> unexpected_errors() const;

    std::unique_ptr<h::Host> host;
};

// What the process holds: nodes, objects that are neither nodes nor resources, and resources (which the engine
// caches once loaded).
std::size_t nodes(h::Host& host);
// The labels of the chat log's rows, two a row: nodes too, which climb until the log holds all the rows it keeps.
std::size_t chat_cells(h::Host& host);
std::size_t other_objects(h::Host& host);
std::size_t resources(h::Host& host);
std::size_t threads();
std::size_t resident_kib();
// What the allocator has handed out and not yet had back, in KiB: unlike the resident set, it does not keep the
// pages that freed memory leaves behind.
std::size_t heap_kib();

}  // namespace ov::soak_test
