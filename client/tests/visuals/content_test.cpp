// Every hull, gun, missile and special of the content has art that the visual nodes show without an engine error.
#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <string>

#include "common/fields.h"
#include "def/registry.h"
#include "stage.h"

namespace ov::visuals_test {
namespace {

// Works for any table whose entries unpack into an id and a definition. The ids are copied and
// sorted, so hulls and weapons are visited in the same order on every run, whatever order the
// table iterates in, and a failure is easy to find again.
template <class Map>
std::vector<std::string> sorted_ids(const Map& table) {
    std::vector<std::string> ids;
    ids.reserve(table.size());
    for (const auto& [id, def] : table) ids.push_back(id);
    std::sort(ids.begin(), ids.end());
    return ids;
}

TEST(Content, EveryHullGunMissileAndSpecialShowsANode) {
    Registry content;
    Stage stage;
    ASSERT_TRUE(stage.host.started());

    for (const std::string& id : sorted_ids(content.ships())) {
        const ShipDef& hull = content.ship(id);
        h::Object* ship = stage.add("OvShipVisual");
        stage.call(ship, "setup",
                   {std::int64_t{7}, "pilot", std::int64_t{1}, id, 0.0, 0.0, false, hull.max_velocity,
                    hull.max_structure, hull.collider_radius, std::int64_t{hull.turret_slots}});
        h::Object* scene = stage.scene_with(ship, "Sprite");
        // Asserted, because the finds below start from this scene and would have nothing to
        // search.
        ASSERT_NE(scene, nullptr) << id << " has no hull scene";
        EXPECT_NE(stage.find(scene, "Sprite/Shield"), nullptr) << id;
        EXPECT_NE(stage.find(scene, "Sprite/Thrusters"), nullptr) << id;
        // The number must match exactly: with too few turrets in the art some slots would have
        // none to show, and with too many some would belong to no slot.
        EXPECT_EQ(stage.kids(stage.find(scene, "Sprite/Turrets")).size(), hull.turret_slots) << id;
    }
    for (const std::string& id : sorted_ids(content.guns())) {
        h::Object* shot = stage.add("OvGunProjectile");
        stage.call(shot, "setup", {std::int64_t{7}, id, 0.0, 0.0, 0.75});
        EXPECT_EQ(stage.kids(shot).size(), 1U) << id;
        EXPECT_FLOAT_EQ(f32(stage.get(shot, "rotation")), 0.75F) << id << " points along its shot";
        EXPECT_EQ(stage.get(shot, "fire_id").as_int(), 7) << id;
    }
    for (const std::string& id : sorted_ids(content.missiles())) {
        h::Object* missile = stage.add("OvMissileProjectile");
        stage.call(missile, "setup", {std::int64_t{7}, id, std::int64_t{-1}, 0.0, 0.0, 0.75});
        EXPECT_EQ(stage.kids(missile).size(), 1U) << id;
        EXPECT_FLOAT_EQ(f32(stage.get(missile, "rotation")), 0.75F) << id << " points along its flight";
        EXPECT_EQ(stage.get(missile, "fire_id").as_int(), 7) << id;
    }

    // One ship serves all the specials below that act on a ship. "carrier" is only its pilot's
    // name; the hull is human_hornet.
    h::Object* carrier = stage.add("OvShipVisual");
    stage.call(carrier, "setup",
               {std::int64_t{8}, "carrier", std::int64_t{2}, "human_hornet", 0.0, 0.0, false, 200.0, 100.0, 12.0,
                std::int64_t{0}});
    for (const std::string& id : sorted_ids(content.specials())) {
        const SpecialDef& special = content.special(id);
        // Effects with a node of their own are set up by the special's id, but the toggle and
        // recharge calls take the name of its kind.
        std::string kind(enum_name(special.kind));
        // Taken anew for every special, since no frame runs inside the loop and the effects of
        // earlier ones may still hang in the world. Only the difference made by this special
        // counts.
        std::size_t before = stage.kids(stage.world()).size();
        // Has no default, so a compiler that checks enum switches can point out a kind added later
        // without a case here.
        switch (special.kind) {
            case SpecialKind::Pulsar: {
                h::Object* ring = stage.add("OvSpecialEffect");
                stage.call(ring, "setup", {std::int64_t{1}, id, 0.0, 0.0, 0.1, 1.0, 0.5});
                EXPECT_NE(stage.scene_with(ring, "Bullet"), nullptr) << id;
                break;
            }
            case SpecialKind::Mines: {
                h::Object* mine = stage.add("OvMineEffect");
                stage.call(mine, "setup", {std::int64_t{1}, id, 0.0, 0.0});
                EXPECT_EQ(stage.kids(mine).size(), 1U) << id;
                break;
            }
            case SpecialKind::Flare: {
                h::Object* flare = stage.add("OvFlareEffect");
                stage.call(flare, "setup", {std::int64_t{1}, id, 0.0, 0.0});
                EXPECT_EQ(stage.kids(flare).size(), 1U) << id;
                break;
            }
            case SpecialKind::HardShield:
                // The ship is shared, so a shield still up from the special before would make the
                // check pass even if this one did nothing.
                stage.call(carrier, "_deactivate_hardshield");
                stage.call(carrier, "on_hardshield", {id});
                EXPECT_TRUE(stage.get(carrier, "hardshield_active").as_bool()) << id;
                break;
            case SpecialKind::Cloak:
            case SpecialKind::Stealth:
            case SpecialKind::Detector:
                stage.call(carrier, "on_toggle_special_activated", {kind});
                EXPECT_EQ(stage.kids(stage.world()).size(), before + 1) << id << " shows no ping";
                break;
            case SpecialKind::RechargeShield:
            case SpecialKind::RechargeStructure:
                stage.call(carrier, "on_reshield_or_restruct", {kind});
                EXPECT_EQ(stage.kids(stage.world()).size(), before + 1) << id << " shows no effect";
                break;
            case SpecialKind::JumpDrive:
                stage.call(carrier, "on_jump_drive", {0.0, 0.0, 300.0, 100.0});
                EXPECT_EQ(stage.kids(stage.world()).size(), before + 2) << id;
                break;
            case SpecialKind::RapidMissile:  // nothing to show
                stage.call(carrier, "on_toggle_special_activated", {kind});
                break;
            case SpecialKind::Drone:
            case SpecialKind::DroneComputer: {  // drones fly as ships of the drone hull
                h::Object* drone = stage.add("OvShipVisual");
                stage.call(drone, "setup",
                           {std::int64_t{9}, "drone", std::int64_t{1}, "drone", 0.0, 0.0, false, 300.0, 20.0, 8.0,
                            std::int64_t{0}});
                EXPECT_GE(stage.kids(drone).size(), 2U) << id;
                break;
            }
        }
    }

    // The effects play on for a while, so that errors raised during animation or clean-up are
    // found too, not just those of setup.
    stage.frames(60);
    // Compared with an empty list rather than tested for emptiness, so that a failure prints the
    // complaints themselves.
    EXPECT_EQ(stage.complaints(), std::vector<std::string>{});
    EXPECT_EQ(stage.finish(), 0);
}

TEST(Content, HullArtFacesTheHeadingAndItsTurretsSitOnTheMounts) {
    // A mount is in the hull's frame, negative y towards the nose; a ship at rotation θ flies along (cos θ, sin θ).
    // The art must agree, or ships fly sideways and turret shots leave from empty space.
    Registry content;
    Stage stage;
    // The heading lies on no axis and the two coordinates differ, so a swapped sine and cosine, a
    // flipped sign or exchanged axes would all show.
    const float px = 100.0F, py = 50.0F, heading = 0.7F;
    const float c = std::cos(heading), s = std::sin(heading);
    for (const std::string& id : sorted_ids(content.ships())) {
        const ShipDef& hull = content.ship(id);
        if (hull.turret_mounts.empty()) continue;
        h::Object* ship = stage.add("OvShipVisual");
        stage.call(ship, "setup",
                   {std::int64_t{7}, "pilot", std::int64_t{1}, id, double{px}, double{py}, false, hull.max_velocity,
                    hull.max_structure, hull.collider_radius, std::int64_t{hull.turret_slots}});
        // Turned only after setup, so the turrets have to follow through the node tree and not
        // through positions worked out once.
        stage.set(ship, "rotation", double{heading});
        std::vector<h::Object*> turrets = stage.kids(stage.find(stage.scene_with(ship, "Sprite"), "Sprite/Turrets"));
        ASSERT_EQ(turrets.size(), hull.turret_mounts.size()) << id;
        for (std::size_t i = 0; i < turrets.size(); ++i) {
            const Mount& m = hull.turret_mounts[i];
            h::Vector2 at = stage.call(turrets[i], "get_global_position").as_vector2();
            // Forward is -m.y along (c, s), sideways is m.x along (-s, c). A mount at (0, -10)
            // lands at (100 + 7.65, 50 + 6.44) = (107.65, 56.44), and one at (10, 0) at (100 -
            // 6.44, 50 + 7.65) = (93.56, 57.65).
            EXPECT_NEAR(at.x, px + (-m.y) * c + m.x * -s, 1e-3) << id << " turret " << i;
            EXPECT_NEAR(at.y, py + (-m.y) * s + m.x * c, 1e-3) << id << " turret " << i;
            // Aimed along +y, a turret tells a script its muzzle, 5 ahead of its pivot, and its heading.
            stage.call(turrets[i], "set_rotation_towards", {h::Vector2{at.x, at.y + 100}});
            // The answer is an array of two, the muzzle's position and then the heading, and its
            // size is asserted before either is read.
            const auto aim = stage.call(turrets[i], "get_orientation");
            ASSERT_EQ(aim.as_array().size(), 2U) << id;
            const h::Vector2 muzzle = aim.as_array().items()[0].as_vector2();
            EXPECT_NEAR(muzzle.x, at.x, 1e-3) << id << " turret " << i;
            EXPECT_NEAR(muzzle.y, at.y + 5, 1e-3) << id << " turret " << i;
            // The target is straight along +y from the pivot, which is the angle π/2. The hull's
            // own 0.7 must not be added, as the heading is the world's.
            EXPECT_NEAR(aim.as_array().items()[1].num(), std::numbers::pi / 2, 1e-5) << id << " turret " << i;
        }
    }
    EXPECT_EQ(stage.finish(), 0);
}

}  // namespace
}  // namespace ov::visuals_test
