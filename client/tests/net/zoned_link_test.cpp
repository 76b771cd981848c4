// The link task against WebSocket servers on 127.0.0.1.

#include <future>

#include "hanging_name.h"
#include "net/runtime.h"
#include "net/zoned_ws.h"
#include "protocol/client_msg.h"
#include "support.h"
#include "ws_support.h"

#include "../../../channel/tests/net/log_capture.h"

#include <gtest/gtest.h>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace ov {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace http = beast::http;
using asio::use_awaitable;
using test::accept;
using test::bytes;
using test::eventually;
using test::read_frame;
using test::Seen;
using test::ws_url;
using tcp = asio::ip::tcp;
using Ws = websocket::stream<tcp::socket>;
using Kind = DisconnectReason::Kind;

// The client's side of one link: the channels the task is started with, and what came back on them.
struct Client {
    // Makes the three channels, keeps the test's end of each and parks the link's ends in `ends`
    // until start. The channels exist before the task does, so a test can queue messages on out_tx
    // first.
    Client() {
        auto [etx, erx] = unbounded<TransportEvent>("client-zoned-events");
        auto [otx, orx] = unbounded<Bytes>("client-zoned-out");
        auto [itx, irx] = unbounded<Bytes>("client-zoned-in");
        events_rx.emplace(std::move(erx));
        out_tx.emplace(std::move(otx));
        in_rx.emplace(std::move(irx));
        ends.emplace(LinkEnds{std::move(etx), std::move(orx), std::move(itx), flushes});
    }
    // Can be called once per Client, since it gives the ends away and leaves `ends` empty. The
    // test then holds no link-side end, which is why a closed events channel later means that the
    // task itself is gone.
    void start(const std::string& url, LinkOptions options = {}) {
        spawn_zoned_link(url, bytes("HELLO"), std::move(*ends), std::move(options));
        ends.reset();
    }
    // Waits for the next event.
    std::optional<TransportEvent> next_event() {
        std::optional<TransportEvent> got;
        eventually([&] {
            // Takes at most one event per poll; later ones stay queued, so a test can still check
            // that nothing followed.
            auto r = events_rx->try_recv();
            if (r) got = std::move(r.item);
            return got.has_value();
        });
        return got;
    }
    // Skips over other events, such as Connected, until a Disconnected comes. Each event gets a
    // wait of its own, and nullopt means that one of those waits ran out.
    std::optional<DisconnectReason> disconnect_reason() {
        for (;;) {
            auto e = next_event();
            if (!e) return std::nullopt;
            if (auto* d = std::get_if<transport_event::Disconnected>(&*e)) return d->reason;
        }
    }
    // Consumes the event it looks at. A Disconnected arriving first gives false and is then no
    // longer there for disconnect_reason.
    bool connected() {
        auto e = next_event();
        return e && std::holds_alternative<transport_event::Connected>(*e);
    }
    // Empties the channel on each poll, so the result can hold more than n frames, or fewer if the
    // wait runs out. Callers compare the result itself to notice either.
    std::vector<Bytes> frames_until(std::size_t n) {
        std::vector<Bytes> got;
        eventually([&] {
            for (auto r = in_rx->try_recv(); r; r = in_rx->try_recv()) got.push_back(std::move(*r.item));
            return got.size() >= n;
        });
        return got;
    }

    // Shared with the link through the copy placed in `ends`; atomic because the test reads it
    // while the task may be counting.
    FlushCount flushes = std::make_shared<std::atomic<std::uint32_t>>(0);
    std::optional<Receiver<TransportEvent>> events_rx;
    std::optional<Sender<Bytes>> out_tx;
    std::optional<Receiver<Bytes>> in_rx;
    std::optional<LinkEnds> ends;
};

TEST(ZonedLink, HandshakeFirstThenQueuedMessagesInOrderWithOneFlush) {
    test::ServerThread server;
    Seen seen;
    test::TcpServer listener(server.io(), [&](tcp::socket s) -> asio::awaitable<void> {
        Ws ws(std::move(s));
        co_await accept(ws, seen);
        // Has no exit of its own: read_frame throws once the connection ends, and that unwinds the
        // handler.
        for (;;) seen.add(co_await read_frame(ws));
    });
    Client client;
    // Queued before the task starts, so all three are waiting when the link comes up and can leave
    // together. That is what makes a flush count of exactly 1 a fair demand below.
    for (auto m : {"one", "two", "three"}) client.out_tx->send(bytes(m));
    client.start(ws_url(listener.port()) + "?v=1#top");
    ASSERT_TRUE(client.connected());
    ASSERT_TRUE(eventually([&] { return seen.count() == 4; }));
    EXPECT_EQ(seen.all(), (std::vector<Bytes>{bytes("HELLO"), bytes("one"), bytes("two"), bytes("three")}));
    EXPECT_TRUE(eventually([&] { return client.flushes->load() == 1; }));
    // The upgrade asks for the path and query, never the fragment, and carries the RFC 6455 fields and nothing else.
    std::lock_guard lock(seen.mutex);
    EXPECT_EQ(seen.target, "/ws/game?v=1");
    // The order of the header fields is not under test, so they are sorted to match the
    // alphabetical list. This reorders the shared vector in place, under the lock taken above.
    std::sort(seen.request_fields.begin(), seen.request_fields.end());
    EXPECT_EQ(seen.request_fields, (std::vector<std::string>{"Connection", "Host", "Sec-WebSocket-Key",
                                                             "Sec-WebSocket-Version", "Upgrade"}));
}

TEST(ZonedLink, IgnoresTextAnswersPingsAndJoinsFragments) {
    test::ServerThread server;
    Seen seen;
    std::atomic<bool> pong{false};
    test::TcpServer listener(server.io(), [&](tcp::socket s) -> asio::awaitable<void> {
        Ws ws(std::move(s));
        co_await accept(ws, seen);
        (void)co_await read_frame(ws);
        // Beast calls this from inside a read on the same stream, so it is installed before the
        // ping goes out and needs the read at the end of the handler to fire.
        ws.control_callback([&](websocket::frame_type kind, beast::string_view) {
            if (kind == websocket::frame_type::pong) pong = true;
        });
        // Sent ahead of the binary message: were text passed on, "ignored" would be the first
        // frame the client hands over and the comparison below would fail.
        ws.text(true);
        co_await ws.async_write(asio::buffer(std::string("ignored")), use_awaitable);
        co_await ws.async_ping({}, use_awaitable);
        ws.binary(true);
        // The first argument tells whether the piece ends the message. "frag" and "men" leave it
        // open and "ted" closes it, so three frames on the wire must reach the client as the
        // single message "fragmented".
        co_await ws.async_write_some(false, asio::buffer(std::string("frag")), use_awaitable);
        co_await ws.async_write_some(false, asio::buffer(std::string("men")), use_awaitable);
        co_await ws.async_write_some(true, asio::buffer(std::string("ted")), use_awaitable);
        beast::flat_buffer b;
        co_await ws.async_read(b, use_awaitable);  // keeps reading, so that the pong is seen
    });
    Client client;
    client.start(ws_url(listener.port()));
    ASSERT_TRUE(client.connected());
    EXPECT_EQ(client.frames_until(1), (std::vector<Bytes>{bytes("fragmented")}));
    EXPECT_TRUE(eventually([&] { return pong.load(); }));
    EXPECT_FALSE(client.events_rx->try_recv());  // still linked
}

// One frame as it crossed the wire, read straight off the socket.
struct RawFrame {
    bool fin = false;
    int opcode = 0;
    Bytes payload;  // unmasked
};

// Decodes a frame by hand, since a Beast read would join fragments and hide the fin bit and
// opcode. The header is read in steps because its length depends on its own contents. The socket
// must stand at the start of a frame.
asio::awaitable<RawFrame> read_raw_frame(tcp::socket& sock) {
    std::array<std::uint8_t, 14> head{};
    co_await asio::async_read(sock, asio::buffer(head.data(), 2), use_awaitable);
    RawFrame f;
    f.fin = (head[0] & 0x80) != 0;
    f.opcode = head[0] & 0x0F;
    const bool masked = (head[1] & 0x80) != 0;
    std::uint64_t len = head[1] & 0x7F;
    // A length up to 125 stands in the second byte itself, as the 5 of "HELLO" does; 126 announces
    // a two-byte length after it and 127 an eight-byte one.
    const std::size_t extended = len == 126 ? 2 : len == 127 ? 8 : 0;
    if (extended != 0) {
        // Overwrites the start of head, which is why fin, opcode, the mask bit and the short
        // length were taken out first.
        co_await asio::async_read(sock, asio::buffer(head.data(), extended), use_awaitable);
        len = 0;
        // The length is big-endian: bytes 0x27 and 0x10 give (0x27 << 8) | 0x10 = 10,000.
        for (std::size_t i = 0; i < extended; ++i) len = (len << 8) | head[i];
    }
    std::array<std::uint8_t, 4> mask{};
    // Frames from a client are masked with four bytes that follow the length. XOR with the same
    // bytes, repeated along the payload, restores it.
    if (masked) co_await asio::async_read(sock, asio::buffer(mask), use_awaitable);
    f.payload.resize(len);
    co_await asio::async_read(sock, asio::buffer(f.payload), use_awaitable);
    if (masked)
        for (std::size_t i = 0; i < f.payload.size(); ++i) f.payload[i] ^= mask[i % 4];
    co_return f;
}

TEST(ZonedLink, ALongChatLineLeavesAsOneFinalBinaryFrame) {
    test::ServerThread server;
    Seen seen;
    std::mutex frames_mutex;
    std::vector<RawFrame> frames;
    test::TcpServer listener(server.io(), [&](tcp::socket s) -> asio::awaitable<void> {
        Ws ws(std::move(s));
        co_await accept(ws, seen);
        for (;;) {
            // The Beast stream serves for the upgrade alone; from here on its socket is read
            // directly, past Beast's own frame parser.
            auto f = co_await read_raw_frame(ws.next_layer());
            // Taken after the co_await and released at the end of each pass, so the test's thread
            // is not kept out while the handler waits for a frame.
            std::lock_guard lock(frames_mutex);
            frames.push_back(std::move(f));
        }
    });
    WireWriter w;
    // Ten thousand letters exceed Beast's default write buffer of 4096 bytes, and its automatic
    // fragmenting is on by default, so a link that left those settings alone would send this
    // message in pieces.
    ASSERT_TRUE(encode_client_msg(client_msg::Chat{chat_channel::Global{}, std::string(10'000, 'a')}, w));
    const Bytes line = std::move(w).take();
    Client client;
    client.start(ws_url(listener.port()));
    ASSERT_TRUE(client.connected());
    client.out_tx->send(line);
    ASSERT_TRUE(eventually([&] {
        std::lock_guard lock(frames_mutex);
        return frames.size() >= 2;
    }));
    std::lock_guard lock(frames_mutex);
    // The count alone could miss a split, as later pieces may not have arrived yet. The fin bit of
    // the second frame, checked below, would give it away.
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].payload, bytes("HELLO"));
    EXPECT_TRUE(frames[1].fin);
    EXPECT_EQ(frames[1].opcode, 2);  // binary, not a continuation
    EXPECT_EQ(frames[1].payload.size(), line.size());
    EXPECT_TRUE(frames[1].payload == line);
}

// Each way a link can end, from its real cause.
struct EndCase {
    const char* name;
    Kind kind;
    std::function<asio::awaitable<void>(Ws&)> server;  // after the handshake frame has been read
    // Null where the server alone brings the end about.
    std::function<void(Client&)> client;               // after Connected
    std::string text_part;
};

// Each case gets a fresh log, server and client. The server's half runs once the handshake frame
// is in and the client's half once Connected has been seen, so the link is fully up before its end
// is provoked.
TEST(ZonedLink, EachDisconnectReasonFromItsCause) {
    const std::vector<EndCase> cases = {
        {"close frame", Kind::ServerClosed,
         [](Ws& ws) -> asio::awaitable<void> { co_await ws.async_close(websocket::close_code::normal, use_awaitable); },
         nullptr, ""},
        {"hang-up", Kind::PeerHangup,
         [](Ws& ws) -> asio::awaitable<void> {
             // Closes the TCP connection without a WebSocket close frame, which is what separates
             // this case from the one before it.
             beast::get_lowest_layer(ws).close();
             co_return;
         },
         nullptr, ""},
        {"oversized message", Kind::ReadError,
         [](Ws& ws) -> asio::awaitable<void> {
             // 2048 bytes is twice the limit of 1024 set below. The read afterwards holds the
             // connection open, so the client's own limit ends the link and not a hang-up by the
             // server.
             ws.binary(true);
             co_await ws.async_write(asio::buffer(std::string(2048, 'x')), use_awaitable);
             beast::flat_buffer b;
             co_await ws.async_read(b, use_awaitable);
         },
         nullptr, "exceeded the locally configured limit"},
        {"reset while a batch is written", Kind::WriteError,
         [](Ws& ws) -> asio::awaitable<void> {
             // Once the big message has begun to arrive the client is mid-batch: no buffer holds all of it.
             auto& sock = beast::get_lowest_layer(ws);
             // Takes at most 1024 bytes of a message of 32 << 20 = 33,554,432, so nearly all of it
             // is still to come when the socket is closed.
             std::array<char, 1024> some{};
             co_await sock.async_read_some(asio::buffer(some), use_awaitable);
             // A linger time of zero makes close send a reset instead of an orderly end, so the
             // client's pending write fails.
             sock.set_option(asio::socket_base::linger(true, 0));
             sock.close();
         },
         [](Client& c) { c.out_tx->send(Bytes(std::size_t{32} << 20, 7)); }, ""},
        {"transport dropped", Kind::LocalShutdown,
         [](Ws& ws) -> asio::awaitable<void> {
             // Stays passive and keeps the connection up: the end has to come from the client's
             // half, which drops its sender of outgoing messages.
             beast::flat_buffer b;
             co_await ws.async_read(b, use_awaitable);
         },
         [](Client& c) { c.out_tx.reset(); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::LogCapture log;
        test::ServerThread server;
        Seen seen;
        test::TcpServer listener(server.io(), [&](tcp::socket s) -> asio::awaitable<void> {
            Ws ws(std::move(s));
            co_await accept(ws, seen);
            (void)co_await read_frame(ws);
            co_await c.server(ws);
        });
        Client client;
        LinkOptions options;
        // Bounds what the client receives. The far larger message it sends in the write case is
        // not held to it.
        options.max_message_bytes = 1024;
        client.start(ws_url(listener.port()), options);
        ASSERT_TRUE(client.connected());
        // Calling an empty std::function would throw bad_function_call.
        if (c.client) c.client(client);
        auto reason = client.disconnect_reason();
        ASSERT_TRUE(reason.has_value());
        EXPECT_EQ(reason->kind, c.kind) << reason->debug();
        EXPECT_NE(reason->text.find(c.text_part), std::string::npos) << reason->text;
        // A read error is warned about exactly once, and the other ways to end must leave no such
        // line.
        EXPECT_EQ(log.count(spdlog::level::warn, "zoned WS read error: "), c.kind == Kind::ReadError ? 1u : 0u);
        // Nothing follows the Disconnected.
        EXPECT_FALSE(client.events_rx->try_recv().item.has_value());
    }
}

TEST(ZonedLink, ConnectFailuresCarryTheAddress) {
    test::ServerThread server;
    // Accepts TCP and then says nothing.
    std::vector<tcp::socket> held;
    std::mutex held_mutex;
    test::TcpServer silent(server.io(), [&](tcp::socket s) -> asio::awaitable<void> {
        std::lock_guard lock(held_mutex);
        // Keeps the connection open after the handler returns. A socket destroyed here would show
        // the client a hang-up instead of a timeout.
        held.push_back(std::move(s));
        co_return;
    });
    const auto refused = ws_url(test::refused_port());
    // Points at a port that does accept connections, so the failure can come from the scheme and
    // not from the network.
    const auto http = "http://127.0.0.1:" + std::to_string(silent.port()) + "/ws/game";
    const auto quiet = ws_url(silent.port());
    struct Case {
        std::string url;
        std::string text_part;
    };
    // The first letter of "connection" is left out so that either capitalisation matches.
    for (const auto& c : std::vector<Case>{
             {refused, "onnection refused"}, {http, "unsupported scheme"}, {quiet, "timed out after 200 ms"}}) {
        SCOPED_TRACE(c.url);
        Client client;
        LinkOptions options;
        // Also appears in the expected text "timed out after 200 ms", so the two must change
        // together.
        options.connect_timeout = std::chrono::milliseconds(200);
        client.start(c.url, options);
        auto reason = client.disconnect_reason();
        ASSERT_TRUE(reason.has_value());
        EXPECT_EQ(reason->kind, Kind::ConnectFailed);
        // rfind from position 0 can match only at the start, which makes this a prefix test.
        EXPECT_EQ(reason->text.rfind("connect " + c.url + ": ", 0), 0u) << reason->text;
        EXPECT_NE(reason->text.find(c.text_part), std::string::npos) << reason->text;
        EXPECT_EQ(reason->describe(), "connect failed: " + reason->text);
    }
    // The held sockets belong to the server's thread: close them there, and wait, since they die with this scope.
    std::promise<void> closed;
    asio::post(server.io(), [&] {
        std::lock_guard lock(held_mutex);
        held.clear();
        // Comes last, because the test may leave the scope and destroy these locals as soon as the
        // wait returns.
        closed.set_value();
    });
    closed.get_future().wait();
}

TEST(ZonedLink, HundredThousandFramesEachWayInOrder) {
    constexpr std::uint32_t n = 100'000;
    auto numbered = [](std::uint32_t i) {
        Bytes b(4);
        // Lowest byte first: 70,000 is 0x00011170 and becomes 70 11 01 00. Four bytes give each i
        // below n its own payload, so a lost, repeated or swapped frame shows.
        for (int k = 0; k < 4; ++k) b[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(i >> (8 * k));
        return b;
    };
    test::ServerThread server;
    Seen seen;
    std::atomic<std::uint32_t> received{0};
    std::atomic<bool> in_order{true};
    test::TcpServer listener(server.io(), [&](tcp::socket s) -> asio::awaitable<void> {
        // Shared by the reading handler and the writing coroutine started below, so the stream
        // lives until both have let go of it.
        auto ws = std::make_shared<Ws>(std::move(s));
        co_await accept(*ws, seen);
        (void)co_await read_frame(*ws);
        ws->binary(true);
        // Writes in a coroutine of its own so that both directions carry frames at once. Beast
        // allows one read and one write to be outstanding on a stream at the same time, but not
        // two of either.
        asio::co_spawn(
            ws->get_executor(),
            [ws, numbered]() -> asio::awaitable<void> {
                // The bytes made by numbered(i) are a temporary that lives until the awaited write
                // completes, so the buffer stays valid. n is a constant and needs no capture.
                for (std::uint32_t i = 0; i < n; ++i)
                    co_await ws->async_write(asio::buffer(numbered(i)), use_awaitable);
            },
            asio::detached);
        for (std::uint32_t i = 0; i < n; ++i) {
            // Goes false at the first frame out of place and is not set back, while received goes
            // on counting.
            if (co_await read_frame(*ws) != numbered(i)) in_order = false;
            received = i + 1;
        }
        beast::flat_buffer b;
        co_await ws->async_read(b, use_awaitable);
    });
    Client client;
    client.start(ws_url(listener.port()));
    ASSERT_TRUE(client.connected());
    for (std::uint32_t i = 0; i < n; ++i) client.out_tx->send(numbered(i));
    std::vector<Bytes> got;
    ASSERT_TRUE(eventually(
        [&] {
            for (auto r = client.in_rx->try_recv(); r; r = client.in_rx->try_recv()) got.push_back(std::move(*r.item));
            return got.size() >= n;
        },
        std::chrono::seconds(120)));
    // Checked before the indexing below; a surplus would mean duplicated frames.
    ASSERT_EQ(got.size(), n);
    for (std::uint32_t i = 0; i < n; ++i) ASSERT_EQ(got[i], numbered(i)) << i;
    ASSERT_TRUE(eventually([&] { return received.load() == n; }, std::chrono::seconds(120)));
    EXPECT_TRUE(in_order.load());
    // How many messages share a flush depends on timing here, so just a lower bound is checked.
    EXPECT_GE(client.flushes->load(), 1u);
}

TEST(ZonedLink, ShutdownStopsTheRuntimePromptlyWhileALinkHangs) {
    test::ServerThread server;
    std::vector<tcp::socket> held;
    std::mutex held_mutex;
    std::atomic<int> accepted{0};
    test::TcpServer silent(server.io(), [&](tcp::socket s) -> asio::awaitable<void> {
        std::lock_guard lock(held_mutex);
        held.push_back(std::move(s));
        // Counted after the socket is stored, so once the test sees 1 the connection is already
        // being held.
        ++accepted;
        co_return;
    });
    Client client;
    LinkOptions options;
    // Far beyond the test's length, so the link cannot time out by itself and the shutdown has to
    // end it.
    options.connect_timeout = std::chrono::hours(1);
    client.start(ws_url(silent.port()), options);
    // Without this wait the shutdown could come before the link had connected and was hanging.
    ASSERT_TRUE(eventually([&] { return accepted.load() == 1; }));

    const auto began = std::chrono::steady_clock::now();
    net::shutdown_runtime();
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(5));
    // The hanging task went with the runtime: its end of the events channel is gone, and it said nothing.
    auto after = client.events_rx->try_recv();
    EXPECT_FALSE(after.item.has_value());
    // The closed flag tells a dropped sender from a channel that is merely empty.
    EXPECT_TRUE(after.closed);

    // The next link makes a new runtime.
    Client again;
    again.start(ws_url(test::refused_port()));
    auto reason = again.disconnect_reason();
    ASSERT_TRUE(reason.has_value());
    EXPECT_EQ(reason->kind, Kind::ConnectFailed);

    std::promise<void> closed;
    asio::post(server.io(), [&] {
        std::lock_guard lock(held_mutex);
        held.clear();
        closed.set_value();
    });
    closed.get_future().wait();
}

TEST(ZonedLink, AHangingNameLookupHoldsUpNeitherTheConnectTimeoutNorTheShutdown) {
    net::shutdown_runtime();  // before the name: the lookups read the environment
    test::HangingName name;
    const std::string hanging_url = std::string("ws://") + test::HangingName::kName + ":1/ws/game";
    Client hanging;
    LinkOptions forever;
    forever.connect_timeout = std::chrono::hours(1);
    hanging.start(hanging_url, forever);
    // The lookup must be hanging before the test goes on, or the steps below would prove nothing
    // about it.
    ASSERT_TRUE(name.reached());

    // The connect bound covers the lookup: a second link to the name times out while both lookups hang.
    Client bounded;
    LinkOptions options;
    options.connect_timeout = std::chrono::milliseconds(200);
    bounded.start(hanging_url, options);
    auto reason = bounded.disconnect_reason();
    ASSERT_TRUE(reason.has_value());
    EXPECT_EQ(reason->kind, Kind::ConnectFailed);
    EXPECT_NE(reason->text.find("timed out after 200 ms"), std::string::npos) << reason->text;

    // The library's unload step waits for no lookup.
    auto shutdown = std::async(std::launch::async, [] { net::shutdown_runtime(); });
    if (shutdown.wait_for(std::chrono::seconds(1)) != std::future_status::ready) {
        ADD_FAILURE() << "the runtime's shutdown still waits after a second";
        std::fflush(nullptr);
        // The future from std::async waits for its task when destroyed, so an ordinary return
        // would hang as well. _Exit skips destructors and does not flush stdio, hence the fflush
        // before it.
        std::_Exit(1);  // its thread cannot be joined
    }
    auto after = hanging.events_rx->try_recv();
    EXPECT_FALSE(after.item.has_value());
    EXPECT_TRUE(after.closed);

    // The next link makes a new runtime.
    Client again;
    again.start(ws_url(test::refused_port()));
    auto next = again.disconnect_reason();
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(next->kind, Kind::ConnectFailed);
}

}  // namespace
}  // namespace ov
