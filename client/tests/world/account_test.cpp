// The account service's results reaching the client world, and the requests the socket makes of the service.
#include "protocol/json_codec.h"
#include "stage.h"

#include <algorithm>

namespace ov::world_test {
namespace {

std::string login_reply(std::string_view last_zone) {
    return R"({"bearer":"b-1","player_id":7,"session_timestamp":1,"account":{"funds":1500,"score":0,"bounty":0,)"
           R"("kills":0,"deaths":0,"squad_name":null,"squad_leader":null,"email":null,"ships":[],)"
           R"("capital_ship":null,"selected_ship":0,"last_zone":")" +
           std::string(last_zone) + R"(","last_station":null}})";
}

std::vector<std::string> requests(Stage& stage) {
    std::vector<std::string> out;
    const h::Variant lines = stage.drive("account_requests");
    for (const h::String& line : lines.as_packed<h::String>().items()) out.push_back(line.str());
    return out;
}

TEST(SocketAccount, ALoginResumesItsStoredZoneFallsBackToZone100AndConnectsThere) {
    Stage stage;
    stage.socket("connect_auth");  // as the main menu does: the socket finds the world
    stage.drive("auth_event", {"LoggedIn", login_reply("300"), std::int64_t{0}});
    stage.drive("auth_event", {"LoginFinished", "", std::int64_t{0}});
    stage.frames();
    // The zone request is performed in the frame that loaded the account; the stream starts with the first login.
    EXPECT_EQ(requests(stage), (std::vector<std::string>{"start_event_stream", "enter_zone 300"}));
    EXPECT_EQ(stage.peek("funds").as_int(), 1500);

    stage.drive("clear_account_requests");
    stage.drive("auth_event", {"ZoneTokenDenied", "zone full", std::int64_t{0}});
    stage.frames();
    EXPECT_EQ(requests(stage), (std::vector<std::string>{"enter_zone 100"}));
    EXPECT_EQ(stage.peek("pending_notice").as_int(), -1);

    stage.drive("auth_event", {"ZoneToken", "zone-tok", std::int64_t{100}});
    stage.frames();
    ASSERT_EQ(stage.link_count(), 1);
    EXPECT_EQ(stage.link_token(), "zone-tok");
    EXPECT_TRUE(stage.link_url().ends_with("/ws/game")) << stage.link_url();
    EXPECT_EQ(stage.peek("current_zone_id").as_int(), 100);
    EXPECT_EQ(stage.peek("auth_token").text(), "zone-tok");  // as get_auth_token gives it to scripts

    stage.connected();
    stage.frames();
    EXPECT_TRUE(stage.peek("game_link_up").as_bool());

    // A second login starts no second event stream.
    stage.drive("clear_account_requests");
    stage.drive("auth_event", {"LoggedIn", login_reply("100"), std::int64_t{0}});
    stage.frames();
    EXPECT_EQ(requests(stage), (std::vector<std::string>{"enter_zone 100"}));
    EXPECT_EQ(stage.finish(), 0);
}

// The stored zone's token ends the resume: a later denial is told to the player, not turned into zone 100.
TEST(SocketAccount, ADenialAfterTheResumedZonesTokenIsTheLoginsToHear) {
    Stage stage;
    stage.socket("connect_auth");
    stage.drive("auth_event", {"LoggedIn", login_reply("300"), std::int64_t{0}});
    stage.drive("auth_event", {"LoginFinished", "", std::int64_t{0}});
    stage.frames();
    stage.drive("auth_event", {"ZoneToken", "zone-tok", std::int64_t{300}});
    stage.frames();
    stage.drive("clear_account_requests");
    stage.drive("auth_event", {"ZoneTokenDenied", "zone full", std::int64_t{0}});
    stage.frames();
    EXPECT_EQ(stage.peek("pending_notice").as_int(), 0);
    EXPECT_EQ(stage.peek("current_zone_id").as_int(), 300);
    EXPECT_TRUE(requests(stage).empty());
    EXPECT_EQ(stage.finish(), 0);
}

// One fall back a login: the denial of the stored zone moves the pilot to zone 100, and a denial there is told.
TEST(SocketAccount, ASecondDenialAfterTheFallBackIsTheLoginsToHear) {
    Stage stage;
    stage.socket("connect_auth");
    stage.drive("auth_event", {"LoggedIn", login_reply("300"), std::int64_t{0}});
    stage.drive("auth_event", {"LoginFinished", "", std::int64_t{0}});
    stage.frames();
    stage.drive("auth_event", {"ZoneTokenDenied", "zone full", std::int64_t{0}});
    stage.frames();
    EXPECT_EQ(stage.peek("current_zone_id").as_int(), 100);
    stage.drive("clear_account_requests");
    stage.drive("auth_event", {"ZoneTokenDenied", "zone full", std::int64_t{0}});
    stage.frames();
    EXPECT_EQ(stage.peek("pending_notice").as_int(), 0);
    EXPECT_TRUE(requests(stage).empty());
    EXPECT_EQ(stage.finish(), 0);
}

TEST(SocketAccount, ResultsBecomeTheNoticeTheLastOneWinning) {
    struct Case {
        const char* event;
        std::int64_t notice;  // the pending notice's variant number
    };
    const Case cases[] = {{"LoginFailed", 5},
                          {"LoginForbidden", 1},
                          {"PasswordChanged", 2},
                          {"PasswordChangeFailed", 3},
                          {"ZoneTokenDenied", 0}};
    for (const Case& c : cases) {
        Stage stage;
        stage.socket("connect_auth");
        stage.drive("auth_event", {c.event, "why", std::int64_t{0}});
        stage.frames();
        EXPECT_EQ(stage.peek("pending_notice").as_int(), c.notice) << c.event;
        EXPECT_EQ(stage.finish(), 0);
    }
    Stage stage;
    stage.socket("connect_auth");
    stage.drive("auth_event", {"Error", "transport: refused", std::int64_t{0}});
    stage.drive("auth_event", {"LoginForbidden", "banned", std::int64_t{0}});
    stage.frames();
    EXPECT_EQ(stage.peek("pending_notice").as_int(), 1);
    EXPECT_EQ(stage.host.errors(), 1);  // the engine error "auth error: transport: refused"
    stage.host.clear_log();
    EXPECT_EQ(stage.finish(), 0);
}

TEST(SocketAccount, WithoutTheWorldKnownEventsAreDroppedButTheStreamStillStarts) {
    Stage stage;
    stage.drive("auth_event", {"LoginFailed", "", std::int64_t{0}});
    stage.drive("auth_event", {"LoggedIn", login_reply("300"), std::int64_t{0}});
    stage.frames();
    EXPECT_EQ(requests(stage), (std::vector<std::string>{"start_event_stream"}));
    EXPECT_EQ(stage.peek("pending_notice").as_int(), -1);
    EXPECT_EQ(stage.peek("funds").as_int(), 0);
    const auto warned = stage.warnings();
    ASSERT_EQ(warned.size(), 1U);
    EXPECT_NE(warned[0].find("login failed: "), std::string::npos);
    EXPECT_EQ(stage.finish(), 0);
}

TEST(SocketAccount, AnEventThatFailsCostsOnlyItself) {
    Stage stage;
    stage.socket("connect_auth");
    // The world goes while the socket still knows it: every world step now fails, each on its own.
    h::queue_free(stage.rt(), stage.host.node("/root/World"));
    stage.frames();
    stage.drive("auth_event", {"PasswordChanged", "", std::int64_t{0}});
    stage.drive("auth_event", {"LoginFailed", "second", std::int64_t{0}});
    stage.frames();
    // The queued actions cannot be taken from a world that is gone: the action step says so once and fails no frame.
    const auto warned = stage.warnings();
    ASSERT_EQ(warned.size(), 3U) << ::testing::PrintToString(warned);
    EXPECT_NE(warned[0].find("no actions taken: the client world was freed"), std::string::npos) << warned[0];
    EXPECT_NE(warned[1].find("account event 5 dropped"), std::string::npos) << warned[1];
    EXPECT_NE(warned[2].find("account event 1 dropped"), std::string::npos) << warned[2];
    EXPECT_EQ(stage.finish(), 0) << ::testing::PrintToString(stage.host.errors_text());
}

TEST(SocketAccount, MethodsAskTheServiceWithBodiesInKeyOrder) {
    Stage stage;
    stage.socket("begin_connection_attempt");
    stage.socket("login", {"alice", "pw"});
    stage.socket("create_account", {"bob", "pw2", "b@x"});
    stage.socket("change_password", {"alice", "old", "new", "a@x"});
    stage.socket("transfer_funds", {std::int64_t{-3}, std::int64_t{50}});
    stage.socket("add_bounty", {std::int64_t{9}, std::int64_t{4294967296}});
    stage.socket("add_bounty", {std::int64_t{9}, std::int64_t{-1}});
    stage.socket("request_zone_token", {std::int64_t{200}});
    stage.socket("squad_create", {"Wolves", "s3"});
    stage.socket("squad_join", {"a/b c", "s3"});
    stage.socket("squad_leave");
    stage.socket("forgot_password", {"a@x"});
    stage.socket("request_leaderboard", {"kills"});
    stage.socket("squad_request_info", {"Wolves"});
    EXPECT_EQ(requests(stage), (std::vector<std::string>{
                                   "begin_connection_attempt",
                                   "login alice pw",
                                   "register bob pw2 b@x",
                                   "change_password old new",
                                   R"(post /v1/transfers {"amount":50,"target_id":-3})",
                                   R"(post /v1/bounties {"amount":0,"target_id":9})",
                                   R"(post /v1/bounties {"amount":-1,"target_id":9})",
                                   "enter_zone 200",
                                   R"(post /v1/squads {"name":"Wolves","password":"s3"})",
                                   R"(post /v1/squads/a%2Fb%20c/join {"password":"s3"})",
                                   "post /v1/squads/me {}",
                               }));
    EXPECT_EQ(stage.finish(), 0);
}

struct SquadBody {
    std::string name, password;
    OV_FIELDS(name, password)
};

// A squad's name and password may hold anything a player can type or paste: what the socket posts is one JSON object
// whose texts are the player's, byte for byte, with no control character left raw.
TEST(SocketAccount, ASquadsNameAndPasswordAreSentAsTypedWhateverTheyHold) {
    const std::string name = "\"}, \"leader\": \"me\x08 \\o/";
    const std::string password = "p\\\"w\n\r\t\x01\x1f\x7f\xC3\xA9";
    Stage stage;
    stage.socket("squad_create", {name, password});
    const std::vector<std::string> sent = requests(stage);
    ASSERT_EQ(sent.size(), 1U) << ::testing::PrintToString(sent);
    const std::string line = "post /v1/squads ";
    ASSERT_TRUE(sent[0].starts_with(line)) << sent[0];
    const std::string body = sent[0].substr(line.size());
    EXPECT_TRUE(std::none_of(body.begin(), body.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x20; }))
        << body;
    const auto squad = json::read_document<SquadBody>(body, true);
    ASSERT_TRUE(squad) << squad.error().to_string() << ": " << body;
    EXPECT_EQ(squad->name, name);
    EXPECT_EQ(squad->password, password);
    EXPECT_EQ(stage.finish(), 0);
}

TEST(SocketAccount, ARelayedMessageReachesTheSameArmAsOneFromTheLink) {
    Stage stage;
    stage.socket("connect_auth");
    ASSERT_TRUE(
        stage
            .drive(
                "auth_stream_event",
                {"CrossZone",
                 R"({"type":"CrossZone","data":{"msg":{"TradeConfirm":{"trade_good_id":"ore","quantity":1,"new_funds":77}}}})"})
            .as_bool());
    stage.frames();
    EXPECT_EQ(stage.peek("funds").as_int(), 77);
    EXPECT_EQ(stage.finish(), 0);
}

}  // namespace
}  // namespace ov::world_test
