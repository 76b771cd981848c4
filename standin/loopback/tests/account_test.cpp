// The account service: registering, logging in, zone tokens and the event stream, over real HTTP.
#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "harness.h"

namespace ov::loopback::test {
namespace {

TEST(AccountService, NewPilotStartsWithTheStarterAccount) {
    // Each test starts its own service, so "ann" can be registered again here without meeting a
    // 409 left by another test.
    Running service;
    const Pilot p = sign_up(service.account_port(), "ann");
    EXPECT_GE(p.login.player_id, 100000u);
    EXPECT_LE(p.login.player_id, 262143u);
    EXPECT_FALSE(p.login.bearer.empty());
    const PlayerAccount& a = p.login.account;
    EXPECT_EQ(a.funds, 300'000'000);
    EXPECT_EQ(a.last_zone, "200");
    EXPECT_EQ(a.selected_ship, 0);
    // These size checks are ASSERTs because the lines after them index the list, and a failed
    // EXPECT would carry on and read out of bounds. The list keeps three slots whatever it holds:
    // slot 0, which selected_ship points at, has the ship, and the other two are present but
    // empty.
    ASSERT_EQ(a.ships.size(), 3u);
    ASSERT_TRUE(a.ships[0]);
    EXPECT_EQ(a.ships[0]->ship_def_id, "human_scout");
    EXPECT_EQ(a.ships[0]->guns, (std::vector<std::string>{"laser", "laser"}));
    EXPECT_EQ(a.ships[0]->shield_id, "shield1");
    ASSERT_EQ(a.ships[0]->missiles.size(), 1u);
    EXPECT_EQ(a.ships[0]->missiles[0].def_id, "torp1");
    EXPECT_GT(a.ships[0]->missiles[0].quantity, 0u);
    EXPECT_FALSE(a.ships[1]);
    EXPECT_FALSE(a.ships[2]);
    EXPECT_FALSE(a.capital_ship);
}

TEST(AccountService, RefusesWhatItMustRefuse) {
    Running service;
    const auto port = service.account_port();
    const Pilot p = sign_up(port, "ann", "right");
    struct Case {
        const char* what;
        std::string target, body;
        std::optional<std::string> bearer;
        unsigned status;
    };
    // None of these requests should succeed, so no row changes what a later row meets. A wrong
    // password and an unknown name both give 401, so the status does not tell which names exist.
    // The two 404 rows carry a valid bearer, so the zone id is what gets refused; the wrong old
    // password gives 403 rather than 401 for the same reason, as the bearer itself is good.
    const std::vector<Case> cases = {
        {"a taken name", "/v1/auth/register", R"({"email":"x@y.z","password":"a","username":"ann"})", {}, 409},
        {"a wrong password", "/v1/auth/login", R"({"password":"wrong","username":"ann"})", {}, 401},
        {"an unknown pilot", "/v1/auth/login", R"({"password":"right","username":"bob"})", {}, 401},
        {"a body that is not the record", "/v1/auth/login", R"(["ann","right"])", {}, 400},
        {"zone entry without a bearer", "/v1/zones/200/enter", "{}", {}, 401},
        {"zone entry with a made-up bearer", "/v1/zones/200/enter", "{}", std::string("feed"), 401},
        {"a zone that is not served", "/v1/zones/100/enter", "{}", p.bearer, 404},
        {"a zone id that is no number", "/v1/zones/2x0/enter", "{}", p.bearer, 404},
        {"a password change with the wrong old one", "/v1/auth/password",
         R"({"new_password":"n","old_password":"wrong"})", p.bearer, 403},
    };
    for (const Case& c : cases) EXPECT_EQ(post(port, c.target, c.body, c.bearer).status, c.status) << c.what;
}

// Names are one account whatever their case, folded as the client folds them (full Unicode upper-casing), and the
// account shows the name it was registered with.
TEST(AccountService, NamesMatchWhateverTheirCase) {
    Running service;
    const auto port = service.account_port();
    sign_up(port, "newpilot", "pw");
    sign_up(port, "straße", "pw");
    struct Case {
        const char* target;
        const char* name;
        unsigned status;
    };
    // "straße" upper-cases to "STRASSE", one letter becoming two, so a fold that maps letter by
    // letter would fail that row. The trailing space in "newpilot " makes it another name: names
    // are not trimmed. The last row does create an account, which no other row uses.
    const Case cases[] = {
        {"/v1/auth/login", "newpilot", 200},   {"/v1/auth/login", "NEWPILOT", 200},
        {"/v1/auth/login", "NewPilot", 200},   {"/v1/auth/login", "STRASSE", 200},
        {"/v1/auth/login", "newpilot ", 401},  {"/v1/auth/register", "NEWPILOT", 409},
        {"/v1/auth/register", "Strasse", 409}, {"/v1/auth/register", "newpilots", 201},
    };
    for (const Case& c : cases) {
        // One body serves both endpoints, so login is also expected to accept a record with an
        // email in it.
        const std::string body =
            boost::json::serialize(boost::json::object{{"email", "x@y.z"}, {"password", "pw"}, {"username", c.name}});
        EXPECT_EQ(post(port, c.target, body).status, c.status) << c.target << " " << c.name;
    }

    const Pilot shouter = sign_up(port, "Shouter", "pw");
    const auto login = post(port, "/v1/auth/login", R"({"password":"pw","username":"SHOUTER"})");
    ASSERT_EQ(login.status, 200u);
    auto reply =
        read_json_bytes<LoginResp>({reinterpret_cast<const std::uint8_t*>(login.body.data()), login.body.size()});
    ASSERT_TRUE(reply) << reply.error().to_string();
    EXPECT_EQ(reply->player_id, shouter.login.player_id);
    // This opens with the bearer from registration, after the second login has been answered, so
    // it relies on that bearer still being accepted.
    EventStreamClient stream(port, shouter.bearer);
    // Taking the snapshot first means the stream is running before the pilot enters; otherwise the
    // pilot could already be in the roster, and no entry event would follow.
    stream.next("PresenceSnapshot");
    // The token comes from the "SHOUTER" login, so a service that showed the name as typed at
    // login would fail the name check below.
    ZoneClient link(service.zone_port(), zone_token(port, Pilot{.bearer = reply->bearer}, 200));
    EXPECT_EQ(link.next<server_msg::LoginOk>().player_id, shouter.login.player_id);
    auto entered = read_envelope<PlayerEnteredGalaxyPayload>(stream.next("PlayerEnteredGalaxy"));
    ASSERT_TRUE(entered) << entered.error().to_string();
    EXPECT_EQ(entered->data.entry.name, "Shouter") << "an account is shown with the name it was registered with";
}

TEST(AccountService, PasswordChangeTakesEffect) {
    Running service;
    const auto port = service.account_port();
    const Pilot p = sign_up(port, "ann", "old");
    EXPECT_EQ(post(port, "/v1/auth/password", R"({"new_password":"new","old_password":"old"})", p.bearer).status, 204u);
    // Both logins are needed: this one shows that the old password is dropped, the next that the
    // new one is stored.
    EXPECT_EQ(post(port, "/v1/auth/login", R"({"password":"old","username":"ann"})").status, 401u);
    EXPECT_EQ(post(port, "/v1/auth/login", R"({"password":"new","username":"ann"})").status, 200u);
}

TEST(ZoneTokens, AdmitOneLinkEach) {
    Running service;
    const Pilot p = sign_up(service.account_port(), "ann");
    const std::string token = zone_token(service.account_port(), p, 200);
    {
        // The block closes the first link before the token is tried again, so the second refusal
        // cannot come from two links being open at once. Waiting for LoginOk makes sure the token
        // has been used by then.
        ZoneClient first(service.zone_port(), token);
        EXPECT_EQ(first.next<server_msg::LoginOk>().player_id, p.login.player_id);
    }
    ZoneClient again(service.zone_port(), token);
    EXPECT_FALSE(again.read()) << "a used token must not admit a second link";
    // An empty read alone could mean that nothing has arrived yet; this checks that the link was
    // really ended.
    EXPECT_TRUE(again.closed());
    ZoneClient forged(service.zone_port(), "not-a-token");
    EXPECT_FALSE(forged.read());
}

TEST(EventStream, RefusesAnUnknownBearer) {
    Running service;
    EventStreamClient stream(service.account_port(), "nobody");
    EXPECT_EQ(stream.status(), 401u);
}

TEST(EventStream, CarriesPresence) {
    Running service;
    const Pilot watcher = sign_up(service.account_port(), "watcher");
    EventStreamClient stream(service.account_port(), watcher.bearer);
    ASSERT_EQ(stream.status(), 200u);
    auto snapshot = read_envelope<PresenceSnapshotPayload>(stream.next("PresenceSnapshot"));
    ASSERT_TRUE(snapshot) << snapshot.error().to_string();
    // The watcher is logged in and streaming but has entered no zone, so it is not in the roster.
    EXPECT_TRUE(snapshot->data.roster.empty());

    // Kept outside the block because the session, and its id with it, is gone when the departure
    // is checked.
    std::uint64_t ann_id = 0;
    {
        // Leaving the block destroys the session, which is what sets off the PlayerLeftGalaxy
        // event awaited below.
        Session ann = enter(service, "ann");
        ann_id = ann.id();
        auto entered = read_envelope<PlayerEnteredGalaxyPayload>(stream.next("PlayerEnteredGalaxy"));
        ASSERT_TRUE(entered) << entered.error().to_string();
        EXPECT_EQ(entered->data.entry, (PresenceEntry{.player_id = ann_id, .name = "ann", .team = 1, .zone = 200}));
    }
    auto left = read_envelope<PlayerLeftGalaxyPayload>(stream.next("PlayerLeftGalaxy"));
    ASSERT_TRUE(left) << left.error().to_string();
    EXPECT_EQ(left->data.player_id, ann_id);
}

TEST(EventStream, RelaysGlobalChatToOtherZonesOnly) {
    Running service;
    Session home = enter(service, "home", 200);
    Session hub = enter(service, "hub", 300);
    // Both streams open after both pilots are in, and their snapshots are read off before the
    // chat, so neither pilot's own entry is left waiting as an event.
    EventStreamClient stream(service.account_port(), home.pilot.bearer);
    EventStreamClient hub_stream(service.account_port(), hub.pilot.bearer);
    stream.next("PresenceSnapshot");
    hub_stream.next("PresenceSnapshot");

    hub.link->send(client_msg::Chat{.channel = chat_channel::Global{}, .message = "hello from the hub"});
    auto relayed = read_envelope<CrossZonePayload>(stream.next("CrossZone"));
    ASSERT_TRUE(relayed) << relayed.error().to_string();
    EXPECT_EQ(relayed->data.msg,
              (ServerMsg{server_msg::Chat{
                  .pilot_id = hub.id(), .channel = chat_channel::Global{}, .message = "hello from the hub"}}));
    // The hub's own pilots hear it on their link, not through the stream.
    EXPECT_EQ(hub.link->next<server_msg::Chat>().message, "hello from the hub");
    // Shows that nothing was sent without waiting for a timeout: a third pilot's entry is an event
    // the hub's stream must carry, so it has to be the first one there. Had the chat been
    // repeated, next_any() would have returned "CrossZone" before it.
    Session late = enter(service, "late", 200);
    EXPECT_EQ(hub_stream.next_any().first, "PlayerEnteredGalaxy") << "the hub's stream must not repeat its own chat";
}

}  // namespace
}  // namespace ov::loopback::test
