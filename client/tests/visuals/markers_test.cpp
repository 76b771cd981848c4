// Zone objects, squad bases, cargo drops, meteors and the reticle's pulse in the host.
#include <cmath>
#include <numbers>

#include "stage.h"
#include "ui/bbcode.h"

namespace ov::visuals_test {
namespace {

// Checks zone markers, bases, drops, meteors and the reticle by what the staged host holds after
// each step: child scenes, label texts, node fields and recorded draw calls. Drawing happens when
// a frame runs, so a frame comes before each look at the draws, whose arguments are read by their
// position in the engine's draw methods. The zone nodes are set up first and then adopted into the
// world, while the reticle is added directly. Fields are expected to keep the values passed in,
// even where the picture clamps or shortens them.
TEST(ZoneObject, WarpGatesCarryTheGateSceneOnceAndEachKindDrawsItsMarker) {
    Stage stage;
    h::Object* gate = stage.make("OvZoneObject");
    stage.call(gate, "setup", {"1234", "Sol Gate", "WarpGate", 10.0, 20.0, std::int64_t{2}, "Zone 200", 75.0});
    stage.adopt(gate);
    h::Object* art = stage.scene_with(gate, "TopLabel");
    ASSERT_NE(art, nullptr);
    EXPECT_EQ(stage.get(stage.find(art, "TopLabel"), "text").text(), "Sol Gate");
    EXPECT_EQ(stage.get(stage.find(art, "BottomLabel"), "text").text(), "Zone 200");
    // A second setup on the same node updates its fields but leaves the gate art alone: no second
    // scene is added, and the label keeps the first name while object_name takes the new one.
    stage.call(gate, "setup", {"1234", "Renamed", "WarpGate", 30.0, 40.0, std::int64_t{2}, "Elsewhere", 0.0});
    EXPECT_EQ(stage.kids(gate).size(), 1U);
    EXPECT_EQ(stage.get(stage.find(art, "TopLabel"), "text").text(), "Sol Gate");
    EXPECT_EQ(stage.get(gate, "object_name").text(), "Renamed");
    EXPECT_EQ(stage.get(gate, "object_id").text(), "1234");
    EXPECT_EQ(stage.get(gate, "level").as_int(), 2);

    struct Case {
        const char* type;
        const char* method;
        double radius;
        h::Color colour;
    };
    // Each marker is given a radius of 75, and of these kinds only the asteroid field draws with
    // it: the gate's ring is 500 and the dots are 3. Kinds are matched with their case, so
    // "warpgate" gets the same white dot as "Starbase".
    const Case cases[] = {{"WarpGate", "draw_arc", 500.0, {0.25F, 0.85F, 0.45F, 1}},
                          {"AsteroidField", "draw_arc", 75.0, {0.78F, 0.55F, 0.25F, 0.45F}},
                          {"PlainNavPoint", "draw_circle", 3.0, {1, 1, 0, 1}},
                          {"Planet", "draw_circle", 3.0, {0.39F, 0.58F, 0.93F, 1}},
                          {"warpgate", "draw_circle", 3.0, {1, 1, 1, 1}},
                          {"Starbase", "draw_circle", 3.0, {1, 1, 1, 1}}};
    for (const Case& c : cases) {
        h::Object* marker = stage.make("OvZoneObject");
        stage.call(marker, "setup", {"9", "x", c.type, 0.0, 0.0, std::int64_t{0}, "", 75.0});
        stage.adopt(marker);
        stage.frames(1);
        auto draws = stage.host.draws(stage.host.path_of(marker));
        ASSERT_EQ(draws.size(), 1U) << c.type;
        EXPECT_EQ(draws[0].method, c.method) << c.type;
        EXPECT_EQ(draws[0].args[1].num(), c.radius) << c.type;
        if (draws[0].method == "draw_arc") {
            EXPECT_EQ(draws[0].args[2].num(), 0.0) << c.type;
            EXPECT_NEAR(draws[0].args[3].num(), 2 * std::numbers::pi, 1e-6) << c.type << " closes its ring";
        }
        if (draws[0].method == "draw_circle") {
            EXPECT_TRUE(draws[0].args[3].as_bool()) << c.type << " is a filled dot";
        }
        EXPECT_FALSE(draws[0].args.back().as_bool()) << c.type << " is drawn without antialiasing";
        // The colour is at index 5 in draw_arc, after centre, radius, two angles and the point
        // count, but at index 2 in draw_circle, after centre and radius.
        h::Color drawn = draws[0].args[draws[0].method == "draw_arc" ? 5 : 2].as_color();
        EXPECT_EQ(drawn, c.colour) << c.type;
        // The string_view makes this compare the text; two plain char pointers would compare
        // addresses.
        if (std::string_view(c.type) != "WarpGate") {
            EXPECT_TRUE(stage.kids(marker).empty()) << c.type;
        }
    }
    EXPECT_EQ(stage.finish(), 0);
}

TEST(ZoneObject, AGatesVeryLongNamesShowTheirBeginningAndAnEllipsis) {
    Stage stage;
    h::Object* gate = stage.make("OvZoneObject");
    stage.call(
        gate, "setup",
        {"1234", std::string(100'000, 'g'), "WarpGate", 10.0, 20.0, std::int64_t{2}, std::string(100'000, 'd'), 75.0});
    stage.adopt(gate);
    h::Object* art = stage.scene_with(gate, "TopLabel");
    ASSERT_NE(art, nullptr);
    // The names repeat one ASCII letter, so bytes and characters count alike, and the different
    // letters show which name landed in which label.
    EXPECT_EQ(stage.get(stage.find(art, "TopLabel"), "text").text(), std::string(kShownTextLimit, 'g') + "\u2026");
    EXPECT_EQ(stage.get(stage.find(art, "BottomLabel"), "text").text(), std::string(kShownTextLimit, 'd') + "\u2026");
    EXPECT_EQ(stage.get(gate, "object_name").text().size(), 100'000U) << "the node keeps the whole name";
    EXPECT_EQ(stage.finish(), 0);
}

TEST(SquadBase, ShowsTheArtOfItsLevelClampedAndReloadsOnlyOnAChange) {
    Stage stage;
    h::Object* base = stage.make("OvSquadBase");
    stage.call(base, "setup", {"42", 5.0, 6.0});
    stage.adopt(base);
    // Replaced art stays a child, marked as queued, until the frame ends. Counting only the
    // unqueued children shows that exactly one scene is current at any time.
    auto art = [&] {
        std::vector<h::Object*> live;
        for (h::Object* child : stage.kids(base))
            if (!child->queued) live.push_back(child);
        EXPECT_EQ(live.size(), 1U);
        return live.empty() ? std::string() : live[0]->node->scene_file_path;
    };
    EXPECT_EQ(art(), "res://scenes/stations/squad_base1.tscn");
    h::Object* first = stage.kids(base)[0];

    auto report = [&](std::int64_t level) {
        stage.call(base, "on_base_info",
                   {1.0, 2.0, level, 900.0, h::PackedStrings(std::vector<h::String>{h::String("laser")}),
                    std::int64_t{2}, std::int64_t{8}});
    };
    report(1);
    EXPECT_EQ(stage.kids(base)[0], first) << "the same level reloads nothing";
    EXPECT_EQ(stage.get(base, "missile_ammo").as_int(), 8);
    EXPECT_EQ(stage.get(base, "structure_hp").num(), 900.0);
    EXPECT_EQ(stage.get(base, "shield_level").as_int(), 2);
    report(7);
    // The field keeps the reported 7 while the art is held to the range 1 to 3: 7 shows
    // squad_base3, and the 0 reported next shows squad_base1.
    EXPECT_EQ(stage.get(base, "base_level").as_int(), 7);
    EXPECT_EQ(art(), "res://scenes/stations/squad_base3.tscn");
    report(0);
    EXPECT_EQ(art(), "res://scenes/stations/squad_base1.tscn");
    stage.call(base, "on_base_action_ok", {"repair", 3.0});
    // The position is the one from the last report, which replaced the 5, 6 of setup; the action
    // reply leaves it there.
    EXPECT_EQ(stage.get(base, "position").as_vector2(), (h::Vector2{1, 2}));
    // Levels 7 and 0 each replaced the art with no frame in between, so three children hang here
    // until this frame frees the two queued ones.
    stage.frames(1);
    EXPECT_EQ(stage.kids(base).size(), 1U) << "replaced art is freed at the end of the frame";
    EXPECT_EQ(stage.finish(), 0);
}

TEST(Placeholders, CargoAndMeteorsDrawTheirDotsAndMeteorsGoWhenDestroyed) {
    Stage stage;
    h::Object* cargo = stage.make("OvCargoDrop");
    stage.call(cargo, "setup", {std::int64_t{3}, "iron", std::int64_t{-2}, 50.0, 60.0});
    stage.adopt(cargo);
    h::Object* meteor = stage.make("OvMeteor");
    stage.call(meteor, "setup", {"m7", 1.0, "Vega", std::int64_t{2}, 30.0, 1.5});
    stage.adopt(meteor);
    stage.frames(1);
    auto dot = stage.host.draws(stage.host.path_of(cargo));
    ASSERT_EQ(dot.size(), 1U);
    EXPECT_EQ(dot[0].args[1].num(), 3.0);
    EXPECT_EQ(dot[0].args[2].as_color(), (h::Color{1, 0.65F, 0, 1}));
    EXPECT_EQ(stage.get(cargo, "fire_id").as_int(), 3);
    EXPECT_EQ(stage.get(cargo, "def_id").text(), "iron");
    EXPECT_EQ(stage.get(cargo, "quantity").as_int(), -2);
    auto disc = stage.host.draws(stage.host.path_of(meteor));
    ASSERT_EQ(disc.size(), 1U);
    EXPECT_EQ(disc[0].args[1].num(), 5.0);
    EXPECT_EQ(disc[0].args[2].as_color(), (h::Color{0.55F, 0.27F, 0.07F, 1}));
    EXPECT_EQ(stage.get(meteor, "meteor_id").text(), "m7");
    EXPECT_EQ(stage.get(meteor, "heading").num(), 1.0);
    EXPECT_EQ(stage.get(meteor, "target_name").text(), "Vega");
    EXPECT_EQ(stage.get(meteor, "meteor_type").as_int(), 2);
    // A frame has run and life is still exactly 30, so the node does not count it down itself; a
    // new value comes through on_life_update.
    EXPECT_EQ(stage.get(meteor, "life").num(), 30.0);
    EXPECT_EQ(stage.get(meteor, "time_elapsed").num(), 1.5);
    EXPECT_EQ(stage.get(meteor, "position").as_vector2(), (h::Vector2{0, 0})) << "meteors stand at the origin";

    stage.call(meteor, "on_life_update", {-4.0});
    EXPECT_EQ(stage.get(meteor, "life").num(), -4.0);
    // The id is taken before on_destroyed, since the pointer is not valid once the frame has freed
    // the node.
    std::uint64_t id = meteor->id;
    stage.call(meteor, "on_destroyed", {""});
    stage.frames(1);
    EXPECT_FALSE(stage.alive(id));
    EXPECT_EQ(stage.finish(), 0);
}

TEST(TargetReticule, PulsesTwiceAndSettlesAtItsOwnScale) {
    Stage stage;
    h::Object* reticle = stage.add("OvTargetReticule");
    EXPECT_EQ(stage.get(reticle, "reticule_color").as_color(), (h::Color{1, 0, 0, 1}));
    EXPECT_EQ(stage.get(reticle, "z_index").as_int(), 100);
    stage.call(reticle, "pulse", {1.0});
    stage.frames(30);
    // Each pulse takes one second and peaks halfway: frame 30 is 0.5 s and frame 90 is 1.5 s, both
    // at 1.2. Frame 130, about 2.17 s, lies past the second pulse, so the scale must be exactly 1
    // again.
    EXPECT_NEAR(stage.get(reticle, "scale").as_vector2().x, 1.2, 0.01);
    stage.frames(60);
    EXPECT_NEAR(stage.get(reticle, "scale").as_vector2().x, 1.2, 0.01);
    stage.frames(40);
    EXPECT_FLOAT_EQ(stage.get(reticle, "scale").as_vector2().x, 1.0F);
    stage.call(reticle, "set_from_bounds", {h::Rect2{{0, 0}, {NAN, 50}}});
    // The NaN width must not spread into the size: the diagonal comes out as a finite 60.
    EXPECT_FLOAT_EQ(f32(stage.get(reticle, "diagonal")), 60.0F);
    EXPECT_EQ(stage.finish(), 0);
}

// Each corner is two strokes inward from the corner, in the reticle's colour and width, smoothed; the engine reads
// every value of the stroke in the form it stores it, so a value passed in another form lands as a wrong figure.
TEST(TargetReticule, DrawsItsFourCornersAsEightSmoothedStrokes) {
    Stage stage;
    h::Object* reticle = stage.add("OvTargetReticule");
    stage.set(reticle, "line_width", 1.5);
    stage.set(reticle, "corner_ratio", 0.25);
    stage.call(reticle, "set_from_bounds", {h::Rect2{{0, 0}, {50, 40}}});  // diagonal 60, corners 15 long
    // These components, like the width of 1.5, are exact in binary, so they can be compared for
    // equality after being stored as floats.
    const h::Color green{0.25F, 1, 0.5F, 0.75F};
    stage.call(reticle, "show_with_color", {green});
    stage.frames(1);
    const auto draws = stage.host.draws(stage.host.path_of(reticle));
    ASSERT_EQ(draws.size(), 8U);
    // Half the diagonal puts the corners at 30 from the centre, and a stroke runs 60 × 0.25 = 15
    // inward, from -30 to -15. The strokes centre on the node's own origin although the bounds
    // begin at 0, 0, so only the size of the bounds counts. Order matters, as the draws are
    // compared index by index: at each corner the horizontal stroke comes before the vertical one.
    const h::Vector2 strokes[][2] = {{{-30, -30}, {-15, -30}}, {{-30, -30}, {-30, -15}}, {{30, -30}, {15, -30}},
                                     {{30, -30}, {30, -15}},   {{-30, 30}, {-15, 30}},   {{-30, 30}, {-30, 15}},
                                     {{30, 30}, {15, 30}},     {{30, 30}, {30, 15}}};
    for (std::size_t i = 0; i < draws.size(); ++i) {
        const h::Draw& d = draws[i];
        EXPECT_EQ(d.method, "draw_line") << i;
        // Stops the test before the arguments are indexed: start, end, colour, width and the
        // antialiasing flag.
        ASSERT_EQ(d.args.size(), 5U) << i;
        for (int end = 0; end < 2; ++end) {
            const h::Vector2 at = d.args[end].as_vector2();  // the diagonal is 60 to a float's rounding
            EXPECT_NEAR(at.x, strokes[i][end].x, 1e-4) << i << " end " << end;
            EXPECT_NEAR(at.y, strokes[i][end].y, 1e-4) << i << " end " << end;
        }
        EXPECT_EQ(d.args[2].as_color(), green) << i;
        EXPECT_EQ(d.args[3].num(), 1.5) << i;
        EXPECT_TRUE(d.args[4].as_bool()) << i;
    }
    EXPECT_EQ(stage.finish(), 0);
}

}  // namespace
}  // namespace ov::visuals_test
