// The HTTP client against servers on 127.0.0.1: what it sends, TLS verification, and its bounds.

#include "net/http_client.h"
#include "net/runtime.h"

#include "http_server.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <atomic>
#include <functional>
#include <future>
#include <string>

namespace ov::net {
namespace {

namespace asio = boost::asio;
using test::HttpPeer;
using namespace std::chrono_literals;

using Outcome = Result<HttpReply, std::string>;

asio::awaitable<void> run_send(HttpClient client, HttpRequest request, std::promise<Outcome>* done) {
    done->set_value(co_await client.send(std::move(request)));
}

class HttpClientTest : public ::testing::Test {
protected:
    void TearDown() override { shutdown_runtime(); }

    Outcome send(const HttpClient& client, HttpRequest request) {
        std::promise<Outcome> done;
        auto got = done.get_future();
        spawn([&](const std::shared_ptr<TaskControl>&) { return run_send(client, std::move(request), &done); });
        if (got.wait_for(20s) != std::future_status::ready) return Failure{std::string("no outcome")};
        return got.get();
    }
    Outcome post(const HttpClient& client, const std::string& url, std::string body = "{}") {
        HttpRequest r;
        r.url = url;
        r.headers = {{"content-type", "application/json"}};
        r.body = std::move(body);
        return send(client, std::move(r));
    }

    // Sends them all at once and waits for every outcome.
    std::vector<Outcome> send_together(const HttpClient& client, const std::string& url, std::size_t n) {
        std::vector<std::promise<Outcome>> done(n);
        for (auto& d : done) {
            HttpRequest r;
            r.url = url;
            spawn([&](const std::shared_ptr<TaskControl>&) { return run_send(client, std::move(r), &d); });
        }
        std::vector<Outcome> out;
        for (auto& d : done) {
            auto got = d.get_future();
            out.push_back(got.wait_for(20s) == std::future_status::ready ? got.get()
                                                                         : Outcome(Failure{std::string("no outcome")}));
        }
        return out;
    }

    test::ServerThread server;
};

asio::awaitable<void> answer_hi(HttpPeer& peer) { co_await peer.reply(200, "hi", "text/plain"); }

TEST_F(HttpClientTest, SendsTheRequestAsGivenAndReadsTheWholeReply) {
    test::HttpServer http(server.io(), answer_hi);
    HttpClient client;
    auto reply = post(client, http.url() + "/v1/auth/login?x=1#top", R"({"a":1})");
    ASSERT_TRUE(reply) << reply.error();
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(reply->content_type, "text/plain");
    EXPECT_EQ(reply->body, "hi");

    auto seen = http.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].target, "/v1/auth/login?x=1");  // a fragment stays with the client
    EXPECT_EQ(seen[0].body, R"({"a":1})");
    // Host, the caller's headers and the length; nothing else.
    std::vector<std::pair<std::string, std::string>> fields = {{"Host", "127.0.0.1:" + std::to_string(http.port())},
                                                               {"content-type", "application/json"},
                                                               {"Content-Length", "7"}};
    EXPECT_EQ(seen[0].fields, fields);
}

TEST_F(HttpClientTest, HttpsVerifiesTheChainTheHostAndTheDates) {
    test::TestCa ca;
    test::TestCa stranger("Stranger Root");
    struct Case {
        const char* name;
        test::Credential cred;
        const char* host;     // as the address names it
        const char* failure;  // none: the request succeeds
    };
    const std::vector<Case> cases = {
        {"trusted", ca.issue("IP:127.0.0.1,DNS:localhost"), "127.0.0.1", nullptr},
        {"trusted by name", ca.issue("DNS:localhost"), "localhost", nullptr},
        {"unknown root", stranger.issue("IP:127.0.0.1"), "127.0.0.1",
         "certificate rejected: unable to get local issuer certificate"},
        {"wrong host name", ca.issue("DNS:elsewhere.test"), "localhost", "certificate rejected: hostname mismatch"},
        {"wrong address", ca.issue("DNS:localhost"), "127.0.0.1", "certificate rejected: IP address mismatch"},
        {"expired", ca.issue("IP:127.0.0.1", -7200, -3600), "127.0.0.1",
         "certificate rejected: certificate has expired"},
    };
    HttpClient client(HttpOptions{.tls = make_tls_context(ca.root_pem())});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::HttpServer https(server.io(), answer_hi, test::server_tls(c.cred));
        auto reply = post(client, fmt::format("https://{}:{}/", c.host, https.port()));
        if (!c.failure) {
            ASSERT_TRUE(reply) << reply.error();
            EXPECT_EQ(reply->body, "hi");
        } else {
            ASSERT_FALSE(reply);
            EXPECT_EQ(reply.error(), fmt::format("TLS handshake with {}: {}", c.host, c.failure));
            EXPECT_EQ(https.count(), 0u);
        }
    }
    // The built-in roots alone do not know the test's root.
    test::HttpServer https(server.io(), answer_hi, test::server_tls(ca.issue("IP:127.0.0.1")));
    auto reply = post(HttpClient(), https.url() + "/");
    ASSERT_FALSE(reply);
    EXPECT_NE(reply.error().find("unable to get local issuer certificate"), std::string::npos) << reply.error();
    // An extra root that holds no certificate is refused at once, not left to fail every handshake later.
    EXPECT_THROW(make_tls_context("-----BEGIN NOTHING-----\n-----END NOTHING-----\n"), std::runtime_error);
}

TEST_F(HttpClientTest, TheTotalTimeoutCutsASilentServer) {
    test::HttpServer silent(server.io(), [](HttpPeer& peer) -> asio::awaitable<void> { co_await peer.until_closed(); });
    HttpClient client(HttpOptions{.request_timeout = 200ms});
    auto reply = post(client, silent.url() + "/");
    ASSERT_FALSE(reply);
    EXPECT_EQ(reply.error(), "request timed out after 200 ms");
}

TEST_F(HttpClientTest, AReplyBodyPastItsBoundFails) {
    test::HttpServer big(
        server.io(), [](HttpPeer& peer) -> asio::awaitable<void> { co_await peer.reply(200, std::string(11, 'x')); });
    EXPECT_EQ(post(HttpClient(HttpOptions{.max_body_bytes = 11}), big.url() + "/")->body, std::string(11, 'x'));
    auto reply = post(HttpClient(HttpOptions{.max_body_bytes = 10}), big.url() + "/");
    ASSERT_FALSE(reply);
    EXPECT_EQ(reply.error(), "reply body exceeds 10 bytes");
}

TEST_F(HttpClientTest, FailuresBeforeAnyAnswerSayWhere) {
    test::HttpServer http(server.io(), answer_hi);
    HttpClient client;
    struct Case {
        const char* name;
        std::string url;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string starts;
    };
    const std::vector<Case> cases = {
        {"not an address", "no address", {}, "invalid address \"no address\""},
        {"another scheme", "ftp://127.0.0.1/", {}, "unsupported scheme \"ftp\""},
        {"refused", fmt::format("http://127.0.0.1:{}/", test::refused_port()), {}, "connect 127.0.0.1:"},
        {"line break in a header",
         http.url() + "/",
         {{"Authorization", "Bearer a\r\nX-Evil: 1"}},
         "header Authorization holds a line break"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HttpRequest r;
        r.url = c.url;
        r.headers = c.headers;
        auto reply = send(client, r);
        ASSERT_FALSE(reply);
        EXPECT_EQ(reply.error().substr(0, c.starts.size()), c.starts) << reply.error();
    }
    EXPECT_EQ(http.count(), 0u);
}

// Kept connections.

TEST_F(HttpClientTest, CopiesOfTheClientShareOneKeptConnectionPerServer) {
    test::TestCa ca;
    for (const bool secure : {false, true}) {
        SCOPED_TRACE(secure ? "https" : "http");
        test::HttpServer http(server.io(), answer_hi, secure ? test::server_tls(ca.issue("IP:127.0.0.1")) : nullptr,
                              /*keep_connections=*/true);
        HttpClient client(HttpOptions{.tls = make_tls_context(ca.root_pem())});
        const HttpClient copy = client;
        for (const HttpClient* c : std::vector<const HttpClient*>{&client, &copy, &client}) {
            auto reply = post(*c, http.url() + "/v1/bounties");
            ASSERT_TRUE(reply) << reply.error();
            EXPECT_EQ(reply->body, "hi");
        }
        EXPECT_EQ(http.count(), 3u);
        EXPECT_EQ(http.accepted(), 1u);
        // Another server is another pool entry.
        test::HttpServer other(server.io(), answer_hi, secure ? test::server_tls(ca.issue("IP:127.0.0.1")) : nullptr,
                               true);
        ASSERT_TRUE(post(copy, other.url() + "/"));
        EXPECT_EQ(other.accepted(), 1u);
    }
}

// The connections that clients keep live on the runtime: when it stops, every client's are closed, and each client
// connects afresh on the next one.
TEST_F(HttpClientTest, KeptConnectionsOfEveryClientCloseWhenTheRuntimeStops) {
    test::HttpServer http(server.io(), answer_hi, nullptr, /*keep_connections=*/true);
    const HttpClient first, second;
    for (const HttpClient* c : {&first, &second}) ASSERT_TRUE(post(*c, http.url() + "/"));
    ASSERT_EQ(http.accepted(), 2u);
    shutdown_runtime();
    EXPECT_TRUE(test::eventually([&] { return http.closed() == 2; })) << http.closed();
    for (const HttpClient* c : {&first, &second}) ASSERT_TRUE(post(*c, http.url() + "/"));
    EXPECT_EQ(http.accepted(), 4u);
}

TEST_F(HttpClientTest, AConnectionIsReusedOnlyWhileTheServerKeepsIt) {
    struct Case {
        const char* name;
        std::function<asio::awaitable<void>(HttpPeer&)> answer;  // to the first request of each connection
        std::size_t accepted;                                    // after two requests
        std::size_t seen;                                        // requests that reached the server
        bool server_closes = false;  // the second request waits until the server has closed the first connection
    };
    const std::vector<Case> cases = {
        {"kept", answer_hi, 1, 2},
        // These two leave the connection open: only the reply's words keep the client from sending on it again.
        {"Connection: close",
         [](HttpPeer& p) -> asio::awaitable<void> {
             co_await p.write("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 2\r\n\r\nhi");
         },
         2, 2},
        {"HTTP/1.0 without keep-alive",
         [](HttpPeer& p) -> asio::awaitable<void> {
             co_await p.write("HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nhi");
         },
         2, 2},
        {"body ended by the close",
         [](HttpPeer& p) -> asio::awaitable<void> {
             co_await p.write("HTTP/1.1 200 OK\r\n\r\nhi");
             p.close();
         },
         2, 2},
        {"closed while idle, unannounced",
         [](HttpPeer& p) -> asio::awaitable<void> {
             co_await p.reply(200, "hi", "text/plain");
             p.close();
         },
         2, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::HttpServer http(server.io(), c.answer, nullptr, /*keep_connections=*/true);
        HttpClient client;
        for (int i = 0; i < 2; ++i) {
            auto reply = post(client, http.url() + "/");
            ASSERT_TRUE(reply) << i << ": " << reply.error();
            EXPECT_EQ(reply->body, "hi");
            // The reply can reach the client before the server has closed: without the wait, the second request
            // could go out on a connection that was still open and be lost with it.
            if (i == 0 && c.server_closes) {
                ASSERT_TRUE(test::eventually([&] { return http.closed() == 1; }));
            }
        }
        EXPECT_EQ(http.accepted(), c.accepted);
        EXPECT_EQ(http.count(), c.seen);
    }
}

// The server read the next request on a kept connection and closed it without a word: the request may have been
// carried out. One that is safe to repeat goes again, once, on a new connection; any other fails, and is not
// carried out twice.
TEST_F(HttpClientTest, OnlyARequestSafeToRepeatGoesAgainAfterAKeptConnectionDroppedIt) {
    using boost::beast::http::verb;
    struct Case {
        verb method;
        bool again;
    };
    const std::vector<Case> cases = {
        {verb::get, true},     {verb::head, true},  {verb::options, true}, {verb::put, true},
        {verb::delete_, true}, {verb::post, false}, {verb::patch, false},
    };
    for (const auto& c : cases) {
        const std::string method(boost::beast::http::to_string(c.method));
        SCOPED_TRACE(method);
        test::HttpServer http(
            server.io(),
            [](HttpPeer& p) -> asio::awaitable<void> {
                if (p.earlier_requests == 0)
                    co_await p.reply(200, "", "text/plain");
                else
                    p.close();
            },
            nullptr, /*keep_connections=*/true);
        HttpClient client;
        HttpRequest r;
        r.method = c.method;
        r.url = http.url() + "/";
        ASSERT_TRUE(send(client, r));
        auto reply = send(client, r);
        if (c.again) {
            EXPECT_TRUE(reply) << reply.error();
        } else {
            ASSERT_FALSE(reply);
            EXPECT_EQ(reply.error(), "read reply: end of stream");
        }
        const auto seen = http.requests();
        ASSERT_EQ(seen.size(), c.again ? 3u : 2u);
        for (const auto& s : seen) EXPECT_EQ(s.method, method);
        EXPECT_EQ(http.accepted(), c.again ? 2u : 1u);
    }
}

// With two connections kept and the server dropping each at its next request, the request that one of them lost
// goes again once, and on a new connection, not on the other kept one.
TEST_F(HttpClientTest, ARequestGoesAgainOnANewConnectionNotOnAnotherKeptOne) {
    std::atomic<std::size_t> arrived{0};
    test::HttpServer http(
        server.io(),
        [&](HttpPeer& p) -> asio::awaitable<void> {
            if (p.earlier_requests > 0) co_return p.close();
            ++arrived;  // both first requests are held until both are in: two connections at once
            while (arrived.load() < 2) co_await p.pause(2ms);
            co_await p.reply(200, "hi", "text/plain");
        },
        nullptr, /*keep_connections=*/true);
    HttpClient client;
    for (const auto& reply : send_together(client, http.url() + "/", 2)) ASSERT_TRUE(reply) << reply.error();
    ASSERT_EQ(http.accepted(), 2u);
    HttpRequest r;
    r.method = boost::beast::http::verb::get;
    r.url = http.url() + "/";
    auto reply = send(client, r);
    ASSERT_TRUE(reply) << reply.error();
    EXPECT_EQ(http.count(), 4u) << "the two first requests, the one a kept connection dropped and its one repeat";
    EXPECT_EQ(http.accepted(), 3u);
}

TEST_F(HttpClientTest, ARequestWhoseReplyHadBegunIsNotSentAgain) {
    test::HttpServer http(
        server.io(),
        [](HttpPeer& p) -> asio::awaitable<void> {
            if (p.earlier_requests == 0) {
                co_await p.reply(200, "hi", "text/plain");
            } else {
                co_await p.write("HTTP/1.1 200 OK\r\nContent-Le");
                p.close();
            }
        },
        nullptr, /*keep_connections=*/true);
    HttpClient client;
    ASSERT_TRUE(post(client, http.url() + "/"));
    EXPECT_FALSE(post(client, http.url() + "/"));
    EXPECT_EQ(http.count(), 2u);
    EXPECT_EQ(http.accepted(), 1u);
}

TEST_F(HttpClientTest, IdleConnectionsAreBoundedPerServer) {
    std::atomic<std::size_t> arrived{0};
    // Answers only once a whole round of four requests is in, so that each round holds four connections at once.
    test::HttpServer http(
        server.io(),
        [&](HttpPeer& p) -> asio::awaitable<void> {
            const std::size_t round_end = (++arrived + 3) / 4 * 4;
            while (arrived.load() < round_end) co_await p.pause(2ms);
            co_await p.reply(200, "hi", "text/plain");
        },
        nullptr, /*keep_connections=*/true);
    HttpClient client(HttpOptions{.max_idle_per_server = 2});
    for (int round = 0; round < 2; ++round)
        for (const auto& reply : send_together(client, http.url() + "/", 4)) ASSERT_TRUE(reply) << reply.error();
    EXPECT_EQ(http.accepted(), 6u);  // four, then the two kept and two new ones
}

// Opens a stream, reports its first piece and keeps it open until told to close it.
asio::awaitable<void> hold_stream(HttpClient client, HttpTarget target, std::promise<std::string>* first_piece,
                                  const std::atomic<bool>* close_stream, std::promise<void>* closed) {
    HttpRequest r;
    r.method = boost::beast::http::verb::get;
    auto opened = co_await client.open(std::move(target), std::move(r));
    if (!opened) {
        first_piece->set_value("open failed: " + opened.error());
        closed->set_value();
        co_return;
    }
    auto piece = co_await opened->body->read_some();
    first_piece->set_value(piece ? *piece : "read failed: " + piece.error());
    asio::steady_timer timer(co_await asio::this_coro::executor);
    while (!close_stream->load()) {
        timer.expires_after(2ms);
        co_await timer.async_wait(asio::use_awaitable);
    }
    opened->body->close();
    closed->set_value();
}

asio::awaitable<void> serve_stream(HttpPeer& p, bool drop_kept) {
    if (drop_kept && p.earlier_requests > 0) co_return p.close();
    if (p.request.target() != "/stream") co_return (void) co_await p.reply(200, "hi", "text/plain");
    co_await p.start_stream();
    co_await p.chunk("data: one\n\n");
    co_await p.until_closed();
}

// A server that keeps connections: "/stream" opens an event stream, sends one event and holds it until the client
// closes; any other target is answered "hi". With `drop_kept`, a connection that has carried a request before is
// closed without a word.
test::HttpServer stream_server(asio::io_context& io, bool drop_kept) {
    return test::HttpServer(
        io, [drop_kept](HttpPeer& p) { return serve_stream(p, drop_kept); }, nullptr, /*keep_connections=*/true);
}

TEST_F(HttpClientTest, AnOpenStreamHoldsItsConnection) {
    test::HttpServer http = stream_server(server.io(), /*drop_kept=*/false);
    HttpClient client;
    ASSERT_TRUE(post(client, http.url() + "/"));

    std::promise<std::string> first_piece;
    std::atomic<bool> close_stream{false};
    std::promise<void> closed;
    auto target = parse_http_target(http.url() + "/stream");
    ASSERT_TRUE(target);
    spawn([&](const std::shared_ptr<TaskControl>&) {
        return hold_stream(client, *target, &first_piece, &close_stream, &closed);
    });
    auto piece = first_piece.get_future();
    ASSERT_EQ(piece.wait_for(20s), std::future_status::ready);
    EXPECT_EQ(piece.get(), "data: one\n\n");
    EXPECT_EQ(http.accepted(), 1u);  // the stream took the kept connection

    // It is the stream's for as long as the stream is open: the next request needs a connection of its own.
    auto reply = post(client, http.url() + "/");
    ASSERT_TRUE(reply) << reply.error();
    EXPECT_EQ(reply->body, "hi");
    EXPECT_EQ(http.accepted(), 2u);
    close_stream = true;
    closed.get_future().wait();
}

// Each new connection looks its host up on a thread of its own, let go once it has ended: past the first requests,
// which warm the system's caches of stacks and heaps, a long run of requests holds no more address space.
TEST_F(HttpClientTest, LookupsThatHaveEndedHoldNothingHoweverManyRequestsFollow) {
    test::HttpServer http(server.io(), answer_hi);  // closes each connection: every request looks the host up
    HttpClient client;
    for (int i = 0; i < 64; ++i) ASSERT_TRUE(post(client, http.url() + "/"));
    const std::size_t warm = test::address_space();
    ASSERT_NE(warm, 0u);
    for (int i = 0; i < 128; ++i) ASSERT_TRUE(post(client, http.url() + "/"));
    EXPECT_EQ(http.accepted(), 192u);
    // A thread's stack is 8 MiB here: one held for each lookup would add 1 GiB. The bound leaves room for the few
    // heaps of 64 MiB that the allocator may still reserve for a thread that finds the others busy.
    EXPECT_LT(test::address_space(), warm + (std::size_t{256} << 20)) << "from " << (warm >> 20) << " MiB";
}

// A stream is asked for with a GET, safe to repeat: when the kept connection it went out on is dropped without a
// word, it is asked for again on a new connection.
TEST_F(HttpClientTest, AStreamThatAKeptConnectionLostIsAskedForOnANewOne) {
    test::HttpServer http = stream_server(server.io(), /*drop_kept=*/true);
    HttpClient client;
    ASSERT_TRUE(post(client, http.url() + "/"));

    std::promise<std::string> first_piece;
    std::atomic<bool> close_stream{true};  // closed as soon as its first piece is in
    std::promise<void> closed;
    auto target = parse_http_target(http.url() + "/stream");
    ASSERT_TRUE(target);
    spawn([&](const std::shared_ptr<TaskControl>&) {
        return hold_stream(client, *target, &first_piece, &close_stream, &closed);
    });
    auto piece = first_piece.get_future();
    ASSERT_EQ(piece.wait_for(20s), std::future_status::ready);
    EXPECT_EQ(piece.get(), "data: one\n\n");
    closed.get_future().wait();
    EXPECT_EQ(http.count(), 3u);
    EXPECT_EQ(http.accepted(), 2u);
}

}  // namespace
}  // namespace ov::net
