// The ship visual in the host: set up on a real hull scene, driven as the client world drives it, stepped frame by
// frame.
#include <cmath>

#include "def/teams.h"
#include "stage.h"

namespace ov::visuals_test {
namespace {

// The setup values that tests vary; ship() fixes the rest. Tests fill it with designated
// initializers, which must keep the field order, so a new field goes where no existing call is put
// out of order. The defaults describe a remote ship with no turret slots.
struct Hull {
    const char* id = "human_hornet";
    bool local = false;
    double max_velocity = 200.0, max_structure = 100.0, radius = 12.0;
    std::int64_t turrets = 0;
};

// Puts the node in the tree first and then calls setup, whose arguments go by position. Tests lean
// on the fixed values: team 3 for the reticle colours and position (10, 20) for the server marker.
// Without a parent the ship lands under the stage's world node.
h::Object* ship(Stage& stage, Hull hull = {}, h::Object* parent = nullptr) {
    h::Object* node = stage.add("OvShipVisual", parent);
    stage.call(node, "setup",
               {std::int64_t{42}, "Ada", std::int64_t{3}, hull.id, 10.0, 20.0, hull.local, hull.max_velocity,
                hull.max_structure, hull.radius, hull.turrets});
    return node;
}

// Finds the hull by the "Sprite" node inside it, not by name or index. The result is stale once
// the hull is rebuilt, so tests that change hulls look it up again each time. Null when no child
// has such a node.
h::Object* hull_scene(Stage& stage, h::Object* node) { return stage.scene_with(node, "Sprite"); }

TEST(ShipVisual, StartsWithTheDefaultsAndNarrowsFloats) {
    Stage stage;
    h::Object* node = stage.add("OvShipVisual");
    EXPECT_EQ(stage.get(node, "max_velocity").num(), 200.0);
    EXPECT_EQ(stage.get(node, "collider_radius").num(), 10.0);
    EXPECT_EQ(stage.get(node, "current_target_id").as_int(), -1);
    EXPECT_EQ(stage.get(node, "_local_ship_ref").object(), nullptr);
    // 0.1 has no exact binary form, so the value read back equals the float widened to a double
    // and not the double 0.1. That shows the narrowing, which a value such as 200 would hide.
    stage.call(node, "set_max_velocity", {0.1});
    EXPECT_EQ(stage.get(node, "max_velocity").num(), static_cast<double>(0.1F));
    // The setters' arguments carry the property's name, less a leading underscore.
    const h::MethodSig* setter = node->cls->find_method(h::StringName("set__remote_cloak_status"));
    // An assertion that ends the test, since the next line goes through the pointer.
    ASSERT_NE(setter, nullptr);
    EXPECT_EQ(setter->args.at(0).name, "remote_cloak_status");

    // The local ship's reference takes a Node2D or nothing; a plain Node is refused and the value kept.
    h::Object* other = stage.add("Node2D");
    // A Node2D is stored first, so that the refused Node below has a value to leave in place.
    stage.call(node, "set__local_ship_ref", {other});
    EXPECT_EQ(stage.get(node, "_local_ship_ref").object(), other);
    h::Object* plain = stage.add("Node");
    stage.call(node, "set__local_ship_ref", {plain});
    EXPECT_EQ(stage.get(node, "_local_ship_ref").object(), other);
    EXPECT_EQ(stage.finish(), 1) << "the refused call, and nothing else";
}

TEST(ShipVisual, SetupBuildsTheHullReticleAndSparks) {
    Stage stage;
    // 250 differs from the default of 100, so the check below shows that setup fills the current
    // structure from the maximum it is given.
    h::Object* remote = ship(stage, {.max_structure = 250.0});
    EXPECT_EQ(stage.get(remote, "structure_hp").num(), 250.0);
    EXPECT_EQ(stage.get(remote, "position").as_vector2().x, 10.0F);
    h::Object* scene = hull_scene(stage, remote);
    ASSERT_NE(scene, nullptr);
    EXPECT_FALSE(stage.visible(stage.find(scene, "Sprite/Shield")));
    // Children are sorted by class: the reticle, the hull scene, and whatever is left counts as a
    // spark. One hull, one reticle and four sparks make the six children that the cloak test
    // counts after a hull change.
    int reticles = 0, sparks = 0;
    for (h::Object* child : stage.kids(remote)) {
        if (child->cls->name == "OvTargetReticule") {
            ++reticles;
            EXPECT_TRUE(stage.visible(child));
            // The reticle's size follows the ship's radius: 12 * 2.2 = 26.4.
            EXPECT_FLOAT_EQ(f32(stage.get(child, "diagonal")), 12.0F * 2.2F);
        } else if (child != scene) {
            ++sparks;
            EXPECT_FALSE(stage.visible(child));
        }
    }
    EXPECT_EQ(reticles, 1);
    EXPECT_EQ(sparks, 4);

    // The local ship has the same reticle child, but it starts hidden.
    h::Object* local = ship(stage, {.local = true});
    for (h::Object* child : stage.kids(local))
        if (child->cls->name == "OvTargetReticule") {
            EXPECT_FALSE(stage.visible(child));
        }
    EXPECT_EQ(stage.finish(), 0);
}

TEST(ShipVisual, ThrusterFrameFollowsSpeedKeepingTheLastFrameForOverspeed) {
    struct Case {
        double max_velocity, speed;
        std::int64_t frame;
    };
    // Five frames: n - 2 spreads 0..top speed over frames 0..3; only overspeed shows frame 4.
    const Case cases[] = {{200, 0, 0},   {200, 100, 1}, {200, 199, 2}, {200, 200, 3},
                          {200, 201, 4}, {0, 5, 4},     {0, 0, 0}};
    Stage stage;
    for (const Case& c : cases) {
        // A fresh ship for each case, so no frame is left over from the case before. The fraction
        // is cut, not rounded: 100 of 200 gives 0.5 * 3 = 1.5 and frame 1, 199 gives 2.985 and
        // frame 2, and only the full 200 reaches 3. With a top speed of zero, 5 counts as
        // overspeed and 0 still shows frame 0.
        h::Object* node = ship(stage, {.max_velocity = c.max_velocity});
        h::Object* flame = stage.find(hull_scene(stage, node), "Sprite/Thrusters/Flame");
        ASSERT_NE(flame, nullptr);
        stage.set(node, "current_velocity", c.speed);
        stage.frames(1);
        EXPECT_EQ(stage.get(flame, "frame").as_int(), c.frame) << c.speed << " of " << c.max_velocity;
        // The frame is set from the speed, so the animation must stand still; a playing one would
        // move on from the chosen frame by itself.
        EXPECT_FALSE(stage.call(flame, "is_playing").as_bool());
    }
    EXPECT_EQ(stage.finish(), 0);
}

// A ship already on screen: its flames follow each change of speed, and a new hull's flames show the speed that the
// ship already has, also when the new hull's top speed is the old one's.
TEST(ShipVisual, AShownShipsFlamesFollowASpeedChangeAndAHullChange) {
    Stage stage;
    h::Object* node = ship(stage);
    // Looks the flame up on each call, because a rebuild replaces the whole hull scene and a kept
    // pointer would belong to the old one. A missing flame gives -1, which matches no expected
    // frame.
    auto frame = [&] {
        h::Object* flame = stage.find(hull_scene(stage, node), "Sprite/Thrusters/Flame");
        return flame ? stage.get(flame, "frame").as_int() : -1;
    };
    struct Step {
        double speed;
        std::int64_t frame;
    };
    // The repeated 100 checks that a step without a change keeps the frame. 250 is above the top
    // speed of 200, and coming back down to 150 gives 0.75 * 3 = 2.25, so frame 2.
    for (const Step s : {Step{100, 1}, Step{100, 1}, Step{200, 3}, Step{0, 0}, Step{250, 4}, Step{150, 2}}) {
        stage.set(node, "current_velocity", s.speed);
        stage.frames(1);
        EXPECT_EQ(frame(), s.frame) << "at " << s.speed;
    }

    // Hides the file's own Hull for the rest of this test.
    struct Hull {
        const char* id;
        double max_velocity;
        std::int64_t frame;
    };
    // The speed stays at 150 from the loop above, and 150 of 300 gives 1.5, so frame 1 on both
    // hulls. The second hull repeats the top speed of 300, so neither number changes and only the
    // new scene itself can make the visual set the flame again.
    for (const Hull hull : {Hull{"tuskan_scout", 300, 1}, Hull{"human_hornet", 300, 1}}) {
        stage.set(node, "max_velocity", hull.max_velocity);
        stage.drive("rebuild_sprite", {node, hull.id});
        stage.frames(1);
        EXPECT_EQ(frame(), hull.frame) << hull.id << " at a steady 150";
    }
    // Compared as a list so that a failure prints the messages. Warnings show up here too, and it
    // has to run before finish() shuts the host down.
    EXPECT_EQ(stage.complaints(), std::vector<std::string>{});
    EXPECT_EQ(stage.finish(), 0);
}

// A game script may reach into the hull scene; at a steady speed and with no flash running, the next step still
// shows what the ship's state says.
TEST(ShipVisual, TheStepPutsBackTheFlamesAndTheShieldThatAScriptChanged) {
    Stage stage;
    h::Object* node = ship(stage);
    h::Object* scene = hull_scene(stage, node);
    h::Object* thrusters = stage.find(scene, "Sprite/Thrusters");
    h::Object* flame = stage.find(scene, "Sprite/Thrusters/Flame");
    h::Object* shield = stage.find(scene, "Sprite/Shield");
    auto frame = [&](h::Object* sprite) { return stage.get(sprite, "frame").as_int(); };
    stage.set(node, "current_velocity", 100.0);
    stage.frames(1);
    // The frame must already be 1 here, or the checks below could pass or fail for a reason other
    // than the script's change.
    ASSERT_EQ(frame(flame), 1);

    // Frame 3 would suit a speed of 200, but the ship stays at 100. With no speed change and no
    // flash to prompt it, the next step still has to write both values.
    stage.set(flame, "frame", std::int64_t{3});
    stage.set(shield, "visible", true);
    stage.frames(1);
    EXPECT_EQ(frame(flame), 1) << "a frame the script set";
    EXPECT_FALSE(stage.visible(shield)) << "a shield the script showed";

    // The flame swapped for a copy, and a second one beside it.
    h::Object* copy = stage.call(flame, "duplicate").object();
    // Both copies are taken while the flame is still alive and in its place.
    h::Object* second = stage.call(flame, "duplicate").object();
    // Removing a child does not free it, so the flame is also queued for deletion; left alone it
    // would count as a leak in finish().
    stage.call(thrusters, "remove_child", {flame});
    h::queue_free(stage.rt(), flame);
    // The copies start at frame 0, so the 1 expected below can come only from the visual's step,
    // which has to reach flames that were not there at setup.
    for (h::Object* added : {copy, second}) {
        stage.set(added, "frame", std::int64_t{0});
        stage.adopt(added, thrusters);
    }
    stage.frames(1);
    EXPECT_EQ(frame(copy), 1);
    EXPECT_EQ(frame(second), 1);
    // Both flames must also follow a real change of speed: 200 of 200 gives frame 3.
    stage.set(node, "current_velocity", 200.0);
    stage.frames(1);
    EXPECT_EQ(frame(copy), 3);
    EXPECT_EQ(frame(second), 3);
    EXPECT_EQ(stage.complaints(), std::vector<std::string>{});
    EXPECT_EQ(stage.finish(), 0);
}

TEST(ShipVisual, ShieldFlashesForEighteenStepsAndDockingFreezesIt) {
    Stage stage;
    h::Object* node = ship(stage);
    h::Object* shield = stage.find(hull_scene(stage, node), "Sprite/Shield");
    stage.call(node, "flash_shield");
    int shown = 0;
    // 30 steps are well past the 18 expected, so the count also shows that the flash ends.
    for (int i = 0; i < 30; ++i) {
        stage.frames(1);
        if (stage.visible(shield)) ++shown;
    }
    // 0.3 s in f32 steps of 1/60: the 18th step takes it to zero or below and still shows.
    EXPECT_EQ(shown, 18);

    // Docking right after the second flash starts hides the shield and holds its timer. 30 docked
    // steps are more than a whole flash, so a timer that kept running would leave nothing to show
    // after undocking.
    stage.call(node, "flash_shield");
    stage.set(node, "is_docked", true);
    stage.frames(30);
    EXPECT_FALSE(stage.visible(shield));
    stage.set(node, "is_docked", false);
    stage.frames(1);
    EXPECT_TRUE(stage.visible(shield)) << "the flash waited while docked";
    EXPECT_EQ(stage.finish(), 0);
}

TEST(ShipVisual, SparksFlyOnlyBelowHalfStructureAndEachLivesTwentyFourSteps) {
    Stage stage;
    h::Object* node = ship(stage, {.radius = 20.0});
    std::vector<h::Object*> sparks;
    // The hull scene is left out by pointer because its root may be a Node2D like the sparks.
    for (h::Object* child : stage.kids(node))
        if (child->cls->name == "Node2D" && child != hull_scene(stage, node)) sparks.push_back(child);
    ASSERT_EQ(sparks.size(), 4U);
    // Returns the first visible spark, or null when all four are dark.
    auto lit = [&]() -> h::Object* {
        for (h::Object* s : sparks)
            if (stage.visible(s)) return s;
        return nullptr;
    };

    // 60 of 100 is above half. The 150 steps make 2.5 s, longer than the 90 steps within which a
    // spark must light further down, so the silence is no accident of timing.
    stage.set(node, "structure_hp", 60.0);
    stage.frames(150);
    EXPECT_EQ(lit(), nullptr) << "no sparks above half structure";

    stage.set(node, "structure_hp", 25.0);
    h::Object* spark = nullptr;
    // Stops at the very step that lights a spark, so that its whole life can be counted from
    // there.
    for (int i = 0; i < 90 && !spark; ++i) {
        stage.frames(1);
        spark = lit();
    }
    ASSERT_NE(spark, nullptr) << "a spark lights within the longest interval";
    h::Vector2 at = stage.get(spark, "position").as_vector2();
    // The spark lies within 0.8 of the ship's radius, here 20 * 0.8 = 16 from the ship's centre.
    // The small margin covers float rounding.
    EXPECT_LE(std::hypot(at.x, at.y), 20.0F * 0.8F + 1e-4F);
    // A spark is turned by 0.4 either way, so the sign is dropped.
    EXPECT_NEAR(std::fabs(stage.get(spark, "rotation").num()), 0.4, 1e-6);
    // Counts from the step that lit the spark to the step that hides it: 24 steps of 1/60 make 0.4
    // s. The limit of 100 ends the loop if the spark never goes out.
    int steps = 0;
    while (stage.visible(spark) && steps < 100) {
        stage.frames(1);
        ++steps;
    }
    EXPECT_EQ(steps, 24);

    // Zero is below half as well, yet it must give no sparks from the first step on. The 120 steps
    // again outlast the longest interval.
    stage.set(node, "structure_hp", 0.0);
    for (int i = 0; i < 120; ++i) {
        stage.frames(1);
        ASSERT_EQ(lit(), nullptr) << "a destroyed hull throws no sparks";
    }
    EXPECT_EQ(stage.finish(), 0);
}

TEST(ShipVisual, CloakShimmerFollowsTheCloakAndIsRemadeForANewHull) {
    Stage stage;
    h::Object* node = ship(stage);
    // Reads through the hull scene each time, since the rebuild below replaces the Sprite that
    // holds the material.
    auto material = [&] { return stage.get(stage.find(hull_scene(stage, node), "Sprite"), "material").object(); };

    stage.drive("update_cloak", {node});
    EXPECT_EQ(material(), nullptr) << "never cloaked: no material";

    stage.set(node, "cloak_active", true);
    EXPECT_EQ(material(), nullptr) << "the flag alone changes nothing";
    stage.drive("update_cloak", {node});
    h::Object* shimmer = material();
    ASSERT_NE(shimmer, nullptr);
    EXPECT_EQ(stage.call(shimmer, "get_shader_parameter", {"cloak_amount"}).num(), 1.0);

    stage.set(node, "cloak_active", false);
    stage.drive("update_cloak", {node});
    // The same object comes back, so tests for a cloak must look at cloak_amount, which drops to
    // 0, and not at whether a material exists.
    EXPECT_EQ(material(), shimmer) << "uncloaking keeps the material";
    EXPECT_EQ(stage.call(shimmer, "get_shader_parameter", {"cloak_amount"}).num(), 0.0);

    stage.set(node, "cloak_active", true);
    // The rebuild runs while the cloak flag is on, to show that the flag does not carry the
    // shimmer over to the new hull.
    stage.drive("rebuild_sprite", {node, "tuskan_scout"});
    // The step lets the old hull leave the tree. While it is still a child, hull_scene() could
    // find it in place of the new one.
    stage.frames(1);
    // Six children: the new hull, the reticle and four sparks.
    ASSERT_EQ(stage.kids(node).size(), 6U) << "the old hull is gone";
    EXPECT_EQ(material(), nullptr);
    // The new Sprite starts without a material; it takes another update_cloak call to give it one.
    stage.drive("update_cloak", {node});
    EXPECT_NE(material(), nullptr);
    EXPECT_EQ(stage.complaints(), std::vector<std::string>{});
    EXPECT_EQ(stage.finish(), 0);
}

TEST(ShipVisual, TurretsTakeTurnsAimAlongTheShotUnderARotatedParentAndHideAfterThreeSeconds) {
    Stage stage;
    h::Object* fleet = stage.add("Node2D");
    // The parent is turned by 1.0 and the ship by -0.3, so the ship's global turn is 0.7. A
    // heading of 0.5 written as a plain local rotation would come out 0.7 too far, which the
    // global check below would catch.
    stage.set(fleet, "rotation", 1.0);
    stage.set(fleet, "position", h::Vector2{300, -40});
    h::Object* node = ship(stage, {.id = "carrier", .turrets = 4}, fleet);
    stage.set(node, "rotation", -0.3);
    h::Object* mounts = stage.find(hull_scene(stage, node), "Sprite/Turrets");
    std::vector<h::Object*> turrets = stage.kids(mounts);
    ASSERT_EQ(turrets.size(), 4U);
    for (h::Object* t : turrets) EXPECT_FALSE(stage.visible(t));

    // All five lie between -pi and pi, so the global rotation can be compared without unwrapping
    // the angle.
    const double headings[] = {0.5, -2.0, 3.0, 1.25, -0.75};
    // The turret each shot should turn. With four turrets the fifth shot goes round to the first.
    const int aimed[] = {0, 1, 2, 3, 0};
    for (int shot = 0; shot < 5; ++shot) {
        stage.call(node, "on_turret_fired", {headings[shot]});
        EXPECT_NEAR(stage.call(turrets[aimed[shot]], "get_global_rotation").num(), headings[shot], 1e-4) << shot;
    }
    for (h::Object* t : turrets) EXPECT_TRUE(stage.visible(t));
    // 179 steps of 1/60 make 2.98 s and two more make 3.02 s. Staying one step clear of 180 on
    // either side keeps float rounding of the timer out of the result.
    stage.frames(179);
    EXPECT_TRUE(stage.visible(turrets[0]));
    stage.frames(2);
    for (h::Object* t : turrets) EXPECT_FALSE(stage.visible(t));

    // Without turret slots the scene's turrets are not the ship's: nothing turns, nothing times.
    h::Object* hauler = ship(stage, {.id = "carrier", .turrets = 0});
    std::vector<h::Object*> idle = stage.kids(stage.find(hull_scene(stage, hauler), "Sprite/Turrets"));
    // The angles come from the scene, so they are recorded before the shot and must match exactly
    // afterwards.
    std::vector<double> before;
    before.reserve(idle.size());
    for (h::Object* t : idle) before.push_back(stage.call(t, "get_global_rotation").num());
    stage.call(hauler, "on_turret_fired", {0.5});
    for (std::size_t i = 0; i < idle.size(); ++i)
        EXPECT_EQ(stage.call(idle[i], "get_global_rotation").num(), before[i]);
    EXPECT_EQ(stage.finish(), 0);
}

TEST(ShipVisual, ReticleTakesTheRelationshipAndThenTheTeamColour) {
    Stage stage;
    h::Object* mine = ship(stage, {.local = true});
    h::Object* other = ship(stage);
    h::Object* reticle = nullptr;
    for (h::Object* child : stage.kids(other))
        if (child->cls->name == "OvTargetReticule") reticle = child;
    ASSERT_NE(reticle, nullptr);
    auto colour = [&] { return stage.get(reticle, "reticule_color").as_color(); };
    const h::Color green{0, 1, 0, 1}, red{1, 0, 0, 1}, yellow{1, 1, 0, 1};

    // Hiding the reticle makes it take the colour of the relationship, so each call here serves to
    // read that colour again: yellow with no local ship, green for the same team, red for another.
    stage.call(other, "hide_target_reticle");
    EXPECT_EQ(colour(), yellow) << "no local ship";
    stage.set(other, "_local_ship_ref", mine);
    stage.call(other, "hide_target_reticle");
    EXPECT_EQ(colour(), green) << "teams 3 and 3";
    // Only the local ship's team changes, so the other ship must read it through its stored
    // reference at the moment of the call.
    stage.set(mine, "team", std::int64_t{4});
    stage.call(other, "hide_target_reticle");
    EXPECT_EQ(colour(), red) << "teams 4 and 3";

    stage.call(other, "show_target_reticle", {h::Color{0.2F, 0.4F, 0.6F, 1}});
    EXPECT_FLOAT_EQ(f32(stage.get(reticle, "line_width")), 1.5F);
    // Every tenth step of a remote ship puts its team's colour back.
    stage.frames(9);
    // No frame has run before these nine, so the tenth step since setup is the next one. A
    // frames() call added earlier in this test would shift the count.
    EXPECT_EQ(colour(), (h::Color{0.2F, 0.4F, 0.6F, 1}));
    stage.frames(1);
    Rgba team3 = team_color(3);
    EXPECT_EQ(colour(), (h::Color{team3.r, team3.g, team3.b, team3.a}));

    // Once the local ship's node is gone the stored reference reads as none.
    h::queue_free(stage.rt(), mine);
    // The deletion is only queued; the node is gone after a step.
    stage.frames(1);
    EXPECT_EQ(stage.get(other, "_local_ship_ref").object(), nullptr);
    stage.call(other, "hide_target_reticle");
    EXPECT_EQ(colour(), yellow);
    EXPECT_EQ(stage.finish(), 0);
}

TEST(ShipVisual, HardShieldsAndTheUndockShieldComeAndGo) {
    Stage stage;
    h::Object* node = ship(stage);
    // Leaves out shields queued for deletion. They stay children until the next step, so a shield
    // that was just replaced would otherwise be counted beside its successor.
    auto shields = [&] {
        std::vector<h::Object*> out;
        for (h::Object* child : stage.kids(node))
            if (child->cls->name == "OvHardshieldFx" && !child->queued) out.push_back(child);
        return out;
    };
    stage.call(node, "on_hardshield", {"hardshield2"});
    // A second activation replaces the first and does not stack.
    stage.call(node, "on_hardshield", {"hardshield2"});
    ASSERT_EQ(shields().size(), 1U);
    h::Color amber = stage.get(shields()[0], "shield_color").as_color();
    EXPECT_NEAR(amber.g, 0.749, 1e-3);
    EXPECT_NEAR(amber.b, 0.420, 1e-3);
    stage.call(node, "_deactivate_hardshield");
    EXPECT_TRUE(shields().empty());
    // A name that is not known still raises a shield, in a colour of its own: green 240/255 =
    // 0.941 against the 0.749 above.
    stage.call(node, "on_hardshield", {"unknown"});
    ASSERT_EQ(shields().size(), 1U);
    EXPECT_NEAR(stage.get(shields()[0], "shield_color").as_color().g, 0xf0 / 255.0, 1e-3);

    stage.call(node, "activate_undock_shield", {2.5});
    // The repeat starts the shield again without adding one. 149 steps make 2.48 s and 151 make
    // 2.52 s, on either side of the 2.5 s asked for.
    stage.call(node, "activate_undock_shield", {2.5});
    EXPECT_EQ(shields().size(), 2U) << "one hard shield, one undock shield";
    stage.frames(149);
    EXPECT_EQ(shields().size(), 2U);
    stage.frames(2);
    EXPECT_EQ(shields().size(), 1U) << "the undock shield ran out";
    stage.call(node, "activate_undock_shield", {1.0});
    // A duration of zero ends the undock shield that was just started and leaves the hard shield
    // alone.
    stage.call(node, "activate_undock_shield", {0.0});
    EXPECT_EQ(shields().size(), 1U);
    EXPECT_EQ(stage.finish(), 0);
}

TEST(ShipVisual, PingsArePlacedBesideTheShipAndFreeThemselvesAfterTheirTween) {
    Stage stage;
    h::Object* node = ship(stage);
    // The world already holds the ship, so the children present now are counted first. New pings
    // are appended after them, which lets the erase below leave just the pings.
    std::size_t crowd = stage.kids(stage.world()).size();
    stage.call(node, "on_jump_drive", {0.0, 0.0, 500.0, 200.0});
    std::vector<h::Object*> pings = stage.kids(stage.world());
    pings.erase(pings.begin(), pings.begin() + static_cast<long>(crowd));
    ASSERT_EQ(pings.size(), 2U);
    // A jump puts one ping at each end, (0, 0) and (500, 200), and moves the ship to the second.
    EXPECT_EQ(stage.get(pings[0], "position").as_vector2(), (h::Vector2{0, 0}));
    EXPECT_EQ(stage.get(pings[1], "position").as_vector2(), (h::Vector2{500, 200}));
    EXPECT_EQ(stage.get(node, "position").as_vector2(), (h::Vector2{500, 200}));
    // The id is kept because the pointer dangles once the ping frees itself, while an id can still
    // be looked up.
    std::uint64_t first = pings[0]->id;

    // Status decides which toggles ping.
    stage.set(node, "_remote_cloak_status", "C");
    stage.call(node, "on_toggle_special_activated", {"Cloak"});
    stage.set(node, "detector_active", true);
    stage.call(node, "on_toggle_special_activated", {"Detector"});
    // With these two states set, neither toggle adds a ping to the jump's two.
    EXPECT_EQ(stage.kids(stage.world()).size(), crowd + 2);
    // This toggle and the refired special together add two pings.
    stage.call(node, "on_toggle_special_activated", {"Stealth"});
    stage.drive("special_refired", {node, "Cloak"});
    EXPECT_EQ(stage.kids(stage.world()).size(), crowd + 4);

    // 25 steps make 0.42 s and 35 make 0.58 s; the tween ends between them. All pings were made in
    // the same frame, so the world is back to its first count.
    stage.frames(25);
    EXPECT_TRUE(stage.alive(first));
    stage.frames(10);
    EXPECT_FALSE(stage.alive(first));
    EXPECT_EQ(stage.kids(stage.world()).size(), crowd);

    // A ship outside the tree has nowhere to put a ping: none is made, nothing leaks.
    h::Object* loose = stage.make("OvShipVisual");
    stage.call(loose, "on_reshield_or_restruct", {"RechargeShield"});
    // Destroyed by hand, since no parent in the tree would free it at shutdown.
    h::destroy_object(stage.rt(), loose);
    EXPECT_EQ(stage.complaints(), std::vector<std::string>{});
    EXPECT_EQ(stage.finish(), 0);
}

TEST(ShipVisual, ServerMarkerIsDrawnForRemoteShipsOnly) {
    Stage stage;
    h::Object* remote = ship(stage, {.radius = 5.0});
    stage.drive("server_marker", {remote, true, h::Vector2{40, 20}});
    stage.frames(1);
    auto draws = stage.host.draws(stage.host.path_of(remote));
    ASSERT_EQ(draws.size(), 1U);
    EXPECT_EQ(draws[0].method, "draw_circle");
    // The ship sits at (10, 20) without rotation, so (40, 20) becomes (30, 0) in its own frame.
    EXPECT_EQ(draws[0].args[0].as_vector2(), (h::Vector2{30, 0})) << "the server's position in the node's frame";
    EXPECT_EQ(draws[0].args[1].num(), 8.0);
    stage.drive("server_marker", {remote, false, h::Vector2{40, 20}});
    stage.frames(1);
    EXPECT_TRUE(stage.host.draws(stage.host.path_of(remote)).empty()) << "a hidden marker is drawn away";

    h::Object* local = ship(stage, {.local = true});
    stage.drive("server_marker", {local, true, h::Vector2{40, 20}});
    // Forces a redraw, so the empty list means that the drawing left the marker out and not that
    // nothing was drawn this frame.
    stage.call(local, "queue_redraw");
    stage.frames(1);
    EXPECT_TRUE(stage.host.draws(stage.host.path_of(local)).empty());
    EXPECT_EQ(stage.finish(), 0);
}

}  // namespace
}  // namespace ov::visuals_test
