// Projectile and effect visuals in the host: growth, pulses, bursts, fades and one-shots that free themselves.
#include <algorithm>
#include <cmath>

#include "stage.h"

namespace ov::visuals_test {
namespace {

// Runs projectile and effect nodes in a staged engine world and checks what they show as frames
// pass: scale, tint, rotation, and the moment they are freed. A test creates nodes by class name,
// prepares them through calls and properties, runs frames and reads the properties back. A frame
// is 1/60 s unless a step is given, so expected values follow from frame counts. With make and
// adopt, setup runs before the node joins the world; add puts it there at once. Each test ends by
// expecting finish() to return 0.
TEST(SpecialEffect, ThePulsarRingGrowsOverItsLifeAndThenHolds) {
    Stage stage;
    h::Object* pulsar = stage.make("OvSpecialEffect");
    // The last three arguments are start scale, end scale and life in seconds. The id needs more
    // than 32 bits, so any narrowing on its way to fire_id would show below.
    stage.call(pulsar, "setup", {std::int64_t{0x7ABCDE12345}, "pulsar2", 40.0, 50.0, 0.2, 1.0, 0.5});
    stage.adopt(pulsar);
    EXPECT_EQ(stage.get(pulsar, "fire_id").as_int(), std::int64_t{0x7ABCDE12345});
    h::Object* bullet = stage.find(stage.scene_with(pulsar, "Bullet"), "Bullet");
    auto scale = [&] { return stage.get(bullet, "scale").as_vector2().x; };
    EXPECT_FLOAT_EQ(scale(), 0.2F);
    stage.frames(15);
    // 15 frames are 0.25 s, half of the 0.5 s life, so the scale is 0.2 + 0.8 × 0.5 = 0.6. The
    // margin covers about one frame of growth, 0.8 / 30.
    EXPECT_NEAR(scale(), 0.6, 0.03);
    stage.frames(20);
    EXPECT_FLOAT_EQ(scale(), 1.0F);
    stage.call(pulsar, "sync_transform", {1.0, 2.0, 3.0, 4.0, 5.0, 6.0});
    EXPECT_EQ(stage.get(pulsar, "position").as_vector2(), (h::Vector2{1, 2}));
    EXPECT_TRUE(stage.alive(pulsar->id)) << "the client world frees it, not the effect";
    EXPECT_EQ(stage.finish(), 0);
}

TEST(MineEffect, PulsesWhileDeployingIsFaintToItsTeamAndLeavesABurst) {
    Stage stage;
    h::Object* mine = stage.make("OvMineEffect");
    stage.call(mine, "setup", {std::int64_t{9}, "mine2", 30.0, 40.0});
    stage.adopt(mine);
    stage.call(mine, "set_teams", {std::int64_t{3}, std::int64_t{4}});
    h::Object* art = stage.kids(mine).at(0);
    auto alpha = [&] { return stage.get(mine, "modulate").as_color().a; };

    stage.frames(12);
    float elapsed = 12.0F / 60.0F;
    // 12 frames are 0.2 s, so alpha is 0.6 + 0.2 × sin(1.6), about 0.8.
    EXPECT_NEAR(alpha(), 0.6F + 0.2F * std::sin(8.0F * elapsed), 1e-4);
    EXPECT_NEAR(stage.get(art, "rotation").num(), 1.5 * elapsed, 1e-4) << "only the art spins";
    EXPECT_EQ(stage.get(mine, "rotation").num(), 0.0);
    stage.call(mine, "set_deploying", {false});
    stage.frames(1);
    EXPECT_FLOAT_EQ(alpha(), 1.0F);
    // Equal team numbers are not enough to be friendly: 3 and 3 gives alpha 0.2, while 0 and 0 or
    // -1 and -1 match and still show the mine at full alpha.
    for (auto [team, local, friendly] : {std::tuple{3, 3, true}, {0, 0, false}, {-1, -1, false}}) {
        stage.call(mine, "set_teams", {std::int64_t{team}, std::int64_t{local}});
        stage.frames(1);
        EXPECT_FLOAT_EQ(alpha(), friendly ? 0.2F : 1.0F) << team << " " << local;
    }

    std::size_t before = stage.kids(stage.world()).size();
    std::uint64_t id = mine->id;
    stage.call(mine, "detonate");
    // The burst hangs on the world and not on the mine, so it can outlive the mine. The assertion
    // stops the test before back() could pick some other node.
    ASSERT_EQ(stage.kids(stage.world()).size(), before + 1);
    h::Object* burst = stage.kids(stage.world()).back();
    EXPECT_EQ(stage.get(burst, "position").as_vector2(), (h::Vector2{30, 40}));
    h::Object* bullet = stage.find(burst, "Bullet");
    EXPECT_FLOAT_EQ(stage.get(bullet, "scale").as_vector2().x, 0.03F);
    std::uint64_t burst_id = burst->id;
    stage.frames(1);
    EXPECT_FALSE(stage.alive(id)) << "the mine frees itself";
    stage.frames(10);
    ASSERT_TRUE(stage.alive(burst_id));
    EXPECT_GT(stage.get(bullet, "scale").as_vector2().x, 0.03F);
    // Eleven frames after detonation, about 0.18 s, the burst was still growing; ten more make 21
    // frames, 0.35 s, past its life.
    stage.frames(10);
    EXPECT_FALSE(stage.alive(burst_id)) << "the burst lives 0.3 s";

    // A mine outside the tree shows no burst and still goes.
    h::Object* loose = stage.make("OvMineEffect");
    std::uint64_t loose_id = loose->id;
    stage.call(loose, "detonate");
    stage.frames(1);
    EXPECT_FALSE(stage.alive(loose_id));
    EXPECT_EQ(stage.complaints(), std::vector<std::string>{});
    EXPECT_EQ(stage.finish(), 0);
}

TEST(Debris, IsTheHullGreyedWithoutShieldOrThrustersAndFadesIn) {
    Stage stage;
    for (bool fade : {true, false}) {
        h::Object* wreck = stage.add("OvDebris");
        stage.set(wreck, "z_index", std::int64_t{-30});
        stage.call(wreck, "setup", {std::int64_t{5}, std::int64_t{2}, "tuskan_avenger", 10.0, 20.0, 1.5, fade});
        h::Object* hull = stage.scene_with(wreck, "Sprite");
        ASSERT_NE(hull, nullptr);
        h::Object* sprite = stage.find(hull, "Sprite");
        h::Object* material = stage.get(sprite, "material").object();
        ASSERT_NE(material, nullptr);
        h::Object* shader = stage.get(material, "shader").object();
        ASSERT_NE(shader, nullptr) << "the hull is greyed by the desaturating shader";
        EXPECT_EQ(stage.get(shader, "resource_path").text(), "res://resources/shaders/debris_desaturate.gdshader");
        EXPECT_FALSE(stage.visible(stage.find(hull, "Sprite/Shield")));
        EXPECT_EQ(stage.get(sprite, "modulate").as_color(), (h::Color{1, 1, 1, fade ? 0.0F : 0.3F}))
            << "translucent, never tinted";
        EXPECT_EQ(stage.get(wreck, "debris_id").as_int(), 5);
        EXPECT_EQ(stage.get(wreck, "visual_id").as_int(), 2);
        EXPECT_EQ(stage.get(wreck, "ship_def_id").text(), "tuskan_avenger");
        stage.frames(1);
        // A node queued for freeing can still be found until the frame ends, so the thrusters are
        // looked for after a frame, while the hidden shield shows at once.
        EXPECT_EQ(stage.find(hull, "Sprite/Thrusters"), nullptr);
        stage.frames(30);
        if (fade) {
            // 31 frames have run; a linear rise to 0.3 over one second gives 0.3 × 31 / 60 =
            // 0.155, within the 0.01 allowed.
            EXPECT_NEAR(stage.get(sprite, "modulate").as_color().a, 0.15, 0.01);
        }
        stage.frames(35);
        EXPECT_FLOAT_EQ(stage.get(sprite, "modulate").as_color().a, 0.3F);
        EXPECT_FLOAT_EQ(f32(stage.get(wreck, "rotation")), 1.5F);
    }
    EXPECT_EQ(stage.complaints(), std::vector<std::string>{});
    EXPECT_EQ(stage.finish(), 0);
}

TEST(OneShots, ImpactsAndExplosionsPlayOnceAndFreeThemselves) {
    Stage stage;
    struct Case {
        const char* cls;
        h::Variant argument;
        float scale;
        std::int64_t z;
    };
    // Names are matched with their case: "drone" gets the half-size explosion, "Drone" the full
    // size. The flag of an impact changes none of the values checked here.
    const Case cases[] = {{"OvImpactVfx", false, 0.25F, 15},
                          {"OvImpactVfx", true, 0.25F, 15},
                          {"OvExplosionVfx", "drone", 0.5F, 0},
                          {"OvExplosionVfx", "Drone", 1.0F, 0},
                          {"OvExplosionVfx", "asteroid", 1.0F, 0}};
    for (const Case& c : cases) {
        h::Object* wrapper = stage.add(c.cls);
        stage.set(wrapper, "position", h::Vector2{5, 6});
        stage.call(wrapper, "setup", {c.argument});
        ASSERT_EQ(stage.kids(wrapper).size(), 1U) << c.cls;
        h::Object* effect = stage.kids(wrapper)[0];
        EXPECT_FLOAT_EQ(stage.get(effect, "scale").as_vector2().x, c.scale) << c.argument.text();
        EXPECT_EQ(stage.get(effect, "z_index").as_int(), c.z);
        // Impacts are dimmed a little; explosions keep their art's own colour.
        float grey = c.z == 15 ? 0.8F : 1.0F;
        EXPECT_EQ(stage.get(effect, "modulate").as_color(), (h::Color{grey, grey, grey, 1})) << c.cls;
        // With z_as_relative off, the engine uses the effect's z_index as it stands and does not
        // add the wrapper's.
        EXPECT_FALSE(stage.get(effect, "z_as_relative").as_bool());
        EXPECT_EQ(stage.get(wrapper, "position").as_vector2(), (h::Vector2{5, 6}));
        std::uint64_t id = wrapper->id;
        // 45 frames are 0.75 s, by which time the animation must have ended and taken the wrapper
        // with it. The id is saved first because the pointer is not valid after that.
        stage.frames(45);
        EXPECT_FALSE(stage.alive(id)) << c.cls << " " << c.argument.text();
    }
    h::Object* early = stage.add("OvImpactVfx");
    stage.call(early, "setup", {false});
    std::uint64_t id = early->id;
    // Calls the end handler by hand before any frame has run, to show that it frees the wrapper;
    // the frame after it lets a queued free take place.
    stage.call(early, "_on_animation_finished");
    stage.frames(1);
    EXPECT_FALSE(stage.alive(id));
    EXPECT_EQ(stage.complaints(), std::vector<std::string>{});
    EXPECT_EQ(stage.finish(), 0);
}

TEST(HardshieldFx, EachRingSpinsAtItsOwnSpeedDrawnOnce) {
    Stage stage;
    h::Object* fx = stage.add("OvHardshieldFx");
    stage.set(fx, "mean_speed", 2.0);
    stage.set(fx, "std_dev", 0.0);
    h::Object* ring = stage.add("Node2D", fx);
    h::Object* preset = stage.add("Node2D", fx);
    stage.set(preset, "rotation", 1.0);
    // A ring that already carries rot_speed keeps both that speed and its angle: one frame later
    // it stands at 1.0 + 3.0 / 60 = 1.05, with no random start laid over it.
    stage.call(preset, "set_meta", {h::StringName("rot_speed"), 3.0});
    h::Object* plain = stage.add("Node", fx);
    stage.frames(1);
    double start = stage.get(ring, "rotation").num();
    EXPECT_NEAR(stage.get(preset, "rotation").num(), 1.0 + 3.0 / 60, 1e-5);
    stage.set(fx, "mean_speed", 9.0);  // rings that already turn keep their speed
    stage.frames(30);
    // With no deviation the drawn speed is the mean, 2.0, so 30 frames add 1.0 rad. The angle
    // wraps at a full circle: a start of 6.0 would end at 7.0 - 2π, about 0.72.
    double turned = std::fmod(start + 2.0 * 30 / 60, 2 * M_PI);
    EXPECT_NEAR(stage.get(ring, "rotation").num(), turned, 1e-4);
    EXPECT_FALSE(stage.call(plain, "has_meta", {h::StringName("rot_speed")}).as_bool());
    EXPECT_EQ(stage.finish(), 0);
}

// The rings are drawn at random: each starts at an angle anywhere on the circle, and their speeds spread as
// `std_dev` says. With 64 rings, all starting in one quarter turn happens once in 10^38 runs, and a spread of
// speeds outside half to twice `std_dev` about once in 10^9.
TEST(HardshieldFx, RingsStartAllRoundAndTheirSpeedsSpreadByTheStandardDeviation) {
    Stage stage;
    h::Object* fx = stage.add("OvHardshieldFx");
    // With a mean of zero, the root mean square of the speeds estimates std_dev directly, so no
    // mean has to be subtracted below.
    stage.set(fx, "mean_speed", 0.0);
    stage.set(fx, "std_dev", 1.0);
    std::vector<h::Object*> rings;
    for (int i = 0; i < 64; ++i) rings.push_back(stage.add("Node2D", fx));
    stage.frames(1, 0.0);  // a frame that turns nothing: the rotations are the start angles
    double highest = 0.0, squares = 0.0;
    for (h::Object* ring : rings) {
        const double start = stage.get(ring, "rotation").num();
        EXPECT_GE(start, 0.0);
        EXPECT_LT(start, 2 * M_PI);
        highest = std::max(highest, start);
        const double speed = stage.call(ring, "get_meta", {h::StringName("rot_speed")}).num();
        squares += speed * speed;
    }
    EXPECT_GT(highest, M_PI / 2) << "every ring started within a quarter turn of 0";
    const double spread = std::sqrt(squares / static_cast<double>(rings.size()));
    EXPECT_GT(spread, 0.5);
    EXPECT_LT(spread, 2.0);
    EXPECT_EQ(stage.finish(), 0);
}

TEST(FlareEffect, SpinsAtOneAndAHalfRadiansASecond) {
    Stage stage;
    h::Object* flare = stage.make("OvFlareEffect");
    stage.call(flare, "setup", {std::int64_t{4}, "flare3", 7.0, 8.0});
    stage.adopt(flare);
    EXPECT_EQ(stage.get(flare, "fire_id").as_int(), 4);
    EXPECT_EQ(stage.kids(flare).size(), 1U);
    stage.frames(60);
    EXPECT_NEAR(stage.get(flare, "rotation").num(), 1.5, 1e-4);
    // The longer step shows that the spin follows time: 60 frames of 1/60 s and 30 of 1/30 s each
    // add 1.5 rad. A fixed turn per frame would end at 2.25.
    stage.frames(30, 1.0 / 30);
    EXPECT_NEAR(stage.get(flare, "rotation").num(), 3.0, 1e-4);
    EXPECT_EQ(stage.finish(), 0);
}

TEST(AsteroidVisual, RockMatchesItsColliderAndFlashesRedWhenHit) {
    Stage stage;
    h::Object* rock = stage.make("OvAsteroidVisual");
    stage.call(rock, "setup", {std::int64_t{12}, 1.0, 2.0, 500.0, 40.0, "res://scenes/asteroids/asteroid_medium.tscn"});
    stage.adopt(rock);
    h::Object* sprite = stage.find(stage.scene_with(rock, "Sprite"), "Sprite");
    // A 64 × 64 texture has a mean half side of 32.
    EXPECT_FLOAT_EQ(stage.get(sprite, "scale").as_vector2().x, 40.0F / 32.0F);
    EXPECT_EQ(stage.get(rock, "hp").num(), 500.0);
    EXPECT_EQ(stage.get(rock, "asteroid_id").as_int(), 12);

    // The argument is the new hit points, not the damage. 620 lies above the 500 from setup and
    // still starts the flash, so the flash does not depend on a drop.
    stage.call(rock, "on_hit", {620.0});
    EXPECT_EQ(stage.get(rock, "hp").num(), 620.0) << "stored unclamped";
    stage.frames(1);
    h::Color tint = stage.get(sprite, "modulate").as_color();
    EXPECT_EQ(tint.r, 1.0F);
    // The flash fades linearly over 0.15 s. One frame in, 0.133 s remain, so green is 1 - 0.6 ×
    // 0.889, about 0.467, while red stays at 1.
    EXPECT_NEAR(tint.g, 1.0 - 0.6 * (0.15 - 1.0 / 60) / 0.15, 1e-4);
    EXPECT_EQ(tint.b, tint.g);
    EXPECT_EQ(tint.a, 1.0F) << "the rock stays opaque while it flashes";
    stage.frames(9);
    EXPECT_EQ(stage.get(sprite, "modulate").as_color(), (h::Color{1, 1, 1, 1}));
    EXPECT_EQ(stage.finish(), 0);
}

}  // namespace
}  // namespace ov::visuals_test
