/*
 * Feeds hand-built JSON for logins, zone tokens and event-stream envelopes to the protocol
 * readers, then compares the decoded records or the exact error text. The string builders nest: a
 * loadout goes into an account, and an account into a login reply, so a case can replace one layer
 * and keep the rest valid. Error texts are compared word for word, so rewording a reader's message
 * breaks these tests.
 */
#include "protocol/account.h"

#include <gtest/gtest.h>

#include <string>

namespace ov {
namespace {

// The span borrows the characters and owns nothing. Passing a temporary string works only because
// it lives until the end of the full expression that parses it.
std::span<const std::uint8_t> bytes_of(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Mixes both record forms on purpose: the loadout is an object, while the missile entry and the
// source station are arrays read by position.
const std::string kLoadout =
    R"({"ship_def_id":"human_scout","shield_id":"shield1","capacitor_id":"capacitor1","generator_id":"generator1",)"
    R"("guns":["laser"],"turrets":[],"missiles":[["rocket",4,null]],"specials":[],)"
    R"("cargo":[{"def_id":"ore","quantity":2,"source_station":[{"Zone":100},3]}]})";

// The extra text is pasted in directly before the closing brace, so it has to be empty or begin
// with a comma.
std::string account(std::string_view extra = "") {
    return std::string(R"({"funds":-5,"score":1,"bounty":2,"kills":3,"deaths":4,"ships":[null,)") + kLoadout +
           R"(,null,null],"selected_ship":255)" + std::string(extra) + "}";
}

// The account is inserted as raw JSON, so a case may pass an object, an array or something broken.
// The player id is the largest 64-bit unsigned value, which a detour through a double would round.
std::string login(std::string_view acct) {
    return std::string(R"({"bearer":"tok","player_id":18446744073709551615,"account":)") + std::string(acct) +
           R"(,"session_timestamp":7})";
}

std::string error_of(std::string_view body) {
    const auto r = read_json_bytes<LoginResp>(bytes_of(body));
    return r ? std::string("no error") : r.error().message;
}

TEST(AccountReplies, ALoginReplyReadsWhole) {
    // The added line feed shows that whitespace after the document is accepted.
    const auto r = read_json_bytes<LoginResp>(bytes_of(login(account()) + "\n"));
    ASSERT_TRUE(r) << r.error().to_string();
    EXPECT_EQ(r->player_id, 18446744073709551615ull);
    const PlayerAccount& a = r->account;
    EXPECT_EQ(a.funds, -5);
    EXPECT_EQ(a.selected_ship, 255);
    ASSERT_EQ(a.ships.size(), 4u);
    EXPECT_FALSE(a.ships[0]);
    ASSERT_TRUE(a.ships[1]);
    EXPECT_EQ(a.ships[1]->missiles[0].quantity, 4u);
    EXPECT_EQ(a.ships[1]->cargo[0].source_station, (StationId{id_owner::Zone{100}, 3}));
    EXPECT_FALSE(a.squad_name || a.email || a.capital_ship || a.last_zone || a.last_station);

    // An explicit null has to give the same record as a missing key, which the comparison of the
    // two whole replies below proves.
    const auto nulls = read_json_bytes<LoginResp>(bytes_of(login(account(
        R"(,"squad_name":null,"squad_leader":null,"email":null,"capital_ship":null,"last_zone":null,"last_station":null)"))));
    ASSERT_TRUE(nulls);
    EXPECT_EQ(*nulls, *r);
}

TEST(AccountReplies, FaultsAnywhereFailTheWholeReply) {
    struct Case {
        std::string body;
        const char* message;
    };
    // When several required fields are absent, the first in declaration order is named: without
    // both funds and ships the message is about funds. An unknown key such as Funds is ignored
    // because case counts. A bad value is reported as soon as it is reached, so player_id -1 wins
    // over the account that never comes.
    const Case cases[] = {
        {login(R"({"funds":1,"score":1,"bounty":2,"kills":3,"deaths":4,"selected_ship":0})"), "missing field `ships`"},
        {login(R"({"score":1,"bounty":2,"kills":3,"deaths":4,"selected_ship":0})"), "missing field `funds`"},
        {R"({"player_id":1,"session_timestamp":1})", "missing field `bearer`"},
        {login(account(R"(,"email":null,"email":"a@b")")), "duplicate field `email`"},
        {login(account(R"(,"Funds":1)")), "no error"},
        {login(R"([1,2,3,4,5,null,null,null,[],null,0,null])"),
         "invalid length 12, expected struct PlayerAccount with 13 elements"},
        {login(R"([1,2,3,4,5,null,null,null,[],null,0,null,null])"), "no error"},
        {login(R"({"funds":1,"score":2147483648,"bounty":2,"kills":3,"deaths":4,"ships":[],"selected_ship":0})"),
         "invalid value: integer `2147483648`, expected i32"},
        {login(R"({"funds":1,"score":2,"bounty":2,"kills":3,"deaths":4,"ships":[],"selected_ship":256})"),
         "invalid value: integer `256`, expected u8"},
        {login(R"({"funds":1,"score":2,"bounty":2,"kills":3,"deaths":4,"ships":null,"selected_ship":0})"),
         "invalid type: null, expected a sequence"},
        {login(R"({"funds":1,"score":2,"bounty":2,"kills":3,"deaths":4,"ships":[{}],"selected_ship":0})"),
         "missing field `ship_def_id`"},
        {login(R"({"funds":1,"score":2,"bounty":2,"kills":3,"deaths":4,"ships":[],"selected_ship":1.0})"),
         "invalid type: floating point `1.0`, expected u8"},
        {login(account()) + login(account()), "trailing characters"},
        {R"({"bearer":"t","player_id":-1})", "invalid value: integer `-1`, expected u64"},
    };
    for (const auto& c : cases) EXPECT_EQ(error_of(c.body), c.message) << c.body;
}

TEST(AccountReplies, ZoneTokenAndTheTwoInputs) {
    const auto z = read_json_bytes<ZoneTokenResp>(bytes_of(R"({"token":"abc","zone_id":18446744073709551615})"));
    ASSERT_TRUE(z);
    EXPECT_EQ(z->zone_id, 18446744073709551615ull);
    const auto quoted = read_json_bytes<ZoneTokenResp>(bytes_of(R"({"token":"abc","zone_id":"300"})"));
    ASSERT_FALSE(quoted);
    EXPECT_EQ(quoted.error().message, "invalid type: string \"300\", expected u64");

    // The same loadout goes through the text reader and the byte reader, which have to agree on
    // valid input.
    const auto text = read_json_text<ShipLoadout>(kLoadout);
    const auto body = read_json_bytes<ShipLoadout>(bytes_of(kLoadout));
    ASSERT_TRUE(text && body);
    EXPECT_EQ(*text, *body);
    const std::string bad = "{\"token\":\"a\xC3\x28\",\"zone_id\":1}";
    EXPECT_EQ(read_json_bytes<ZoneTokenResp>(bytes_of(bad)).error().message, "invalid unicode code point");
}

TEST(EventStream, PresenceEnvelopes) {
    // The payload type comes from the template argument, not from the type string, which here
    // names a different event. The data also comes before the type, and the second roster entry
    // uses the array form.
    const auto snap = read_envelope<PresenceSnapshotPayload>(
        R"({"data":{"roster":[{"player_id":1,"name":"a","team":255,"kind":"Ai","zone":100},)"
        R"([2,"b",1,{"Human":null},300]]},"type":"PlayerChangedZone","at":12345})");
    ASSERT_TRUE(snap) << snap.error().to_string();
    ASSERT_EQ(snap->data.roster.size(), 2u);
    EXPECT_EQ(snap->data.roster[0].kind, PresenceKind::Ai);
    EXPECT_EQ(snap->data.roster[1].zone, 300u);
    EXPECT_TRUE(read_envelope<PresenceSnapshotPayload>(R"({"type":"","data":{"roster":[]}})"));
    EXPECT_TRUE(read_envelope<PlayerChangedZonePayload>(R"({"type":"","data":[1,2]})"));

    // Hides the function of the same name above: this one takes a finished result, so it serves
    // every payload type.
    auto error_of = [](auto r) { return r ? std::string("no error") : r.error().message; };
    EXPECT_EQ(error_of(read_envelope<PlayerChangedZonePayload>(R"({"type":"","data":[1]})")),
              "invalid length 1, expected struct Payload with 2 elements");
    EXPECT_EQ(error_of(read_envelope<PlayerEnteredGalaxyPayload>(
                  R"({"type":"","data":{"entry":{"player_id":1,"name":"a","team":256,"kind":"Ai","zone":1}}})")),
              "invalid value: integer `256`, expected u8");
    EXPECT_EQ(error_of(read_envelope<PlayerEnteredGalaxyPayload>(
                  R"({"type":"","data":{"entry":{"player_id":1,"name":"a","team":2,"kind":"ai","zone":1}}})")),
              "unknown variant `ai`, expected `Human` or `Ai`");
    EXPECT_EQ(error_of(read_envelope<PlayerEnteredGalaxyPayload>(
                  R"({"type":"","data":{"entry":{"player_id":1,"name":"a","team":2,"kind":1,"zone":1}}})")),
              "expected value");
    EXPECT_EQ(error_of(read_envelope<PlayerLeftGalaxyPayload>(R"({"type":"","data":{"player_id":"1"}})")),
              "invalid type: string \"1\", expected u64");
    EXPECT_EQ(error_of(read_envelope<PlayerEnteredGalaxyPayload>(R"({"type":"","data":{"entry":{"player_id":1}}})")),
              "missing field `name`");
}

}  // namespace
}  // namespace ov
