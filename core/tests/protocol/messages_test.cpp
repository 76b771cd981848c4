/*
 * Holds the message codec to exact bytes: client messages are encoded and compared with frames
 * written out by hand, and server frames are decoded and compared with the message or the error
 * they should give. A frame is the variant's index followed by its fields. The hand-written frames
 * fix the format itself, while the round trips near the end show that the writing and reading
 * sides agree. Each test builds its own data, so the tests can run in any order.
 */
#include <gtest/gtest.h>

#include <vector>

#include "protocol/client_msg.h"
#include "protocol/server_msg.h"

namespace ov {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes encode(const ClientMsg& m) {
    WireWriter w;
    // EXPECT and not ASSERT, because ASSERT needs a function returning void. A failed encode is
    // recorded, and whatever the writer holds is still returned and compared.
    EXPECT_TRUE(encode_client_msg(m, w));
    return std::move(w).take();
}

TEST(ClientMessages, EncodeToTheirBytes) {
    using namespace client_msg;
    struct Case {
        const char* what;
        ClientMsg msg;
        Bytes bytes;
    };
    // Integers wider than a byte go seven bits at a time, low bits first, with the top bit set
    // while more follow: 1000 is E8 07. Signed ones are zigzagged first, so -1 is 01. Floats are
    // four bytes, low byte first: 1.0 is 00 00 80 3F.
    const Case cases[] = {
        {"position inactive", PositionInactive{}, {0x01}},
        {"cancel spin-up", CancelWarpGateSpinup{}, {0x38}},
        {"ping", Ping{1000}, {0x05, 0xE8, 0x07}},
        {"global chat", Chat{chat_channel::Global{}, "hi"}, {0x0B, 0x00, 0x02, 0x68, 0x69}},
        {"private chat", Chat{chat_channel::Private{9}, ""}, {0x0B, 0x01, 0x09, 0x00}},
        {"no jump point", SetJumpPoint{}, {0x20, 0x00}},
        {"jump point",
         SetJumpPoint{std::pair{1.0f, 2.0f}},
         {0x20, 0x01, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40}},
        {"warp gate", UseWarpGate{300}, {0x37, 0xAC, 0x02}},
        {"score", TrackerScore{5, -1}, {0x10, 0x05, 0x01}},
        {"empty loadout", SaveLoadout{}, {0x17, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"docked without a name", TrackerDocked{7, std::nullopt}, {0x0C, 0x07, 0x00}},
        {"confirm hit",
         ConfirmHit{FireId{id_owner::Player{42}, 7}, EntityRef{entity::Ai{3}}},
         {0x09, 0x01, 0x2A, 0x07, 0x03, 0x03}},
        {"tuple variant", Msg18{1, -1}, {0x12, 0x01, 0x01}},
    };
    for (const auto& c : cases) EXPECT_EQ(encode(c.msg), c.bytes) << c.what;
}

TEST(ClientMessages, HandshakeIsTwoConstantBytesAndTheToken) {
    WireWriter w;
    ASSERT_TRUE(encode_zone_handshake(ZoneHandshake{.token = ""}, w));
    EXPECT_EQ(w.bytes(), (Bytes{0x00, 0x01, 0x00}));
    WireWriter t;
    // The two 9s never reach the wire: the frame still opens with 00 01. The 03 after them is the
    // token's length.
    ASSERT_TRUE(encode_zone_handshake(ZoneHandshake{.first_byte = 9, .second_byte = 9, .token = "abc"}, t));
    EXPECT_EQ(t.bytes(), (Bytes{0x00, 0x01, 0x03, 'a', 'b', 'c'}));
}

TEST(ServerMessages, DecodeTheirBytes) {
    using namespace server_msg;
    struct Case {
        const char* what;
        Bytes bytes;
        ServerMsg msg;
    };
    // The cases with a spare last byte show that decoding stops after the last field and ignores
    // the rest. In "ship sold", 1500 zigzags to 3000, which is B8 17, and -20 to 39, which is 27.
    const Case cases[] = {
        {"player left", {0x03, 0xAC, 0x02}, PlayerLeft{300}},
        {"trailing byte ignored", {0x03, 0xAC, 0x02, 0xFF}, PlayerLeft{300}},
        {"score", {0x21, 0x05, 0x05}, TrackerScore{5, -3}},
        {"ship sold", {0x42, 0x02, 0xB8, 0x17, 0x27}, SellShipOk{2, 1500, -20}},
        {"base health", {0x4A, 0x01, 0x00, 0x00, 0x20, 0x40}, DeathmatchBaseHealth{1, 2.5f}},
        {"loadout saved", {0x40}, SaveLoadoutOk{}},
        {"race ended", {0x4F, 0x01}, RaceEnded{}},
        {"squad war begins", {0x51}, SquadWarBegin{}},
        {"squad war over", {0x52}, SquadWarModeEnded{}},
        {"squad war on", {0x53}, SquadWarInProgress{}},
        {"news", {0x31, 0x02, 0x68, 0x69}, NewsBroadcast{"hi"}},
        {"snapshot bytes", {0x1A, 0x03, 0x01, 0x02, 0x03}, WorldSnapshot{{1, 2, 3}}},
        {"empty snapshot", {0x1A, 0x00}, WorldSnapshot{}},
        {"no stations", {0x67, 0x00}, StationSync{}},
        {"last error code", {0x08, 0x0B}, Error{ErrorCode::NotEnoughCargo}},
        {"login", {0x04, 0x07, 0x80, 0xD0, 0x95, 0xFF, 0xBC, 0x31}, LoginOk{7, 1700000000000}},
        {"private chat", {0x2F, 0x01, 0x01, 0x2A, 0x00}, Chat{1, chat_channel::Private{42}, ""}},
        {"turret shot",
         {0x0B, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x00, 0x00, 0x01},
         GunFired{.is_turret = true}},
        {"missile without target",
         {0x0C, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x00, 0x00, 0x00},
         MissileFired{}},
    };
    for (const auto& c : cases) {
        const auto got = decode_server_msg(c.bytes);
        // Fatal, so that a failed decode is not dereferenced on the next line; the cases after it
        // are then not run.
        ASSERT_TRUE(got) << c.what << ": " << describe(got.error());
        EXPECT_TRUE(*got == c.msg) << c.what;
    }
}

// Cell [i][j] is sent as the number 7 * i + j, so [5][2] must read 37. With the indices swapped it
// would read 19.
TEST(ServerMessages, TheSecurityGridIsReadOuterIndexFirst) {
    Bytes bytes{0x66, 0x05};
    for (int i = 0; i < 49; ++i) {
        const float v = static_cast<float>(i);
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        // Shifting takes the low byte first whatever the host's byte order: 7.0f has the bits
        // 40E00000 and goes in as 00 00 E0 40.
        for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * k)));
    }
    EXPECT_EQ(bytes.size(), 2u + 196u);
    bytes.push_back(0x00);  // galaxy
    const auto got = decode_server_msg(bytes);
    ASSERT_TRUE(got);
    const auto& snap = std::get<server_msg::SecuritySnapshot>(*got);
    EXPECT_EQ(snap.local_field[0][6], 6.0f);
    EXPECT_EQ(snap.local_field[1][0], 7.0f);
    EXPECT_EQ(snap.local_field[5][2], 37.0f);

    // Drops the galaxy count and the last byte of the last float, so the data runs out inside the
    // grid itself.
    bytes.resize(2 + 195);
    EXPECT_EQ(decode_server_msg(bytes).error(), DecodeError::UnexpectedEnd);
}

TEST(ServerMessages, BadFramesGiveTheirErrors) {
    struct Case {
        const char* what;
        Bytes bytes;
        DecodeError error;
    };
    // In the five-byte index the last byte, 0x10, stands for 2^32, one past what fits. 80 00 is a
    // valid long form of 0, so its error comes from the missing fields. The snapshot claims 2^47
    // bytes with one left, which must end as UnexpectedEnd.
    const Case cases[] = {
        {"empty frame", {}, DecodeError::UnexpectedEnd},
        {"index 104", {0x68}, DecodeError::InvalidValue},
        {"index past 32 bits", {0x80, 0x80, 0x80, 0x80, 0x10}, DecodeError::BadVarint},
        {"index 0 in a long form, then nothing", {0x80, 0x00}, DecodeError::UnexpectedEnd},
        {"error code 12", {0x08, 0x0C}, DecodeError::InvalidValue},
        {"chat channel 7", {0x2F, 0x01, 0x07}, DecodeError::InvalidValue},
        {"turret flag 2",
         {0x0B, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x00, 0x00, 0x02},
         DecodeError::BadBool},
        {"missile target tag 2",
         {0x0C, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x00, 0x00, 0x02},
         DecodeError::BadOption},
        {"bad utf-8 in news", {0x31, 0x02, 0xC3, 0x28}, DecodeError::BadUtf8},
        {"snapshot longer than the frame",
         {0x1A, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x20, 0x01},
         DecodeError::UnexpectedEnd},
        {"status effect kind 2", {0x16, 0x00, 0x02}, DecodeError::InvalidValue},
        {"respawn reason 1", {0x24, 0x00, 0x01}, DecodeError::InvalidValue},
    };
    for (const auto& c : cases) {
        const auto got = decode_server_msg(c.bytes);
        ASSERT_FALSE(got) << c.what;
        EXPECT_EQ(got.error(), c.error) << c.what;
    }
}

// The reasons travel as their wire numbers alone: a refused jump and a special gone down each read the reason the
// server's byte names, and the first number past the last is refused.
TEST(ServerMessages, JumpAndDeactivationReasonsReadTheirWireNumbers) {
    using namespace server_msg;
    struct Case {
        std::uint8_t number;
        JumpRejectReason jump;
        DeactivateReason down;
    };
    using J = JumpRejectReason;
    using D = DeactivateReason;
    const Case cases[] = {
        {0, J::NoTarget, D::Disrupted},
        {1, J::OnCooldown, D::NoEnergy},
        {2, J::InsufficientEnergy, D::Expired},
        {3, J::OriginNearStation, D::FiredWeapon},
        {4, J::DestinationNearStation, D::Toggled},
        {5, J::DestinationNearBorder, D::ActivationNoEnergy},
    };
    for (const auto& c : cases) {
        // Cast to int because a std::uint8_t would be streamed as a character.
        SCOPED_TRACE(int{c.number});
        const auto jump = decode_server_msg(Bytes{0x12, c.number});
        ASSERT_TRUE(jump);
        EXPECT_TRUE(*jump == ServerMsg{JumpDriveRejected{.reason = c.jump}});
        const auto down = decode_server_msg(Bytes{0x13, 0x02, 'j', 'd', c.number});
        ASSERT_TRUE(down);
        const ServerMsg expected{SpecialDeactivated{.special_type = "jd", .reason = c.down}};
        EXPECT_TRUE(*down == expected);
    }
    EXPECT_EQ(decode_server_msg(Bytes{0x12, 0x06}).error(), DecodeError::InvalidValue);
    EXPECT_EQ(decode_server_msg(Bytes{0x13, 0x00, 0x06}).error(), DecodeError::InvalidValue);
}

// Every variant, written by the server's side and read back by ours, is the same message with the same index.
TEST(ServerMessages, EveryVariantRoundTrips) {
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (
            [&] {
                // The fields hold their defaults, so this shows that each variant survives the
                // trip, not that its fields are in the right order.
                ServerMsg msg{std::in_place_index<I>};
                WireWriter w;
                encode_server_msg(msg, w);
                // Comparing one byte works while indices stay below 128; from there on the index
                // takes two bytes.
                EXPECT_EQ(w.bytes().front(), I);
                const auto back = decode_server_msg(w.bytes());
                // Leaves only the lambda of this I, so the remaining variants are still tried.
                ASSERT_TRUE(back) << I;
                EXPECT_EQ(back->index(), I);
                EXPECT_TRUE(*back == msg) << I;
            }(),
            ...);
    }
    (std::make_index_sequence<std::variant_size_v<ServerMsg::variant>>{});
    // These counts change with each variant added or removed, together with the tables in
    // layout_test.cpp.
    EXPECT_EQ(std::variant_size_v<ServerMsg::variant>, 104u);
    EXPECT_EQ(std::variant_size_v<ClientMsg::variant>, 57u);
}

TEST(ClientMessages, TheServerSideReadsWhatWeWrite) {
    const ClientMsg msg = client_msg::EquipModule{2, "gun", 1, "laser"};
    const auto back = decode_client_msg(encode(msg));
    ASSERT_TRUE(back);
    EXPECT_TRUE(*back == msg);
}

}  // namespace
}  // namespace ov
