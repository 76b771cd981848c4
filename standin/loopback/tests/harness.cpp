/*
 * Blocking HTTP, event-stream and WebSocket clients that drive a running service over loopback,
 * each on a socket of its own. A pilot is made by registering and then logging in; the bearer from
 * the login buys a zone token, and the token opens the zone link, so the calls must run in that
 * order. Replies that arrive but are wrong are recorded as test failures and the helpers still
 * return a value, while failed connects and writes throw. The event stream and the zone link keep
 * state between reads: text not yet split into events, and a flag for a link that has ended.
 */
#include "harness.h"

#include <sys/socket.h>
#include <sys/time.h>

#include <array>
#include <boost/asio/connect.hpp>
#include <boost/asio/read.hpp>
#include <boost/json.hpp>

#include "protocol/wire.h"

namespace ov::loopback::test {

// The option wants seconds and microseconds apart: 1500 ms becomes 1 s and 500000 us, and
// kDeadline becomes 5 s and 0 us. A limit of zero means no timeout at all to the socket layer.
void set_read_deadline(tcp::socket& socket, std::chrono::milliseconds limit) {
    timeval tv{.tv_sec = static_cast<time_t>(limit.count() / 1000),
               .tv_usec = static_cast<suseconds_t>(limit.count() % 1000 * 1000)};
    ::setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
}

namespace {
// The receive timeout is set only once the socket is connected, so it does not cover the connect
// itself, which throws when it is refused.
void connect(tcp::socket& socket, std::uint16_t port) {
    socket.connect(tcp::endpoint(asio::ip::make_address_v4("127.0.0.1"), port));
    set_read_deadline(socket, kDeadline);
}
}  // namespace

// Opens a new connection for each request and drops it on return, so nothing but the bearer ties
// one call to the next. Without a bearer no authorization header is sent, as registering and
// logging in need.
HttpReply post(std::uint16_t port, const std::string& target, const std::string& body,
               const std::optional<std::string>& bearer) {
    asio::io_context io;
    tcp::socket socket(io);
    connect(socket, port);
    http::request<http::string_body> req{http::verb::post, target, 11};
    req.set(http::field::host, "127.0.0.1");
    req.set(http::field::content_type, "application/json");
    if (bearer) req.set(http::field::authorization, "Bearer " + *bearer);
    req.body() = body;
    // Must follow the assignment of the body, because it works out the Content-Length from it.
    req.prepare_payload();
    http::write(socket, req);
    beast::flat_buffer buffer;
    http::response<http::string_body> res;
    beast::error_code ec;
    http::read(socket, buffer, res, ec);
    // A failed read is recorded here, with the target to tell the requests apart, and the function
    // still returns a reply to its caller.
    if (ec) ADD_FAILURE() << target << ": " << ec.message();
    return HttpReply{.status = res.result_int(), .body = res.body()};
}

// Used by sign_up and for pilots that exist already. The ASSERT macros need a function returning
// void, so failures are recorded and the caller goes on.
Pilot log_in(std::uint16_t port, const std::string& name, const std::string& password) {
    const auto reply = post(port, "/v1/auth/login",
                            boost::json::serialize(boost::json::object{{"password", password}, {"username", name}}));
    EXPECT_EQ(reply.status, 200u) << reply.body;
    auto login =
        read_json_bytes<LoginResp>({reinterpret_cast<const std::uint8_t*>(reply.body.data()), reply.body.size()});
    if (!login) {
        ADD_FAILURE() << "login reply does not read: " << login.error().to_string();
        // Only the name is filled in here; the empty bearer then goes along with whatever the
        // caller asks for next.
        return Pilot{.name = name};
    }
    return Pilot{.name = name, .bearer = login->bearer, .login = *login};
}

// The name must be new to the service, since anything but 201 fails the test. The bearer comes
// from the login that follows, not from the registration reply.
Pilot sign_up(std::uint16_t port, const std::string& name, const std::string& password) {
    const auto registered = post(port, "/v1/auth/register",
                                 boost::json::serialize(boost::json::object{
                                     {"email", name + "@example.org"}, {"password", password}, {"username", name}}));
    EXPECT_EQ(registered.status, 201u) << registered.body;
    return log_in(port, name, password);
}

std::string zone_token(std::uint16_t port, const Pilot& pilot, std::uint64_t zone) {
    const auto reply = post(port, "/v1/zones/" + std::to_string(zone) + "/enter", "{}", pilot.bearer);
    EXPECT_EQ(reply.status, 200u) << reply.body;
    auto token =
        read_json_bytes<ZoneTokenResp>({reinterpret_cast<const std::uint8_t*>(reply.body.data()), reply.body.size()});
    // An unreadable reply gives an empty token, which ZoneClient would send like any other.
    if (!token) return {};
    EXPECT_EQ(token->zone_id, zone);
    return token->token;
}

EventStreamClient::EventStreamClient(std::uint16_t port, const std::string& bearer) {
    connect(socket_, port);
    http::request<http::empty_body> req{http::verb::get, "/v1/events/stream", 11};
    req.set(http::field::host, "127.0.0.1");
    req.set(http::field::accept, "text/event-stream");
    req.set(http::field::authorization, "Bearer " + bearer);
    http::write(socket_, req);
    parser_.emplace();
    // The stream has no planned end, so the parser's default limit on the body size would cut off
    // a long one.
    parser_->body_limit(boost::none);
    // Chunk bodies go to text_ instead of the parser's own string body. Returning the full size
    // tells the parser that all of it was consumed.
    on_chunk_ = [this](std::uint64_t, std::string_view body, beast::error_code&) {
        text_.append(body);
        return body.size();
    };
    // The parser keeps a reference to the callable, not a copy, which is why it is a member and
    // not a local of the constructor.
    parser_->on_chunk_body(on_chunk_);
    beast::error_code ec;
    // Reads the header only; reading the whole response would wait for the stream to end. Bytes
    // that arrived after the header stay in buffer_, so later reads must use the same buffer.
    http::read_header(socket_, buffer_, *parser_, ec);
    if (ec) ADD_FAILURE() << "event stream: " << ec.message();
    status_ = parser_->get().result_int();
}

std::string EventStreamClient::next(const std::string& name) {
    for (;;) {
        auto [event_name, data] = next_any();
        // An empty name is what next_any gives after a failed read, so it must end the search or
        // the loop would go on reading a dead stream. An event without an event line ends it too.
        if (event_name == name || event_name.empty()) return data;
    }
}

std::pair<std::string, std::string> EventStreamClient::next_any() {
    for (;;) {
        // Whole events end with a blank line.
        while (true) {
            // Chunks need not match events: one may hold several events or part of one. An
            // unfinished event stays in text_ until a later chunk completes it.
            const auto end = text_.find("\n\n");
            if (end == std::string::npos) break;
            const std::string event = text_.substr(0, end);
            text_.erase(0, end + 2);
            std::string event_name, data;
            std::size_t at = 0;
            // For "event: ping\ndata: {}" the first line ends at 11 and gives the name ping; the
            // next starts at 12, finds no further newline, ends at 20 and gives the data {}.
            while (at < event.size()) {
                std::size_t eol = event.find('\n', at);
                if (eol == std::string::npos) eol = event.size();
                const std::string_view line(event.data() + at, eol - at);
                if (line.starts_with("event: ")) event_name = line.substr(7);
                if (line.starts_with("data: ")) data = line.substr(6);
                at = eol + 1;
            }
            return {event_name, data};
        }
        beast::error_code ec;
        http::read_some(socket_, buffer_, *parser_, ec);
        if (ec) {
            ADD_FAILURE() << "the event stream went quiet: " << ec.message();
            return {};
        }
    }
}

ZoneClient::ZoneClient(std::uint16_t port, const std::string& token) {
    connect(ws_.next_layer(), port);
    ws_.handshake("127.0.0.1", "/ws/game");
    // Beast sends text messages by default, and the wire encoding is not text.
    ws_.binary(true);
    WireWriter w;
    (void)encode_zone_handshake(ZoneHandshake{.token = token}, w);
    ws_.write(asio::buffer(w.bytes()));
}

void ZoneClient::send(const ClientMsg& msg) {
    WireWriter w;
    (void)encode_client_msg(msg, w);
    ws_.write(asio::buffer(w.bytes()));
}

std::optional<ServerMsg> ZoneClient::read() {
    // Once a read has failed the link counts as closed, and later calls return at once without
    // touching the socket.
    if (closed_) return std::nullopt;
    beast::flat_buffer frame;
    beast::error_code ec;
    ws_.read(frame, ec);
    if (ec) {
        closed_ = true;
        return std::nullopt;
    }
    auto msg = decode_server_msg({static_cast<const std::uint8_t*>(frame.data().data()), frame.size()});
    // Unlike a failed read this leaves closed_ unset, but the caller gets none in both cases.
    if (!msg) {
        ADD_FAILURE() << "a frame that does not decode: " << describe(msg.error());
        return std::nullopt;
    }
    return std::move(*msg);
}

// Reads below ws_, so control frames come back like any others, a message split over several
// frames is not joined, and closed_ is never changed.
std::optional<RawFrame> ZoneClient::read_raw_frame() {
    auto& socket = ws_.next_layer();
    beast::error_code ec;
    std::array<std::uint8_t, 8> head{};
    asio::read(socket, asio::buffer(head.data(), 2), ec);
    if (ec) return std::nullopt;
    // The flags and the short length must be taken out now, because head is used again for the
    // extended length.
    RawFrame f{.fin = (head[0] & 0x80) != 0, .opcode = head[0] & 0x0F};
    const bool masked = (head[1] & 0x80) != 0;  // never from a server
    std::uint64_t len = head[1] & 0x7F;
    // Lengths up to 125 stand in the second byte itself; 126 announces two more bytes and 127
    // eight, highest byte first. After 126, the bytes 0x01 0x2C give 1 * 256 + 44 = 300.
    if (const std::size_t extended = len == 126 ? 2 : len == 127 ? 8 : 0; extended != 0) {
        asio::read(socket, asio::buffer(head.data(), extended), ec);
        len = 0;
        for (std::size_t i = 0; i < extended; ++i) len = (len << 8) | head[i];
    }
    std::array<std::uint8_t, 4> mask{};
    if (!ec && masked) asio::read(socket, asio::buffer(mask), ec);
    // Checked before the resize, so a length that was only partly read never decides how much is
    // allocated.
    if (ec) return std::nullopt;
    f.payload.resize(len);
    asio::read(socket, asio::buffer(f.payload), ec);
    if (ec) return std::nullopt;
    if (masked)
        for (std::size_t i = 0; i < f.payload.size(); ++i) f.payload[i] ^= mask[i % 4];
    return f;
}

Session enter(const Running& service, const std::string& name, std::uint64_t zone) {
    Session s{.pilot = sign_up(service.account_port(), name)};
    // The link is held by pointer because a ZoneClient contains an io_context and cannot be moved
    // with the session.
    s.link = std::make_unique<ZoneClient>(service.zone_port(), zone_token(service.account_port(), s.pilot, zone));
    // Uses up the entry messages, so the first read in a test sees what came after docking.
    s.link->until<server_msg::TrackerDocked>();
    return s;
}

}  // namespace ov::loopback::test
