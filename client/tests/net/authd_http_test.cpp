// The account-service requests against a service on 127.0.0.1: every answer's event, what each request carries,
// and superseded attempts.

#include "authd_support.h"
#include "protocol/json_codec.h"

#include "../../../channel/tests/net/log_capture.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace ov {
namespace {

namespace asio = boost::asio;
using test::HttpPeer;
using namespace std::chrono_literals;
namespace ae = auth_event;

// The answer the service gives to every request, set by each case.
struct Answer {
    // The test body writes these fields between cases while the service's handler reads them, so
    // both sides take this lock.
    std::mutex mutex;
    unsigned status = 200;
    std::string body;
    bool silent = false;
    // Replaces all three values under one lock, so a request never gets the status of one case
    // with the body of another. Since `quiet` defaults to false, a call without it also ends an
    // earlier silence.
    void set(unsigned s, std::string b, bool quiet = false) {
        std::lock_guard lock(mutex);
        status = s, body = std::move(b), silent = quiet;
    }
};

class AuthdHttpTest : public test::AuthdFixture {
protected:
    // The handler looks at `answer` anew for each request, so one running service can serve a
    // whole table of cases: a call to `set` changes the next reply.
    void serve_answer() {
        serve([this](HttpPeer& peer) -> asio::awaitable<void> {
            unsigned status;
            std::string body;
            bool silent;
            {
                // Copies the answer out and lets go of the lock before any co_await. Held across a
                // suspension, the mutex would block `set` for as long as a silent case lasts, and
                // the coroutine might resume on a thread that does not own it.
                std::lock_guard lock(answer.mutex);
                status = answer.status, body = answer.body, silent = answer.silent;
            }
            // A silent case sends nothing and keeps the connection until the client gives up,
            // which is what runs the client into its request timeout. The case's status and body
            // are then unused, hence the 0 in those rows.
            if (silent)
                co_await peer.until_closed();
            else
                co_await peer.reply(status, body);
        });
    }
    Answer answer;
};

// One row per answer, each with a new client against the same service. A row either lists its
// exact events or, with `events` empty, gives the start of a single Error's text.
TEST_F(AuthdHttpTest, EveryAnswerBecomesItsEvent) {
    struct Case {
        const char* name;
        std::function<void(AuthdHttp&)> start;
        unsigned status;
        std::string body;
        std::vector<AuthEvent> events;
        std::string error_start;  // instead of `events`: one Error whose text starts so
        bool silent = false;
    };
    auto login = [](AuthdHttp& a) { a.login("ann", "pw"); };
    auto reg = [](AuthdHttp& a) { a.register_account("ann", "pw", "ann@example.test"); };
    auto password = [](AuthdHttp& a) { a.change_password("old", "new"); };
    auto zone = [](AuthdHttp& a) { a.enter_zone(300); };
    // The same status means different things by request: a 500 is an Error for a login or
    // registration, but a ZoneTokenDenied for a zone. A password change reports every answer but
    // 204, and even a timeout, as PasswordChangeFailed. In the line-break row the doubled
    // backslashes put JSON escapes into the reply, so the break exists only once the client has
    // decoded the bearer, where it would otherwise end the Authorization header early. In the
    // invalid UTF-8 row the byte FF comes back as U+FFFD, the bytes EF BF BD.
    const std::vector<Case> cases = {
        {"login 200",
         login,
         200,
         test::login_reply("b-1"),
         {ae::LoggedIn{test::login_resp("b-1")}, ae::LoginFinished{}}},
        {"login 200 unreadable", login, 200, R"({"bearer":"b-1"})", {}, "transport: "},
        {"login 401", login, 401, "bad password", {ae::LoginFailed{"bad password"}}},
        {"login 403 empty", login, 403, "", {ae::LoginForbidden{""}}},
        {"login 500", login, 500, "boom", {ae::Error{"HTTP 500: boom"}}},
        {"login invalid UTF-8", login, 401, "bad \xFF", {ae::LoginFailed{"bad \xEF\xBF\xBD"}}},
        {"login bearer with a line break",
         login,
         200,
         test::login_reply("b\\r\\nX-Evil: 1"),
         {ae::Error{"login: the reply's bearer holds a line break"}}},
        {"login silent", login, 0, "", {ae::Error{"transport: request timed out after 300 ms"}}, "", true},
        {"register 201", reg, 201, "", {ae::Registered{}}},
        {"register 409", reg, 409, "taken", {ae::AlreadyRegistered{}}},
        {"register 200", reg, 200, "", {ae::Error{"register: HTTP 200"}}},
        {"register 500", reg, 500, "boom", {ae::Error{"HTTP 500: boom"}}},
        {"password 204", password, 204, "", {ae::PasswordChanged{}}},
        {"password 200", password, 200, "", {ae::PasswordChangeFailed{}}},
        {"password 401", password, 401, "no", {ae::PasswordChangeFailed{}}},
        {"password silent", password, 0, "", {ae::PasswordChangeFailed{}}, "", true},
        {"zone 200", zone, 200, R"({"token":"z-1","zone_id":300})", {ae::ZoneToken{"z-1", 300}}},
        {"zone 200 unreadable", zone, 200, "{}", {}, "transport: "},
        {"zone 403", zone, 403, "not yours", {ae::ZoneTokenDenied{"not yours"}}},
        {"zone 500", zone, 500, "", {ae::ZoneTokenDenied{""}}},
    };
    serve_answer();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answer.set(c.status, c.body, c.silent);
        // A new client for each row starts without a bearer, so the check at the end of the loop
        // sees only this row's effect. The short timeout keeps the silent rows quick and is the
        // 300 ms named in their expected text.
        AuthdHttp client(AuthdOptions{.http = {.request_timeout = 300ms}});
        c.start(client);
        if (c.error_start.empty()) {
            EXPECT_EQ(take(client, c.events.size()), c.events);
        } else {
            auto e = next(client);
            ASSERT_TRUE(e && std::holds_alternative<ae::Error>(*e));
            // Only the start is compared, as the rest is the detail of what could not be read. A
            // text shorter than the prefix makes substr return less and the comparison fail; it
            // does not throw.
            EXPECT_EQ(std::get<ae::Error>(*e).text.substr(0, c.error_start.size()), c.error_start);
        }
        // Only a readable, sound login reply sets the bearer.
        EXPECT_EQ(client.bearer(),
                  c.name == std::string("login 200") ? std::optional<std::string>("b-1") : std::nullopt);
    }
}

TEST_F(AuthdHttpTest, AnUnreachableServiceIsATransportError) {
    set_address_variable(AddressVariable::AuthdBaseUrl, fmt::format("http://127.0.0.1:{}", test::refused_port()));
    AuthdHttp client;
    client.login("ann", "pw");
    auto e = next(client);
    ASSERT_TRUE(e && std::holds_alternative<ae::Error>(*e));
    // 19 is the length of "transport: connect ", the part of the text that does not depend on the
    // address or the system's error.
    EXPECT_EQ(std::get<ae::Error>(*e).text.substr(0, 19), "transport: connect ");
    // The same refused connection gives no Error here: a password change has one failure event,
    // without a text.
    client.change_password("a", "b");
    EXPECT_EQ(next(client), AuthEvent(ae::PasswordChangeFailed{}));
}

// Each of the first six requests is waited for through its event before the next starts, so the
// service sees them in a fixed order. Only the two posts at the end, which give no event, can
// overtake each other.
TEST_F(AuthdHttpTest, RequestsCarryTheirBodiesAndTheBearerOnlyWhereDue) {
    // Captures the log from before the client exists. Every password, bearer and token below
    // starts with "secret", so one search at the end covers them all.
    test::LogCapture log;
    serve([](HttpPeer& peer) -> asio::awaitable<void> {
        if (peer.request.target() == "/v1/auth/login")
            co_await peer.reply(200, test::login_reply("secret-bearer"));
        else if (peer.request.target() == "/v1/zones/300/enter")
            co_await peer.reply(200, R"({"token":"secret-zone-token","zone_id":300})");
        else
            co_await peer.reply(201, "");
    });
    AuthdHttp client;
    // Before any login nothing carries a bearer.
    client.enter_zone(300);
    ASSERT_EQ(next(client), AuthEvent(ae::ZoneToken{"secret-zone-token", 300}));
    client.login("ann", "secret-password");
    ASSERT_EQ(take(client, 2).size(), 2u);
    client.enter_zone(300);
    ASSERT_TRUE(next(client));
    client.register_account("ann", "secret-password", "ann@example.test");
    ASSERT_EQ(next(client), AuthEvent(ae::Registered{}));
    // A second login, made while a bearer is held, shows that a login leaves it out, as the
    // registration before it does.
    client.login("ann", "secret-password");
    ASSERT_EQ(take(client, 2).size(), 2u);
    client.change_password("secret-password", "secret-new");
    ASSERT_TRUE(next(client));
    // The squad id holds the characters that would change the path: unescaped, the slash would
    // start a new segment, the question mark a query and the hash a fragment. It must arrive as
    // a%2Fb%20c%3F%23%25, one segment.
    client.post_json("/v1/squads/" + path_segment("a/b c?#%") + "/join", {{"password", "p"}});
    // The keys are given as target_id, then amount, but the expected body has them in alphabetical
    // order, and the negative numbers stay plain JSON numbers.
    client.post_json("/v1/bounties", {{"target_id", std::int64_t{-9}}, {"amount", std::int32_t{-5}}});
    // Six awaited requests and two posts make eight. The assertion must hold before seen[6] and
    // seen[7] are touched below.
    ASSERT_TRUE(test::eventually([&] { return service->count() == 8; }));

    struct Seen {
        std::string target;
        std::string body;
        std::optional<std::string> authorization;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> seen;
    for (const auto& r : service->requests()) {
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.field("content-type"), "application/json");
        seen.push_back({r.target, r.body, r.field("Authorization")});
    }
    // The posts may arrive in either order.
    if (seen[6].target == "/v1/bounties") std::swap(seen[6], seen[7]);
    const std::optional<std::string> none;
    const std::optional<std::string> bearer = "Bearer secret-bearer";
    const std::vector<Seen> expected = {
        {"/v1/zones/300/enter", "{}", none},
        {"/v1/auth/login", R"({"password":"secret-password","username":"ann"})", none},
        {"/v1/zones/300/enter", "{}", bearer},
        {"/v1/auth/register", R"({"email":"ann@example.test","password":"secret-password","username":"ann"})", none},
        {"/v1/auth/login", R"({"password":"secret-password","username":"ann"})", none},
        {"/v1/auth/password", R"({"new_password":"secret-new","old_password":"secret-password"})", bearer},
        {"/v1/squads/a%2Fb%20c%3F%23%25/join", R"({"password":"p"})", bearer},
        {"/v1/bounties", R"({"amount":-5,"target_id":-9})", bearer},
    };
    EXPECT_EQ(seen, expected);
    // Fire-and-forget posts answer nothing.
    EXPECT_FALSE(client.try_recv());
    EXPECT_FALSE(log.contains("secret"));
}

// This and the two structs after it read the request bodies back, so the test compares decoded
// texts and does not depend on how a character was escaped.
struct LoginBody {
    std::string password, username;
    OV_FIELDS(password, username)
};
struct RegisterBody {
    std::string email, password, username;
    OV_FIELDS(email, password, username)
};
struct SquadBody {
    std::string name, password;
    OV_FIELDS(name, password)
};

// A name or password may hold anything a player can type or paste: the service still reads one JSON object whose
// texts are the player's, byte for byte.
TEST_F(AuthdHttpTest, TextsWithQuotesBackslashesAndControlCharactersReachTheServiceIntact) {
    serve([](HttpPeer& peer) -> asio::awaitable<void> { co_await peer.reply(401, ""); });
    const std::string name = "Ann \"Ace\" \\o/";
    // The length is given because the literal holds a NUL, where a plain conversion from char
    // pointer would stop. The 11 bytes run from the p to \x7f; the two bytes added after them are
    // one UTF-8 letter.
    const std::string password = std::string("p\\\"w\n\r\t\0\x01\x1f\x7f", 11) + "\xC3\xA9";
    // Pasted into the body unescaped, this name would close its own string and the object and add
    // a key of its own.
    const std::string squad = "\"}, \"leader\": \"me\x08";
    AuthdHttp client;
    client.login(name, password);
    client.register_account(name, password, "ann\t@example.test");
    JsonBody squad_body;  // as the socket node builds it
    squad_body["name"] = squad;
    squad_body["password"] = password;
    client.post_json("/v1/squads", squad_body);
    ASSERT_TRUE(test::eventually([&] { return service->count() == 3; }));

    // The three requests run at the same time and may arrive in any order, so the bodies are
    // looked up by target.
    std::map<std::string, std::string> bodies;
    for (const auto& r : service->requests()) bodies[r.target] = r.body;
    // JSON allows no raw byte below 0x20 inside a string. The cast matters where char is signed:
    // the byte C3 of the password would be -61 there and count as a control character.
    for (const auto& [target, body] : bodies)
        EXPECT_EQ(
            std::count_if(body.begin(), body.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x20; }), 0)
            << target << ": control characters unescaped";
    const auto login = json::read_document<LoginBody>(bodies["/v1/auth/login"], true);
    ASSERT_TRUE(login) << login.error().to_string();
    EXPECT_EQ(login->username, name);
    EXPECT_EQ(login->password, password);
    const auto registered = json::read_document<RegisterBody>(bodies["/v1/auth/register"], true);
    ASSERT_TRUE(registered) << registered.error().to_string();
    EXPECT_EQ(registered->username, name);
    EXPECT_EQ(registered->password, password);
    EXPECT_EQ(registered->email, "ann\t@example.test");
    const auto squads = json::read_document<SquadBody>(bodies["/v1/squads"], true);
    ASSERT_TRUE(squads) << squads.error().to_string();
    EXPECT_EQ(squads->name, squad);
    EXPECT_EQ(squads->password, password);
}

TEST_F(AuthdHttpTest, ANewAttemptSupersedesTheRequestsBeforeIt) {
    std::atomic<bool> release{false};
    std::atomic<int> held_answered{0};
    serve([&](HttpPeer& peer) -> asio::awaitable<void> {
        // All three of the first requests carry "held" as a JSON text, as the user name or the old
        // password, so one search marks them; the later login as "fresh" is answered at once.
        const bool held = peer.request.body().find("\"held\"") != std::string::npos;
        if (held) co_await peer.until(release);
        if (peer.request.target() == "/v1/auth/password")
            co_await peer.reply(204, "");
        else if (peer.request.target() == "/v1/auth/login")
            co_await peer.reply(200, test::login_reply(held ? "old-bearer" : "new-bearer"));
        else
            co_await peer.reply(201, "");
        if (held) ++held_answered;
    });
    AuthdHttp client;
    client.login("held", "pw");
    client.register_account("held", "pw", "e");
    client.change_password("held", "x");
    ASSERT_TRUE(test::eventually([&] { return service->count() == 3; }));
    // Three requests are waiting at the service, but only the login and the registration are
    // counted: the password change is not tracked, so a new attempt does not drop it.
    EXPECT_EQ(client.in_flight(), 2u);
    client.begin_connection_attempt();
    EXPECT_EQ(client.in_flight(), 0u);
    EXPECT_EQ(client.attempt(), 1u);
    // The held answers are let go only after the new attempt has begun, so each of them is late by
    // then. Waiting for all three keeps them ahead of the fresh login.
    release = true;
    ASSERT_TRUE(test::eventually([&] { return held_answered == 3; }));

    client.login("fresh", "pw");
    // The untracked password change still reports; the superseded login and registration give nothing.
    auto events = take(client, 3);
    // The password change's event may fall anywhere among the three, so it is taken out and the
    // login's two are compared in their order.
    std::erase(events, AuthEvent(ae::PasswordChanged{}));
    EXPECT_EQ(events, (std::vector<AuthEvent>{ae::LoggedIn{test::login_resp("new-bearer")}, ae::LoginFinished{}}));
    EXPECT_EQ(client.bearer(), "new-bearer");
}

TEST_F(AuthdHttpTest, FinishedTasksArePrunedAsNewOnesStart) {
    serve([](HttpPeer& peer) -> asio::awaitable<void> { co_await peer.reply(200, test::login_reply("b")); });
    AuthdHttp client;
    client.begin_connection_attempt();  // with nothing in flight it only counts
    EXPECT_EQ(client.attempt(), 1u);
    // Each start prunes what has finished, so the list stays short however many logins there are; without the
    // pruning it only grows and this never holds.
    int logins = 0;
    EXPECT_TRUE(test::eventually([&] {
        client.login("ann", "pw");
        ++logins;
        // `take` comes first so that each round drains its login's two events. At least six logins
        // are needed for the bound to mean anything: after two, a list that is never pruned would
        // also hold no more than two. The bound is not zero because pruning happens at a start, so
        // the latest login may still be listed.
        return take(client, 2).size() == 2 && logins >= 6 && client.in_flight() <= 2;
    }));
}

}  // namespace
}  // namespace ov
