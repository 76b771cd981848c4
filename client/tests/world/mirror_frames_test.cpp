// The zone's mirror fed through the game link: the server's ship, shot, hit and death messages reach the world's
// handlers with the values the wire carried.
#include <string>
#include <string_view>

#include "stage.h"
#include "state/ids.h"

namespace ov::world_test {
namespace {

namespace s = server_msg;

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

}  // namespace
}  // namespace ov::world_test
