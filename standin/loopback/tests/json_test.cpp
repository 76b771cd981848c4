// What the service writes as JSON reads back, through the client's own readers, as the value it wrote.
#include <gtest/gtest.h>

#include <utility>

#include "json_write.h"
#include "protocol/account.h"

namespace ov::loopback::test {
namespace {

// Gives the text that would go over the wire, so the tests cover the parsing of it as well as the
// mapping of values.
std::string text(const boost::json::value& v) { return boost::json::serialize(v); }

TEST(JsonForm, EveryServerMessageKindReadsBack) {
    // Default values still walk each variant's name and shape.
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (([&] {
             // The alternative is chosen by a compile-time index, hence the expansion over an
             // index sequence in place of a loop. A kind added to the variant is covered without a
             // change here.
             const ServerMsg msg{std::in_place_index<I>};
             auto back = decode_server_msg_json(text(to_json(msg)));
             // The assertion returns only from the inner lambda, so one kind that does not read
             // back leaves the others still checked.
             ASSERT_TRUE(back) << "variant " << I << ": " << back.error().to_string() << " in " << text(to_json(msg));
             EXPECT_EQ(*back, msg) << "variant " << I;
         }()),
         ...);
    }
    (std::make_index_sequence<std::variant_size_v<ServerMsg::variant>>{});
}

TEST(JsonForm, NestedRecordsOptionsAndEnumsReadBack) {
    // Values that a careless writer would lose: a quote and a newline inside a string, a quantity
    // above the signed 32-bit limit of 2147483647, the largest unsigned 64-bit timestamp, which a
    // double cannot hold exactly, and negative funds. The fractions, such as 14000.5 and 150.25,
    // are exact in binary, so plain equality is a fair check.
    const std::vector<ServerMsg> cases = {
        server_msg::Chat{.pilot_id = 5, .channel = chat_channel::Private{9}, .message = "hi \"there\"\n"},
        server_msg::ZoneData{
            .zone_id = 200,
            .max_x = 14000,
            .max_y = 14000.5F,
            .objects = {ZoneObject{.id = StationId{.owner = id_owner::Zone{200}, .seq = 201},
                                   .name = "Gate",
                                   .object_type = zone_object_type::NavPoint{.kind = nav_point::WarpGate{"300"}},
                                   .x = 13000,
                                   .y = 7000},
                        ZoneObject{.object_type =
                                       zone_object_type::NavPoint{.kind = nav_point::AsteroidField{150.25F}}}},
            .flags = {"a", "b"}},
        server_msg::CargoState{
            .hangar_slot = 2,
            .cargo = {SlotData{.def_id = "food",
                               .quantity = 4'000'000'000u,
                               .source_station = StationId{.owner = id_owner::Player{7}, .seq = 3}}}},
        server_msg::MissileFired{.shooter = entity::Station{StationId{.owner = id_owner::Squad{2}, .seq = 1}},
                                 .x = -1.5F,
                                 .fire_id = FireId{.owner = id_owner::Player{4}, .seq = 99},
                                 .timestamp = 18'446'744'073'709'551'615ull,
                                 .target_id = EntityRef{entity::Flare{FireId{.seq = 1}}}},
        server_msg::TradeConfirm{.trade_good_id = "food", .quantity = 1, .new_funds = -42},
        server_msg::Error{ErrorCode::CannotSellLastShip},
        server_msg::SecuritySnapshot{.zone_id = 3, .galaxy = {{200, 0.5F}, {300, -1.0F}}},
    };
    for (const ServerMsg& msg : cases) {
        auto back = decode_server_msg_json(text(to_json(msg)));
        // An unreadable case ends the test, since there is no value to compare; a mere difference
        // is reported and the next case still runs.
        ASSERT_TRUE(back) << back.error().to_string() << " in " << text(to_json(msg));
        EXPECT_EQ(*back, msg) << text(to_json(msg));
    }
}

// The second ship slot is empty on purpose: it has to come back as an empty slot in its place, or
// the comparison of the whole reply fails.
TEST(JsonForm, LoginReplyReadsBack) {
    const LoginResp reply{.bearer = "b",
                          .player_id = 123456,
                          .account = PlayerAccount{.funds = 300'000'000,
                                                   .email = "a@b.c",
                                                   .ships = {ShipLoadout{.ship_def_id = "human_scout",
                                                                         .guns = {"laser"},
                                                                         .missiles = {SlotData{"torp1", 6, {}}}},
                                                             std::nullopt},
                                                   .selected_ship = 0,
                                                   .last_zone = "200"},
                          .session_timestamp = 77};
    const std::string body = text(to_json(reply));
    // The same reader that log_in uses on a real reply. It is given a view of the bytes, so the
    // text is kept in a named string rather than a temporary.
    auto back = read_json_bytes<LoginResp>({reinterpret_cast<const std::uint8_t*>(body.data()), body.size()});
    ASSERT_TRUE(back) << back.error().to_string();
    EXPECT_EQ(*back, reply);
}

}  // namespace
}  // namespace ov::loopback::test
