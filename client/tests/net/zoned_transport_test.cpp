// The game link as the socket node holds it: the transport's drains and status, and wss against test certificates.

#include "net/zoned_ws.h"
#include "support.h"
#include "ws_support.h"

#include "protocol/client_msg.h"
#include "protocol/wire.h"

#include <gtest/gtest.h>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <atomic>

namespace ov {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using asio::use_awaitable;
using test::bytes;
using test::eventually;
using test::Seen;
using test::ws_url;
using tcp = asio::ip::tcp;
using Ws = websocket::stream<tcp::socket>;
using State = TransportStatus::State;

// Hands the transport both ends of its event channel, as the transport fills it through the link
// and empties it in drain_events. Each transport gets its own flush counter, starting at 0.
std::unique_ptr<ZonedWsTransport> make_transport(LinkOptions options = {}) {
    auto [tx, rx] = unbounded<TransportEvent>("client-zoned-events");
    return std::make_unique<ZonedWsTransport>(std::move(tx), std::move(rx),
                                              std::make_shared<std::atomic<std::uint32_t>>(0), std::move(options));
}

// Drains events until a Disconnected arrives (or the deadline passes), returning all drained.
std::vector<TransportEvent> events_until_disconnected(Transport& t) {
    std::vector<TransportEvent> all;
    // Looks at the last event alone, so it relies on Disconnected being the final one. If the wait
    // runs out, what was drained so far is returned and the caller's checks fail on it.
    eventually([&] {
        for (auto& e : t.drain_events()) all.push_back(std::move(e));
        return !all.empty() && std::holds_alternative<transport_event::Disconnected>(all.back());
    });
    return all;
}

// Encodes the expected first frame with the encoder from the protocol headers, so tests can
// compare it whole. It uses EXPECT because ASSERT cannot be used in a function that returns a
// value.
Bytes handshake_for(const std::string& token) {
    WireWriter w;
    EXPECT_TRUE(encode_zone_handshake(ZoneHandshake{.token = token}, w));
    return std::move(w).take();
}

TEST(ZonedTransport, FramesWaitForConnectedAndOutliveTheDisconnect) {
    Seen seen;
    // Set on the server's thread and polled by the test.
    std::atomic<bool> done{false};
    test::ServerThread server;  // after what its handlers use, so that it stops first
    test::TcpServer listener(server.io(), [&](tcp::socket s) -> asio::awaitable<void> {
        Ws ws(std::move(s));
        co_await test::accept(ws, seen);
        seen.add(co_await test::read_frame(ws));
        ws.binary(true);
        for (auto m : {"a", "b", "c"}) co_await ws.async_write(asio::buffer(std::string(m)), use_awaitable);
        // Completes once the client has taken the close frame and dropped the connection.
        auto [ec] = co_await ws.async_close(websocket::close_code::normal, asio::as_tuple(use_awaitable));
        (void)ec;
        // By now the three frames and the close frame have gone through, so what the client has
        // received no longer depends on timing.
        done = true;
    });
    auto t = make_transport();
    t->send(bytes("queued before connect"));  // no link yet: lost
    EXPECT_TRUE(t->drain_frames().empty());
    EXPECT_TRUE(t->drain_events().empty());
    t->connect(ws_url(listener.port()), "zone-token");
    // connect sets this state at once, before any event has been drained.
    EXPECT_EQ(t->status().state, State::Connecting);
    ASSERT_TRUE(eventually([&] { return done.load(); }));

    // The frames preceded the close, so they are queued by now; but nothing is handed out before Connected is.
    EXPECT_TRUE(t->drain_frames().empty());
    // Taking Connected out of the event queue is what releases the frames: drain_frames gave
    // nothing just before this, and gives all three afterwards.
    const auto events = events_until_disconnected(*t);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], TransportEvent(transport_event::Connected{}));
    EXPECT_EQ(events[1], TransportEvent(transport_event::Disconnected{DisconnectReason::server_closed()}));
    EXPECT_EQ(t->status(), (TransportStatus{State::Disconnected, {}}));
    // The status already says Disconnected, yet the frames are still handed over in order. The
    // second drain is empty, so each is given out once.
    EXPECT_EQ(t->drain_frames(), (std::vector<Bytes>{bytes("a"), bytes("b"), bytes("c")}));
    EXPECT_TRUE(t->drain_frames().empty());
    t->send(bytes("after the end"));  // the task is gone: lost, silently
    // The first frame the server read is the handshake, so the message sent before connect did not
    // go ahead of it.
    EXPECT_EQ(seen.all(), std::vector<Bytes>{handshake_for("zone-token")});
}

TEST(ZonedTransport, ARefusedConnectionLeavesTheStatusFailed) {
    auto t = make_transport();
    const auto url = ws_url(test::refused_port());
    t->connect(url, "zone-token");
    const auto events = events_until_disconnected(*t);
    // A single event: a connection that never came up reports no Connected before its
    // Disconnected.
    ASSERT_EQ(events.size(), 1u);
    const auto& reason = std::get<transport_event::Disconnected>(events[0]).reason;
    EXPECT_EQ(reason.kind, DisconnectReason::Kind::ConnectFailed);
    EXPECT_EQ(reason.text.rfind("connect " + url + ": ", 0), 0u) << reason.text;
    // The status keeps the reason's text, so it can still be shown after the event has been
    // drained.
    EXPECT_EQ(t->status(), (TransportStatus{State::Failed, reason.text}));
    EXPECT_EQ(reason.describe(), "connect failed: " + reason.text);
}

TEST(ZonedTransport, DroppingTheTransportEndsTheLinkWithoutWaiting) {
    Seen seen;
    std::atomic<bool> ended{false};
    test::ServerThread server;
    test::TcpServer listener(server.io(), [&](tcp::socket s) -> asio::awaitable<void> {
        Ws ws(std::move(s));
        co_await test::accept(ws, seen);
        for (;;) {
            beast::flat_buffer b;
            // as_tuple returns the error as a value where plain use_awaitable would throw. The
            // loop can then end normally and reach the line that sets `ended`.
            auto [ec, n] = co_await ws.async_read(b, asio::as_tuple(use_awaitable));
            if (ec) break;
            auto* p = static_cast<const std::uint8_t*>(b.data().data());
            seen.add(Bytes(p, p + b.size()));
        }
        ended = true;
    });
    auto t = make_transport();
    t->connect(ws_url(listener.port()), "zone-token");
    // Waits for the link to be up, so that the message below is queued on a live connection.
    ASSERT_TRUE(eventually([&] {
        auto e = t->drain_events();
        return !e.empty() && std::holds_alternative<transport_event::Connected>(e.front());
    }));
    t->send(bytes("last words"));
    // Follows the send directly, so the message may still be in the queue when the transport goes
    // away.
    t.reset();
    // What was queued still goes out; then the socket closes, with no close frame.
    ASSERT_TRUE(eventually([&] { return ended.load(); }));
    EXPECT_EQ(seen.all(), (std::vector<Bytes>{handshake_for("zone-token"), bytes("last words")}));
}

// wss with a certificate authority of the test's own, which the link trusts through its options.
struct WssCase {
    const char* name;
    std::string alt_names;
    // Offsets from the present: -3600 to 86400 is a span that holds now, while -7200 to -3600 lies
    // wholly in the past and gives the expired certificate.
    long from, until;
    // Chooses which authority signs. The link is given the root of `ca` in either case.
    bool trusted_root;
    const char* host;
    std::string failure;  // empty: the link comes up
};

// Two certificates that must pass, by name and by address, and three that each have a single
// fault: signer, name or dates. A failure can therefore be put down to the one check it is meant
// for.
TEST(ZonedTransport, WssVerifiesTheChainTheNameAndTheDates) {
    test::TestCa ca;
    // Signs a certificate that is otherwise valid, but its root is not handed to the link.
    test::TestCa stranger("Unknown Root");
    const std::vector<WssCase> cases = {
        {"trusted", "DNS:localhost,IP:127.0.0.1", -3600, 86400, true, "localhost", ""},
        {"trusted, by address", "DNS:localhost,IP:127.0.0.1", -3600, 86400, true, "127.0.0.1", ""},
        {"unknown root", "DNS:localhost,IP:127.0.0.1", -3600, 86400, false, "localhost",
         "certificate rejected: unable to get local issuer certificate"},
        {"wrong host name", "DNS:elsewhere.test", -3600, 86400, true, "localhost",
         "certificate rejected: hostname mismatch"},
        {"expired", "DNS:localhost,IP:127.0.0.1", -7200, -3600, true, "localhost",
         "certificate rejected: certificate has expired"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto cred = (c.trusted_root ? ca : stranger).issue(c.alt_names, c.from, c.until);
        auto tls = test::server_tls(cred);
        Seen seen;
        test::ServerThread server;
        test::TcpServer listener(server.io(), [&](tcp::socket s) -> asio::awaitable<void> {
            // WebSocket over TLS over TCP. The TLS handshake has to complete before accept can
            // read the upgrade request through the middle layer.
            websocket::stream<asio::ssl::stream<tcp::socket>> ws(std::move(s), *tls);
            // When the client rejects the certificate the handshake fails on this side too; the
            // error comes back as a value and the handler simply ends.
            auto [hec] =
                co_await ws.next_layer().async_handshake(asio::ssl::stream_base::server, asio::as_tuple(use_awaitable));
            if (hec) co_return;
            co_await test::accept(ws, seen);
            seen.add(co_await test::read_frame(ws));
            ws.binary(true);
            co_await ws.async_write(asio::buffer(std::string("welcome")), use_awaitable);
            beast::flat_buffer b;
            // Keeps the link up while the test looks at its frames; it completes when the client
            // goes away.
            co_await ws.async_read(b, use_awaitable);
        });
        LinkOptions options;
        options.tls = net::make_tls_context(ca.root_pem());
        auto t = make_transport(options);
        const auto url = ws_url(listener.port(), c.host, "wss");
        t->connect(url, "zone-token");
        std::vector<TransportEvent> events;
        // Stops at the first batch of events, as one is enough to tell success from failure.
        ASSERT_TRUE(eventually([&] {
            for (auto& e : t->drain_events()) events.push_back(std::move(e));
            return !events.empty();
        }));
        if (c.failure.empty()) {
            EXPECT_EQ(events.front(), TransportEvent(transport_event::Connected{}));
            std::vector<Bytes> frames;
            // Connected can be drained before "welcome" has arrived, so the frames are polled for
            // separately.
            ASSERT_TRUE(eventually([&] {
                for (auto& f : t->drain_frames()) frames.push_back(std::move(f));
                return !frames.empty();
            }));
            EXPECT_EQ(frames, std::vector<Bytes>{bytes("welcome")});
            EXPECT_EQ(seen.all(), std::vector<Bytes>{handshake_for("zone-token")});
        } else {
            ASSERT_EQ(events.size(), 1u);
            // Compares the whole reason, so the address and the verifier's wording are both fixed,
            // and a different TLS error would not pass.
            EXPECT_EQ(std::get<transport_event::Disconnected>(events[0]).reason,
                      DisconnectReason::connect_failed("connect " + url + ": " + c.failure));
            EXPECT_EQ(t->status().state, State::Failed);
        }
        t.reset();
    }
}

}  // namespace
}  // namespace ov
