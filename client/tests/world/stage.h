#pragma once
// The client world in the stand-in engine: the socket node, the world and the test driver under the root, game
// links in memory. Tests push encoded server frames and status events, step frames, and read the world's state
// and the bytes the socket sent.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/runtime.h"
#include "ov_host/host.h"
#include "protocol/server_msg.h"

namespace ov::world_test {

namespace h = ov::host;
using Bytes = std::vector<std::uint8_t>;

// Wire numbers of the disconnect reasons, as the driver takes them.
enum class Close : std::int64_t { LocalShutdown, ServerClosed, PeerHangup, ReadError, WriteError, ConnectFailed };

// The clock synchroniser among the autoloads, before the world, as the game lists it.
struct WithClockSync {};

// Another copy of the game's project, such as one with broken art.
struct WithProject {
    std::string dir;
};

class Stage {
public:
    Stage();
    explicit Stage(WithClockSync);
    explicit Stage(const WithProject& project);
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    h::Runtime& rt() { return host.runtime(); }

    // Links (-1: the latest).
    std::int64_t open_link(const std::string& url = "ws://zone.test/ws/game", const std::string& token = "tok");
    std::int64_t link_count() { return drive("link_count").as_int(); }
    std::string link_url(std::int64_t link = -1) { return drive("link_url", {link}).text(); }
    std::string link_token(std::int64_t link = -1) { return drive("link_token", {link}).text(); }
    bool link_open(std::int64_t link = -1) { return drive("link_open", {link}).as_bool(); }
    void connected(std::int64_t link = -1) { drive("push_connected", {link}); }
    void closed(Close kind = Close::ServerClosed, const std::string& text = {}, std::int64_t link = -1) {
        drive("push_disconnected", {link, static_cast<std::int64_t>(kind), text});
    }
    void frame(const ServerMsg& msg, std::int64_t link = -1) { raw_frame(encode(msg), link); }
    void raw_frame(const Bytes& bytes, std::int64_t link = -1);
    // Every client message the link was handed, encoded, in order.
    std::vector<Bytes> sent(std::int64_t link = -1);
    void clear_sent(std::int64_t link = -1) { drive("clear_sent", {link}); }
    // An open link whose Connected has been handled.
    void connect();

    // The client world.
    void action(std::string_view name, std::vector<h::Variant> args = {});
    h::Variant peek(std::string_view key) { return drive("peek", {std::string(key)}); }

    h::Variant socket(std::string_view method, std::vector<h::Variant> args = {}) {
        return host.call("/root/NetworkSocket", method, std::move(args));
    }
    h::Variant drive(std::string_view method, std::vector<h::Variant> args = {}) {
        return host.call("/root/Driver", method, std::move(args));
    }
    void frames(int count = 1, double delta = 1.0 / 60) { host.step(delta, count); }

    static Bytes encode(const ServerMsg& msg);
    std::vector<std::string> warnings() const;
    std::vector<std::string> prints() const { return host.prints(); }
    // The path of the visual that shows ship `id`, empty when there is none.
    std::string visual_of(std::int64_t id);
    int finish() { return host.shutdown(); }

    h::Host host;

private:
    Stage(bool clock_sync, const std::string& project_dir);
};

}  // namespace ov::world_test
