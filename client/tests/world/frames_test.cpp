// The socket's frame: status events before frames, frames only after their link's Connected, a link's last frames
// before its close, and one bad frame costing only itself.
#include <algorithm>
#include <optional>

#include "protocol/client_msg.h"
#include "stage.h"

namespace ov::world_test {
namespace {

namespace s = server_msg;

ServerMsg funds(std::int64_t amount) {
    return s::TradeConfirm{.trade_good_id = "ore", .quantity = 1, .new_funds = amount};
}

TEST(SocketFrames, ACorruptFrameBetweenTwoGoodOnesCostsOnlyItself) {
    Stage stage;
    stage.connect();
    stage.frame(funds(10));
    stage.raw_frame({0xFF, 0xFF, 0xFF});
    stage.frame(s::SaveLoadoutOk{});
    stage.frames();
    EXPECT_EQ(stage.peek("funds").as_int(), 10);
    EXPECT_EQ(stage.peek("pending_notice").as_int(), 6);  // LoadoutSaved
    ASSERT_EQ(stage.warnings().size(), 1U);
    EXPECT_NE(stage.warnings()[0].find("failed to deserialize ServerMsg (3 bytes)"), std::string::npos);
    EXPECT_EQ(stage.finish(), 0);
}

TEST(SocketFrames, NothingIsAppliedBeforeTheLinksConnected) {
    Stage stage;
    stage.open_link();
    stage.frame(funds(25));
    stage.frames(3);
    EXPECT_EQ(stage.peek("funds").as_int(), 0);
    EXPECT_FALSE(stage.peek("game_link_up").as_bool());
    stage.connected();
    stage.frames();
    EXPECT_TRUE(stage.peek("game_link_up").as_bool());
    EXPECT_EQ(stage.peek("funds").as_int(), 25);
    EXPECT_EQ(stage.finish(), 0);
}

TEST(SocketFrames, ALinksLastFramesAreDispatchedBeforeItsCloseAndTheLinkIsDropped) {
    Stage stage;
    stage.connect();
    stage.frame(s::LoginOk{.player_id = 7});
    stage.frame(funds(40));
    // The last word of a source zone: had the close been handled first, the transfer would be lost and the
    // session with it.
    stage.frame(s::ZoneTransfer{.player_id = 7, .zone_id = 300, .ws_url = "ws://dest/ws/game", .token = "t300"});
    stage.closed(Close::ServerClosed);
    stage.frames(2);
    EXPECT_FALSE(stage.link_open(0));
    EXPECT_EQ(stage.link_count(), 2);
    EXPECT_EQ(stage.link_url(1), "ws://dest/ws/game");
    EXPECT_EQ(stage.peek("funds").as_int(), 40);
    EXPECT_FALSE(stage.peek("has_disconnect_text").as_bool());
    // Sent after the drop: the old link takes nothing.
    stage.socket("send_position_inactive");
    EXPECT_TRUE(stage.sent(0).empty());
    EXPECT_EQ(stage.finish(), 0);
}

TEST(SocketFrames, AClosedLinksFramesAreAppliedBeforeTheSessionEnds) {
    Stage stage;
    stage.connect();
    stage.frame(s::SaveLoadoutOk{});
    stage.closed(Close::ServerClosed);
    stage.frames();
    EXPECT_FALSE(stage.link_open());
    EXPECT_EQ(stage.peek("pending_notice").as_int(), 11) << "the close's Disconnected comes after the frame's notice";
    EXPECT_EQ(stage.finish(), 0);
}

TEST(SocketFrames, AClosedLinkIsDroppedEvenWhenTheWorldFailsToHearOfIt) {
    Stage stage;
    stage.connect();
    // The world goes while the socket still knows it: telling it of the close fails.
    h::queue_free(stage.rt(), stage.host.node("/root/World"));
    stage.frames(3);
    stage.closed(Close::ServerClosed);
    stage.frames(2);
    EXPECT_FALSE(stage.link_open()) << "a dead link must not stay installed";
    // No frame fails for it: the action step tells of the lost world once, the close's handling once.
    EXPECT_EQ(stage.host.errors(), 0) << ::testing::PrintToString(stage.host.errors_text());
    const auto told = [&](std::string_view what) {
        const auto warned = stage.warnings();
        return std::count_if(warned.begin(), warned.end(),
                             [&](const std::string& w) { return w.find(what) != std::string::npos; });
    };
    EXPECT_EQ(told("no actions taken: the client world was freed"), 1) << ::testing::PrintToString(stage.warnings());
    EXPECT_EQ(told("game link event Disconnected failed"), 1) << ::testing::PrintToString(stage.warnings());
    EXPECT_EQ(stage.finish(), 0);
}

TEST(SocketFrames, AnActionThatFailsCostsOnlyItselfAndTheRestOfTheBatchIsPerformed) {
    Stage stage;
    stage.connect();
    stage.drive("refuse_links", {std::string("no network task could start")});
    stage.action("ConnectGame", {std::string("t2"), std::int64_t{300}});
    stage.action("SendSwapShip", {std::int64_t{3}});
    stage.action("AuthLogin", {std::string("alice"), std::string("pw")});
    stage.frames();
    EXPECT_EQ(stage.link_count(), 1);
    EXPECT_TRUE(stage.link_open()) << "the link in place stays";
    EXPECT_EQ(stage.sent(), (std::vector<Bytes>{{0x1A, 0x03}}));
    const auto requests = stage.drive("account_requests").as_packed<h::String>().items();
    ASSERT_EQ(requests.size(), 1U);
    EXPECT_EQ(requests[0].str(), "login alice pw");
    const auto warned = stage.warnings();
    ASSERT_EQ(warned.size(), 1U);
    EXPECT_NE(warned[0].find("no network task could start"), std::string::npos) << warned[0];

    // A transfer drops the link first: with no link left, the session ends as one whose link failed to connect.
    stage.action("ReconnectForZoneTransfer", {std::string("ws://dest/ws/game"), std::string("t3"), std::int64_t{300}});
    stage.frames();
    EXPECT_FALSE(stage.link_open());
    EXPECT_EQ(stage.peek("disconnect_text").text(), "connect failed: no network task could start");
    EXPECT_FALSE(stage.peek("game_link_up").as_bool());
    EXPECT_EQ(stage.finish(), 0);
}

TEST(SocketFrames, AReplacedLinksEventsAndFramesNeverArrive) {
    Stage stage;
    stage.connect();
    stage.frame(funds(5));
    stage.open_link("ws://other/ws/game", "t2");
    stage.frames();
    EXPECT_FALSE(stage.link_open(0));
    EXPECT_EQ(stage.peek("funds").as_int(), 0);
    EXPECT_EQ(stage.finish(), 0);
}

TEST(SocketFrames, APingsEchoBecomesAClockSample) {
    Stage stage;
    h::Object* clock = h::instantiate_class(stage.rt(), "OvClockSync");
    clock->node->name = h::StringName("ClockSync");
    h::add_child(stage.rt(), stage.host.node("/root"), clock);
    stage.connect();
    stage.frame(s::Ping{.timestamp = 0, .server_time = 1'000'000'000});
    stage.frames();
    EXPECT_GT(stage.peek("clock_offset_ms").as_int(), 900'000'000);
    EXPECT_EQ(stage.finish(), 0);
}

// The clock's pings go out through the socket every two seconds while a game link is open; those due while none is
// are dropped, neither counted as traffic nor kept for the link to come.
TEST(SocketFrames, TheClockPingsThroughTheLinkEveryTwoSecondsAndNotAtAllWithoutOne) {
    Stage stage{WithClockSync{}};
    stage.frames(10, 0.5);  // pings due in the first frame and 2 and 4 s later
    EXPECT_EQ(stage.socket("tx_pps").num(), 0.0);
    stage.open_link();
    stage.connected();
    stage.frames(2, 0.5);
    EXPECT_TRUE(stage.sent().empty()) << "the next ping is due 1.5 s after the last, not at once";
    stage.frames(9, 0.5);
    std::vector<std::uint64_t> stamps;
    for (const Bytes& bytes : stage.sent()) {
        const auto msg = decode_client_msg(bytes);
        ASSERT_TRUE(msg);
        const auto* ping = std::get_if<client_msg::Ping>(&*msg);
        ASSERT_NE(ping, nullptr) << "only pings: no pilot is flying";
        stamps.push_back(ping->timestamp);
    }
    // On the engine's millisecond counter, which stands at the frame's end while it runs: 6.5 s, then 8.5 and 10.5.
    EXPECT_EQ(stamps, (std::vector<std::uint64_t>{6500, 8500, 10500}));
    EXPECT_EQ(stage.finish(), 0);
}

TEST(SocketFrames, TheWorldClockRunsOnTheSynchronisersOffset) {
    Stage stage{WithClockSync{}};
    stage.connect();
    stage.frames();
    EXPECT_LT(stage.peek("world_clock_ms").as_int(), 1'000'000);  // the engine's own counter, a moment after start
    stage.frame(s::Ping{.timestamp = 0, .server_time = 1'000'000'000});
    stage.frames(2);  // the echo is taken after the frame's physics step, so the next one runs on it
    EXPECT_GT(stage.peek("world_clock_ms").as_int(), 900'000'000);
    EXPECT_EQ(stage.finish(), 0);
}

// One echo whose round trip took 100 ms puts the world's clock the estimated offset, either way, from the engine's
// counter, and another pilot's shot then shows half a round trip along its flight; without the synchroniser the
// clock is the engine's own and the shot shows where the server saw it.
TEST(SocketFrames, TheWorldClockAndAShotsHeadStartFollowTheSynchronisersEstimate) {
    const struct {
        bool clock;
        std::int64_t offset;
        float shot_x;
    } cases[] = {{false, 0, 100}, {true, -1000, 130}, {true, 1000, 130}};
    std::int64_t engine_clock = 0;  // the world's clock, the same frames in, without the synchroniser
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.clock ? "offset " : "no clock, offset ") << c.offset);
        std::optional<Stage> stage;
        if (c.clock)
            stage.emplace(WithClockSync{});
        else
            stage.emplace();
        stage->connect();
        stage->frames();
        stage->rt().clock = 10.0;  // the engine's counter on a whole millisecond
        const std::int64_t t = 10'000;
        // Sent at t + 400 and back with the next frame, at t + 500: its midpoint is t + 450.
        if (c.clock)
            stage->frame(s::Ping{.timestamp = static_cast<std::uint64_t>(t + 400),
                                 .server_time = static_cast<std::uint64_t>(t + 450 + c.offset)});
        stage->frames(2, 0.5);
        const std::int64_t world_clock = stage->peek("world_clock_ms").as_int();
        if (!c.clock) engine_clock = world_clock;
        EXPECT_EQ(world_clock - engine_clock, c.offset);

        stage->frame(s::GunFired{.shooter = entity::Player{200'000},
                                 .x = 100,
                                 .y = 100,
                                 .velocity = 600,
                                 .rotation = 0,
                                 .gun_type = "laser",
                                 .fire_id = FireId{.owner = id_owner::Player{200'000}, .seq = 1}});
        stage->frames(1, 0.5);
        const auto shots = stage->host.children("/root/World/Projectiles");
        ASSERT_EQ(shots.size(), 1U);
        const h::Vector2 at = stage->host.get("/root/World/Projectiles/" + shots[0], "position").as_vector2();
        EXPECT_NEAR(at.x, c.shot_x, 1e-3);
        EXPECT_NEAR(at.y, 100, 1e-3);
        EXPECT_EQ(stage->finish(), 0);
    }
}

}  // namespace
}  // namespace ov::world_test
