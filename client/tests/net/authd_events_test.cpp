// The event stream against a service on 127.0.0.1: events and bad events, relayed server messages, a stream that
// lives past the request timeout, the switch to a new login's bearer, refusals and the pace of the retries after
// them, and the size bound.

#include "authd_support.h"

#include "../../../channel/tests/net/log_capture.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <ostream>
#include <utility>

namespace ov {
namespace {

namespace asio = boost::asio;
using test::HttpPeer;
using namespace std::chrono_literals;
namespace ae = auth_event;
using spdlog::level::info;
using spdlog::level::warn;

std::string event(const std::string& name, const std::string& data) {
    return "event: " + name + "\ndata: " + data + "\n\n";
}
std::string left(std::uint64_t id) {
    return event("PlayerLeftGalaxy", fmt::format(R"({{"type":"PlayerLeftGalaxy","data":{{"player_id":{}}}}})", id));
}

// The account service: logins hand out "bearer-<name>"; each stream connection runs `stream` with its number.
class AuthdEventsTest : public test::AuthdFixture {
protected:
    using Stream = std::function<asio::awaitable<void>(HttpPeer&, int)>;
    void serve_streams(Stream stream) {
        on_stream = std::move(stream);
        serve([this](HttpPeer& peer) -> asio::awaitable<void> {
            if (peer.request.target() == "/v1/auth/login") {
                auto body = peer.request.body();
                auto name = body.substr(body.find("\"username\":\"") + 12);
                co_await peer.reply(200, test::login_reply("bearer-" + name.substr(0, name.find('"'))));
            } else if (peer.request.target() == "/v1/events/stream") {
                co_await on_stream(peer, ++streams);
            } else {
                co_await peer.reply(404, "");
            }
        });
    }
    // Logs in and waits for both of the login's events.
    void log_in(AuthdHttp& client, const std::string& name) {
        client.login(name, "pw");
        auto got = take(client, 2);
        ASSERT_EQ(got.size(), 2u);
        ASSERT_TRUE(std::holds_alternative<ae::LoggedIn>(got[0]));
    }
    std::vector<test::SeenRequest> stream_requests() const {
        auto all = service->requests();
        std::erase_if(all, [](const test::SeenRequest& r) { return r.target != "/v1/events/stream"; });
        return all;
    }

    test::LogCapture log;
    Stream on_stream;
    std::atomic<int> streams{0};
};

AuthdOptions quick(std::chrono::milliseconds reconnect = 10ms) {
    return AuthdOptions{.reconnect_delay = reconnect, .reconnect_jitter = false};
}

TEST_F(AuthdEventsTest, WithoutABearerTheStreamNeverStarts) {
    serve_streams([](HttpPeer& peer, int) -> asio::awaitable<void> { co_await peer.start_stream(); });
    AuthdHttp client(quick());
    client.start_event_stream();
    ASSERT_TRUE(test::eventually([&] { return log.count(warn, "authd SSE: no bearer, skipping subscribe") == 1; }));
    // A later login does not bring it back, and a second start does nothing.
    log_in(client, "ann");
    client.start_event_stream();
    EXPECT_EQ(service->count(), 1u);
}

TEST_F(AuthdEventsTest, EventsArriveAndABadOneIsLoggedAndSkipped) {
    serve_streams([](HttpPeer& peer, int) -> asio::awaitable<void> {
        co_await peer.start_stream();
        co_await peer.chunk(": hello\n\n");
        co_await peer.chunk(event("playerleftgalaxy", "not even JSON"));  // another name: not read at all
        co_await peer.chunk(event("PlayerLeftGalaxy", R"({"type":"PlayerLeftGalaxy","data":{}})"));
        co_await peer.chunk(
            "event: PlayerLeftGalaxy\r\ndata: {\"type\":\"PlayerChangedZone\",\r\ndata: "
            "\"data\":{\"player_id\":5}}\r\n\r\n");
        // A relayed server message, split mid-event.
        co_await peer.chunk("event: CrossZone\ndata: {\"type\":\"CrossZone\",\"data\":{\"msg\":");
        co_await peer.chunk("{\"Ping\":{\"timestamp\":1,\"server_time\":2}}}}\n\n");
        co_await peer.chunk(event(
            "PresenceSnapshot",
            R"({"type":"PresenceSnapshot","data":{"roster":[{"player_id":3,"name":"Cy","team":1,"kind":"Ai","zone":200}]}})"));
        co_await peer.chunk(event("PlayerChangedZone", R"({"type":"x","data":{"player_id":3,"zone":300}})"));
        co_await peer.until_closed();
    });
    AuthdHttp client(quick());
    log_in(client, "ann");
    client.start_event_stream();
    const std::vector<AuthEvent> expected = {
        ae::PlayerLeftGalaxy{5},
        ae::CrossZone{ServerMsg{server_msg::Ping{1, 2}}},
        ae::PresenceSnapshot{{PresenceEntry{3, "Cy", 1, PresenceKind::Ai, 200}}},
        ae::PlayerChangedZone{3, 300},
    };
    EXPECT_EQ(take(client, 4), expected);
    EXPECT_EQ(log.count(warn, "authd SSE: bad PlayerLeftGalaxy payload: "), 1u);
    EXPECT_EQ(log.count(warn, "authd SSE: bad"), 1u);
    EXPECT_EQ(log.count(info, "subscribed to authd SSE"), 1u);
    auto requests = stream_requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].field("Authorization"), "Bearer bearer-ann");
    EXPECT_EQ(requests[0].field("Accept"), "text/event-stream");
    EXPECT_FALSE(log.contains("bearer-ann"));
}

TEST_F(AuthdEventsTest, AStreamOutlivesTheRequestTimeout) {
    serve_streams([](HttpPeer& peer, int) -> asio::awaitable<void> {
        co_await peer.start_stream();
        co_await peer.pause(700ms);  // well past the 200 ms bound of a request
        co_await peer.chunk(left(1));
        co_await peer.until_closed();
    });
    AuthdHttp client(AuthdOptions{.http = {.request_timeout = 200ms}, .reconnect_delay = 10ms});
    log_in(client, "ann");
    client.start_event_stream();
    EXPECT_EQ(next(client), AuthEvent(ae::PlayerLeftGalaxy{1}));
    EXPECT_EQ(stream_requests().size(), 1u);
    EXPECT_EQ(log.count(warn, "authd SSE error"), 0u);
}

TEST_F(AuthdEventsTest, AStreamThatEndsIsAskedForAgainQuietlyAndOneThatBreaksWithAWarning) {
    serve_streams([](HttpPeer& peer, int n) -> asio::awaitable<void> {
        co_await peer.start_stream();
        co_await peer.chunk(left(static_cast<std::uint64_t>(n)));
        if (n == 1) co_return (void) co_await peer.write("0\r\n\r\n");  // the last chunk: the stream is over
        if (n == 2) co_return;                                          // the connection goes mid-stream
        co_await peer.until_closed();
    });
    AuthdHttp client(quick());
    log_in(client, "ann");
    client.start_event_stream();
    const std::vector<AuthEvent> expected = {ae::PlayerLeftGalaxy{1}, ae::PlayerLeftGalaxy{2}, ae::PlayerLeftGalaxy{3}};
    EXPECT_EQ(take(client, 3), expected);
    EXPECT_EQ(log.count(warn, "authd SSE error: "), 1u);
    EXPECT_EQ(log.count(warn, ", reconnecting"), 1u);
}

TEST_F(AuthdEventsTest, AStreamThatStaysSilentBeforeItsHeadersIsCut) {
    serve_streams([](HttpPeer& peer, int n) -> asio::awaitable<void> {
        if (n == 1) co_return co_await peer.until_closed();
        co_await peer.start_stream();
        co_await peer.chunk(left(2));
        co_await peer.until_closed();
    });
    AuthdHttp client(AuthdOptions{.http = {.request_timeout = 200ms}, .reconnect_delay = 10ms});
    log_in(client, "ann");
    client.start_event_stream();
    EXPECT_EQ(next(client), AuthEvent(ae::PlayerLeftGalaxy{2}));
    EXPECT_EQ(log.count(warn, "authd SSE error: request timed out after 200 ms, reconnecting"), 1u);
}

TEST_F(AuthdEventsTest, ASecondLoginMovesTheOneStreamToItsBearer) {
    // Shared with the server's handler, which outlives this body: bob's stream closes only when the client goes. The
    // count is a parameter of the handler's coroutine, kept in its frame: a capture would go with the fixture.
    auto closed = std::make_shared<std::atomic<int>>(0);
    serve_streams([closed](HttpPeer& peer, int n) {
        return [](HttpPeer& p, int k, std::shared_ptr<std::atomic<int>> count) -> asio::awaitable<void> {
            co_await p.start_stream();
            co_await p.chunk(left(static_cast<std::uint64_t>(k)));
            co_await p.until_closed();
            ++*count;
        }(peer, n, closed);
    });
    // A reconnect delay far beyond the test: the new subscription must not wait for it.
    AuthdHttp client(quick(1h));
    log_in(client, "ann");
    client.start_event_stream();
    client.start_event_stream();  // already running: no second task
    ASSERT_EQ(next(client), AuthEvent(ae::PlayerLeftGalaxy{1}));
    client.login("bob", "pw");
    // The new stream's first event may come before or between the login's two events.
    auto got = take(client, 3);
    EXPECT_EQ(std::count(got.begin(), got.end(), AuthEvent(ae::PlayerLeftGalaxy{2})), 1);
    EXPECT_EQ(std::count(got.begin(), got.end(), AuthEvent(ae::LoginFinished{})), 1);
    EXPECT_TRUE(test::eventually([&] { return *closed == 1; }));
    auto requests = stream_requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].field("Authorization"), "Bearer bearer-ann");
    EXPECT_EQ(requests[1].field("Authorization"), "Bearer bearer-bob");
    EXPECT_EQ(log.count(warn, "authd SSE error"), 0u);
}

TEST_F(AuthdEventsTest, AStreamWhoseHeadersComeAfterASecondLoginIsLeftForTheNewBearers) {
    // Shared with the server's handler, which outlives this body.
    auto answer = std::make_shared<std::atomic<bool>>(false);
    serve_streams([answer](HttpPeer& peer, int n) {
        return [](HttpPeer& p, int k, std::shared_ptr<std::atomic<bool>> go) -> asio::awaitable<void> {
            if (k == 1) co_await p.until(*go);
            co_await p.start_stream();
            co_await p.chunk(left(static_cast<std::uint64_t>(k)));
            co_await p.until_closed();
        }(peer, n, answer);
    });
    AuthdHttp client(quick(1h));
    log_in(client, "ann");
    client.start_event_stream();
    ASSERT_TRUE(test::eventually([&] { return stream_requests().size() == 1; }));
    log_in(client, "bob");
    *answer = true;  // ann's stream opens only now, after bob's login
    EXPECT_EQ(next(client), AuthEvent(ae::PlayerLeftGalaxy{2}));
    auto requests = stream_requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].field("Authorization"), "Bearer bearer-bob");
}

TEST_F(AuthdEventsTest, ASecondLoginEndsTheWaitAfterARefusal) {
    serve_streams([](HttpPeer& peer, int n) -> asio::awaitable<void> {
        if (n == 1) co_return (void) co_await peer.reply(401, "missing or unknown bearer", "text/plain");
        co_await peer.start_stream();
        co_await peer.chunk(left(2));
        co_await peer.until_closed();
    });
    // A reconnect delay far beyond the test: the new bearer's subscription must not wait it out.
    AuthdHttp client(quick(1h));
    log_in(client, "ann");
    client.start_event_stream();
    ASSERT_TRUE(test::eventually([&] { return log.count(warn, "authd SSE error: subscription rejected") == 1; }));
    client.login("bob", "pw");
    auto got = take(client, 3);
    EXPECT_EQ(std::count(got.begin(), got.end(), AuthEvent(ae::PlayerLeftGalaxy{2})), 1);
    auto requests = stream_requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].field("Authorization"), "Bearer bearer-bob");
}

TEST_F(AuthdEventsTest, ARefusedSubscriptionIsTriedAgain) {
    serve_streams([](HttpPeer& peer, int n) -> asio::awaitable<void> {
        if (n == 1) co_return (void) co_await peer.reply(401, "missing or unknown bearer", "text/plain");
        if (n == 2) co_return (void) co_await peer.reply(200, left(9), "application/json");
        co_await peer.start_stream("Text/Event-Stream; charset=utf-8");
        co_await peer.chunk(left(3));
        co_await peer.until_closed();
    });
    AuthdHttp client(quick());
    log_in(client, "ann");
    client.start_event_stream();
    EXPECT_EQ(next(client), AuthEvent(ae::PlayerLeftGalaxy{3}));
    EXPECT_EQ(log.count(warn, "authd SSE error: subscription rejected: HTTP 401 with content-type \"text/plain\""), 1u);
    EXPECT_EQ(
        log.count(warn, "authd SSE error: subscription rejected: HTTP 200 with content-type \"application/json\""), 1u);
}

TEST_F(AuthdEventsTest, OnlyAnOkReplyOfTheEventStreamTypeIsRead) {
    // Each reply carries one event, numbered by its row, and ends; the client subscribes again after each. The last
    // stream's event comes after all of them: the events before it are those of the replies read.
    struct Reply {
        unsigned status;
        std::string content_type;
        bool read;
    };
    static const std::vector<Reply> replies = {
        {200, "text/event-stream", true},
        {200, "TEXT/EVENT-STREAM", true},
        {200, " text/Event-Stream ;charset=utf-8", true},
        {200, "text/event_stream", false},
        {200, "text/event-streak", false},
        {200, "text/event-streams", false},
        {200, "text/plain", false},
        {200, "", false},
        {401, "text/event-stream", false},
    };
    serve_streams([](HttpPeer& peer, int n) -> asio::awaitable<void> {
        const auto row = static_cast<std::size_t>(n - 1);
        if (row < replies.size())
            co_return (void) co_await peer.reply(replies[row].status, left(row), replies[row].content_type);
        co_await peer.start_stream();
        co_await peer.chunk(left(100));
        co_await peer.until_closed();
    });
    AuthdHttp client(quick());
    log_in(client, "ann");
    client.start_event_stream();
    std::vector<AuthEvent> expected;
    for (std::size_t row = 0; row < replies.size(); ++row)
        if (replies[row].read) expected.emplace_back(ae::PlayerLeftGalaxy{row});
    expected.emplace_back(ae::PlayerLeftGalaxy{100});
    EXPECT_EQ(take(client, expected.size()), expected);
}

// When each stream request reached the service, as the service's clock saw it.
struct Arrivals {
    std::mutex mutex;
    std::vector<std::chrono::steady_clock::time_point> at;
    std::size_t count() {
        std::lock_guard lock(mutex);
        return at.size();
    }
    std::vector<std::chrono::milliseconds> gaps() {
        std::lock_guard lock(mutex);
        std::vector<std::chrono::milliseconds> out;
        for (std::size_t i = 1; i < at.size(); ++i)
            out.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(at[i] - at[i - 1]));
        return out;
    }
};

// A refusal of the subscription, noted with its time. The arrivals are shared with the server's handler, which can
// outlive the test's body: the coroutine keeps them in its frame.
asio::awaitable<void> refuse_noting(HttpPeer& peer, std::shared_ptr<Arrivals> arrivals) {
    {
        std::lock_guard lock(arrivals->mutex);
        arrivals->at.push_back(std::chrono::steady_clock::now());
    }
    co_await peer.reply(401, "missing or unknown bearer", "text/plain");
}

// Each wait between a refusal and the next subscription, as the client's own log timed them: from the warning that
// it is reconnecting, written before the wait starts, to the next "subscribed" line, written as the wait ends.
std::vector<std::chrono::milliseconds> waits(const test::LogCapture& log) {
    std::vector<std::chrono::milliseconds> out;
    std::optional<std::chrono::steady_clock::time_point> refused;
    for (const auto& line : log.lines()) {
        if (line.level == warn && line.text.starts_with("authd SSE error: subscription rejected"))
            refused = line.at;
        else if (line.level == info && line.text == "subscribed to authd SSE" && refused)
            out.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(line.at - *std::exchange(refused, {})));
    }
    return out;
}

// A timer's wake and the thread's turn on a loaded machine: far more than either takes, far less than a second.
constexpr auto kWakeSlack = 500ms;

// The options the socket node builds the client with, and the same without the jitter: the delay alone is exact.
struct Pace {
    bool jitter;
    std::chrono::milliseconds longest;
};
void PrintTo(const Pace& pace, std::ostream* os) { *os << (pace.jitter ? "with its jitter" : "the delay alone"); }
class AuthdDefaultPaceTest : public AuthdEventsTest, public ::testing::WithParamInterface<Pace> {};

TEST_P(AuthdDefaultPaceTest, ARefusedStreamIsAskedForAgainAfterThreeSecondsAndUpToOneMore) {
    auto arrivals = std::make_shared<Arrivals>();
    serve_streams([arrivals](HttpPeer& peer, int) { return refuse_noting(peer, arrivals); });
    AuthdOptions options;
    EXPECT_TRUE(options.reconnect_jitter) << "the socket node's client draws a jitter for each wait";
    options.reconnect_jitter = GetParam().jitter;
    AuthdHttp client(options);
    log_in(client, "ann");
    client.start_event_stream();
    ASSERT_TRUE(test::eventually([&] { return arrivals->count() >= 3 && waits(log).size() >= 2; }));
    for (const auto gap : arrivals->gaps()) {
        EXPECT_GE(gap, 3000ms);
        EXPECT_LT(gap, 5000ms) << "3000 ms and a jitter below a second, with room for a busy machine";
    }
    for (const auto wait : waits(log)) {
        EXPECT_GE(wait, 3000ms);
        EXPECT_LT(wait, GetParam().longest + kWakeSlack);
    }
}

INSTANTIATE_TEST_SUITE_P(, AuthdDefaultPaceTest,
                         ::testing::Values(Pace{.jitter = true, .longest = 3999ms},
                                           Pace{.jitter = false, .longest = 3000ms}),
                         [](const auto& info) { return info.param.jitter ? "WithJitter" : "DelayAlone"; });

TEST_F(AuthdEventsTest, TheJitterAddsUpToASecondThatVariesFromOneWaitToTheNext) {
    auto arrivals = std::make_shared<Arrivals>();
    serve_streams([arrivals](HttpPeer& peer, int) { return refuse_noting(peer, arrivals); });
    // The jitter alone: eight waits, each a draw of 0 to 999 ms, all of them below 100 ms once in 10^8 runs, and all
    // within 100 ms of each other about once in a million.
    AuthdHttp client(AuthdOptions{.reconnect_delay = 0ms, .reconnect_jitter = true});
    log_in(client, "ann");
    client.start_event_stream();
    ASSERT_TRUE(test::eventually([&] { return arrivals->count() >= 9; }));
    const auto gaps = arrivals->gaps();
    for (const auto gap : gaps) EXPECT_LT(gap, 1500ms);
    EXPECT_TRUE(std::any_of(gaps.begin(), gaps.end(), [](auto gap) { return gap >= 100ms; }))
        << ::testing::PrintToString(gaps.size());
    const auto [shortest, longest] = std::minmax_element(gaps.begin(), gaps.end());
    EXPECT_GE(*longest - *shortest, 100ms) << "each wait draws a jitter of its own";
}

TEST_F(AuthdEventsTest, AnEventPastItsBoundEndsTheSubscription) {
    serve_streams([](HttpPeer& peer, int n) -> asio::awaitable<void> {
        co_await peer.start_stream();
        if (n == 1) co_await peer.chunk(event("PlayerLeftGalaxy", std::string(200, ' ') + "{}") + left(1));
        co_await peer.chunk(left(static_cast<std::uint64_t>(n)));
        co_await peer.until_closed();
    });
    AuthdHttp client(AuthdOptions{.reconnect_delay = 10ms, .reconnect_jitter = false, .max_event_bytes = 128});
    log_in(client, "ann");
    client.start_event_stream();
    EXPECT_EQ(next(client), AuthEvent(ae::PlayerLeftGalaxy{2}));
    EXPECT_EQ(log.count(warn, "authd SSE error: an event exceeds 128 bytes, reconnecting"), 1u);
}

TEST(AuthdSseEvent, NamesAreMatchedExactlyAndPayloadsByTheirName) {
    test::LogCapture log;
    EXPECT_EQ(parse_authd_sse_event("PlayerLeftGalaxy", R"({"type":"CrossZone","data":{"player_id":4}})"),
              AuthEvent(ae::PlayerLeftGalaxy{4}));
    EXPECT_EQ(parse_authd_sse_event("PLAYERLEFTGALAXY", "{}"), std::nullopt);
    EXPECT_EQ(parse_authd_sse_event("message", "{}"), std::nullopt);
    EXPECT_EQ(parse_authd_sse_event("PlayerEnteredGalaxy",
                                    R"({"type":"t","data":{"entry":{"player_id":3,"name":"Cy","team":1,)"
                                    R"("kind":"Human","zone":100}}})"),
              AuthEvent(ae::PlayerEnteredGalaxy{PresenceEntry{3, "Cy", 1, PresenceKind::Human, 100}}));
    EXPECT_EQ(parse_authd_sse_event("CrossZone", R"({"type":"CrossZone","data":{"msg":"Nope"}})"), std::nullopt);
    EXPECT_EQ(log.count(warn, "authd SSE: bad CrossZone payload: "), 1u);
    EXPECT_EQ(log.lines().size(), 1u);
}

}  // namespace
}  // namespace ov
