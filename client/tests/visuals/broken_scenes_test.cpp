// Art scenes that break the project's rules end only the operation that met them, with an error, and leave nothing
// behind; the next node of the same frame is shown as usual.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>

#include "../game_copy.h"
#include "stage.h"

namespace ov::visuals_test {
namespace {

namespace fs = std::filesystem;

// A copy of the game's project with a few scenes whose roots, or whose turrets, are of the wrong class.
class BrokenProject {
public:
    // The folder is named after the process id, so test processes running side by side never share
    // one. Inside a process the name is always the same: a second project made while the first
    // still lives would wipe the first one's folder. Each test therefore holds one at a time.
    BrokenProject() : dir_(fs::temp_directory_path() / ("ov-broken-" + std::to_string(::getpid()))) {
        // Clears what an earlier process with the same id may have left, so that no stale scene
        // mixes with the fresh copy. A folder that does not exist is no error here. The broken
        // scenes are written after the copy because they overwrite the good ones.
        fs::remove_all(dir_);
        test::copy_game_project(OV_GAME_DIR, dir_);
        write("scenes/ships/human_hornet.tscn", "[gd_scene format=3]\n\n[node name=\"Hornet\" type=\"Node\"]\n");
        write("scenes/vfx/gun_impact.tscn", "[gd_scene format=3]\n\n[node name=\"Impact\" type=\"Node\"]\n");
        write("scenes/projectiles/pulsar3.tscn", "[gd_scene format=3]\n\n[node name=\"Burst\" type=\"Node\"]\n");
        // The root has the right class here and the fault sits one level deeper: the child of
        // Turrets is a Label. This reaches the check on the turrets, which the scenes with a wrong
        // root never get to.
        write("scenes/stations/generic_base2.tscn",
              "[gd_scene format=3]\n\n[node name=\"Base\" type=\"Node2D\"]\n\n"
              "[node name=\"Turrets\" type=\"Node2D\" parent=\".\"]\n\n"
              "[node name=\"Sign\" type=\"Label\" parent=\"Turrets\"]\n");
        // A turret that cannot be aimed, and a ping with nothing to grow.
        write("scenes/stations/generic_base1.tscn",
              "[gd_scene format=3]\n\n[node name=\"Base\" type=\"Node2D\"]\n\n"
              "[node name=\"Turrets\" type=\"Node2D\" parent=\".\"]\n\n"
              "[node name=\"Gun\" type=\"Node2D\" parent=\"Turrets\"]\n");
        write("scenes/projectiles/detector_ping.tscn", "[gd_scene format=3]\n\n[node name=\"Ping\" type=\"Node2D\"]\n");
    }
    // Tests declare the project before the stage, so the stage is destroyed first and the folder
    // is still there for as long as the host runs.
    ~BrokenProject() { fs::remove_all(dir_); }
    std::string dir() const { return dir_.string(); }
    // Replaces the whole file if it exists. The folder it goes in must already be part of the
    // copy, since opening a stream creates none. The stream closes at the end of the statement, so
    // a stage started afterwards reads the full text.
    void write(const char* relative, const char* text) { std::ofstream(dir_ / relative) << text; }
    void remove(const char* relative) { fs::remove(dir_ / relative); }

private:
    fs::path dir_;
};

// The host's error count is a running total. Each refused operation must raise it by exactly one,
// which ties every error to the call just made, and the steps that should succeed or only warn
// must leave it as it was.
TEST(BrokenScenes, EndOnlyTheirOwnOperationWithAnErrorAndLeakNothing) {
    BrokenProject project;
    Stage stage(project.dir());
    ASSERT_TRUE(stage.host.started());

    h::Object* broken = stage.add("OvShipVisual");
    stage.call(
        broken, "setup",
        {std::int64_t{1}, "a", std::int64_t{1}, "human_hornet", 0.0, 0.0, false, 100.0, 100.0, 10.0, std::int64_t{0}});
    EXPECT_EQ(stage.host.errors(), 1);
    h::Object* fine = stage.add("OvShipVisual");
    stage.call(
        fine, "setup",
        {std::int64_t{2}, "b", std::int64_t{1}, "human_scout", 0.0, 0.0, false, 100.0, 100.0, 10.0, std::int64_t{0}});
    // No frame has run since the refused ship, so this proves that the failure did not spoil the
    // next node set up in the same frame.
    EXPECT_NE(stage.scene_with(fine, "Sprite"), nullptr);
    EXPECT_EQ(stage.host.errors(), 1);

    h::Object* impact = stage.add("OvImpactVfx");
    // Ids are kept for the nodes that may be freed before the end. After a frame a raw pointer
    // could dangle, while an id can still be asked about with alive or object_lookup.
    std::uint64_t impact_id = impact->id;
    stage.call(impact, "setup", {false});
    EXPECT_EQ(stage.host.errors(), 2);

    h::Object* mine = stage.add("OvMineEffect");
    std::uint64_t mine_id = mine->id;
    stage.call(mine, "detonate");
    EXPECT_EQ(stage.host.errors(), 3);

    // A resource of another kind where the explosion's scene belongs.
    h::Object* not_a_scene = stage.make("Resource");
    // Taking over the path puts this plain resource in the engine's cache under the scene's name,
    // so a later load of that path gets it instead of the file. The file on disk stays good: only
    // the kind of the loaded object is wrong.
    stage.call(not_a_scene, "take_over_path", {"res://scenes/vfx/ship_explosion.tscn"});
    h::Object* blast = stage.add("OvExplosionVfx");
    std::uint64_t blast_id = blast->id;
    stage.call(blast, "setup", {"human_scout"});
    EXPECT_EQ(stage.host.errors(), 4);

    h::Object* station = stage.add("OvStationVisual");
    stage.call(station, "setup",
               {std::int64_t{1}, "S", "Starbase", 0.0, 0.0, std::int64_t{2}, "res://scenes/stations/generic_base2.tscn",
                50.0, 1000.0});
    EXPECT_EQ(stage.host.errors(), 5);
    bool has_reticle = false;
    for (h::Object* child : stage.kids(station)) has_reticle |= child->cls->name == "OvTargetReticule";
    EXPECT_TRUE(has_reticle) << "the station still gets its reticle";
    // A wreck of that hull only warns, and keeps none of the scene it could not use.
    stage.call(stage.add("OvDebris"), "setup",
               {std::int64_t{3}, std::int64_t{1}, "human_hornet", 0.0, 0.0, 0.0, false});
    // Still five: the wreck uses the same broken hull that cost the first ship an error, but there
    // it is no more than a warning.
    EXPECT_EQ(stage.host.errors(), 5);
    // The broken scene is still the station's: its ruin replaces it.
    stage.drive("station_destroyed", {station});

    // Nodes queued for deletion go at the end of a frame, so the checks on what is alive and what
    // is left mean something only after this step.
    stage.frames(1);
    // An effect that cannot play stays, empty, until its container goes.
    for (std::uint64_t id : {impact_id, blast_id}) {
        // Must stop the test on failure, as the next line looks the object up by its id and reads
        // its children.
        ASSERT_TRUE(stage.alive(id));
        EXPECT_TRUE(stage.kids(h::object_lookup(id)).empty());
    }
    EXPECT_FALSE(stage.alive(mine_id)) << "detonate always frees the mine";
    EXPECT_EQ(stage.scene_with(station, "Turrets"), nullptr) << "the broken scene went with the ruin";
    EXPECT_NE(stage.scene_with(station, "TopLabel"), nullptr) << "the ruin shows";
    // Every one of the five errors has to speak of a wrong class, so an unrelated error cannot
    // make up the number.
    for (const std::string& error : stage.host.errors_text())
        EXPECT_NE(error.find("not a"), std::string::npos) << error;
    EXPECT_EQ(stage.finish(), 5) << "the five errors, and no leaked node";
}

// A hull whose turret holder also holds a node of another kind: that node is no turret, and the rest is built.
TEST(BrokenScenes, AStrayChildAmongAHullsTurretsIsPassedOverAndTheShipBuiltWhole) {
    BrokenProject project;
    // The scene inherits the whole carrier and adds one Label under its turret holder. Added nodes
    // come after the inherited ones, so the four turrets keep places 0 to 3 and the Label is
    // fifth, at index 4.
    project.write("scenes/ships/signed_carrier.tscn",
                  "[gd_scene format=3]\n\n"
                  "[ext_resource type=\"PackedScene\" path=\"res://scenes/ships/carrier.tscn\" id=\"base\"]\n\n"
                  "[node name=\"Carrier\" instance=ExtResource(\"base\")]\n\n"
                  "[node name=\"Sign\" type=\"Label\" parent=\"Sprite/Turrets\"]\n");
    Stage stage(project.dir());
    ASSERT_TRUE(stage.host.started());

    h::Object* ship = stage.add("OvShipVisual");
    stage.call(ship, "setup",
               {std::int64_t{1}, "a", std::int64_t{1}, "signed_carrier", 0.0, 0.0, false, 100.0, 100.0, 10.0,
                std::int64_t{4}});
    EXPECT_EQ(stage.host.errors(), 0) << ::testing::PrintToString(stage.host.errors_text());
    h::Object* scene = stage.scene_with(ship, "Sprite/Turrets");
    ASSERT_NE(scene, nullptr);
    int reticles = 0, sparks = 0;
    // Looks at the ship's direct children only. Whatever is neither the reticle nor the hull scene
    // counts as a spark, so a surplus node of any kind breaks the count of four, one for each
    // turret and none for the Label.
    for (h::Object* child : stage.kids(ship)) {
        if (child->cls->name == "OvTargetReticule") {
            ++reticles;
        } else if (child != scene) {
            ++sparks;
        }
    }
    EXPECT_EQ(reticles, 1);
    EXPECT_EQ(sparks, 4);

    std::vector<h::Object*> mounts = stage.kids(stage.find(scene, "Sprite/Turrets"));
    // The size is asserted before index 4 is read, and the name after it, so that the loop below
    // surely runs over the four real turrets.
    ASSERT_EQ(mounts.size(), 5U);
    ASSERT_EQ(stage.name(mounts[4]), "Sign");
    EXPECT_TRUE(stage.visible(mounts[4])) << "not the ship's to hide";
    // The four turrets take the shots in turn, the fifth shot the first turret again.
    const double headings[] = {0.5, -2.0, 3.0, 1.25, -0.75};
    // Shots 0 to 3 go to mounts 0 to 3, and shot 4 to mount 4 % 4 = 0, which turns from 0.5 to
    // -0.75. Were the Label counted as a turret, that fifth shot would go to it and mount 0 would
    // still read 0.5. The headings lie between -π and π, so they read back unwrapped.
    for (int shot = 0; shot < 5; ++shot) {
        stage.call(ship, "on_turret_fired", {headings[shot]});
        EXPECT_NEAR(stage.call(mounts[shot % 4], "get_global_rotation").num(), headings[shot], 1e-4) << shot;
    }
    EXPECT_EQ(stage.finish(), 0);
}

TEST(BrokenScenes, ATurretThatCannotAimAndAPingWithoutItsBulletAreReportedOnceAndLeaveNothing) {
    BrokenProject project;
    Stage stage(project.dir());
    ASSERT_TRUE(stage.host.started());

    h::Object* station = stage.add("OvStationVisual");
    stage.call(station, "setup",
               {std::int64_t{1}, "S", "Starbase", 0.0, 0.0, std::int64_t{2}, "res://scenes/stations/generic_base1.tscn",
                50.0, 1000.0});
    // Setup accepts this station: its turret is a Node2D, which is enough to be placed and hidden.
    // The fault shows only when a shot tries to aim it.
    ASSERT_EQ(stage.host.errors(), 0);
    for (int i = 0; i < 3; ++i) stage.call(station, "on_turret_fired", {0.5});
    // Three shots, one error: a turret that cannot aim is reported the first time and then kept
    // quiet, or a firing station would flood the log.
    EXPECT_EQ(stage.host.errors(), 1);
    EXPECT_TRUE(stage.visible(stage.find(stage.scene_with(station, "Turrets"), "Turrets/Gun")))
        << "the shot still shows";

    h::Object* ship = stage.add("OvShipVisual");
    // Counted after the ship is added, so the ship is in the number and only a ping left behind
    // could change it.
    const std::size_t crowd = stage.kids(stage.world()).size();
    for (int i = 0; i < 3; ++i) stage.call(ship, "on_toggle_special_activated", {"Detector"});
    // Gives the three pings the frame they need to be freed before the world's children are
    // counted again.
    stage.frames(1);
    EXPECT_EQ(stage.kids(stage.world()).size(), crowd) << "a ping that cannot play is freed";
    EXPECT_EQ(stage.host.errors(), 2);
    for (const std::string& error : stage.host.errors_text())
        EXPECT_NE(error.find(".tscn"), std::string::npos) << error;
    // One error for the turret and one for the ping. A leaked node would raise the result above
    // the errors already counted.
    EXPECT_EQ(stage.finish(), 2);
}

TEST(BrokenScenes, AOneShotEffectWarnsAsItsOwnSetup) {
    BrokenProject project;
    project.write("scenes/vfx/missile_impact.tscn", "[gd_scene format=3]\n\n[node name=\"Spark\" type=\"Node2D\"]\n");
    project.remove("scenes/vfx/ship_explosion.tscn");
    Stage stage(project.dir());
    ASSERT_TRUE(stage.host.started());
    // The flag selects the scene: true plays the missile's impact, rewritten above without its
    // `Impact` child, while false in the first test met the gun's.
    stage.call(stage.add("OvImpactVfx"), "setup", {true});
    h::Object* blast = stage.add("OvExplosionVfx");
    std::uint64_t blast_id = blast->id;
    stage.call(blast, "setup", {"human_scout"});

    std::map<std::string, std::string> raised_by;  // warning text to the function that raised it
    // The function's name is the part of `where` before the first space. Without a space, find
    // gives npos and substr keeps the whole text. Warnings with the same text share one entry, and
    // the last one wins.
    for (const h::LogEntry& entry : stage.host.log())
        if (entry.kind == h::LogEntry::WARNING) raised_by[entry.text] = entry.where.substr(0, entry.where.find(' '));
    // Looking up a warning that was never raised adds an empty name, so the comparison fails with
    // a readable message instead of an exception.
    EXPECT_EQ(raised_by["OvImpactVfx: scene res://scenes/vfx/missile_impact.tscn has no `Impact` AnimatedSprite2D "
                        "child; the wrapper will leak (no signal to free it)"],
              "ov::OvImpactVfx::setup");
    EXPECT_EQ(raised_by["OvExplosionVfx: ship_explosion.tscn not loadable"], "ov::OvExplosionVfx::setup");
    stage.frames(1);
    ASSERT_TRUE(stage.alive(blast_id)) << "an explosion with no scene to play stays, empty";
    EXPECT_TRUE(stage.kids(blast).empty());
    stage.finish();
}

// A gate whose scene is missing, or makes nothing, warns as its setup and shows its ring alone.
TEST(BrokenScenes, AGateWithoutItsSceneWarnsAsItsSetupAndShowsItsRingAlone) {
    const struct {
        const char* what;
        const char* warning;
    } cases[] = {{"missing", "OvZoneObject: jump_gate.tscn not loadable; falling back to ring-only visual"},
                 {"empty", "OvZoneObject: failed to instantiate jump_gate.tscn"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BrokenProject project;
        // Wrapped in a string_view so that the characters are compared; two plain `const char*`
        // would compare addresses.
        if (std::string_view(c.what) == "missing")
            project.remove("scenes/stations/jump_gate.tscn");
        else
            project.write("scenes/stations/jump_gate.tscn", "[gd_scene format=3]\n");
        // In the second case the file exists and parses but holds no node, so loading works and
        // instantiating gives nothing. That is why the two cases expect different warnings.
        Stage stage(project.dir());
        ASSERT_TRUE(stage.host.started());
        h::Object* gate = stage.add("OvZoneObject");
        stage.call(gate, "setup", {"1234", "Sol Gate", "WarpGate", 10.0, 20.0, std::int64_t{2}, "Zone 200", 0.0});
        std::map<std::string, std::string> raised_by;
        for (const h::LogEntry& entry : stage.host.log())
            if (entry.kind == h::LogEntry::WARNING)
                raised_by[entry.text] = entry.where.substr(0, entry.where.find(' '));
        EXPECT_EQ(raised_by[c.warning], "ov::OvZoneObject::setup") << ::testing::PrintToString(raised_by);
        EXPECT_TRUE(stage.kids(gate).empty());
        stage.frames(1);
        // Drawing happens during a frame, hence the step before. One draw call and no children
        // mean the gate is seen by its ring alone.
        EXPECT_EQ(stage.host.draws(stage.host.path_of(gate)).size(), 1U) << "the ring";
        stage.finish();
    }
}

// The call fails at the engine boundary, as an error and a failed call, after the fields and the position are set.
TEST(BrokenScenes, AZoneObjectWhoseGateSceneIsRefusedFailsItsCallAndAsksForNoRedraw) {
    BrokenProject project;
    project.write("scenes/stations/jump_gate.tscn", "[gd_scene format=3]\n\n[node name=\"Gate\" type=\"Node\"]\n");
    Stage stage(project.dir());
    ASSERT_TRUE(stage.host.started());
    h::Object* gate = stage.add("OvZoneObject");
    // A node new to the tree has a redraw pending. This frame uses it up, so a flag found set
    // later can only come from setup.
    stage.frames(1);
    ASSERT_FALSE(gate->node->redraw_queued);
    stage.call(gate, "setup", {"1234", "Sol Gate", "WarpGate", 10.0, 20.0, std::int64_t{2}, "Zone 200", 0.0});
    const std::vector<std::string> errors = stage.host.errors_text();
    // One failure gives two entries: first the reason, told by the class itself, then the engine's
    // report that the call failed. Their order matters to the checks below.
    ASSERT_EQ(errors.size(), 2U) << ::testing::PrintToString(errors);
    EXPECT_TRUE(errors[0].starts_with("OvZoneObject.setup: the root of res://scenes/stations/jump_gate.tscn is a Node"))
        << errors[0];
    EXPECT_NE(errors[1].find("'setup'"), std::string::npos) << "the engine's report of the failed call: " << errors[1];
    EXPECT_EQ(stage.get(gate, "position").as_vector2().x, 10.0F);
    EXPECT_EQ(stage.get(gate, "object_type").text(), "WarpGate") << "the fields are already set";
    EXPECT_TRUE(stage.kids(gate).empty());
    EXPECT_FALSE(gate->node->redraw_queued);
    // A gate that loads asks for one as usual.
    h::Object* nav = stage.add("OvZoneObject");
    stage.frames(1);
    // A plain nav point does not stumble over the refused gate scene, so it adds no error and the
    // total at the end stays two.
    stage.call(nav, "setup", {"9", "Buoy", "PlainNavPoint", 0.0, 0.0, std::int64_t{0}, "", 0.0});
    EXPECT_TRUE(nav->node->redraw_queued);
    EXPECT_EQ(stage.finish(), 2);
}

// The same for a squad base's level scene: the report's fields are kept, the old art is gone, and the next level's
// scene shows as usual.
TEST(BrokenScenes, ASquadBaseWhoseLevelSceneIsRefusedFailsItsCallAfterItsFields) {
    BrokenProject project;
    project.write("scenes/stations/squad_base2.tscn", "[gd_scene format=3]\n\n[node name=\"Base\" type=\"Node\"]\n");
    Stage stage(project.dir());
    ASSERT_TRUE(stage.host.started());
    h::Object* base = stage.add("OvSquadBase");
    stage.call(base, "setup", {"7", 0.0, 0.0});
    // Sends a base report in which only the level varies. The position is (3, 4) and the last
    // argument, 6, is the ammunition read back below.
    const auto report = [&](std::int64_t level) {
        stage.call(
            base, "on_base_info",
            {3.0, 4.0, level, 500.0, h::PackedStrings(std::vector<h::String>{}), std::int64_t{1}, std::int64_t{6}});
    };
    report(2);
    const std::vector<std::string> errors = stage.host.errors_text();
    ASSERT_EQ(errors.size(), 2U) << ::testing::PrintToString(errors);
    EXPECT_TRUE(
        errors[0].starts_with("OvSquadBase.on_base_info: the root of res://scenes/stations/squad_base2.tscn is a Node"))
        << errors[0];
    EXPECT_NE(errors[1].find("'on_base_info'"), std::string::npos)
        << "the engine's report of the failed call: " << errors[1];
    EXPECT_EQ(stage.get(base, "base_level").as_int(), 2);
    EXPECT_EQ(stage.get(base, "missile_ammo").as_int(), 6);
    EXPECT_EQ(stage.get(base, "position").as_vector2(), (h::Vector2{3, 4}));
    // The level-1 art is freed with the frame; before it, the old child could still be listed.
    stage.frames(1);
    EXPECT_TRUE(stage.kids(base).empty()) << "the level-1 art went before the scene was refused";
    report(3);
    ASSERT_EQ(stage.kids(base).size(), 1U);
    // Counting children cannot tell which level is shown, so the scene's own path is compared.
    EXPECT_EQ(stage.kids(base)[0]->node->scene_file_path, "res://scenes/stations/squad_base3.tscn");
    // Still the two entries from level 2: the report for level 3 added none, and no node was
    // leaked on the way.
    EXPECT_EQ(stage.finish(), 2);
}

}  // namespace
}  // namespace ov::visuals_test
