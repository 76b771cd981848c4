// The hostile zone server: its messages are well formed whatever their values, one seed gives one stream, and when
// the stream is over the pilot gets the normal entry again and a normal zone.
#include <gtest/gtest.h>

#include <set>

#include "harness.h"
#include "hostile.h"
#include "protocol/wire.h"

namespace ov::loopback::test {
namespace {

constexpr std::size_t kKinds = std::variant_size_v<variant_base_t<ServerMsg>>;

std::vector<std::uint8_t> encoded(const ServerMsg& msg) {
    WireWriter w;
    encode_server_msg(msg, w);
    return std::move(w).take();
}

TEST(HostileMessages, EveryKindDecodesAsItselfUnlessItCarriesInvalidUtf8AndOneSeedGivesOneStream) {
    const Registry registry;
    const std::string zone = "ws://127.0.0.1:7001/ws/game";
    HostileMessages a(7, 123456, "PILOT", registry, zone), b(7, 123456, "PILOT", registry, zone);
    std::set<std::size_t> decoded;
    std::size_t bad_utf8 = 0;
    for (std::size_t kind = 0; kind < kKinds; ++kind) {
        for (int draw = 0; draw < 40; ++draw) {
            const ServerMsg msg = a.make(kind);
            const auto bytes = encoded(msg);
            ASSERT_EQ(bytes, encoded(b.make(kind))) << "kind " << kind << ", draw " << draw;
            const auto back = decode_server_msg(bytes);
            if (!back) {
                EXPECT_EQ(back.error(), DecodeError::BadUtf8) << "kind " << kind;
                ++bad_utf8;
                continue;
            }
            EXPECT_EQ(back->index(), kind);
            decoded.insert(kind);
            // Whatever the client would connect to is on this machine, or no address at all.
            if (const auto* t = std::get_if<server_msg::ZoneTransfer>(&*back)) {
                EXPECT_TRUE(t->ws_url.empty() || t->ws_url.starts_with("ws://127.0.0.1:") || t->ws_url == "not a url")
                    << t->ws_url;
            }
        }
    }
    EXPECT_EQ(decoded.size(), kKinds);
    EXPECT_GT(bad_utf8, 0U);
    // The stream itself never sends a zone transfer but where it drops a link.
    for (int i = 0; i < 2000; ++i) EXPECT_FALSE(std::holds_alternative<server_msg::ZoneTransfer>(a.next()));
}

TEST(HostileStream, EndsWithTheNormalEntryAndTheLineThatSaysSoAndThenTheZoneIsNormal) {
    // Over before the first drop, which comes 2.2 s in at the earliest, and after the first burst.
    Running service(ServiceOptions{.hostile = HostileOptions{.seed = 3, .seconds = 2.1F}});
    Session s = enter(service, "TARGET");
    std::vector<ServerMsg> before_end;
    std::size_t frames = 0;
    for (;;) {
        const auto frame = s.link->read_raw_frame();
        ASSERT_TRUE(frame) << "the link ended after " << frames << " frames";
        ++frames;
        auto msg = decode_server_msg(frame->payload);
        if (!msg) continue;
        const auto* chat = std::get_if<server_msg::Chat>(&*msg);
        if (chat && chat->pilot_id == 0 && chat->message.starts_with(kHostileOverLine)) {
            EXPECT_EQ(chat->message, std::string(kHostileOverLine) + "3");
            break;
        }
        before_end.push_back(std::move(*msg));
    }
    EXPECT_GT(frames, kHostileBurst);
    // The seven messages just before the line: the normal entry, docked, on the pilot's own team whatever team the
    // stream gave it.
    ASSERT_GE(before_end.size(), 7U);
    const std::vector<ServerMsg> entry(before_end.end() - 7, before_end.end());
    const std::vector<std::size_t> kinds = {
        ServerMsg(server_msg::LoginOk{}).index(),      ServerMsg(server_msg::ZoneData{}).index(),
        ServerMsg(server_msg::PlayerList{}).index(),   ServerMsg(server_msg::WorldSnapshot{}).index(),
        ServerMsg(server_msg::StationSync{}).index(),  ServerMsg(server_msg::TrackerTeamChange{}).index(),
        ServerMsg(server_msg::TrackerDocked{}).index()};
    for (std::size_t i = 0; i < kinds.size(); ++i) ASSERT_EQ(entry[i].index(), kinds[i]) << "message " << i;
    EXPECT_EQ(std::get<server_msg::LoginOk>(entry[0]).player_id, s.id());
    EXPECT_EQ(std::get<server_msg::StationSync>(entry[4]).stations.size(), 2U);
    EXPECT_EQ(std::get<server_msg::TrackerTeamChange>(entry[5]).player_id, s.id());
    EXPECT_EQ(std::get<server_msg::TrackerTeamChange>(entry[5]).team_id, 1);
    EXPECT_EQ(std::get<server_msg::TrackerDocked>(entry[6]).player_id, s.id());

    // From here on the zone is the normal one: a ping is answered, and every message decodes.
    s.link->send(client_msg::Ping{.timestamp = 42});
    for (;;) {
        const auto frame = s.link->read_raw_frame();
        ASSERT_TRUE(frame) << "no answer to the ping";
        auto msg = decode_server_msg(frame->payload);
        ASSERT_TRUE(msg) << describe(msg.error());
        if (const auto* ping = std::get_if<server_msg::Ping>(&*msg)) {
            EXPECT_EQ(ping->timestamp, 42U);
            break;
        }
    }
}

}  // namespace
}  // namespace ov::loopback::test
