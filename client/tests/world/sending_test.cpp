// What leaves through the socket: the sending methods' bytes, the queued actions performed, and the link counters.
#include "stage.h"

namespace ov::world_test {
namespace {

using V = std::vector<h::Variant>;
// Types a literal as std::int64_t before it becomes a Variant, so the tables pass 64-bit integers;
// a literal with a decimal point stays a double.
constexpr std::int64_t I(std::int64_t v) { return v; }

// Works on its own copy of head and appends zero bytes. The 19 used below are 1 for the empty
// string's length, 2 for an id of none (kind 0, sequence 0) and 16 for four floats.
Bytes zeros_after(Bytes head, std::size_t zeros) {
    head.resize(head.size() + zeros, 0);
    return head;
}

// One row: the socket method, its arguments in call order, and the complete message expected,
// starting with the byte that tells the message type.
struct Sent {
    const char* method;
    V args;
    Bytes bytes;
};

// Floats travel as four little-endian bytes (1.5 is 00 00 C0 3F), strings as a length and their
// characters, and larger integers as varints, so 1234 becomes D2 09. Signed fields such as the
// score are zigzagged first: -3 becomes 5, and 100 becomes 200, written C8 01.
TEST(SocketSending, EachSenderWritesItsMessageCutToTheFieldsWidths) {
    // A packed id keeps its owner kind in bits 0-1, the owner id from bit 2 and a sequence from
    // bit 20, and is sent as those three values: 44040213 is 42 << 20 | 5 << 2 | 1, hence 01 05
    // 2A. Oversized arguments show the cut: 258 leaves as 02 and 2^32 + 1 as 01. A -1 reveals the
    // field's width: a lone FF for 8 bits, FF FF FF FF 0F for 32, ten varint bytes for 64.
    const Sent cases[] = {
        {"send_position_inactive", {}, {0x01}},
        {"send_clear_jump_point", {}, {0x20, 0x00}},
        {"send_set_jump_point", {1.5, -2.0}, {0x20, 0x01, 0x00, 0x00, 0xC0, 0x3F, 0x00, 0x00, 0x00, 0xC0}},
        {"send_position",
         {I(5), 100.0, 250.0, 1.5, -2.0, "UL", "", I(1234), 0.0, 0.0, I(0)},
         {0x00, 0x05, 0x00, 0x00, 0xC8, 0x42, 0x00, 0x00, 0x7A, 0x43, 0x00, 0x00, 0xC0, 0x3F, 0x00, 0x00, 0x00,
          0xC0, 0x02, 0x55, 0x4C, 0x00, 0xD2, 0x09, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {"send_gun_fired",
         {I(5), 100.0, 250.0, 1.5, -2.0, "laser", I(44040213), I(1234), false},
         {0x06, 0x05, 0x00, 0x00, 0xC8, 0x42, 0x00, 0x00, 0x7A, 0x43, 0x00, 0x00, 0xC0, 0x3F, 0x00,
          0x00, 0x00, 0xC0, 0x05, 0x6C, 0x61, 0x73, 0x65, 0x72, 0x01, 0x05, 0x2A, 0xD2, 0x09, 0x00}},
        {"send_tracker_docked", {I(5)}, {0x0C, 0x05, 0x00}},
        {"send_tracker_undocked",
         {I(5), 100.0, 250.0, 1.5, -2.0},
         {0x0D, 0x05, 0x00, 0x00, 0xC8, 0x42, 0x00, 0x00, 0x7A, 0x43, 0x00, 0x00, 0xC0, 0x3F, 0x00, 0x00, 0x00, 0xC0}},
        {"send_tracker_ship_change",
         {I(5), "human_scout", I(4294967297)},
         {0x0E, 0x05, 0x0B, 0x68, 0x75, 0x6D, 0x61, 0x6E, 0x5F, 0x73, 0x63, 0x6F, 0x75, 0x74, 0x01}},
        {"send_tracker_team_change", {I(7), I(258)}, {0x0F, 0x07, 0x02}},
        {"send_tracker_score", {I(7), I(-3)}, {0x10, 0x07, 0x05}},
        {"send_tracker_ship_destroyed", {I(7), I(9), I(1), I(100), I(-1)}, {0x11, 0x07, 0x09, 0x01, 0xC8, 0x01, 0x01}},
        {"send_pickup_cargo", {I(44040213)}, {0x1F, 0x01, 0x05, 0x2A}},
        {"send_squad_base_request_info", {I(7340070)}, {0x24, 0x02, 0x09, 0x07}},
        {"send_squad_base_damage", {I(7340070), 250.0}, {0x29, 0x02, 0x09, 0x07, 0x00, 0x00, 0x7A, 0x43}},
        {"send_meteor_damage", {I(3146131), I(7), I(0)}, {0x31, 0x03, 0x64, 0x03, 0x07, 0x00}},
        {"send_chat_team", {"hi"}, {0x0B, 0x02, 0x02, 0x68, 0x69}},
        {"send_chat_global", {""}, {0x0B, 0x00, 0x00}},
        {"send_chat_squad", {"a"}, {0x0B, 0x03, 0x01, 0x61}},
        {"send_chat_arena", {"a"}, {0x0B, 0x04, 0x01, 0x61}},
        {"send_chat_private", {I(5), "yo"}, {0x0B, 0x01, 0x05, 0x02, 0x79, 0x6F}},
        {"send_chat_private",
         {I(-1), ""},
         {0x0B, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00}},
        {"send_equip_module",
         {I(1), "shield", I(0), "shield1"},
         {0x1D, 0x01, 0x06, 0x73, 0x68, 0x69, 0x65, 0x6C, 0x64, 0x00, 0x07, 0x73, 0x68, 0x69, 0x65, 0x6C, 0x64, 0x31}},
        {"send_unequip_module",
         {I(-1), "gun", I(-1)},
         {0x1E, 0xFF, 0x03, 0x67, 0x75, 0x6E, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
        {"send_buy_module", {"gun", "laser"}, {0x1B, 0x03, 0x67, 0x75, 0x6E, 0x05, 0x6C, 0x61, 0x73, 0x65, 0x72}},
        {"send_sell_module", {"gun", "x"}, {0x1C, 0x03, 0x67, 0x75, 0x6E, 0x01, 0x78}},
        {"send_trade_request_prices", {I(7340045)}, {0x13, 0x01, 0x03, 0x07}},
        // Owner kind none: the owner-id bits are not sent.
        {"send_trade_request_prices", {I((7 << 20) | (3 << 2))}, {0x13, 0x00, 0x07}},
        {"send_trade_buy",
         {I(7340045), "ore", I(-1)},
         {0x14, 0x01, 0x03, 0x07, 0x03, 0x6F, 0x72, 0x65, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
        {"send_trade_sell", {I(7340045), "ore", I(2)}, {0x15, 0x01, 0x03, 0x07, 0x03, 0x6F, 0x72, 0x65, 0x02}},
        // The shooter, then an empty kind, a fire id of none and four zero floats: 19 zero bytes.
        {"send_special_activation", {I(3), I(77), "", I(0), 0.0, 0.0, 0.0, 0.0}, zeros_after({0x0A, 0x03, 0x4D}, 19)},
        {"send_special_activation", {I(9), I(77), "", I(0), 0.0, 0.0, 0.0, 0.0}, zeros_after({0x0A, 0x00}, 19)},
        {"send_special_activation",
         {I(2), I(7340070), "", I(0), 0.0, 0.0, 0.0, 0.0},
         zeros_after({0x0A, 0x02, 0x02, 0x09, 0x07}, 19)},
    };
    // The last three rows vary the shooter's kind: 3 is followed by the plain number 77 (4D), 2 by
    // the three parts of a packed id, and 9, which is not a known kind, goes out as 0 with its id
    // dropped.
    Stage stage;
    stage.socket("send_position_inactive");  // no link yet: nothing is sent or counted
    stage.connect();
    for (const Sent& c : cases) {
        // Without this the messages of earlier rows would still be listed, and the count of
        // exactly one below would fail from the second row on.
        stage.clear_sent();
        stage.socket(c.method, c.args);
        const auto sent = stage.sent();
        ASSERT_EQ(sent.size(), 1U) << c.method;
        EXPECT_EQ(sent[0], c.bytes) << c.method;
    }
    EXPECT_EQ(stage.finish(), 0);
}

// The target starts with a presence byte. Kind 0 writes just 00; kind 1 writes 01, the kind and
// the id 12 (0C). An unknown kind 9 still counts as present, so it writes 01 and then kind 0
// without an id.
TEST(SocketSending, TheMissileTargetIsLeftOutOnlyForKindZero) {
    Stage stage;
    stage.connect();
    const std::pair<V, Bytes> tails[] = {
        {{I(0), I(12)}, {0x00}}, {{I(1), I(12)}, {0x01, 0x01, 0x0C}}, {{I(9), I(12)}, {0x01, 0x00}}};
    for (const auto& [target, tail] : tails) {
        stage.clear_sent();
        // Rebuilt on each pass because the target's kind and id are appended to it; reusing one
        // vector would pile up the targets of earlier passes.
        V args{I(5), 0.0, 0.0, 0.0, 0.0, "m", I(0), I(0)};
        args.insert(args.end(), target.begin(), target.end());
        stage.socket("send_missile_fired", args);
        const Bytes sent = stage.sent().at(0);
        // The next line steps back tail.size() bytes from the end, which is only valid when the
        // message is at least that long.
        ASSERT_GE(sent.size(), tail.size());
        EXPECT_EQ(Bytes(sent.end() - static_cast<std::ptrdiff_t>(tail.size()), sent.end()), tail);
    }
    EXPECT_EQ(stage.finish(), 0);
}

// Actions wait in a queue until a frame performs them, then leave through the same encodings as
// the direct calls.
TEST(SocketSending, QueuedActionsBecomeTheirMessagesInOrderNextFrame) {
    struct Case {
        const char* action;
        V args;
        Bytes bytes;
    };
    // An action's argument order can differ from the wire: SendTrackerDocked takes the name before
    // the id 5, but 05 is written first. The name is optional there: empty gives a single 00,
    // while "Io" gives 01, the length 02 and its letters.
    const Case cases[] = {
        {"SendTrackerDocked", {"", I(5)}, {0x0C, 0x05, 0x00}},
        {"SendTrackerDocked", {"Io", I(5)}, {0x0C, 0x05, 0x01, 0x02, 0x49, 0x6F}},
        // A zone's station: owner kind 3, owner id 5, sequence 42.
        {"SendTradeBuy",
         {I((42 << 20) | (5 << 2) | 3), "ore", I(2)},
         {0x14, 0x03, 0x05, 0x2A, 0x03, 0x6F, 0x72, 0x65, 0x02}},
        {"SendTradeSell",
         {I((42 << 20) | (5 << 2) | 3), "ore", I(1)},
         {0x15, 0x03, 0x05, 0x2A, 0x03, 0x6F, 0x72, 0x65, 0x01}},
        {"SendTradeRequestPrices", {I(7340045)}, {0x13, 0x01, 0x03, 0x07}},
        {"SendUseWarpGate", {I(3)}, {0x37, 0x03}},
        {"SendCancelWarpGateSpinup", {}, {0x38}},
        {"SendBuyShip", {"hornet", I(2)}, {0x18, 0x06, 0x68, 0x6F, 0x72, 0x6E, 0x65, 0x74, 0x02}},
        {"SendSellShip", {I(1)}, {0x19, 0x01}},
        {"SendSwapShip", {I(3)}, {0x1A, 0x03}},
        {"SendTrackerUndocked",
         {I(5), 0.0, 0.0, 0.0, 0.0},
         {0x0D, 0x05, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"SendPosition",
         {I(5), 0.0, 0.0, 0.0, 0.0, "", "", I(1), 0.0, 0.0, I(2)},
         {0x00, 0x05, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0x02}},
        {"SendTrackerTeamChange", {I(5), I(2)}, {0x0F, 0x05, 0x02}},
        {"SendTrackerShipChange", {"x", I(5)}, {0x0E, 0x05, 0x01, 0x78, 0x00}},
        {"SendBuyModule", {"gun", "x"}, {0x1B, 0x03, 0x67, 0x75, 0x6E, 0x01, 0x78}},
        {"SendSellModule", {"gun", "x"}, {0x1C, 0x03, 0x67, 0x75, 0x6E, 0x01, 0x78}},
        {"SendEquipModule", {I(1), "gun", I(0), "x"}, {0x1D, 0x01, 0x03, 0x67, 0x75, 0x6E, 0x00, 0x01, 0x78}},
        {"SendUnequipModule", {I(1), "gun", I(2)}, {0x1E, 0x01, 0x03, 0x67, 0x75, 0x6E, 0x02}},
    };
    Stage stage;
    stage.socket("connect_auth");
    stage.action("SendSellShip", {I(1)});  // before any link: consumed and lost
    // This frame must run before connect(); otherwise the early SendSellShip would still be queued
    // and could appear as an extra message ahead of the table's.
    stage.frames();
    stage.connect();
    for (const Case& c : cases) stage.action(c.action, c.args);
    // Queuing alone writes nothing, and connecting has left no message of its own that would shift
    // the comparison below.
    EXPECT_TRUE(stage.sent().empty());
    stage.frames();
    const auto sent = stage.sent();
    // Equal sizes keep the index loop within both lists, and also prove that the early sale was
    // lost rather than delayed.
    ASSERT_EQ(sent.size(), std::size(cases));
    for (std::size_t i = 0; i < sent.size(); ++i) EXPECT_EQ(sent[i], cases[i].bytes) << cases[i].action << " #" << i;
    // Performed actions are removed from the queue, so a later frame has nothing to send twice.
    EXPECT_EQ(stage.peek("net_actions").as_int(), 0);
    EXPECT_EQ(stage.finish(), 0);
}

TEST(SocketSending, ConnectActionsOpenLinksAndAMessageQueuedAfterThemGoesOnTheNewOne) {
    Stage stage;
    stage.socket("connect_auth");
    const std::vector<h::Variant> position{I(5), 0.0, 0.0, 0.0, 0.0, "", "", I(1), 0.0, 0.0, I(2)};
    stage.action("ConnectGame", {"t1", I(200)});
    stage.action("SendSwapShip", {I(1)});
    stage.action("SendPosition", position);  // the first login's link takes a position while it connects
    stage.frames();
    // The count is 1 only now, so connect_auth opened no link that is counted here; ConnectGame
    // did.
    ASSERT_EQ(stage.link_count(), 1);
    EXPECT_EQ(stage.link_token(), "t1");
    const auto first = stage.sent();
    ASSERT_EQ(first.size(), 2U);
    EXPECT_EQ(first[0], (Bytes{0x1A, 0x01}));
    EXPECT_EQ(first[1].front(), 0x00) << "a Position";
    // A transfer uses the address it carries, whatever its zone; the other messages queued after it go on the new
    // link, but a position, taken in the zone being left, does not.
    stage.action("ReconnectForZoneTransfer", {"ws://elsewhere:9/x", "t2", I(300)});
    stage.action("SendSwapShip", {I(2)});
    stage.action("SendPosition", position);
    stage.frames();
    // The count includes closed links: the transfer added a second one, and link 0 is the first,
    // now shut.
    ASSERT_EQ(stage.link_count(), 2);
    EXPECT_FALSE(stage.link_open(0));
    EXPECT_EQ(stage.link_url(), "ws://elsewhere:9/x");
    EXPECT_EQ(stage.link_token(), "t2");
    // There was no clear_sent() since the first login, yet its two messages are absent: the list
    // holds just the swap made after the transfer. The position queued behind it was dropped.
    EXPECT_EQ(stage.sent(), (std::vector<Bytes>{{0x1A, 0x02}}));
    EXPECT_EQ(stage.finish(), 0);
}

// Rates stay at their last value until a window closes, so they read 0 at first and again after
// 0.25 s, although messages have already been sent.
TEST(SocketSending, TheStatisticsCloseAWindowAfterASecondDividedByItsLength) {
    Stage stage;
    stage.connect();
    EXPECT_EQ(stage.socket("tx_kbps").num(), 0.0);
    for (int i = 0; i < 30; ++i) stage.socket("send_position_inactive");   // 30 bytes
    for (int i = 0; i < 5; ++i) stage.frame(server_msg::SaveLoadoutOk{});  // 5 frames of one byte
    stage.frames(1, 0.25);  // the frames count in this window (drained after the window step)
    EXPECT_EQ(stage.socket("tx_pps").num(), 0.0);
    stage.frames(1, 1.0);  // closes at 1.25 s + the connect frame's 1/60 s
    // Adds the frame times in float, one step at a time, to reproduce the rounding of the socket's
    // own clock. The window is about 1.2667 s long, giving 30 / 1.2667 = 23.68 messages a second
    // and 240 bits / 1266.7 = 0.189 kbps.
    const double e = static_cast<float>(static_cast<float>(static_cast<float>(1.0 / 60) + 0.25F) + 1.0F);
    EXPECT_FLOAT_EQ(stage.socket("tx_kbps").num(), 30 * 8 / (e * 1000));
    EXPECT_FLOAT_EQ(stage.socket("tx_pps").num(), 30 / e);
    EXPECT_FLOAT_EQ(stage.socket("rx_pps").num(), 5 / e);
    EXPECT_FLOAT_EQ(stage.socket("rx_kbps").num(), 5 * 8 / (e * 1000));
    EXPECT_EQ(stage.socket("tx_fps").num(), 0.0);  // an in-memory link never flushes
    EXPECT_EQ(stage.socket("tx_batch_avg").num(), 0.0);
    // Exactly 1.0 s is enough to close a window. Nothing passed in this one, so the rates fall to
    // 0, which shows that the counters restart with each window.
    stage.frames(1, 1.0);
    EXPECT_EQ(stage.socket("tx_pps").num(), 0.0);
    EXPECT_EQ(stage.socket("tx_kbps").num(), 0.0);
    EXPECT_EQ(stage.socket("rx_kbps").num(), 0.0);
    EXPECT_EQ(stage.finish(), 0);
}

// The writer's flushes, counted by the link's task, are taken every frame and rated with the window's messages.
TEST(SocketSending, TheWritersFlushesInAWindowGiveTheFlushRateAndTheMessagesAFlush) {
    Stage stage;
    stage.connect();
    stage.frames(1, 1.0);  // a window of its own for the connect
    for (int i = 0; i < 30; ++i) stage.socket("send_position_inactive");
    stage.drive("push_flushes", {std::int64_t{5}});
    // At 0.5 s the window stays open, so these 5 flushes must be kept and added to the 7 that
    // follow.
    stage.frames(1, 0.5);
    stage.drive("push_flushes", {std::int64_t{7}});
    stage.frames(1, 0.75);
    // The window is 0.5 + 0.75 = 1.25 s with nothing carried over from the previous one, so 12
    // flushes give 9.6 a second. The batch average is messages per flush, 30 / 12 = 2.5.
    EXPECT_FLOAT_EQ(stage.socket("tx_fps").num(), 12 / 1.25);
    EXPECT_FLOAT_EQ(stage.socket("tx_batch_avg").num(), 2.5);
    // The opposite case to a window without flushes: 3 flushes in 1.0 s still give a rate of 3,
    // while 0 messages over 3 flushes average 0.
    stage.drive("push_flushes", {std::int64_t{3}});  // flushes but no message
    stage.frames(1, 1.0);
    EXPECT_FLOAT_EQ(stage.socket("tx_fps").num(), 3);
    EXPECT_EQ(stage.socket("tx_batch_avg").num(), 0.0);
    EXPECT_EQ(stage.finish(), 0);
}

}  // namespace
}  // namespace ov::world_test
