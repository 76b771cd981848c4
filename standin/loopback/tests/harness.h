#pragma once
// A running service on free loopback ports, and plain blocking clients for it: HTTP requests, the event stream
// and the zone link. Every read has a deadline, so a missing reply fails the test instead of hanging it.
#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "protocol/account.h"
#include "protocol/client_msg.h"
#include "protocol/server_msg.h"
#include "service.h"

namespace ov::loopback::test {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

inline constexpr auto kDeadline = std::chrono::seconds(5);

// The service on its own thread, stopped and joined at the end of the test.
class Running {
public:
    explicit Running(ServiceOptions options = {}) : service_(options) {
        service_.start();
        thread_ = std::thread([this] { service_.run(); });
    }
    ~Running() {
        service_.stop();
        thread_.join();
    }
    std::uint16_t account_port() const { return service_.account_port(); }
    std::uint16_t zone_port() const { return service_.zone_port(); }

private:
    Service service_;
    std::thread thread_;
};

void set_read_deadline(tcp::socket& socket, std::chrono::milliseconds limit);

struct HttpReply {
    unsigned status = 0;
    std::string body;
};

HttpReply post(std::uint16_t port, const std::string& target, const std::string& body,
               const std::optional<std::string>& bearer = std::nullopt);

// A registered and logged-in pilot.
struct Pilot {
    std::string name;
    std::string bearer;
    LoginResp login;
};
Pilot sign_up(std::uint16_t port, const std::string& name, const std::string& password = "secret");
// A login of a pilot registered before (the test fails when it is refused).
Pilot log_in(std::uint16_t port, const std::string& name, const std::string& password = "secret");
// A zone token for the pilot, or the failed reply.
std::string zone_token(std::uint16_t port, const Pilot& pilot, std::uint64_t zone);

// The event stream of one bearer: its events in order, name and data.
class EventStreamClient {
public:
    EventStreamClient(std::uint16_t port, const std::string& bearer);
    unsigned status() const { return status_; }
    // The next event with this name; events with other names are passed over. Fails the test at the deadline.
    std::string next(const std::string& name);
    // The next event whatever its name: (name, data).
    std::pair<std::string, std::string> next_any();

private:
    asio::io_context io_;
    tcp::socket socket_{io_};
    beast::flat_buffer buffer_;
    std::optional<http::response_parser<http::string_body>> parser_;
    std::string text_;
    std::function<std::size_t(std::uint64_t, std::string_view, beast::error_code&)> on_chunk_;
    unsigned status_ = 0;
};

// One WebSocket frame as it crossed the wire.
struct RawFrame {
    bool fin = false;
    int opcode = 0;
    std::vector<std::uint8_t> payload;
};

// One zone link, opened with a token.
class ZoneClient {
public:
    ZoneClient(std::uint16_t port, const std::string& token);
    void send(const ClientMsg& msg);
    // The next message, or none when the link closed or the deadline passed.
    std::optional<ServerMsg> read();
    // The next frame straight off the socket, to see the framing itself; a link read this way is not read with
    // read(). None when the link closed or the deadline passed.
    std::optional<RawFrame> read_raw_frame();
    // The next message of type M, passing over others; fails the test when none comes.
    template <class M>
    M next() {
        for (;;) {
            auto msg = read();
            if (!msg) {
                ADD_FAILURE() << "no " << type_name<M>() << " before the link went quiet";
                return M{};
            }
            if (auto* m = std::get_if<M>(&*msg)) return std::move(*m);
        }
    }
    // The messages up to and including the first of type M.
    template <class M>
    std::vector<ServerMsg> until() {
        std::vector<ServerMsg> seen;
        for (;;) {
            auto msg = read();
            if (!msg) {
                ADD_FAILURE() << "no " << type_name<M>() << " before the link went quiet";
                return seen;
            }
            seen.push_back(std::move(*msg));
            if (std::holds_alternative<M>(seen.back())) return seen;
        }
    }
    bool closed() const { return closed_; }

private:
    asio::io_context io_;
    websocket::stream<tcp::socket> ws_{io_};
    bool closed_ = false;
};

// A pilot linked to a zone, with the entry sequence already read up to its last message.
struct Session {
    Pilot pilot;
    std::unique_ptr<ZoneClient> link;
    std::uint64_t id() const { return pilot.login.player_id; }
};
Session enter(const Running& service, const std::string& name, std::uint64_t zone = 200);

}  // namespace ov::loopback::test
