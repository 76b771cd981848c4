// The zone's mirror fed through the game link: the server's ship, shot, hit and death messages and its word on a
// ship's state (cloak, specials, status effects, team, hull) reach the world's handlers with the values the wire
// carried.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "../game_copy.h"
#include "def/loadout.h"
#include "def/registry.h"
#include "one_station_zone.h"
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

// The local pilot 5 logged in and flying a scout that carries `specials`, one of each in this order.
void fly_local_scout(Stage& stage, std::vector<std::string> specials = {}) {
    ShipLoadout scout{.ship_def_id = "human_scout",
                      .shield_id = "shield1",
                      .capacitor_id = "capacitor1",
                      .generator_id = "generator1",
                      .guns = {"laser", "laser"}};
    for (auto& id : specials) scout.specials.push_back(SlotData{.def_id = std::move(id), .quantity = 1});
    stage.frame(s::LoginOk{.player_id = 5});
    stage.frame(s::PlayerJoined{.player_id = 5, .name = "Ace", .team = 1, .loadout = scout});
    stage.frames();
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
    for (const std::string& name : stage.host.children("/root/World/Projectiles")) {
        const std::string path = "/root/World/Projectiles/" + name;
        if (stage.host.node(path)->cls->name != "OvImpactVfx") continue;
        const h::Vector2 at = stage.host.get(path, "position").as_vector2();
        EXPECT_EQ(at.x, 102.0F) << "2 past the ship's centre, on the side the server said";
        EXPECT_EQ(at.y, 0.0F);
    }
    EXPECT_TRUE(stage.warnings().empty());
    EXPECT_EQ(stage.finish(), 0);
}

// Another pilot's missile, locked on the computer pilot's ship, flies as a missile, and stands where the server
// later says it is.
TEST(MirrorFrames, AnotherPilotsMissileFliesAsAMissile) {
    Stage stage;
    stage.connect();
    stage.frame(pirate(7));
    stage.frame(s::MissileFired{.shooter = entity::Player{200'000},
                                .x = 100,
                                .y = 100,
                                .velocity = 300,
                                .missile_type = "torp1",
                                .fire_id = shot_id(200'000, 2),
                                .target_id = entity::Ai{7}});
    stage.frames();
    ASSERT_EQ(count(stage, "Projectiles", "OvMissileProjectile"), 1U);
    // The world tests it where the server says it is now, at rest.
    stage.frame(s::MissilePosition{.shooter = entity::Player{200'000},
                                   .x = 400,
                                   .y = 300,
                                   .missile_type = "torp1",
                                   .global_id = shot_id(200'000, 2)});
    stage.frames();
    EXPECT_EQ(stage.peek("first_projectile_x").num(), 400.0);
    EXPECT_EQ(stage.peek("first_projectile_y").num(), 300.0);
    EXPECT_TRUE(stage.warnings().empty()) << ::testing::PrintToString(stage.warnings());
    EXPECT_EQ(stage.finish(), 0);
}

// A missile's hit flashes as a missile's impact; a shot's and a mine's as a gun's.
TEST(MirrorFrames, EachKindOfHitFlashesItsOwnImpact) {
    const HitTarget on_the_pirate{.target = entity::Ai{7}, .shield_hp = 10, .structure_hp = 55};
    const FireId id = shot_id(200'000, 3);
    const std::pair<ServerMsg, const char*> cases[] = {
        {s::GunHit{.shooter = entity::Player{200'000}, .fire_id = id, .target = on_the_pirate},
         "res://scenes/vfx/gun_impact.tscn"},
        {s::MissileHit{.shooter = entity::Player{200'000}, .fire_id = id, .target = on_the_pirate},
         "res://scenes/vfx/missile_impact.tscn"},
        {s::MineHit{.shooter = entity::Player{200'000}, .fire_id = id, .target = on_the_pirate},
         "res://scenes/vfx/gun_impact.tscn"},
    };
    for (const auto& [hit, scene] : cases) {
        SCOPED_TRACE(scene);
        Stage stage;
        stage.connect();
        stage.frame(pirate(7));
        stage.frame(hit);
        stage.frames();
        std::vector<std::string> played;
        for (const std::string& name : stage.host.children("/root/World/Projectiles")) {
            h::Object* impact = stage.host.node("/root/World/Projectiles/" + name);
            if (impact->cls->name != "OvImpactVfx") continue;
            for (h::Object* child : impact->node->children) played.push_back(child->node->scene_file_path);
        }
        EXPECT_EQ(played, std::vector<std::string>{scene});
        EXPECT_EQ(stage.finish(), 0);
    }
}

// Every ship's visual, the local one's included, knows the local ship's visual, whatever order the ships came in.
TEST(MirrorFrames, EveryShipsVisualKnowsTheLocalShipsVisual) {
    Stage stage;
    stage.connect();
    fly_local_scout(stage);
    stage.frame(s::HostCreatedAi{.ai_id = 3, .name = "Pirate", .ship_def_id = "human_scout", .team = 2, .x = 100});
    stage.frame(pirate(9, 200));
    stage.frames();
    const std::string local = stage.visual_of(5);
    ASSERT_FALSE(local.empty());
    for (std::int64_t id : {3, 5, 9}) {
        const std::string visual = stage.visual_of(id);
        ASSERT_FALSE(visual.empty()) << id;
        EXPECT_EQ(stage.host.get(visual, "_local_ship_ref").object(), stage.host.node(local)) << id;
    }
    EXPECT_EQ(stage.finish(), 0);
}

// A computer pilot's ship that comes out shielded keeps its shield when the server announces it again without one.
TEST(MirrorFrames, AnUndockShieldOutlivesANewAnnouncementWithoutOne) {
    Stage stage;
    stage.connect();
    fly_local_scout(stage);
    const auto shields = [&] {
        std::size_t n = 0;
        const std::string visual = stage.visual_of(7);
        for (const std::string& name : stage.host.children(visual)) {
            h::Object* child = stage.host.node(visual + "/" + name);
            if (child->cls->name == "OvHardshieldFx" && !child->queued) ++n;
        }
        return n;
    };
    ServerMsg shielded = s::HostCreatedAi{
        .ai_id = 7, .name = "Pirate", .ship_def_id = "human_scout", .team = 2, .x = 100, .invuln_timer = 3};
    stage.frame(shielded);
    stage.frames();
    ASSERT_EQ(shields(), 1U);
    stage.frame(pirate(7));
    stage.frames();
    EXPECT_EQ(shields(), 1U);
    EXPECT_EQ(stage.finish(), 0);
}

// The local pilot's death, and only the local pilot's, starts the respawn.
TEST(MirrorFrames, TheLocalPilotsDeathStartsTheRespawn) {
    Stage stage;
    stage.connect();
    fly_local_scout(stage);
    stage.frame(pirate(7));
    stage.frame(s::TrackerShipDestroyed{.player_id = 7, .killer_id = 5, .bounty = 0});
    stage.frames();
    EXPECT_FALSE(stage.host.call("/root/World", "is_respawning", {}).as_bool()) << "a computer pilot died";
    stage.frame(s::TrackerShipDestroyed{.player_id = 5, .killer_id = 0, .bounty = 0});
    stage.frames();
    EXPECT_TRUE(stage.host.call("/root/World", "is_respawning", {}).as_bool());
    EXPECT_EQ(stage.finish(), 0);
}

TEST(MirrorFrames, ADeathIsAnnouncedAndTheShipAndItsWreckComeAndGo) {
    Stage stage;
    stage.connect();
    stage.frame(pirate(7));
    stage.frame(s::TrackerShipDestroyed{.player_id = 7, .killer_id = 0, .bounty = 3});
    stage.frame(s::DebrisSpawned{.id = 40, .owner_id = 7, .visual_id = 1, .ship_def_id = "human_scout"});
    stage.frame(s::DebrisSpawned{.id = 41, .owner_id = 8, .visual_id = 1, .ship_def_id = "human_scout", .x = 500});
    stage.frames();
    EXPECT_EQ(stage.peek("ship_count").as_int(), 0);
    EXPECT_EQ(stage.peek("last_host_line").text(), "AI (3 BTY, 30 Funds) killed by AI");
    EXPECT_EQ(count(stage, "Ships", "OvExplosionVfx"), 1U);
    EXPECT_EQ(count(stage, "", "OvDebris"), 2U);

    stage.frame(s::DebrisRemoved{.id = 40});
    stage.frame(pirate(7));
    stage.frames();
    EXPECT_EQ(count(stage, "", "OvDebris"), 1U) << "the other wreck stays";
    ASSERT_EQ(stage.host.call("/root/World", "debris_count").as_int(), 1);
    EXPECT_EQ(stage.host.call("/root/World", "debris_x_at", {std::int64_t{0}}).num(), 500.0);
    EXPECT_EQ(stage.peek("ship_count").as_int(), 1);
    EXPECT_EQ(stage.finish(), 0);
}

// A flare the server ends leaves the world at once, long before its own life would have run out.
TEST(MirrorFrames, AFlareTheServerEndsIsGoneAtOnce) {
    Stage stage;
    stage.connect();
    const FireId fire{.owner = id_owner::Player{200'000}, .seq = 5};
    stage.frame(s::FlareSpawned{
        .fire_id = fire, .def_id = "flare1", .x = 10, .y = 10, .owner_team = 2, .max_hp = 50, .life_time = 60});
    stage.frames();
    ASSERT_EQ(stage.peek("flares").as_int(), 1);
    stage.frame(s::FlareDestroyed{.fire_id = fire});
    stage.frames();
    EXPECT_EQ(stage.peek("flares").as_int(), 0);
    EXPECT_EQ(count(stage, "Flares", "OvFlareEffect"), 0U);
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
        test::copy_game_project(OV_GAME_DIR, dir_);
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
    stage.host.call("/root/World", "dock_at", {std::int64_t{0}});  // the station whose packed id is 0
    stage.frame(s::TrackerDocked{.player_id = 5});
    stage.frames();
    EXPECT_EQ(stage.peek("docked_station_id").as_int(), 0);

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

// A jump drive fitted among the other specials of the ship the server launched: the pilot may jump, but no nearer
// to a station than the drive's mass lock; without a drive there is no lock to keep.
TEST(MirrorFrames, AFittedJumpDriveGivesItsMassLockRadius) {
    struct Case {
        std::vector<std::string> specials;
        bool drive;
        double radius;
    };
    const Case cases[] = {
        {{"cloak1", "jump_drive", "reshield1"}, true, 2500.0},
        {{"cloak1", "pulsar1"}, false, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.specials));
        Stage stage;
        stage.connect();
        fly_local_scout(stage, c.specials);
        EXPECT_EQ(stage.host.call("/root/World", "local_has_jump_drive", {}).as_bool(), c.drive);
        EXPECT_EQ(stage.host.call("/root/World", "local_jump_exclusion_radius", {}).num(), c.radius);
        EXPECT_EQ(stage.finish(), 0);
    }
}

// The local ship's jump, with a drive fitted or without one, warns of nothing; only a drive this client does not know
// would.
TEST(MirrorFrames, TheLocalShipsJumpWarnsOfNothingWithOrWithoutADrive) {
    for (const auto& specials : {std::vector<std::string>{"jump_drive"}, std::vector<std::string>{"cloak1"}}) {
        SCOPED_TRACE(::testing::PrintToString(specials));
        Stage stage;
        stage.connect();
        fly_local_scout(stage, specials);
        stage.frame(s::JumpDrive{.shooter = entity::Player{5}, .dest_x = 900, .dest_y = 0});
        stage.frames();
        EXPECT_TRUE(stage.warnings().empty()) << ::testing::PrintToString(stage.warnings());
        EXPECT_EQ(stage.finish(), 0);
    }
}

// The server's word that a station now shoots these pilots on sight: the station turns hostile for the local pilot
// while the list names it, in the world and on the station's node, whatever the teams; its neighbour is untouched.
TEST(MirrorFrames, AStationsKillOnSightListMarksItHostileToThePilotsItNames) {
    Stage stage;
    stage.connect();
    s::ZoneData data = testlib::one_station_zone();
    World zone;
    for (std::uint32_t seq : {4U, 6U}) {
        zone.stations.push_back(testlib::starbase(seq, 1000.0F * static_cast<float>(seq), 1000));
        data.objects.push_back(ZoneObject{.id = zone.stations.back().id,
                                          .name = "Base",
                                          .object_type = zone_object_type::Starbase{},
                                          .x = zone.stations.back().x,
                                          .y = 1000,
                                          .level = 1,
                                          .team = 1});
    }
    stage.frame(data);
    stage.frame(s::WorldSnapshot{.world_data = encode_world_snapshot(zone)});
    fly_local_scout(stage);  // pilot 5, on team 1, the stations' own
    const auto hostile = [&](std::uint32_t seq) {
        return stage.host.call("/root/World", "is_hostile_target", {std::int64_t{0x8000'0000} + seq}).as_bool();
    };
    const auto marked_node = [&](std::uint32_t seq) {
        for (const std::string& name : stage.host.children("/root/World/Objects")) {
            const std::string path = "/root/World/Objects/" + name;
            h::Object* node = stage.host.node(path);
            if (node != nullptr && node->cls->name == "OvStationVisual" &&
                stage.host.get(path, "station_id").as_int() ==
                    static_cast<std::int64_t>(pack_id(testlib::zone_station(seq))))
                return stage.host.get(path, "_is_kos").as_bool();
        }
        ADD_FAILURE() << "no node for station " << seq;
        return false;
    };
    EXPECT_FALSE(hostile(6));

    stage.frame(s::StationAggro{.station_id = testlib::zone_station(6), .kill_on_sight = {9, 5}});
    stage.frames();
    EXPECT_TRUE(hostile(6));
    EXPECT_TRUE(marked_node(6));
    EXPECT_FALSE(hostile(4));
    EXPECT_FALSE(marked_node(4));

    // Forgiven: the list names others only.
    stage.frame(s::StationAggro{.station_id = testlib::zone_station(6), .kill_on_sight = {9}});
    stage.frames();
    EXPECT_FALSE(hostile(6));
    EXPECT_FALSE(marked_node(6));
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

// The position reports' cloak text: a "C" or a "1" anywhere is a cloak, else an "S" a stealth field, else neither. The
// ship's visual shows what the last report said, from another pilot's report and a computer pilot's alike.
TEST(MirrorFrames, APositionReportsCloakTextCloaksOrHidesTheShip) {
    Stage stage;
    stage.connect();
    stage.frame(pirate(7));
    stage.frames();
    const std::string visual = stage.visual_of(7);
    ASSERT_FALSE(visual.empty());
    struct Case {
        const char* cloak;
        bool from_ai;
        const char* shown;  // "C" cloaked, "S" stealthed, "" neither
    };
    const Case cases[] = {
        {"C1", false, "C"}, {"", false, ""},   {"S", false, "S"},  {"xS1", false, "C"},
        {"cs", false, ""},  {"1", false, "C"}, {"xSy", true, "S"}, {"0", true, ""},
        {"SC", true, "C"},  {"S", true, "S"},  {"", true, ""},
    };
    for (const Case& c : cases) {
        if (c.from_ai) {
            stage.frame(s::AiPosition{.pilot_id = 7, .x = 100, .cloak = c.cloak});
        } else {
            stage.frame(s::PlayerPosition{.pilot_id = 7, .x = 100, .cloak = c.cloak});
        }
        stage.frames(2);  // the socket's frame applies the report, the world's next one shows it
        EXPECT_EQ(stage.host.get(visual, "_remote_cloak_status").text(), c.shown)
            << '"' << c.cloak << '"' << (c.from_ai ? " from a computer pilot" : "");
    }
    EXPECT_EQ(stage.finish(), 0);
}

// The hull scene's opacity is the world's: one that a game script gave it is put back on the next step, at the
// same alpha as before.
TEST(MirrorFrames, AHullsModulateThatAScriptSetIsPutBack) {
    Stage stage;
    stage.connect();
    stage.frame(pirate(7));
    stage.frames(2);
    h::Object* visual = stage.host.node(stage.visual_of(7));
    ASSERT_NE(visual, nullptr);
    h::Object* hull = nullptr;
    for (h::Object* child : visual->node->children)
        if (h::get_node(stage.rt(), child, h::NodePath("Sprite")) != nullptr) hull = child;
    ASSERT_NE(hull, nullptr);
    auto modulate = [&] {
        h::Variant out;
        h::get_property(stage.rt(), hull, h::StringName("modulate"), out);
        return out.as_color();
    };
    ASSERT_EQ(modulate(), (h::Color{1, 1, 1, 1}));
    h::set_property(stage.rt(), hull, h::StringName("modulate"), h::Variant(h::Color{1, 0, 0, 0.2F}));
    stage.frames();
    EXPECT_EQ(modulate(), (h::Color{1, 1, 1, 1}));
    EXPECT_EQ(stage.finish(), 0);
}

// The server ends one of the local pilot's specials: a cloak's or a stealth field's end drops both, a detector or
// rapid-missile system only itself, any other kind nothing; the special's cooldown starts unless it never engaged;
// and at most one line, by reason and kind, goes to the chat log.
TEST(MirrorFrames, TheServerEndingALocalSpecialDropsItsDeviceAndSaysWhy) {
    using R = DeactivateReason;
    const std::vector<std::string> specials = {"cloak1", "stealth1", "detector1", "rapid_missile1", "mine1"};
    struct Case {
        const char* on;  // engaged first, by the server's echo; empty for none
        const char* off;
        R reason;
        const char* line;   // empty for none
        bool cooldown;      // the ended special's cooldown starts
        int still_on = -1;  // the slot left engaged
    };
    const Case cases[] = {
        {"cloak1", "cloak1", R::Expired, "Cloak field cycle complete.", true},
        {"stealth1", "stealth1", R::Disrupted, "Stealth field destabilizes and drops.", true},
        {"stealth1", "cloak1", R::Toggled, "", true},
        {"cloak1", "cloak1", R::FiredWeapon, "Cloak dropped: weapon fired.", true},
        {"cloak1", "cloak1", R::ActivationNoEnergy, "Cloak: not enough energy to engage.", false},
        {"detector1", "detector1", R::NoEnergy, "Detector deactivated: insufficient energy.", true},
        {"detector1", "detector1", R::Disrupted, "", true},
        {"rapid_missile1", "rapid_missile1", R::ActivationNoEnergy,
         "Rapid missile system: not enough energy to engage.", false},
        {"", "rapid_missile1", R::NoEnergy, "Rapid missile system offline: insufficient energy.", true},
        {"rapid_missile1", "rapid_missile1", R::Expired, "", true},
        {"cloak1", "mine1", R::Expired, "", true, 0},
        {"detector1", "stealth1", R::NoEnergy, "Stealth drops: insufficient energy.", true, 2},
    };
    const Registry registry;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.on) + " on, " + c.off + " ended, " + std::string(enum_name(c.reason)));
        Stage stage;
        stage.connect();
        fly_local_scout(stage, specials);
        const std::string visual = stage.visual_of(5);
        ASSERT_FALSE(visual.empty());
        const auto slot_of = [&](const std::string& id) {
            return static_cast<std::int64_t>(std::find(specials.begin(), specials.end(), id) - specials.begin());
        };
        if (*c.on != '\0') {
            stage.frame(s::Special{.shooter = entity::Player{5},
                                   .special_type = c.on,
                                   .fire_id = FireId{.owner = id_owner::Player{5}, .seq = 1}});
            stage.frames();
            ASSERT_TRUE(stage.host.call("/root/World", "local_special_active", {slot_of(c.on)}).as_bool());
        }
        const std::int64_t lines = stage.peek("host_lines").as_int();

        stage.frame(s::SpecialDeactivated{.special_type = c.off, .reason = c.reason});
        stage.frames(2);
        for (std::int64_t slot = 0; slot < static_cast<std::int64_t>(specials.size()); ++slot)
            EXPECT_EQ(stage.host.call("/root/World", "local_special_active", {slot}).as_bool(), slot == c.still_on)
                << "slot " << slot;
        const std::string engaged = c.still_on < 0 ? "" : specials[static_cast<std::size_t>(c.still_on)];
        const std::pair<const char*, bool> flags[] = {
            {"cloak_active", engaged == "cloak1"},
            {"stealth_active", engaged == "stealth1"},
            {"detector_active", engaged == "detector1"},
            {"rapid_missile_active", engaged == "rapid_missile1"},
        };
        for (const auto& [flag, want] : flags) EXPECT_EQ(stage.host.get(visual, flag).as_bool(), want) << flag;
        const float cooldown = c.cooldown ? registry.special(c.off).cooldown : 0.0F;
        EXPECT_NEAR(stage.host.call("/root/World", "local_special_cooldown_remaining", {slot_of(c.off)}).num(),
                    cooldown, 0.1);
        if (*c.line == '\0') {
            EXPECT_EQ(stage.peek("host_lines").as_int(), lines);
        } else {
            EXPECT_EQ(stage.peek("host_lines").as_int(), lines + 1);
            EXPECT_EQ(stage.peek("last_host_line").text(), c.line);
        }
        EXPECT_EQ(stage.finish(), 0);
    }
}

// The pings a ship's specials leave beside it: a computer pilot's shield or structure recharge shows its own, and each
// period the local pilot's cloak or stealth field holds shows an engage ping and is counted. A field that holds while
// the local pilot has no ship to show it on leaves nothing, and the count stays.
TEST(MirrorFrames, ASpecialsPingIsShownBesideItsShipAndALocalFieldsRefireIsCounted) {
    const auto pings = [](Stage& stage, std::string_view scene) {
        std::size_t n = 0;
        for (const std::string& name : stage.host.children("/root/World/Ships"))
            if (stage.host.node("/root/World/Ships/" + name)->node->scene_file_path == scene) ++n;
        return n;
    };
    constexpr std::string_view kReshield = "res://scenes/projectiles/reshield.tscn";
    constexpr std::string_view kRestruct = "res://scenes/projectiles/restruct.tscn";
    constexpr std::string_view kEngage = "res://scenes/projectiles/cloak_engage_ping.tscn";
    {
        Stage stage;
        stage.connect();
        fly_local_scout(stage, {"cloak1", "stealth1"});
        stage.frame(pirate(7));
        stage.frames();
        ASSERT_FALSE(stage.visual_of(7).empty());
        std::uint32_t seq = 0;
        for (const char* special : {"reshield1", "restruct1"}) {
            stage.frame(s::Special{.shooter = entity::Ai{7},
                                   .special_type = special,
                                   .fire_id = FireId{.owner = id_owner::Zone{100}, .seq = ++seq},
                                   .x = 100});
        }
        stage.frames();
        EXPECT_EQ(pings(stage, kReshield), 1U);
        EXPECT_EQ(pings(stage, kRestruct), 1U);

        stage.frame(s::SpecialRefired{.special_type = "cloak1"});
        stage.frame(s::SpecialRefired{.special_type = "stealth1"});
        stage.frames();
        EXPECT_EQ(stage.host.call("/root/World", "local_refire_fx_count", {}).as_int(), 2);
        EXPECT_EQ(pings(stage, kEngage), 2U);
        EXPECT_EQ(stage.finish(), 0);
    }
    Stage shipless;
    shipless.connect();
    shipless.frame(s::LoginOk{.player_id = 5});
    shipless.frame(s::SpecialRefired{.special_type = "cloak1"});
    shipless.frames();
    EXPECT_EQ(shipless.host.call("/root/World", "local_refire_fx_count", {}).as_int(), 0);
    EXPECT_EQ(shipless.finish(), 0);
}

// A mine is laid for its layer's team, a pilot's or a computer pilot's, and for team 0 when the layer is not in the
// zone; its node is told that team and the local pilot's, so that it knows whether to show itself faint.
TEST(MirrorFrames, AMinesNodeIsToldItsLayersTeamAndTheLocalPilots) {
    Stage stage;
    stage.connect();
    fly_local_scout(stage);
    ShipLoadout scout{.ship_def_id = "human_scout",
                      .shield_id = "shield1",
                      .capacitor_id = "capacitor1",
                      .generator_id = "generator1"};
    stage.frame(s::PlayerJoined{.player_id = 8, .name = "Wing", .x = 50, .team = 2, .loadout = scout});
    stage.frame(s::HostCreatedAi{.ai_id = 7, .name = "Pirate", .ship_def_id = "human_scout", .team = 3, .x = 100});
    stage.frames();
    const struct {
        const char* layer;
        EntityRef shooter;
        std::int64_t team;
    } cases[] = {{"a pilot", entity::Player{8}, 2},
                 {"a computer pilot", entity::Ai{7}, 3},
                 {"a pilot not in the zone", entity::Player{9}, 0}};
    std::uint32_t seq = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layer);
        const FireId id{.owner = id_owner::Zone{100}, .seq = ++seq};
        stage.frame(s::Special{.shooter = c.shooter, .special_type = "mine1", .fire_id = id, .x = 30});
        stage.frames();
        std::string mine;
        for (const std::string& name : stage.host.children("/root/World/Projectiles")) {
            const std::string path = "/root/World/Projectiles/" + name;
            if (stage.host.node(path)->cls->name == "OvMineEffect" &&
                stage.host.get(path, "fire_id").as_int() == static_cast<std::int64_t>(pack_id(id)))
                mine = path;
        }
        ASSERT_FALSE(mine.empty());
        EXPECT_EQ(stage.host.get(mine, "team").as_int(), c.team);
        EXPECT_EQ(stage.host.get(mine, "local_team").as_int(), 1);
    }
    EXPECT_EQ(stage.finish(), 0);
}

// The server freezes or disables a pilot's or a computer pilot's ship for so many seconds: the timer is set, not
// added to, and a reference to anything that is not a ship, or an effect of no known kind, changes nothing.
TEST(MirrorFrames, AStatusEffectSetsTheShipsTimer) {
    Stage stage;
    h::Object* probe = h::instantiate_class(stage.rt(), "WorldProbe");
    probe->node->name = h::StringName(std::string("Probe"));
    h::add_child(stage.rt(), stage.host.node("/root"), probe);
    stage.connect();
    stage.frame(pirate(7));
    stage.frames();
    struct Case {
        std::optional<EntityRef> wire;  // sent by the server; otherwise the engine method, with the next four
        std::int64_t ship_type, ship_id, kind;
        double seconds;
        double frozen, disabled;  // the ship's timers afterwards
        bool warns = false;
    };
    const Case cases[] = {
        {entity::Ai{7}, 0, 0, 0, 4.0, 4.0, 0.0},       {entity::Player{7}, 0, 0, 1, 3.0, 4.0, 3.0},
        {entity::Asteroid{7}, 0, 0, 0, 9.0, 4.0, 3.0}, {std::nullopt, 3, 7, 0, 1.5, 1.5, 3.0},
        {std::nullopt, 0, 7, 1, 2.0, 1.5, 2.0},        {std::nullopt, 2, 7, 0, 9.0, 1.5, 2.0},
        {std::nullopt, 5, 7, 1, 9.0, 1.5, 2.0},        {std::nullopt, 3, 7, 2, 9.0, 1.5, 2.0, true},
        {std::nullopt, 3, 99, 2, 9.0, 1.5, 2.0},
    };
    for (const Case& c : cases) {
        const std::size_t warned = stage.warnings().size();
        if (c.wire) {
            stage.frame(s::ShipStatusEffect{.ship = *c.wire,
                                            .kind = static_cast<StatusEffectKind>(c.kind),
                                            .seconds = static_cast<float>(c.seconds)});
            stage.frames();
        } else {
            stage.host.call("/root/World", "apply_ship_status_effect", {c.ship_type, c.ship_id, c.kind, c.seconds});
        }
        const std::string what = c.wire ? "kind " + std::to_string(c.wire->index()) + " from the server"
                                        : "ship type " + std::to_string(c.ship_type) + ", ship " +
                                              std::to_string(c.ship_id) + ", kind " + std::to_string(c.kind);
        const h::Variant timers = stage.host.call("/root/Probe", "status_timers", {std::int64_t{7}});
        ASSERT_EQ(timers.as_array().size(), 2U);
        EXPECT_NEAR(timers.as_array().items()[0].num(), c.frozen, 0.1) << what;
        EXPECT_NEAR(timers.as_array().items()[1].num(), c.disabled, 0.1) << what;
        const std::vector<std::string> warnings = stage.warnings();
        ASSERT_EQ(warnings.size(), warned + (c.warns ? 1 : 0)) << what;
        if (c.warns) {
            EXPECT_EQ(warnings.back(), "apply_ship_status_effect: unknown kind 2 for ship 7");
        }
    }
    EXPECT_EQ(stage.finish(), 0);
}

// A pilot's new team reaches its ship, its visual and the registry, which gets an entry for a pilot it never knew;
// the local pilot's own team follows it, docked too. Only the low byte of a script's team number is kept.
TEST(MirrorFrames, ATeamChangeReachesTheShipItsVisualTheRegistryAndTheLocalTeam) {
    Stage stage;
    stage.connect();
    stage.frame(s::LoginOk{.player_id = 5});
    stage.frame(pirate(7));
    stage.frames();
    const std::string visual = stage.visual_of(7);
    ASSERT_FALSE(visual.empty());
    auto team_of = [&](std::int64_t id) { return stage.host.call("/root/World", "ship_team_id", {id}).as_int(); };

    stage.frame(s::TrackerTeamChange{.player_id = 7, .team_id = 3});
    stage.frame(s::TrackerTeamChange{.player_id = 9, .team_id = 4});
    stage.frame(s::TrackerTeamChange{.player_id = 5, .team_id = 6});
    stage.frames();
    EXPECT_EQ(team_of(7), 3);
    EXPECT_EQ(stage.host.get(visual, "team").as_int(), 3);
    EXPECT_EQ(team_of(9), 4) << "a pilot without a ship or an entry";
    EXPECT_EQ(stage.host.call("/root/World", "local_ship_team", {}).as_int(), 6) << "the local pilot, docked";

    stage.host.call("/root/World", "update_ship_team", {std::int64_t{7}, std::int64_t{260}});
    EXPECT_EQ(team_of(7), 4);
    EXPECT_EQ(stage.host.get(visual, "team").as_int(), 4);
    stage.frame(s::TrackerDocked{.player_id = 7});
    stage.frames();
    EXPECT_EQ(stage.peek("ship_count").as_int(), 0);
    EXPECT_EQ(team_of(7), 4) << "the registry's entry holds the team once the ship is gone";
    EXPECT_EQ(stage.finish(), 0);
}

// A script setting the local team before the server has named the local pilot is told so, and nothing is sent.
TEST(MirrorFrames, ALocalTeamSetBeforeThePilotIsKnownIsRefusedWithAWarning) {
    Stage stage;
    stage.connect();
    stage.clear_sent();
    stage.host.call("/root/World", "set_local_ship_team", {std::int64_t{2}});
    stage.frames();
    EXPECT_TRUE(stage.sent().empty());
    const auto warnings = stage.warnings();
    EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(), [](const std::string& w) {
        return w.find("no local player") != std::string::npos;
    })) << ::testing::PrintToString(warnings);
    EXPECT_EQ(stage.finish(), 0);
}

// A new hull: the ship takes the hull's best shield, capacitor and generator and the hit points and energy the server
// gives, keeps its guns, and its visual is remade for the hull. A hull the registry lacks changes nothing.
TEST(MirrorFrames, AHullChangeRefitsTheShipAndRemakesItsVisual) {
    Stage stage;
    stage.connect();
    fly_local_scout(stage);
    const std::string visual = stage.visual_of(5);
    ASSERT_FALSE(visual.empty());
    auto world = [&](std::string_view method) { return stage.host.call("/root/World", method, {std::int64_t{5}}); };
    const std::int64_t guns = world("ship_gun_count").as_int();
    ASSERT_EQ(guns, 2);

    const Registry registry;
    const ShipLoadout best = build_loadout_best(registry, "human_frigate").value();
    ASSERT_NE(best.shield_id, "shield1");
    stage.frame(s::TrackerShipChange{
        .player_id = 5, .ship_def_id = "human_frigate", .shield_hp = 11, .structure_hp = 22, .energy = 33});
    stage.frames();
    EXPECT_EQ(stage.host.call("/root/World", "local_ship_def_id", {}).text(), "human_frigate");
    EXPECT_EQ(world("ship_shield_id").text(), best.shield_id);
    EXPECT_EQ(world("ship_capacitor_id").text(), best.capacitor_id);
    EXPECT_EQ(world("ship_generator_id").text(), best.generator_id);
    EXPECT_NEAR(world("ship_shield_hp").num(), 11.0, 1.0);
    EXPECT_NEAR(world("ship_structure_hp").num(), 22.0, 0.01);
    EXPECT_NEAR(stage.host.call("/root/World", "local_ship_energy", {}).num(), 33.0, 1.0);
    EXPECT_EQ(world("ship_gun_count").as_int(), guns) << "the guns stay";
    const ShipDef& frigate = registry.ship("human_frigate");
    EXPECT_EQ(stage.host.get(visual, "ship_def_id").text(), "human_frigate");
    EXPECT_FLOAT_EQ(static_cast<float>(stage.host.get(visual, "max_structure").num()), frigate.max_structure);
    EXPECT_FLOAT_EQ(static_cast<float>(stage.host.get(visual, "max_velocity").num()), frigate.max_velocity);
    EXPECT_FLOAT_EQ(static_cast<float>(stage.host.get(visual, "collider_radius").num()), frigate.collider_radius);
    EXPECT_FLOAT_EQ(static_cast<float>(stage.host.get(visual, "structure_hp").num()), frigate.max_structure)
        << "the remade visual starts whole, until the next frame shows the ship's own";

    stage.frame(s::TrackerShipChange{.player_id = 5, .ship_def_id = "no_such_hull", .shield_hp = 1, .structure_hp = 1});
    stage.frames();
    EXPECT_EQ(stage.host.call("/root/World", "local_ship_def_id", {}).text(), "human_frigate");
    EXPECT_EQ(world("ship_shield_id").text(), best.shield_id);
    EXPECT_NEAR(world("ship_structure_hp").num(), 22.0, 0.01);
    EXPECT_EQ(stage.host.get(visual, "ship_def_id").text(), "human_frigate");
    ASSERT_EQ(stage.warnings().size(), 1U);
    EXPECT_NE(stage.warnings()[0].find("no_such_hull"), std::string::npos);
    EXPECT_EQ(stage.finish(), 0);
}

}  // namespace
}  // namespace ov::world_test
