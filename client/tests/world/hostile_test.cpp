// Frames a broken or hostile zone server might send, kept from the fuzzing of the whole client: each is taken
// without a failed engine call, and the next good message is still applied.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "stage.h"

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

}  // namespace
}  // namespace ov::world_test
