// The services die under the game, as a crashed server does, at three moments of a session: while the login is
// being answered, in flight, and in the middle of a warp. Each time the main menu comes back with the message for
// what was lost, and a new login against services started again on the same addresses takes the pilot in.
#include <fstream>
#include <sstream>

#include "game.h"

namespace ov::soak_test {
namespace {

using Message = std::pair<std::string, std::string>;

// Whether the kernel holds a connection made to this local port (accepted or still in the listener's queue).
bool connection_to(std::uint16_t port) {
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line);  // the header
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        fields >> slot >> local >> remote >> state;
        if (state == "01" && std::stoul(local.substr(local.find(':') + 1), nullptr, 16) == port) return true;
    }
    return false;
}

::testing::AssertionResult undocked(Game& game) {
    if (!game.frames_until([&] { return game.settled_in(200) && !game.in_menu(); }))
        return ::testing::AssertionFailure() << "not in zone 200";
    if (!game.world("is_docked").as_bool()) return ::testing::AssertionFailure() << "not docked after the login";
    game.world("undock");
    if (!game.frames_until([&] { return !game.world("is_docked").as_bool(); }))
        return ::testing::AssertionFailure() << "did not undock";
    return ::testing::AssertionSuccess();
}

struct Case {
    const char* name;
    // Brings the game to the moment of the crash, the services still up (or stopped).
    std::function<::testing::AssertionResult(Game&, Loopback&)> reach;
    std::string title;
    std::string text_begins;  // the rest is the failing component's own error text, or the reason
};

std::vector<Case> cases() {
    return {
        {"WhileTheLoginIsAnswered",
         [](Game& game, Loopback& services) {
             // Stopped, the service cannot answer, but the kernel takes the client's connection in for it.
             services.pause();
             game.sign_up("VICTIM");
             if (!game.frames_until([&] { return connection_to(services.ports().account); }))
                 return ::testing::AssertionFailure() << "the login never reached the service";
             return ::testing::AssertionSuccess();
         },
         "Connection failed", "transport: "},
        {"InFlight",
         [](Game& game, Loopback&) {
             game.sign_up("VICTIM");
             return undocked(game);
         },
         "Disconnected", "Lost connection to game server: "},
        {"InTheMiddleOfAWarp",
         [](Game& game, Loopback&) {
             game.sign_up("VICTIM");
             if (auto up = undocked(game); !up) return up;
             const h::Vector2 gate = game.world("nearest_warp_gate_pos").as_vector2();
             game.world("set_local_ship_position", {gate.x - 100.0, gate.y, 0.0});
             // Up to the frame that takes the zone's transfer order: the client is to drop this link and open
             // the far zone's in the next frame.
             if (!game.frames_until([&] {
                     if (game.world("current_zone_id").as_int() == 300) return true;
                     if (!game.world("is_warp_gate_spinning_up").as_bool()) game.world("try_use_nearest_warp_gate");
                     return false;
                 }))
                 return ::testing::AssertionFailure() << "no transfer";
             if (game.zone() != 200) return ::testing::AssertionFailure() << "arrived before the crash";
             return ::testing::AssertionSuccess();
         },
         "Disconnected", "Lost connection to game server: Warp to zone 300 failed: connect failed: "},
    };
}

TEST(KilledServices, TheMenuComesBackWithWhatWasLostAndANewLoginWorks) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        auto services = std::make_unique<Loopback>();
        ASSERT_TRUE(services->running());
        const Ports ports = services->ports();
        Game game(services->accounts(), services->zones());
        ASSERT_TRUE(game.host->started());
        ASSERT_TRUE(game.frames_until([&] { return game.host->has_node(kHandler); }));
        ASSERT_TRUE(c.reach(game, *services));

        services->kill();
        Message shown;
        EXPECT_TRUE(game.frames_until(
            [&] {
                shown = game.message();
                return game.in_menu() && shown.first != "Connecting" && !shown.first.empty();
            },
            15s))
            << "the menu shows " << ::testing::PrintToString(shown);
        EXPECT_EQ(shown.first, c.title);
        EXPECT_TRUE(shown.second.starts_with(c.text_begins)) << shown.second;
        EXPECT_GT(shown.second.size(), c.text_begins.size()) << "and why";
        // It stays: nothing that was under way replaces it a moment later.
        game.frames_until([] { return false; }, 1s);
        EXPECT_EQ(game.message(), shown);

        services = std::make_unique<Loopback>(ports);
        ASSERT_TRUE(services->running());
        game.sign_up("SURVIVOR");
        EXPECT_TRUE(game.frames_until([&] { return game.in_zone(200) && !game.in_menu(); }, 15s))
            << ::testing::PrintToString(game.message());
        game.host->shutdown();
        EXPECT_EQ(game.unexpected_errors(), std::vector<std::string>{});
        EXPECT_EQ(game.host->leaked(), 0);
    }
}

}  // namespace
}  // namespace ov::soak_test
