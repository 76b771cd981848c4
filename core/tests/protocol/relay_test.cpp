/*
 * Checks that server messages read alike from a binary frame and from JSON, and pins the exact
 * error texts of the JSON reader. One helper returns the decoded message and records a failure if
 * there is none, the other returns just the error text. The cases work inwards from the variant
 * name to the variant's fields and the records nested in them, and the last test wraps messages in
 * an envelope. Objects find fields by name and arrays by position, so a change of field order
 * breaks the array samples.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/account.h"
#include "protocol/server_msg.h"

namespace ov {
namespace {

// Success becomes the text "no error", so a bad sample that decodes after all fails its comparison
// with a readable message.
std::string message_of(std::string_view json) {
    const auto r = decode_server_msg_json(json);
    return r ? std::string("no error") : r.error().message;
}

// A failed decode is recorded with its JSON and error, but the test keeps running on a default
// ServerMsg. A caller that then asks std::get for another alternative gets an exception, which
// also fails the test.
ServerMsg msg_of(std::string_view json) {
    const auto r = decode_server_msg_json(json);
    EXPECT_TRUE(r) << json << ": " << (r ? "" : r.error().to_string());
    return r ? *r : ServerMsg{};
}

// The binary form and both JSON forms of a message give one value.
TEST(RelayedMessages, BinaryAndBothJsonFormsGiveOneMessage) {
    // Variant index 0x42, slot 2, then two zigzag numbers: 0xB8 0x17 is 56 + 23 * 128 = 3000,
    // which stands for 1500, and 0x27 is 39, which stands for -20.
    const std::vector<std::uint8_t> frame{0x42, 0x02, 0xB8, 0x17, 0x27};
    const auto binary = decode_server_msg(frame);
    ASSERT_TRUE(binary);
    const ServerMsg expected = server_msg::SellShipOk{2, 1500, -20};
    EXPECT_TRUE(*binary == expected);
    EXPECT_TRUE(msg_of(R"({"SellShipOk":[2,1500,-20]})") == expected);
    EXPECT_TRUE(msg_of(R"({"SellShipOk":{"hangar_slot":2,"refund":1500,"new_funds":-20}})") == expected);
    // Keys may come in any order, and an unknown key is skipped with its whole nested value.
    EXPECT_TRUE(msg_of(R"({"SellShipOk":{"new_funds":-20,"extra":{"a":[1]},"refund":1500,"hangar_slot":2}})") ==
                expected);
}

TEST(RelayedMessages, UnitAndNewtypeVariants) {
    // A variant without data may be a bare string or an object whose value is null. The table
    // below shows that an empty object or array will not do in place of the null.
    EXPECT_TRUE(msg_of(R"("RaceEnded")") == ServerMsg{server_msg::RaceEnded{}});
    EXPECT_TRUE(msg_of(R"({"RaceEnded":null})") == ServerMsg{server_msg::RaceEnded{}});
    EXPECT_TRUE(msg_of(R"({"Error":"Kicked"})") == ServerMsg{server_msg::Error{ErrorCode::Kicked}});
    EXPECT_TRUE(msg_of(R"({"Error":{"Kicked":null}})") == ServerMsg{server_msg::Error{ErrorCode::Kicked}});
    // The array after the name is the status record itself, with no extra level for the variant:
    // its first element is the base id, again in array form, and its last is the missile ammo.
    const auto info = msg_of(R"({"SquadBaseInfo":[[{"Squad":12},3],1,2,3,4.5,["laser"],6,7]})");
    ASSERT_TRUE(std::holds_alternative<server_msg::SquadBaseInfo>(info));
    const auto& status = std::get<server_msg::SquadBaseInfo>(info).status;
    EXPECT_EQ(status.base_id, (BaseId{id_owner::Squad{12}, 3}));
    EXPECT_EQ(status.missile_ammo, 7u);

    struct Case {
        const char* json;
        const char* message;
    };
    // An object names exactly one variant, so a second key after Ping fails where the closing
    // brace should stand. Names match by case, and an unknown one is answered with the full list
    // of choices.
    const Case cases[] = {
        {R"({"RaceEnded":{}})", "invalid type: map, expected unit"},
        {R"({"RaceEnded":[]})", "invalid type: sequence, expected unit"},
        {R"("Error")", "invalid type: unit variant, expected newtype variant"},
        {R"("NewsBroadcast")", "invalid type: unit variant, expected struct variant"},
        {R"({"Error":"kicked"})",
         "unknown variant `kicked`, expected one of `TooManyUsers`, `Kicked`, `Shutdown`, `NameInUse`, `Banned`, "
         "`InsufficientFunds`, `InvalidSlot`, `SlotOccupied`, `CannotSellLastShip`, `HangarFull`, `CargoFull`, "
         "`NotEnoughCargo`"},
        {R"({})", "expected value"},  // a closing brace cannot begin a variant name
        {R"({1:null})", "invalid type: integer `1`, expected variant identifier"},
        {R"({"Ping":{"timestamp":1,"server_time":2},"Clock":{"time_diff":1}})", "expected value"},
        {R"({"Ping":{"timestamp":1,"server_time":2})", "EOF while parsing an object"},
        {R"(7)", "expected value"},
    };
    for (const auto& c : cases) EXPECT_EQ(message_of(c.json), c.message) << c.json;
}

// The wrong name differs from PlayerLeft only in its first letter, so this also shows that case
// counts.
TEST(RelayedMessages, AnUnknownNameListsAllOneHundredAndFour) {
    const std::string m = message_of(R"({"playerLeft":{"pilot_id":7}})");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The count below expects two backticks around each name: the 104 known variants plus the
    // unknown one make 105.
    EXPECT_EQ(m.rfind("unknown variant `playerLeft`, expected one of `PlayerPosition`, `AiPosition`, ", 0), 0u) << m;
    EXPECT_NE(m.find("`SecuritySnapshot`, `StationSync`"), std::string::npos);
    EXPECT_EQ(std::count(m.begin(), m.end(), '`'), 2 * 105);
}

TEST(RelayedMessages, StructVariantsFollowTheRecordRules) {
    struct Case {
        const char* json;
        const char* message;
    };
    // The first problem met in reading order is the one reported. A repeated key fails before its
    // value is read, so the broken "[" after the second pilot_id goes unnoticed, and a wrong type
    // in is_turret wins over the other fields being absent. Too few array elements give an invalid
    // length, too many give trailing characters. Numbers are not converted: 7.0 is no u32, 1 is no
    // boolean, and 256 does not fit a u8.
    const Case cases[] = {
        {R"({"PlayerLeft":{}})", "missing field `pilot_id`"},
        {R"({"PlayerLeft":[]})", "invalid length 0, expected struct variant ServerMsg::PlayerLeft with 1 element"},
        {R"({"PlayerLeft":[7,8]})", "trailing characters"},
        {R"({"PlayerLeft":[7,]})", "trailing comma"},
        {R"({"PlayerLeft":7})", "invalid type: integer `7`, expected struct variant ServerMsg::PlayerLeft"},
        {R"({"PlayerLeft":null})", "invalid type: null, expected struct variant ServerMsg::PlayerLeft"},
        {R"({"PlayerLeft":{"pilot_id":7,"pilot_id":[}})", "duplicate field `pilot_id`"},
        {R"({"PlayerLeft":{"Pilot_ID":7}})", "missing field `pilot_id`"},
        {R"({"NewsBounty":[1,2]})", "invalid length 2, expected struct variant ServerMsg::NewsBounty with 4 elements"},
        {R"({"ZoneTransfer":{"player_id":1,"ws_url":""}})", "missing field `zone_id`"},
        {R"({"ErrorCheckAck":{"error_code":-1}})", "invalid value: integer `-1`, expected u32"},
        {R"({"WarpGateSpinupStarted":[1,7.0,2]})", "invalid type: floating point `7.0`, expected u32"},
        {R"({"GunFired":{"is_turret":1}})", "invalid type: integer `1`, expected a boolean"},
        {R"({"PlayerList":{"players":null}})", "invalid type: null, expected a sequence"},
        {R"({"WorldSnapshot":{"world_data":"AQID"}})", "invalid type: string \"AQID\", expected a sequence"},
        {R"({"WorldSnapshot":[[256]]})", "invalid value: integer `256`, expected u8"},
        {R"({"Chat":[1,"Private",""]})", "invalid type: unit variant, expected struct variant"},
        {R"({"Chat":[1,{"Team":null,"Squad":null},""]})", "expected value"},
        {R"({"PlayerRespawnRefused":[1,"noActiveShip"]})", "unknown variant `noActiveShip`, expected `NoActiveShip`"},
        {R"({"AsteroidDestroyed":[1,2,0,0,"raw_minerals",3]})",
         "unknown variant `raw_minerals`, expected one of `None`, `Player`, `Station`, `Ai`, `Asteroid`, `Flare`"},
        {R"({"PlayerJoined":{"player_id":1,"name":"a","x":0,"y":0,"team":1,"score":0,"invuln_timer":0,)"
         R"("loadout":{"ship_def_id":"","shield_id":"","capacitor_id":"","generator_id":"","guns":[],"turrets":[],)"
         R"("missiles":[],"specials":[]}}})",
         "missing field `cargo`"},
    };
    for (const auto& c : cases) EXPECT_EQ(message_of(c.json), c.message) << c.json;
}

TEST(RelayedMessages, OptionalFieldsAndNestedRecords) {
    using server_msg::AsteroidDestroyed;
    // Returns the killer by value, because the message it is taken from is a temporary that ends
    // with this statement.
    auto killer = [](std::string_view json) { return std::get<AsteroidDestroyed>(msg_of(json)).killer; };
    // An optional field may be left out of the object form. In the array form null has to hold its
    // place, or the later elements would shift. The string "None" is different from both: it names
    // an EntityRef variant, so the option is present and holds that reference.
    EXPECT_FALSE(killer(R"({"AsteroidDestroyed":{"id":1,"field_nav_seq":2,"x":0,"y":0,"yield_good_id":"o",)"
                        R"("yield_quantity":3}})"));
    EXPECT_FALSE(killer(R"({"AsteroidDestroyed":[1,2,0,0,null,"o",3]})"));
    EXPECT_EQ(killer(R"({"AsteroidDestroyed":[1,2,0,0,"None","o",3]})"), std::optional<EntityRef>(EntityRef{}));
    EXPECT_EQ(killer(R"({"AsteroidDestroyed":[1,2,0,0,{"Player":7},"o",3]})"),
              std::optional<EntityRef>(EntityRef{entity::Player{7}}));
    // A repeat is detected by the key having been seen, not by a value having been stored, so two
    // nulls still clash.
    EXPECT_EQ(message_of(R"({"AsteroidDestroyed":{"killer":null,"killer":null}})"), "duplicate field `killer`");

    const auto zone = msg_of(R"({"ZoneData":[100,1,2,3,4,[[["None",1],"Gate",{"NavPoint":{"kind":{"WarpGate":)"
                             R"(["z300"]}}},5,6,7]],["pvp"]]})");
    // The reference points into the named message above; bound to the direct result of msg_of, it
    // would dangle.
    const auto& data = std::get<server_msg::ZoneData>(zone);
    ASSERT_EQ(data.objects.size(), 1u);
    EXPECT_EQ(data.objects[0].team, 0);  // left off the end of the array form
    EXPECT_EQ(data.objects[0].level, 7);
    EXPECT_EQ(data.flags, std::vector<std::string>{"pvp"});

    const auto snap = msg_of(R"({"WorldSnapshot":{"world_data":[0,255,16]}})");
    EXPECT_EQ(std::get<server_msg::WorldSnapshot>(snap).world_data, (std::vector<std::uint8_t>{0x00, 0xFF, 0x10}));

    const auto cargo = msg_of(R"({"CargoLost":[5,[["ore",2],{"def_id":"gem","quantity":1,"source_station":)"
                              R"({"owner":{"Zone":100},"seq":3}}],0]})");
    const auto& lost = std::get<server_msg::CargoLost>(cargo);
    // Fatal on purpose, since the lines below index both items. The first is a two-element array
    // without its optional station, the second an object that has one: both forms may be mixed in
    // one list.
    ASSERT_EQ(lost.items.size(), 2u);
    EXPECT_FALSE(lost.items[0].source_station);
    EXPECT_EQ(lost.items[1].source_station, (StationId{id_owner::Zone{100}, 3}));
    EXPECT_TRUE(std::holds_alternative<server_msg::ShipCargoChanged>(msg_of(R"({"ShipCargoChanged":[5,[],0]})")));
}

// Envelope and payload follow the same two forms as the messages: the second sample is an array of
// type and data, where data is a one-element array holding the message.
TEST(RelayedMessages, AnEnvelopeCarriesOneMessage) {
    const auto env = read_envelope<CrossZonePayload>(R"({"type":"x","data":{"msg":{"PlayerLeft":[7]}}})");
    ASSERT_TRUE(env) << env.error().to_string();
    EXPECT_TRUE(env->data.msg == ServerMsg{server_msg::PlayerLeft{7}});
    const auto arr = read_envelope<CrossZonePayload>(R"(["x",[{"DebrisRemoved":{"id":5}}]])");
    ASSERT_TRUE(arr);
    EXPECT_TRUE(arr->data.msg == ServerMsg{server_msg::DebrisRemoved{5}});

    auto error_of = [](std::string_view json) {
        const auto r = read_envelope<CrossZonePayload>(json);
        return r ? std::string("no error") : r.error().message;
    };
    // Reading goes on past the closing brace: a space may follow the document, but the "x" may
    // not.
    EXPECT_EQ(error_of(R"({"type":"x","data":{"msg":{"PlayerLeft":[7]}}} x)"), "trailing characters");
    EXPECT_EQ(error_of(R"({"type":"x","data":{}})"), "missing field `msg`");
    EXPECT_EQ(error_of(R"({"type":"x","data":[]})"), "invalid length 0, expected struct Payload with 1 element");
    EXPECT_EQ(error_of(R"({"type":"x","data":null})"), "invalid type: null, expected struct Payload");
    EXPECT_EQ(error_of(R"(["x"])"), "invalid length 1, expected struct Envelope with 2 elements");
    EXPECT_EQ(error_of(R"({"data":{"msg":"RaceEnded"}})"), "missing field `type`");
    EXPECT_EQ(error_of(R"({"type":1,"data":{"msg":"RaceEnded"}})"), "invalid type: integer `1`, expected a string");
}

}  // namespace
}  // namespace ov
