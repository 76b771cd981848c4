// The zone's mirror fed through the game link: the server's ship, shot, hit and death messages reach the world's
// handlers with the values the wire carried.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/snapshot.h"
#include "stage.h"
#include "state/ids.h"

namespace ov::world_test {
namespace {

namespace s = server_msg;
namespace fs = std::filesystem;

FireId shot_id(std::uint64_t pilot, std::uint32_t seq) { return FireId{.owner = id_owner::Player{pilot}, .seq = seq}; }

// How many children of a world container are of our class `cls`.
std::size_t count(Stage& stage, std::string_view container, std::string_view cls) {
    const std::string path = container.empty() ? "/root/World" : "/root/World/" + std::string(container);
    h::Object* parent = stage.host.node(path);
    if (parent == nullptr) return 0;
    std::size_t n = 0;
    for (h::Object* child : parent->node->children)
        if (child->cls->name == cls) ++n;
    return n;
}

ServerMsg pirate(std::uint64_t id, float x = 100) {
    return s::HostCreatedAi{.ai_id = id, .name = "Pirate", .ship_def_id = "human_scout", .team = 2, .x = x};
}

ServerMsg laser(FireId id) {
    return s::GunFired{.shooter = entity::Player{200'000},
                       .x = 100,
                       .y = 100,
                       .velocity = 600,
                       .rotation = 0,
                       .gun_type = "laser",
                       .fire_id = id};
}

TEST(MirrorFrames, AShotAndTheServersHitOnAComputerPilotsShip) {
    Stage stage;
    stage.connect();
    stage.frame(pirate(7));
    stage.frame(laser(shot_id(200'000, 1)));
    stage.frames();
    EXPECT_EQ(stage.peek("ship_count").as_int(), 1);
    EXPECT_EQ(count(stage, "Ships", "OvShipVisual"), 1U);
    EXPECT_EQ(count(stage, "Projectiles", "OvGunProjectile"), 1U);

    stage.frame(s::GunHit{
        .shooter = entity::Player{200'000},
        .fire_id = shot_id(200'000, 1),
        .target = HitTarget{
            .target = entity::Ai{7}, .hit_shield = true, .shield_hp = 10, .structure_hp = 55, .impact_offset_x = 2}});
    stage.frames();
    EXPECT_EQ(count(stage, "Projectiles", "OvGunProjectile"), 0U) << "the hit ends the shot";
    EXPECT_EQ(count(stage, "Projectiles", "OvImpactVfx"), 1U);
    EXPECT_TRUE(stage.warnings().empty());
    EXPECT_EQ(stage.finish(), 0);
}

TEST(MirrorFrames, ADeathIsAnnouncedAndTheShipAndItsWreckComeAndGo) {
    Stage stage;
    stage.connect();
    stage.frame(pirate(7));
    stage.frame(s::TrackerShipDestroyed{.player_id = 7, .killer_id = 0, .bounty = 3});
    stage.frame(s::DebrisSpawned{.id = 40, .owner_id = 7, .visual_id = 1, .ship_def_id = "human_scout"});
    stage.frames();
    EXPECT_EQ(stage.peek("ship_count").as_int(), 0);
    EXPECT_EQ(stage.peek("last_host_line").text(), "AI (3 BTY, 30 Funds) killed by AI");
    EXPECT_EQ(count(stage, "Ships", "OvExplosionVfx"), 1U);
    EXPECT_EQ(count(stage, "", "OvDebris"), 1U);

    stage.frame(s::DebrisRemoved{.id = 40});
    stage.frame(pirate(7));
    stage.frames();
    EXPECT_EQ(count(stage, "", "OvDebris"), 0U);
    EXPECT_EQ(stage.peek("ship_count").as_int(), 1);
    EXPECT_EQ(stage.finish(), 0);
}

// Debris the server announces fades in, whoever owned it: the engine's signed form of an owner of 2^63 and above is
// negative, which would mark it as debris that a snapshot restored.
TEST(MirrorFrames, AnnouncedDebrisFadesInWhateverItsOwner) {
    for (const std::uint64_t owner :
         {std::uint64_t{0}, std::uint64_t{7}, (std::uint64_t{1} << 63) + 5, ~std::uint64_t{0}}) {
        SCOPED_TRACE(owner);
        Stage stage;
        stage.connect();
        stage.frame(s::DebrisSpawned{.id = 40, .owner_id = owner, .visual_id = 1, .ship_def_id = "human_scout"});
        stage.frames();
        h::Object* world = stage.host.node("/root/World");
        ASSERT_NE(world, nullptr);
        // The wreck's hull scene, and its sprite.
        h::Object* sprite = nullptr;
        for (h::Object* child : world->node->children)
            if (child->cls->name == "OvDebris")
                for (h::Object* hull : child->node->children)
                    if (h::Object* found = h::get_node(stage.rt(), hull, h::NodePath("Sprite"))) sprite = found;
        ASSERT_NE(sprite, nullptr);
        h::Variant modulate;
        h::get_property(stage.rt(), sprite, h::StringName("modulate"), modulate);
        EXPECT_LT(modulate.as_color().a, 0.3F) << "still fading in";
        EXPECT_EQ(stage.finish(), 0);
    }
}

TEST(MirrorFrames, TheKillLineNamesEachPilotByTheRegistryAndOnlyTheKillerByItsId) {
    // Ids of 2^63 and above are pilots like any other, though the engine's signed form reads them as negative.
    constexpr std::uint64_t kVega = (std::uint64_t{1} << 63) + 5;
    constexpr std::uint64_t kOrion = ~std::uint64_t{0};
    struct Case {
        const char* name;
        std::uint64_t victim, killer;
        const char* line;
        std::int64_t kills;
    };
    // Pilot 0 has an entry here: a victim is "AI" only without one, a killer of id 0 always.
    const Case cases[] = {
        {"a named victim of id 0", 0, 0, "Zero (2 BTY, 20 Funds) killed by AI", 0},
        {"a killer of id 0, named or not", 5, 0, "Ace (2 BTY, 20 Funds) killed by AI", 0},
        {"a named killer", 0, 5, "Zero (2 BTY, 20 Funds) killed by Ace", 1},
        {"no entry", 9, 5, "AI (2 BTY, 20 Funds) killed by Ace", 1},
        {"pilots in the upper half", kVega, kOrion, "Vega (2 BTY, 20 Funds) killed by Orion", 1},
        {"an upper-half pilot by its own hand", kOrion, kOrion, "Orion (2 BTY, 20 Funds) killed by Orion", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage stage;
        stage.connect();
        const ShipLoadout scout{.ship_def_id = "human_scout"};
        for (const auto& [id, name] :
             {std::pair<std::uint64_t, const char*>{0, "Zero"}, {5, "Ace"}, {kVega, "Vega"}, {kOrion, "Orion"}})
            stage.frame(s::PlayerJoined{.player_id = id, .name = name, .loadout = scout});
        stage.frame(s::TrackerShipDestroyed{.player_id = c.victim, .killer_id = c.killer, .bounty = 2});
        stage.frames();
        EXPECT_EQ(stage.peek("last_host_line").text(), c.line);
        EXPECT_EQ(stage.peek("kills").as_int(), c.kills);
        EXPECT_EQ(stage.finish(), 0);
    }
}

TEST(MirrorFrames, AShipNamingAnUnknownHullCostsOnlyItselfAndTheBatchGoesOn) {
    Stage stage;
    stage.connect();
    stage.frame(s::HostCreatedAi{.ai_id = 8, .name = "Ghost", .ship_def_id = "no_such_hull", .team = 2});
    stage.frame(pirate(7));
    stage.frame(s::JumpDriveRejected{.reason = JumpRejectReason::OnCooldown});
    stage.frames();
    EXPECT_EQ(stage.peek("ship_count").as_int(), 1);
    EXPECT_EQ(stage.peek("last_host_line").text(), "Jump drive: still recharging.");
    ASSERT_EQ(stage.warnings().size(), 1U);
    EXPECT_NE(stage.warnings()[0].find("no_such_hull"), std::string::npos);
    EXPECT_EQ(stage.finish(), 0);
}

// A copy of the game's project where one scene has a root of the wrong class.
class BrokenProject {
public:
    BrokenProject(const std::string& scene, const std::string& root)
        : dir_(fs::temp_directory_path() / ("ov-world-broken-" + std::to_string(::getpid()))) {
        fs::remove_all(dir_);
        fs::copy(OV_GAME_DIR, dir_, fs::copy_options::recursive);
        fs::remove_all(dir_ / "bin");
        std::ofstream(dir_ / scene) << "[gd_scene format=3]\n\n[node name=\"" << root << "\" type=\"Node\"]\n";
    }
    BrokenProject(const BrokenProject&) = delete;
    BrokenProject& operator=(const BrokenProject&) = delete;
    ~BrokenProject() { fs::remove_all(dir_); }
    std::string dir() const { return dir_.string(); }

private:
    fs::path dir_;
};

// A ship that changes to a hull whose scene is broken loses only its new sprite, with an error: the rest of its
// refresh is done, and the world's frames go on.
TEST(MirrorFrames, AHullChangeOntoABrokenSceneCostsOnlyTheSprite) {
    BrokenProject project("scenes/ships/human_frigate.tscn", "Frigate");
    Stage stage(WithProject{project.dir()});
    ASSERT_TRUE(stage.host.started());
    stage.connect();
    stage.frame(pirate(7));
    stage.frames();
    const std::vector<std::string> ships = stage.host.children("/root/World/Ships");
    ASSERT_EQ(ships.size(), 1U);
    const std::string visual = "/root/World/Ships/" + ships[0];

    stage.frame(
        s::HostCreatedAi{.ai_id = 7, .name = "Pirate", .ship_def_id = "human_frigate", .team = 2, .x = 400, .y = 30});
    stage.frames();
    const auto at = stage.host.get(visual, "position").as_vector2();
    EXPECT_FLOAT_EQ(at.x, 400.0F);
    EXPECT_FLOAT_EQ(at.y, 30.0F);
    ASSERT_EQ(stage.host.errors(), 1);
    EXPECT_NE(stage.host.errors_text()[0].find("human_frigate.tscn"), std::string::npos);
    stage.frames(3);
    EXPECT_EQ(stage.host.errors(), 1) << ::testing::PrintToString(stage.host.errors_text());
    EXPECT_EQ(stage.finish(), 1);
}

// Each of ZoneData's objects is one call into the world: the gate whose scene the project breaks fails alone, and
// the objects after it come.
TEST(MirrorFrames, AZoneObjectWhoseGateSceneIsBrokenFailsAloneAndTheZonesOtherObjectsCome) {
    BrokenProject project("scenes/stations/jump_gate.tscn", "Gate");
    Stage stage(WithProject{project.dir()});
    ASSERT_TRUE(stage.host.started());
    stage.connect();
    const auto nav = [](std::uint32_t seq, std::string name, NavPointWire kind) {
        return ZoneObject{.id = {.owner = id_owner::Zone{100}, .seq = seq},
                          .name = std::move(name),
                          .object_type = zone_object_type::NavPoint{std::move(kind)},
                          .x = 100.0F * static_cast<float>(seq)};
    };
    stage.frame(s::ZoneData{
        .zone_id = 100,
        .max_x = 8000,
        .max_y = 8000,
        .objects = {nav(3, "East gate", nav_point::WarpGate{"zone300"}), nav(5, "Beacon", nav_point::Plain{})}});
    stage.frames();
    EXPECT_EQ(stage.host.call("/root/World", "zone_object_count", {}).as_int(), 2);
    EXPECT_EQ(stage.host.call("/root/World", "nav_point_name", {std::int64_t{0}}).text(), "Beacon");
    const std::vector<std::string> errors = stage.host.errors_text();
    ASSERT_EQ(errors.size(), 1U) << ::testing::PrintToString(errors);
    EXPECT_TRUE(
        errors[0].starts_with("OvWorld.add_zone_object: the root of res://scenes/stations/jump_gate.tscn is a Node"))
        << errors[0];
    EXPECT_EQ(stage.finish(), 1);
}

// The arms that do more than pass fields on: the local pilot's own PlayerJoined, a hull-less PlayerJoined, the
// server docking the local pilot, a price list with an unpriced listing, and a notice replacing another.
TEST(MirrorFrames, ArmsWithStepsOfTheirOwn) {
    Stage stage;
    stage.connect();
    World zone;
    for (std::uint32_t seq : {4U, 6U})
        zone.stations.push_back(
            Station{.id = StationId{.owner = id_owner::Zone{5}, .seq = seq}, .def_id = "starbase", .team = 1});
    stage.frame(s::LoginOk{.player_id = 5});
    stage.frame(s::WorldSnapshot{.world_data = encode_world_snapshot(zone)});
    ShipLoadout scout{.ship_def_id = "human_scout",
                      .shield_id = "shield1",
                      .capacitor_id = "capacitor1",
                      .generator_id = "generator1"};
    stage.frame(s::PlayerJoined{.player_id = 5, .name = "Ace", .x = 10, .y = 20, .team = 1, .loadout = scout});
    stage.frame(s::PlayerJoined{.player_id = 5, .name = "Ace", .x = 900, .y = 900, .team = 1, .loadout = scout});
    stage.frame(s::PlayerJoined{.player_id = 6, .name = "Nohull", .team = 1});
    stage.frames();
    EXPECT_EQ(stage.peek("ship_count").as_int(), 1);
    EXPECT_EQ(stage.host.call("/root/World", "local_ship_x", {}), h::Variant(10.0)) << "the second one is skipped";
    const auto prints = stage.prints();
    EXPECT_NE(
        std::find(prints.begin(), prints.end(), "[net] skipping PlayerJoined for local player (ship already exists)"),
        prints.end());
    ASSERT_EQ(stage.warnings().size(), 1U);
    EXPECT_NE(stage.warnings()[0].find("PlayerJoined pid=6 carries empty loadout.ship_def_id; dropping"),
              std::string::npos);

    // Docked by the server while flying: at the zone's first station; already docked, the station stays.
    stage.frame(s::TrackerDocked{.player_id = 5});
    stage.frames();
    const auto first = static_cast<std::int64_t>(pack_id(zone.stations[0].id));
    EXPECT_EQ(stage.peek("docked_station_id").as_int(), first);
    EXPECT_EQ(stage.peek("ship_count").as_int(), 0);
    stage.host.call("/root/World", "dock_at", {std::int64_t{77}});
    stage.frame(s::TrackerDocked{.player_id = 5});
    stage.frames();
    EXPECT_EQ(stage.peek("docked_station_id").as_int(), 77);

    stage.frame(s::TradePrices{
        .station_id = zone.stations[1].id,
        .listings = {TradeListing{.def_id = "ore", .buy_price = 12}, TradeListing{.def_id = "gems", .sell_price = 90},
                     TradeListing{.def_id = "food", .buy_price = 3, .sell_price = 2}}});
    stage.frame(s::SellShipOk{.hangar_slot = 1, .refund = 10, .new_funds = 20});
    stage.frame(s::SaveLoadoutOk{});
    stage.frames();
    const auto second = static_cast<std::int64_t>(pack_id(zone.stations[1].id));
    auto price = [&](const char* good) {
        return stage.host.call("/root/World", "trade_price", {second, std::string(good)}).as_int();
    };
    EXPECT_EQ(price("ore"), 12);
    EXPECT_EQ(price("gems"), 0) << "a listing without a buy price is left out";
    EXPECT_EQ(price("food"), 3);
    EXPECT_EQ(stage.peek("funds").as_int(), 20);
    EXPECT_EQ(stage.peek("pending_notice").as_int(), 6) << "LoadoutSaved replaces ShipSold";
    EXPECT_EQ(stage.finish(), 0);
}

// A script's handler on the ships' container, which the world fills while it applies a server message: the world is
// held by that message and the socket by its frame, so every call back is refused and the message goes on.
TEST(MirrorFrames, AHandlerCallingBackWhileAServerMessageIsAppliedIsRefusedAndChangesNothing) {
    Stage stage;
    stage.connect();
    stage.frame(pirate(7));
    stage.frames();
    std::vector<h::Variant> answers;
    h::Object* ships = stage.host.node("/root/World/Ships");
    ASSERT_NE(ships, nullptr);
    h::Callable handler = h::Callable::native(ships->id, [&](const h::Variant* const*, int, h::Variant&) {
        answers.push_back(stage.host.call("/root/World", "ship_count", {}));
        answers.push_back(stage.host.call("/root/World", "remove_ship", {std::int64_t{7}}));
        answers.push_back(stage.socket("rx_kbps"));
        answers.push_back(stage.socket("disconnect_game"));
    });
    const h::Variant entered(std::string("child_entered_tree"));
    h::call(stage.rt(), ships, "connect", {entered, h::Variant(handler)});
    stage.frame(pirate(8, 300));
    stage.frames();

    ASSERT_EQ(answers.size(), 4U);
    for (const h::Variant& answer : answers) EXPECT_TRUE(answer.is_nil());
    EXPECT_EQ(count(stage, "Ships", "OvShipVisual"), 2U) << "the nested removal changed nothing";
    EXPECT_EQ(stage.peek("ship_count").as_int(), 2);
    EXPECT_TRUE(stage.link_open()) << "nor did the nested disconnection";
    EXPECT_TRUE(stage.peek("game_link_up").as_bool());
    // Each refusal names the call in progress; the engine reports each failed call once more.
    const std::vector<std::string> errors = stage.host.errors_text();
    EXPECT_EQ(errors.size(), 8U) << ::testing::PrintToString(errors);
    const std::pair<const char*, const char*> refusals[] = {
        {"OvWorld.ship_count", "HostCreatedAi"},
        {"OvWorld.remove_ship", "HostCreatedAi"},
        {"OvNetworkSocket.rx_kbps", "OvNetworkSocket._process"},
        {"OvNetworkSocket.disconnect_game", "OvNetworkSocket._process"},
    };
    for (const auto& [refused, holder] : refusals) {
        const bool found = std::any_of(errors.begin(), errors.end(), [&](const std::string& e) {
            return e.starts_with(refused) && e.find("refused") != std::string::npos &&
                   e.find(holder) != std::string::npos;
        });
        EXPECT_TRUE(found) << refused << ": " << ::testing::PrintToString(errors);
    }
    // Once the frame is over, the same calls go through.
    h::call(stage.rt(), ships, "disconnect", {entered, h::Variant(handler)});
    stage.host.call("/root/World", "remove_ship", {std::int64_t{7}});
    EXPECT_EQ(stage.peek("ship_count").as_int(), 1);
    EXPECT_EQ(stage.host.errors(), 8);
}

}  // namespace
}  // namespace ov::world_test
