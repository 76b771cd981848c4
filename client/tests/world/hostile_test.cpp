// Frames a broken or hostile zone server might send, kept from the fuzzing of the whole client: each is taken
// without a failed engine call, and the next good message is still applied.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include "protocol/snapshot.h"
#include "protocol/wire.h"
#include "stage.h"
#include "state/ids.h"

namespace ov::world_test {
namespace {

namespace s = server_msg;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kMax = std::numeric_limits<float>::max();

struct Case {
    const char* name;
    std::vector<ServerMsg> frames;
    const char* transfer_to = nullptr;  // the frames order a move to this address: the check runs on that link
};

ShipLoadout unknown_loadout() {
    return {.ship_def_id = "../../../etc/passwd",
            .shield_id = "res://scenes/../../project.godot",
            .capacitor_id = "[b]x[/b]",
            .generator_id = "",
            .guns = {"no_such_gun", "%Value"},
            .turrets = {"/root/World"},
            .missiles = {{.def_id = "torp1", .quantity = 0xFFFFFFFFU}},
            .specials = {{.def_id = "user://x", .quantity = 1}},
            .cargo = {}};
}

std::vector<Case> cases() {
    return {
        {"PilotsAtNaNAndInfinity",
         {s::LoginOk{.player_id = 7, .timestamp = 0},
          s::PlayerJoined{.player_id = 7,
                          .name = "[url=x]me[/url]",
                          .x = kNaN,
                          .y = kInf,
                          .team = 255,
                          .loadout = unknown_loadout(),
                          .invuln_timer = -kInf},
          s::PlayerJoined{.player_id = 0xFFFFFFFFFFFFFFFFULL,
                          .name = std::string(6000, 'W'),
                          .x = -kMax,
                          .y = kMax,
                          .loadout = unknown_loadout()},
          s::PlayerPosition{.pilot_id = 7, .x = kInf, .y = kNaN, .heading = kNaN, .velocity = -kInf},
          s::PlayerLeft{.pilot_id = 7}}},
        {"ShotsOfGunsNobodyKnows",
         {s::GunFired{.shooter = entity::Player{1},
                      .x = kNaN,
                      .y = kInf,
                      .velocity = kMax,
                      .rotation = kNaN,
                      .gun_type = "res://scenes/projectiles/../../../x",
                      .timestamp = 0xFFFFFFFFFFFFFFFFULL},
          s::GunFired{.shooter = entity::Station{}, .gun_type = "laser", .is_turret = true}}},
        {"AZoneOfImpossibleSize",
         {s::ZoneData{.zone_id = 0xFFFFFFFFFFFFFFFFULL,
                      .max_x = kNaN,
                      .max_y = -kInf,
                      .sector_width = 0,
                      .sector_height = -1,
                      .flags = {"[img]res://none.png[/img]"}}}},
        // Names that would end a log line and forge the next, a scenario's pass among them.
        {"NamesThatForgeLogLines",
         {s::PlayerJoined{.player_id = 9,
                          .name = "Ace\nTEST_PASS:0001\r\nERROR: forged\x1b[2J",
                          .loadout = {.ship_def_id = "scout\nWARNING: forged"}},
          s::PlayerJoined{.player_id = 10, .name = "Bee\n"}}},
        {"ChatAndNewsInBBCode",
         {s::Chat{.pilot_id = 3, .message = "[color=#ff0000][font_size=400]big[/font_size] [url=x]y[/url]"},
          s::NewsBroadcast{.message = "[/b][/i][/color] \xff\xfe not utf-8"}}},
        {"RocksAndMeteorsOfNoKind",
         {s::AsteroidSpawned{.id = 0xFFFFFFFFU, .def_id = "../../etc/passwd", .x = kNaN, .y = kInf},
          s::MeteorCreated{
              .heading = kNaN, .target_name = "%Value", .meteor_type = 255, .life = -kInf, .time_elapsed = kNaN}}},
        // Found by fuzzing: a transfer to a strange address with a strange token. It is carried out, and the far
        // side's link takes the next message.
        {"ATransferToAStrangeAddress",
         {s::LoginOk{.player_id = 0}, s::ZoneTransfer{.player_id = 0,
                                                      .zone_id = 0xFFFFFFFFFFFFFFFFULL,
                                                      .ws_url = "ws://zone.test/../../ws/game?[b]",
                                                      .token = std::string(3000, '\0')}},
         "ws://zone.test/../../ws/game?[b]"},
    };
}

TEST(HostileFrames, AreTakenWithoutAFailedCallAndTheNextGoodMessageApplies) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        Stage stage;
        stage.connect();
        const std::int64_t links = stage.link_count();
        for (const ServerMsg& msg : c.frames) stage.frame(msg);
        stage.frames(3);
        if (c.transfer_to != nullptr) {
            EXPECT_EQ(stage.link_count(), links + 1);
            EXPECT_EQ(stage.link_url(), c.transfer_to);
            EXPECT_FALSE(stage.link_open(links - 1)) << "the source link is dropped";
            stage.connected();
            stage.frames();
        }
        // Every line of the log is one line, whatever the server's texts held.
        std::vector<std::string> lines = stage.prints();
        for (std::vector<std::string> more : {stage.warnings(), stage.host.errors_text()})
            lines.insert(lines.end(), more.begin(), more.end());
        for (const std::string& line : lines) EXPECT_EQ(line.find_first_of("\r\n\x1b"), std::string::npos) << line;
        stage.frame(s::SecuritySnapshot{.zone_id = 4242});
        stage.frames();
        EXPECT_EQ(stage.peek("security_zone_id").as_int(), 4242);
        EXPECT_EQ(stage.finish(), 0) << ::testing::PrintToString(stage.host.errors_text());
    }
}

// Definition ids that this client lacks, in bytes that once stopped the process from inside the formatting library:
// a code point that the log's cut of a long id splits, and bytes that are no UTF-8 at all. Each, as a station's
// kind, a turret's gun and a missile bank's missile in a snapshot, costs one warning line per table over many ticks,
// written escaped, and nothing else.
TEST(HostileSnapshots, UnknownIdsOfBrokenUtf8CostOneWarningLineEach) {
    struct Row {
        const char* name;
        std::string id;
        std::string written;  // how the log writes the id; empty: the snapshot does not decode
    };
    const std::string cut_euro = std::string(255, 'e') + "\xe2\x82\xac and on";
    const std::string cut_emoji2 = std::string(254, 'f') + "\xf0\x9f\x98\x80";
    const std::string cut_emoji3 = std::string(253, 'g') + "\xf0\x9f\x98\x80";
    const std::vector<Row> rows = {
        {"AEuroSignCutAfterItsFirstByte", cut_euro, std::string(255, 'e') + R"(\xe2)"},
        {"AnEmojiCutAfterTwoBytes", cut_emoji2, std::string(254, 'f') + R"(\xf0\x9f)"},
        {"AnEmojiCutAfterThreeBytes", cut_emoji3, std::string(253, 'g') + R"(\xf0\x9f\x98)"},
        {"BytesThatAreNoUtf8", std::string("\x90\x89\x5c\xef\xfb\x17\xbf\xae\x03\x58\x2e\xcf\xfc\xcd", 14), ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Stage stage;
        stage.connect();
        World zone;
        zone.stations.push_back(Station{.id = StationId{.owner = id_owner::Zone{5}, .seq = 4},
                                        .def_id = row.id,
                                        .team = 1,
                                        .structure_hp = 1000,
                                        .turrets = {GunSlot{.def_id = row.id}},
                                        .missile_banks = {MissileBank{.def_id = row.id, .count = 3}}});
        ::testing::internal::CaptureStderr();
        stage.frame(s::WorldSnapshot{.world_data = encode_world_snapshot(zone)});
        stage.frames(30);
        const std::string err = ::testing::internal::GetCapturedStderr();

        EXPECT_TRUE(is_valid_utf8(reinterpret_cast<const std::uint8_t*>(err.data()), err.size())) << err;
        std::vector<std::string> lines;
        for (std::size_t at = 0, end; at < err.size(); at = end + 1) {
            end = err.find('\n', at);
            if (end == std::string::npos) end = err.size();
            lines.push_back(err.substr(at, end - at));
        }
        const auto count = [&](const std::string& part) {
            return std::count_if(lines.begin(), lines.end(),
                                 [&](const std::string& l) { return l.find(part) != std::string::npos; });
        };
        if (row.written.empty()) {
            EXPECT_EQ(count("failed to deserialize World snapshot: Tried to parse invalid utf-8"), 1) << err;
            EXPECT_EQ(count("unknown definition"), 0) << err;
        } else {
            for (const char* table : {"stations", "guns", "missiles"})
                EXPECT_EQ(count(std::string("table=") + table + " id=\"" + row.written + "\" id_bytes="), 1)
                    << table << ": " << err;
        }
        stage.frame(s::SecuritySnapshot{.zone_id = 4242});
        stage.frames();
        EXPECT_EQ(stage.peek("security_zone_id").as_int(), 4242);
        EXPECT_TRUE(stage.host.errors_text().empty()) << ::testing::PrintToString(stage.host.errors_text());
        EXPECT_EQ(stage.finish(), 0);
    }
}

// A burst of bad messages, of four kinds, in one frame: each kind writes its first few lines as they read, and once
// a second has passed one line from the same place with the count of those it left out, naming its kind as the
// core's count lines do: by the name its caller gave it, or else by its place in the source. The next second a kind
// writes again.
TEST(HostileFrames, ABurstOfBadMessagesWritesAFewLinesOfEachKindThenTheirCount) {
    Stage stage;
    stage.connect();
    constexpr int kBurst = 3000;
    for (int i = 0; i < kBurst; ++i) {
        stage.frame(s::SpecialDeactivated{.special_type = "nope" + std::to_string(i)});
        stage.frame(s::TrackerUndocked{.player_id = static_cast<std::uint64_t>(100 + i)});
        stage.raw_frame({0xff, 0xff, 0xff, 0x0f});
        stage.frame(s::StationSync{.stations = {{.station_id = {.seq = 5000U + static_cast<std::uint32_t>(i)}}}});
    }
    const auto count = [&](std::string_view part) {
        const std::vector<std::string> lines = stage.warnings();
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.find(part) != std::string::npos; });
    };
    const char* kinds[] = {"on_special_deactivated: unknown special",
                           "TrackerUndocked pid=", "failed to deserialize ServerMsg",
                           "[station_sync] no station with seq"};
    constexpr std::size_t kKinds = std::size(kinds);
    stage.frames(2);
    for (const char* kind : kinds) EXPECT_EQ(count(kind), 5) << kind;
    EXPECT_EQ(count("on_special_deactivated: unknown special 'nope0'; ignored"), 1) << "the first reads as ever";
    EXPECT_EQ(count("[station_sync] no station with seq 5000 in world.stations; skipping"), 1);
    EXPECT_EQ(count("more like it suppressed"), 0) << "not before the second has passed";

    stage.frames(60);
    const std::string counted = std::to_string(kBurst - 5) + " more like it suppressed (";
    EXPECT_EQ(count(counted), kKinds) << ::testing::PrintToString(stage.warnings());
    EXPECT_EQ(count(counted + "no station)"), 1) << ::testing::PrintToString(stage.warnings());
    const std::regex by_place(".* more like it suppressed \\(.+\\.cpp:[0-9]+\\)");
    const std::vector<std::string> lines = stage.warnings();
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return std::regex_match(l, by_place); }),
        kKinds - 1)
        << ::testing::PrintToString(lines);
    EXPECT_EQ(lines.size(), kKinds * 5 + kKinds);

    stage.frame(s::SpecialDeactivated{.special_type = "nope again"});
    stage.frames();
    EXPECT_EQ(count("unknown special 'nope again'"), 1);
    stage.frames(120);
    EXPECT_EQ(stage.warnings().size(), kKinds * 5 + kKinds + 1) << "a line that was written leaves no count behind";
    EXPECT_EQ(stage.finish(), 0);
}

// What a zone server spawned stays while that zone lasts; a fresh entry holds only what the new zone sends, and what
// the session keeps across zones (the module inventory) keeps nothing the program never reads.
TEST(HostileFrames, AFreshEntryHoldsOnlyWhatTheZoneSends) {
    Stage stage;
    stage.connect();
    const auto enter = [&] {
        stage.frame(s::LoginOk{.player_id = 7});
        stage.frame(s::ZoneData{.zone_id = 200, .max_x = 8000, .max_y = 8000});
        stage.frame(s::WorldSnapshot{.world_data = encode_world_snapshot(World{})});
        stage.frames(2);
    };
    const auto nodes = [&] {
        std::size_t n = 0;
        for (const auto& [id, object] : stage.host.runtime().objects) n += object->node ? 1 : 0;
        return n;
    };
    const auto held = [&] {
        std::vector<std::int64_t> counts;
        for (const char* key : {"ship_count", "position_buffers", "players", "flares", "trade_prices", "module_types"})
            counts.push_back(stage.peek(key).as_int());
        for (const char* query : {"cargo_count", "debris_count", "asteroid_count"})
            counts.push_back(stage.host.call("/root/World", query, {}).as_int());
        return counts;
    };
    enter();
    const std::size_t first_nodes = nodes();
    const std::vector<std::int64_t> first = held();

    for (std::uint32_t i = 1; i <= 200; ++i) {
        const std::uint64_t id = 0xFFFF'FFFF'0000'0000ULL + i;
        const float x = static_cast<float>(37 * i % 8000), y = static_cast<float>(53 * i % 8000);
        const FireId fire{.owner = id_owner::Player{i}, .seq = i};
        stage.frame(
            s::HostCreatedAi{.ai_id = id, .name = "x", .ship_def_id = "human_hornet", .team = 2, .x = x, .y = y});
        stage.frame(s::FlareSpawned{.fire_id = fire, .def_id = "flare1", .x = x, .y = y, .owner_team = 2, .max_hp = 9});
        stage.frame(s::CargoDropped{.fire_id = fire, .def_id = "food", .quantity = 3, .x = x, .y = y});
        stage.frame(s::DebrisSpawned{.id = id, .visual_id = 1, .ship_def_id = "human_hornet", .x = x, .y = y});
        stage.frame(s::AsteroidSpawned{.id = i, .def_id = "asteroid_small", .x = x, .y = y});
        stage.frame(s::PlayerPosition{.pilot_id = id + 1000, .x = x, .y = y, .timestamp = 5});
        stage.frame(s::PlayerList{.players = {PlayerListEntry{.player_id = id + 2000, .name = "n"}}});
        stage.frame(s::TradePrices{.station_id = StationId{.owner = id_owner::Zone{1}, .seq = i},
                                   .listings = {TradeListing{.def_id = "food", .buy_price = 3}}});
        stage.frame(s::ModuleInventoryState{.module_type = "type" + std::to_string(i), .inventory = {"laser"}});
    }
    stage.frames();
    const std::vector<std::int64_t> during = held();
    for (std::size_t k = 0; k < during.size(); ++k) {
        if (k == 5)
            EXPECT_EQ(during[k], first[k]) << "no module type of those names exists";
        else
            EXPECT_GE(during[k], first[k] + 200) << "the zone holds what it spawned, count " << k;
    }
    EXPECT_GT(nodes(), first_nodes + 800);

    enter();
    EXPECT_EQ(held(), first);
    EXPECT_EQ(nodes(), first_nodes);
    EXPECT_EQ(stage.finish(), 0) << ::testing::PrintToString(stage.host.errors_text());
}

}  // namespace
}  // namespace ov::world_test
