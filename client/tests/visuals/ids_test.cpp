// Ids from the server name art scenes. One that is not a plain name reaches no scene, whatever path it spells,
// and takes the road of a missing scene: no engine error, no leak.
#include "stage.h"

namespace ov::visuals_test {
namespace {

// Each would reach a real scene, or at least a real folder, if it went into a path as it stands.
const char* const kHostile[] = {
    "../ships/human_hornet", "../../scenes/ships/carrier", "human_hornet.tscn#", "laser/../laser", "",
    "human hornet",          "res://scenes/ships/drone"};

TEST(HostileIds, ReachNoSceneAndLeaveNoErrorOrLeak) {
    Stage stage;
    for (const char* id : kHostile) {
        h::Object* ship = stage.add("OvShipVisual");
        stage.call(ship, "setup",
                   {std::int64_t{1}, "x", std::int64_t{1}, id, 0.0, 0.0, false, 100.0, 100.0, 10.0, std::int64_t{2}});
        EXPECT_EQ(stage.scene_with(ship, "Sprite"), nullptr) << id;
        stage.set(ship, "cloak_active", true);
        stage.drive("update_cloak", {ship});

        h::Object* shot = stage.add("OvGunProjectile");
        stage.call(shot, "setup", {std::int64_t{1}, id, 0.0, 0.0, 0.0});
        h::Object* missile = stage.add("OvMissileProjectile");
        stage.call(missile, "setup", {std::int64_t{1}, id, std::int64_t{-1}, 0.0, 0.0, 0.0});
        h::Object* pulsar = stage.add("OvSpecialEffect");
        stage.call(pulsar, "setup", {std::int64_t{1}, id, 0.0, 0.0, 0.1, 1.0, 0.5});
        h::Object* mine = stage.add("OvMineEffect");
        stage.call(mine, "setup", {std::int64_t{1}, id, 0.0, 0.0});
        h::Object* flare = stage.add("OvFlareEffect");
        stage.call(flare, "setup", {std::int64_t{1}, id, 0.0, 0.0});
        for (h::Object* node : {shot, missile, pulsar, mine, flare})
            EXPECT_TRUE(stage.kids(node).empty()) << node->cls->name << " " << id;
    }
    stage.frames(10);
    EXPECT_EQ(stage.complaints(), std::vector<std::string>{});

    // Debris tells of a missing hull scene, as it does for any hull without one.
    h::Object* wreck = stage.add("OvDebris");
    stage.call(wreck, "setup", {std::int64_t{1}, std::int64_t{0}, "../ships/carrier", 0.0, 0.0, 0.0, true});
    EXPECT_TRUE(stage.kids(wreck).empty());
    // An asteroid whose kind made no path is handed the empty one.
    h::Object* rock = stage.add("OvAsteroidVisual");
    stage.call(rock, "setup", {std::int64_t{1}, 0.0, 0.0, 10.0, 30.0, ""});
    EXPECT_TRUE(stage.kids(rock).empty());
    EXPECT_EQ(stage.warnings(), (std::vector<std::string>{
                                    "Debris: ship scene not found at 'res://scenes/ships/../ships/carrier.tscn' for "
                                    "def_id '../ships/carrier'",
                                    "OvAsteroidVisual:  not loadable"}));
    EXPECT_EQ(stage.host.errors(), 0);
    EXPECT_EQ(stage.finish(), 0);
}

}  // namespace
}  // namespace ov::visuals_test
