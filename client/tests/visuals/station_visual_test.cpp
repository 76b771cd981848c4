// The station visual in the host, on the game's station scenes: hit points, shield flashes, turrets, team colours,
// destruction, ruin and capture.
#include <limits>

#include "def/teams.h"
#include "stage.h"
#include "ui/bbcode.h"

namespace ov::visuals_test {
namespace {

// The cast keeps the low byte, so 257 would give the colour of team 1. Callers must pass a team
// from 0 to 255.
h::Color colour_of(std::int64_t team) {
    Rgba c = team_color(static_cast<std::uint8_t>(team));
    return {c.r, c.g, c.b, c.a};
}

// Looks up the parts of a station anew on each use, because ruin and capture swap the scene under
// the node and kept pointers would go stale. It refers to the stage and must not outlive it.
struct Station {
    Stage& stage;
    h::Object* node;

    // The art scene is known by its TopLabel, which the ruin has too, so this works before and
    // after a swap.
    h::Object* scene() { return stage.scene_with(node, "TopLabel"); }
    // Null when there is no scene or no such part; the label helpers below need the part to exist.
    h::Object* part(std::string_view path) { return scene() ? stage.find(scene(), path) : nullptr; }
    std::string bottom_text() { return stage.get(part("BottomLabel"), "text").text(); }
    // The colour sits in the label's settings resource, which several labels can share, and not on
    // the label itself.
    h::Color label_colour(std::string_view label) {
        return stage.get(stage.get(part(label), "label_settings").object(), "font_color").as_color();
    }
    h::Object* reticle() {
        for (h::Object* child : stage.kids(node))
            if (child->cls->name == "OvTargetReticule") return child;
        return nullptr;
    }
};

// Sets up a station of radius 50 and 300000 structure at (100, -50). Team and local player are
// written after setup, so the colours made during setup do not know the team yet; they change at
// the tenth step. Player 77 is the one that the kill-on-sight lists name.
Station station(Stage& stage, std::string_view scene = "res://scenes/stations/generic_base1.tscn",
                std::int64_t team = 1) {
    h::Object* node = stage.add("OvStationVisual");
    stage.call(node, "setup",
               {std::int64_t{1 << 20}, "Vega Prime", "Starbase", 100.0, -50.0, std::int64_t{1}, std::string(scene),
                50.0, 300000.0});
    stage.set(node, "team", team);
    stage.set(node, "local_player_id", std::int64_t{77});
    return {stage, node};
}

TEST(StationVisual, StartsWithTheDefaults) {
    Stage stage;
    h::Object* node = stage.add("OvStationVisual");
    // These defaults differ from the 50 and 300000 that station() passes, so they show the state
    // before any setup.
    EXPECT_EQ(stage.get(node, "collider_radius").num(), 60.0);
    EXPECT_EQ(stage.get(node, "max_structure").num(), 100000.0);
    EXPECT_EQ(stage.get(node, "local_player_id").as_int(), -1);
    EXPECT_FALSE(stage.call(node, "get__is_kos").as_bool());
    EXPECT_EQ(node->cls->find_method(h::StringName("set__is_kos"))->args.at(0).name, "is_kos");
    // 20 steps run through two colour steps, which must do nothing without a scene, a reticle or
    // labels to colour.
    stage.frames(20);
    EXPECT_TRUE(stage.kids(node).empty()) << "an unset station only counts colour steps";
    EXPECT_EQ(stage.finish(), 0);
}

TEST(StationVisual, ShowsHitPointsShieldFlashesAndTurretShots) {
    Stage stage;
    Station base = station(stage);
    ASSERT_NE(base.scene(), nullptr);
    EXPECT_EQ(stage.get(base.part("TopLabel"), "text").text(), "Vega Prime");
    EXPECT_EQ(base.bottom_text(), "");
    EXPECT_FALSE(stage.visible(base.part("Shield")));

    struct Case {
        double structure;
        const char* text;
    };
    // Halves round away from zero; nothing is clamped.
    for (Case c : {Case{300000, "HP: 100%"}, Case{37500, "HP: 13%"}, Case{1200, "HP: 0%"}, Case{330000, "HP: 110%"}}) {
        // Percent of 300000: 37500 is 12.5 and rounds up to 13, 1200 is 0.4 and rounds to 0
        // although the station still stands, and 330000 shows as 110.
        stage.set(base.node, "structure_hp", c.structure);
        stage.frames(1);
        EXPECT_EQ(base.bottom_text(), c.text);
    }

    stage.drive("station_shield_hit", {base.node});
    // Long steps of 0.2 s: the shield still shows at 0.4 s and is gone at 0.6 s.
    stage.frames(1, 0.2);
    EXPECT_TRUE(stage.visible(base.part("Shield")));
    stage.frames(1, 0.2);
    EXPECT_TRUE(stage.visible(base.part("Shield")));
    stage.frames(1, 0.2);
    EXPECT_FALSE(stage.visible(base.part("Shield")));

    std::vector<h::Object*> turrets = stage.kids(base.part("Turrets"));
    ASSERT_EQ(turrets.size(), 4U);
    for (h::Object* t : turrets) EXPECT_FALSE(stage.visible(t));
    // The two shots turn the first and the second turret, but any shot makes all four visible.
    stage.call(base.node, "on_turret_fired", {2.0});
    stage.call(base.node, "on_turret_fired", {-1.0});
    EXPECT_NEAR(stage.call(turrets[0], "get_global_rotation").num(), 2.0, 1e-4);
    EXPECT_NEAR(stage.call(turrets[1], "get_global_rotation").num(), -1.0, 1e-4);
    for (h::Object* t : turrets) EXPECT_TRUE(stage.visible(t));
    // Whole seconds as steps: the turrets still show after two and hide at the third.
    stage.frames(2, 1.0);
    EXPECT_TRUE(stage.visible(turrets[0]));
    stage.frames(1, 1.0);
    for (h::Object* t : turrets) EXPECT_FALSE(stage.visible(t));
    EXPECT_EQ(stage.finish(), 0);
}

TEST(StationVisual, RecoloursEveryTenthStepInItsTeamColourWithLabelsOfItsOwn) {
    Stage stage;
    Station blue = station(stage, "res://scenes/stations/generic_base1.tscn", 1);
    // Both stations come from the same scene file. If the recolouring wrote to label settings
    // shared between them, the station coloured last would decide the colour of both.
    Station red = station(stage, "res://scenes/stations/generic_base1.tscn", 2);
    // Past 255 there is no team, not even the one that the number's low byte names.
    Station stray = station(stage, "res://scenes/stations/generic_planet2.tscn", 257);
    const h::Color yellow{1, 1, 0, 1};
    EXPECT_EQ(stage.get(blue.reticle(), "reticule_color").as_color(), yellow) << "team is written after setup";

    // Nine steps leave the yellow from setup; the tenth brings the team colour to the reticle, the
    // ring and the labels.
    stage.frames(9);
    EXPECT_EQ(stage.get(blue.reticle(), "reticule_color").as_color(), yellow);
    stage.frames(1);
    EXPECT_EQ(stage.get(blue.reticle(), "reticule_color").as_color(), colour_of(1));
    EXPECT_EQ(stage.get(blue.part("DockingRing"), "modulate").as_color(), colour_of(1));
    EXPECT_EQ(blue.label_colour("TopLabel"), colour_of(1));
    EXPECT_EQ(red.label_colour("BottomLabel"), colour_of(2)) << "the scene's shared settings were copied";
    EXPECT_EQ(stray.label_colour("TopLabel"), yellow);

    // A kill-on-sight delivery counts as a colour step, and never changes the colour by itself.
    stage.set(blue.node, "team", std::int64_t{2});
    // The count began again after step ten, and this call is number one of the next ten. Eight
    // frames make nine, and the ninth frame is the tenth step, at which team 2 finally shows.
    stage.call(blue.node, "update_kill_on_sight", {h::PackedInt64(std::vector<std::int64_t>{5, 77})});
    EXPECT_TRUE(stage.get(blue.node, "_is_kos").as_bool());
    EXPECT_EQ(blue.label_colour("TopLabel"), colour_of(1));
    stage.frames(8);
    EXPECT_EQ(blue.label_colour("TopLabel"), colour_of(1));
    stage.frames(1);
    EXPECT_EQ(blue.label_colour("TopLabel"), colour_of(2));

    // A pilot id of 2^63 and above is negative in the engine's form, and still names the pilot.
    const std::int64_t high = std::numeric_limits<std::int64_t>::min() + 5;
    // The list arrives as signed numbers, so the player's id must be compared in the same signed
    // form, here a large negative one.
    stage.set(blue.node, "local_player_id", high);
    stage.call(blue.node, "update_kill_on_sight", {h::PackedInt64(std::vector<std::int64_t>{77, high})});
    EXPECT_TRUE(stage.get(blue.node, "_is_kos").as_bool());

    // -1 stands for no local player, so even a list that holds -1 must not mark the station.
    stage.set(blue.node, "local_player_id", std::int64_t{-1});
    stage.call(blue.node, "update_kill_on_sight", {h::PackedInt64(std::vector<std::int64_t>{-1, 77})});
    EXPECT_FALSE(stage.get(blue.node, "_is_kos").as_bool());
    EXPECT_EQ(stage.finish(), 0);
}

TEST(StationVisual, GoesThroughRuinAndCaptureAndBackToItsOwnScene) {
    Stage stage;
    Station base = station(stage);
    stage.frames(1);
    stage.drive("station_destroyed", {base.node});
    // Destruction takes the station out of its team: 255 replaces team 1.
    EXPECT_EQ(stage.get(base.node, "team").as_int(), 255);
    EXPECT_TRUE(stage.get(base.node, "is_destroyed").as_bool());
    h::Object* blast = stage.scene_with(base.node, "Explosion");
    ASSERT_NE(blast, nullptr);
    // Kept so that the blast can be looked up by id after it has freed itself.
    std::uint64_t blast_id = blast->id;
    // The explosion's z index stands by itself and is not added to that of the station.
    EXPECT_FALSE(stage.get(blast, "z_as_relative").as_bool());
    // scene() returns the first child with a TopLabel, so the old scene has to be gone before the
    // ruin's parts are read.
    stage.frames(1);
    EXPECT_EQ(base.bottom_text(), "(Ruined)");
    EXPECT_EQ(stage.get(base.part("TopLabel"), "text").text(), "Vega Prime");
    EXPECT_EQ(base.part("Turrets"), nullptr) << "the ruin has no turrets";
    // A shot from a ruin finds no turrets and must pass without an error, which finish() would
    // count.
    stage.call(base.node, "on_turret_fired", {1.0});
    // 90 steps make 1.5 s, enough for the explosion to end. The ruin's label must outlast all
    // those steps and not turn back into a percentage.
    stage.frames(90);
    EXPECT_EQ(base.bottom_text(), "(Ruined)") << "a ruined station shows no hit points";
    EXPECT_FALSE(stage.alive(blast_id)) << "the explosion freed itself";
    EXPECT_TRUE(stage.alive(base.node->id)) << "the station stays";
    stage.drive("station_destroyed", {base.node});
    EXPECT_EQ(stage.scene_with(base.node, "Explosion"), nullptr) << "a second report changes nothing";

    // A capture fills the structure up to its maximum, clears the destroyed state and brings the
    // first scene back, with its four turrets and its shield hidden again.
    stage.drive("station_captured", {base.node, std::int64_t{2}});
    EXPECT_EQ(stage.get(base.node, "structure_hp").num(), 300000.0);
    EXPECT_FALSE(stage.get(base.node, "is_destroyed").as_bool());
    stage.frames(1);
    ASSERT_NE(base.part("Turrets"), nullptr);
    EXPECT_EQ(stage.kids(base.part("Turrets")).size(), 4U);
    EXPECT_FALSE(stage.visible(base.part("Shield")));
    EXPECT_EQ(base.bottom_text(), "HP: 100%");
    EXPECT_EQ(base.label_colour("TopLabel"), colour_of(2)) << "a capture recolours at the next step";

    // A sync that finds it down swaps the ruin in without an explosion.
    stage.drive("station_synced", {base.node, std::int64_t{0}, true});
    EXPECT_EQ(stage.scene_with(base.node, "Explosion"), nullptr);
    stage.frames(1);
    EXPECT_EQ(base.bottom_text(), "(Ruined)");
    int swaps = 0;
    for (const std::string& line : stage.host.prints())
        if (line == "[station_visual] swap_to_ruined_visual for 'Vega Prime'") ++swaps;
    // One swap from the destruction and one from the sync. The second report of the destruction
    // must not add a third.
    EXPECT_EQ(swaps, 2);
    EXPECT_EQ(stage.finish(), 0);
}

TEST(StationVisual, AVeryLongNameShowsItsBeginningAndAnEllipsisWholeOrRuined) {
    Stage stage;
    h::Object* node = stage.add("OvStationVisual");
    // Calls setup directly, since station() has a fixed name.
    stage.call(node, "setup",
               {std::int64_t{1 << 20}, std::string(100'000, 'v'), "Starbase", 100.0, -50.0, std::int64_t{1},
                std::string("res://scenes/stations/generic_base1.tscn"), 50.0, 300000.0});
    Station base{stage, node};
    // The limit counts the characters of the name that are kept; the ellipsis comes on top of it.
    const std::string shown = std::string(kShownTextLimit, 'v') + "\u2026";
    EXPECT_EQ(stage.get(base.part("TopLabel"), "text").text(), shown);
    stage.frames(1);
    stage.drive("station_destroyed", {node});
    stage.frames(1);
    EXPECT_EQ(base.bottom_text(), "(Ruined)");
    EXPECT_EQ(stage.get(base.part("TopLabel"), "text").text(), shown) << "the ruin's label likewise";
    EXPECT_EQ(stage.finish(), 0);
}

TEST(StationVisual, DestroyedByAScriptItHidesAndFreesItselfAfterTheBlast) {
    Stage stage;
    Station base = station(stage);
    // The id outlives the node, which is freed before the last check.
    std::uint64_t id = base.node->id;
    // Unlike the destruction that the driver reports, after which the station stays as a ruin,
    // this call ends with the node itself being freed.
    stage.call(base.node, "destroy");
    EXPECT_FALSE(stage.visible(base.scene()));
    // The second call must not start another explosion, hence the count of one below.
    stage.call(base.node, "destroy");
    int blasts = 0;
    for (h::Object* child : stage.kids(base.node))
        if (stage.find(child, "Explosion")) ++blasts;
    EXPECT_EQ(blasts, 1);
    stage.frames(90);
    EXPECT_FALSE(stage.alive(id));
    EXPECT_EQ(stage.finish(), 0);
}

TEST(StationVisual, TheReticleKeepsItsArmsBetweenLooks) {
    Stage stage;
    Station base = station(stage);
    h::Object* reticle = base.reticle();
    stage.frames(1);
    // Reads the first of the eight lines the reticle draws. That line is horizontal, so the
    // difference in x is the arm's length, and the fourth argument is the line's width. Without
    // any draws it returns zeros, because a failed EXPECT does not leave the lambda.
    auto arm = [&] {
        auto draws = stage.host.draws(stage.host.path_of(reticle));
        EXPECT_EQ(draws.size(), 8U);
        if (draws.empty()) return std::pair<float, float>{0, 0};
        h::Vector2 from = draws[0].args[0].as_vector2(), to = draws[0].args[1].as_vector2();
        return std::pair<float, float>{to.x - from.x, f32(draws[0].args[3])};
    };
    // Radius 50: a 110-wide square, arms of 16.5 at the idle 0.15.
    auto [idle_arm, idle_width] = arm();
    EXPECT_FLOAT_EQ(idle_arm, 110.0F * 0.15F);
    EXPECT_FLOAT_EQ(idle_width, 0.4F);
    stage.call(base.node, "show_target_reticle", {h::Color{0, 1, 1, 1}});
    // The new width needs a redraw, so a step runs before the draws are read again.
    stage.frames(1);
    auto [shown_arm, shown_width] = arm();
    EXPECT_FLOAT_EQ(shown_arm, idle_arm) << "the arm length is kept until the bounds change";
    EXPECT_FLOAT_EQ(shown_width, 1.5F);
    // The new bounds give a 120-wide square, and the reticle is now in its shown look, whose
    // factor is 0.3: the arm becomes 36, where the idle 0.15 would give 18.
    stage.call(reticle, "set_from_bounds", {h::Rect2{{-5, 7}, {100, 40}}});
    stage.frames(1);
    EXPECT_FLOAT_EQ(arm().first, 120.0F * 0.3F);
    // Hidden by hand first, so the check proves that the call itself shows the reticle again.
    stage.set(reticle, "visible", false);
    stage.call(base.node, "hide_target_reticle");
    EXPECT_TRUE(stage.visible(reticle)) << "a station's reticle shows in both looks";
    EXPECT_EQ(stage.finish(), 0);
}

}  // namespace
}  // namespace ov::visuals_test
