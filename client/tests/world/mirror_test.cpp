// The zone's mirror in the stand-in engine: the world node's engine methods, called as the server's messages call
// them, make and free the nodes that show ships, shots, flares and wrecks, and take a snapshot's world whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "host/runtime.h"
#include "ov_host/host.h"
#include "protocol/snapshot.h"
#include "state/ids.h"
#include "state/world.h"

namespace ov::world_test {
namespace {

namespace h = ov::host;

// The tests' copy of the library with one client world under the root, as the game's autoload "World".
class Mirror {
public:
    // Starts the host and, if that works, puts one "OvWorld" under the root. The echo turns on
    // whenever OV_HOST_ECHO is set at all, even to an empty value, because only the pointer is
    // tested.
    Mirror()
        : host({.project_dir = OV_GAME_DIR,
                .library = OV_WORLD_LIB,
                .main_scene = "-",
                .echo = std::getenv("OV_HOST_ECHO") != nullptr}) {
        // A host that did not start leaves `world` null, and `call` would then run on a null
        // object. That is why each test asserts `host.started()` before its first call.
        if (!host.started()) return;
        world = h::instantiate_class(host.runtime(), "OvWorld");
        // The name is set before the node joins the tree, so the world enters it as /root/World.
        world->node->name = h::StringName("World");
        h::add_child(host.runtime(), host.node("/root"), world);
        host.step();
    }
    // Runs the method at once and returns its answer without advancing a frame. A test that looks
    // for the effect of a deferred deletion has to step the host itself.
    h::Variant call(std::string_view method, std::vector<h::Variant> args) {
        return h::call(host.runtime(), world, method, std::move(args));
    }
    // Finds a node by its path relative to the world, such as "Ships" or "Projectiles".
    h::Object* container(std::string_view name) {
        return h::get_node(host.runtime(), world, h::NodePath(std::string(name)));
    }
    // The children of a node that are of our class `cls`.
    std::vector<h::Object*> of_class(h::Object* parent, std::string_view cls) {
        // Looks at direct children only and compares the exact class name, so nodes deeper in the
        // tree or of a derived class are not counted. `parent` must not be null. A node queued for
        // deletion stays among the children until its frame ends, hence the steps before many
        // counts.
        std::vector<h::Object*> out;
        for (h::Object* child : parent->node->children)
            if (child->cls->name == cls) out.push_back(child);
        return out;
    }
    // An empty `parent` stands for the world node itself, where the wrecks lie; otherwise it names
    // one of the world's containers.
    std::size_t count(std::string_view parent, std::string_view cls) {
        return of_class(parent.empty() ? world : container(parent), cls).size();
    }
    // Picks out the log's warnings alone. Errors are counted apart by `host.errors()`, so a test
    // can demand a warning about bad input and still demand zero errors.
    std::vector<std::string> warnings() const {
        std::vector<std::string> out;
        for (const auto& entry : host.log())
            if (entry.kind == h::LogEntry::WARNING) out.push_back(entry.text);
        return out;
    }
    bool warned(std::string_view part) const {
        auto all = warnings();
        return std::any_of(all.begin(), all.end(), [&](const std::string& w) { return w.find(part) != w.npos; });
    }

    // Holds the tree that the world is added to. `world` below is a plain pointer into that tree,
    // and nothing in this class frees it.
    h::Host host;
    h::Object* world = nullptr;
};

// Packs the pilot and the shot's number into the signed 64-bit form the engine's integers have.
// The same pair gives the same id again, so a test can name one shot in several calls.
std::int64_t fire_id(std::uint64_t player, std::uint32_t seq) {
    return static_cast<std::int64_t>(pack_id(FireId{.owner = id_owner::Player{player}, .seq = seq}));
}

// add_projectile as the GunFired arm calls it: a pilot's gun shot heading along x.
std::vector<h::Variant> gun_shot(std::int64_t id, const std::string& gun = "laser") {
    // The third value is the pilot, 200'000, the same one the tests pack into the shot's id.
    // Integers are spelled std::int64_t and reals with a decimal point because the engine's
    // Variant keeps the two as different types.
    return {id,  std::int64_t{1}, std::int64_t{200'000}, 100.0, 100.0, 600.0, 0.0,
            gun, std::int64_t{0}, std::int64_t{-1},      false, false};
}

// add_ai_ship for a computer pilot's ship.
std::vector<h::Variant> ai_ship(std::int64_t id, const std::string& hull, double x = 0.0) {
    // The ship stands at (x, 0) on team 2. The closing 0 names no pilot for the ship to fly for.
    return {id, "Pirate", x, 0.0, std::int64_t{2}, hull, 0.0, std::int64_t{0}};
}

// A gun the client does not know costs a warning and that one shot. The three shots have different
// numbers, so none can pass for a repeat of another, and the final count of 2 stands for shots 1
// and 3. No step is needed before counting, as the node is made within the call.
TEST(Mirror, AnotherPilotsShotGetsItsNodeAndAShotNamingAnUnknownGunIsSkippedAlone) {
    Mirror m;
    ASSERT_TRUE(m.host.started());
    m.call("add_projectile", gun_shot(fire_id(200'000, 1)));
    EXPECT_EQ(m.count("Projectiles", "OvGunProjectile"), 1U);

    m.call("add_projectile", gun_shot(fire_id(200'000, 2), "no_such_gun"));
    EXPECT_TRUE(m.warned("no_such_gun"));
    m.call("add_projectile", gun_shot(fire_id(200'000, 3)));
    EXPECT_EQ(m.count("Projectiles", "OvGunProjectile"), 2U) << "the bad shot is skipped, the next one mirrored";
    EXPECT_EQ(m.host.errors(), 0);
}

// Without a clock to tell the round trip, a shot's node starts where the server saw the shot; the shot's removal takes
// it from the world and its node with it.
TEST(Mirror, AShotsNodeStartsWhereTheShotWasAndGoesWithIt) {
    Mirror m;
    ASSERT_TRUE(m.host.started());
    const std::int64_t shot = fire_id(200'000, 1);
    m.call("add_projectile", gun_shot(shot));
    const auto nodes = m.of_class(m.container("Projectiles"), "OvGunProjectile");
    ASSERT_EQ(nodes.size(), 1U);
    // Read before any step, because the shot moves: at 600 units a second, one frame of a sixtieth
    // would already carry it 10 units along x, from 100 to 110.
    const h::Vector2 at = h::call(m.host.runtime(), nodes[0], "get_position", {}).as_vector2();
    EXPECT_EQ(at.x, 100.0F);
    EXPECT_EQ(at.y, 100.0F);
    ASSERT_EQ(m.call("projectile_count", {}).as_int(), 1);

    m.call("remove_projectile", {shot});
    // Both halves are checked after this frame: the record through `projectile_count`, the node
    // through the container's children.
    m.host.step();
    EXPECT_EQ(m.call("projectile_count", {}).as_int(), 0);
    EXPECT_EQ(m.count("Projectiles", "OvGunProjectile"), 0U);
    EXPECT_EQ(m.host.errors(), 0);
}

TEST(Mirror, AConfirmedHitEndsTheShotAndShowsTheImpactOnTheMirroredShip) {
    Mirror m;
    ASSERT_TRUE(m.host.started());
    m.call("add_ai_ship", ai_ship(7, "human_scout", 100.0));
    const std::int64_t shot = fire_id(200'000, 1);
    m.call("add_projectile", gun_shot(shot));
    ASSERT_EQ(m.count("Projectiles", "OvGunProjectile"), 1U);

    // The code 3 marks the target as a computer pilot's ship and 7 is its id; then comes the shot
    // that the hit ends. 10 and 55 are the shield and structure the server says are left.
    m.call("apply_hit", {std::int64_t{3}, std::int64_t{7}, shot, true, 10.0, 55.0, 2.0, 0.0, false});
    m.host.step();
    EXPECT_EQ(m.count("Projectiles", "OvGunProjectile"), 0U);
    // The impact is a child of "Projectiles", beside the shots and not under the ship, and it is
    // still there one frame after the hit.
    EXPECT_EQ(m.count("Projectiles", "OvImpactVfx"), 1U);
    EXPECT_EQ(m.host.errors(), 0);
}

TEST(Mirror, ARemoteDeathLeavesAnExplosionAndAWreckAndTheShipComesBack) {
    Mirror m;
    ASSERT_TRUE(m.host.started());
    m.call("add_ai_ship", ai_ship(7, "human_scout"));
    ASSERT_EQ(m.count("Ships", "OvShipVisual"), 1U);

    m.call("mark_ship_destroyed", {std::int64_t{7}, std::int64_t{0}, std::int64_t{3}});
    // 40 is the wreck's own id and 7 its owner, the ship that has just died.
    m.call("spawn_debris", {std::int64_t{40}, std::int64_t{7}, std::int64_t{1}, "human_scout", 0.0, 0.0, 0.0});
    m.host.step();
    EXPECT_EQ(m.count("Ships", "OvShipVisual"), 0U);
    // The explosion hangs in "Ships" as a node of its own, so it stays when the dead ship's visual
    // is freed.
    EXPECT_EQ(m.count("Ships", "OvExplosionVfx"), 1U);
    EXPECT_EQ(m.count("", "OvDebris"), 1U);

    // The same id is announced again after its death: it must get a fresh visual and not be taken
    // for the destroyed ship.
    m.call("add_ai_ship", ai_ship(7, "human_scout"));
    m.host.step();
    EXPECT_EQ(m.count("Ships", "OvShipVisual"), 1U);
    EXPECT_EQ(m.host.errors(), 0);
}

// Debris of any owner fades in; an owner of -1, as a snapshot's restored wreck has, shows it at once. Either way it
// lies under the ships and shots, at z -30 in the world node itself.
TEST(Mirror, DebrisFadesInUnlessItsOwnerIsNone) {
    const struct {
        std::int64_t owner;
        bool fades;
    } cases[] = {{0, true}, {7, true}, {-1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.owner);
        // Each case has its own world, so the single wreck found below is surely the one just
        // spawned.
        Mirror m;
        ASSERT_TRUE(m.host.started());
        m.call("spawn_debris", {std::int64_t{40}, c.owner, std::int64_t{1}, "human_scout", 0.0, 0.0, 0.0});
        m.host.step();
        const auto wrecks = m.of_class(m.world, "OvDebris");
        ASSERT_EQ(wrecks.size(), 1U);
        h::Variant z;
        h::get_property(m.host.runtime(), wrecks[0], h::StringName("z_index"), z);
        EXPECT_EQ(z.as_int(), -30);
        h::Object* sprite = nullptr;
        // The sprite sits one level further down, inside the hull's art. The art node's name is
        // not relied on: each child of the wreck is asked for a "Sprite".
        for (h::Object* hull : wrecks[0]->node->children)
            if (h::Object* found = h::get_node(m.host.runtime(), hull, h::NodePath("Sprite"))) sprite = found;
        ASSERT_NE(sprite, nullptr);
        h::Variant modulate;
        h::get_property(m.host.runtime(), sprite, h::StringName("modulate"), modulate);
        // The test is a threshold and not an exact alpha, since a frame of fading has already
        // passed. With owner 7 the alpha must be below 0.3, with owner -1 at or above it.
        EXPECT_EQ(modulate.as_color().a < 0.3F, c.fades) << modulate.as_color().a;
    }
}

TEST(Mirror, ACallBackIntoTheWorldFromASignalHandlerDuringAWorldMethodIsRefusedAndChangesNothing) {
    Mirror m;
    ASSERT_TRUE(m.host.started());
    m.call("add_ai_ship", ai_ship(7, "human_scout"));
    // A script's handler on the ships' container, which the world fills while it adds a ship.
    std::vector<h::Variant> answers;
    h::Object* ships = m.container("Ships");
    // Connected only after ship 7 is in, so it runs for ship 8 alone. The handler captures
    // `answers` and `m` by reference, and both outlive the connection, which is cut further down.
    h::Callable handler = h::Callable::native(ships->id, [&](const h::Variant* const*, int, h::Variant&) {
        answers.push_back(m.call("ship_count", {}));
        answers.push_back(m.call("remove_ship", {std::int64_t{7}}));
    });
    h::call(m.host.runtime(), ships, "connect", {h::Variant(std::string("child_entered_tree")), h::Variant(handler)});
    // Ship 8's visual enters "Ships" while this call is still running. The handler therefore calls
    // back into a world that is halfway through a change.
    m.call("add_ai_ship", ai_ship(8, "human_scout"));

    ASSERT_EQ(answers.size(), 2U);
    EXPECT_TRUE(answers[0].is_nil()) << "even a query waits for the change in progress";
    EXPECT_EQ(m.count("Ships", "OvShipVisual"), 2U) << "the nested removal changed nothing";
    // Each refusal is ours, naming the call in progress, and the engine's own report of the failed call.
    const std::vector<std::string> errors = m.host.errors_text();
    // Two refused calls with two reports each make four.
    ASSERT_EQ(errors.size(), 4U);
    for (const char* refused : {"OvWorld.ship_count", "OvWorld.remove_ship"}) {
        const bool found = std::any_of(errors.begin(), errors.end(), [&](const std::string& e) {
            return e.starts_with(refused) && e.find("OvWorld.add_ai_ship") != std::string::npos;
        });
        EXPECT_TRUE(found) << refused << ": " << ::testing::PrintToString(errors);
    }
    // Once the outer call has returned, the same calls go through.
    h::call(m.host.runtime(), ships, "disconnect",
            {h::Variant(std::string("child_entered_tree")), h::Variant(handler)});
    EXPECT_EQ(m.call("ship_count", {}).as_int(), 2);
    m.call("remove_ship", {std::int64_t{7}});
    EXPECT_EQ(m.call("ship_count", {}).as_int(), 1);
    // Still the four from the refusals: the calls made after the outer one returned added none.
    EXPECT_EQ(m.host.errors(), 4);
}

TEST(Mirror, AShipTheRegistryCannotBuildIsLeftOutWithAWarning) {
    Mirror m;
    ASSERT_TRUE(m.host.started());
    m.call("add_ai_ship", ai_ship(7, "no_such_hull"));
    EXPECT_TRUE(m.warned("no_such_hull"));
    m.call("add_ai_ship", ai_ship(8, "human_scout"));
    EXPECT_EQ(m.count("Ships", "OvShipVisual"), 1U);
    // The ship and its hull are known here and only the shield is not. That too is a warning and
    // no error.
    m.call("equip_ship", {std::int64_t{8}, "human_scout", "no_such_shield", "", "", "", "", h::PackedStrings{}});
    EXPECT_TRUE(m.warned("no_such_shield"));
    EXPECT_EQ(m.host.errors(), 0);
}

TEST(Mirror, AFlareAnnouncedTwiceHasOneNodeUntilItGoes) {
    Mirror m;
    ASSERT_TRUE(m.host.started());
    const std::int64_t flare = fire_id(200'000, 5);
    // The id is the same both times, so the second announcement must not add a second node. The
    // count is taken without a step, so not even a passing duplicate is allowed.
    for (int n = 0; n < 2; ++n)
        m.call("apply_flare_spawned",
               {flare, "flare1", 10.0, 10.0, std::int64_t{1}, std::int64_t{200'000}, std::int64_t{2}, 50.0, 12.0, 5.0});
    EXPECT_EQ(m.count("Flares", "OvFlareEffect"), 1U);
    m.call("apply_flare_destroyed", {flare});
    m.host.step();
    EXPECT_EQ(m.count("Flares", "OvFlareEffect"), 0U);
}

TEST(Mirror, AMissileNodeTurnsWithItsMissileFrameByFrame) {
    Mirror m;
    ASSERT_TRUE(m.host.started());
    const std::int64_t missile = fire_id(200'000, 2);
    m.call("add_projectile", {missile, std::int64_t{1}, std::int64_t{200'000}, 100.0, 100.0, 300.0, 0.0, "torp1",
                              std::int64_t{0}, std::int64_t{-1}, true, false});
    // Checks that there is exactly one missile node, but with EXPECT and a guard: a lambda that
    // returns a value cannot use ASSERT, and indexing an empty list would crash the test.
    const auto rotation = [&] {
        auto nodes = m.of_class(m.container("Projectiles"), "OvMissileProjectile");
        EXPECT_EQ(nodes.size(), 1U);
        h::Variant out;
        if (!nodes.empty()) h::get_property(m.host.runtime(), nodes[0], h::StringName("rotation"), out);
        return out.num();
    };
    // The repeated 1.0 shows that the heading is set and not added, which would give 2.0. The step
    // to -0.5 shows that the node takes a turn of 1.5 rad within one frame.
    for (double heading : {1.0, 1.0, -0.5}) {
        m.call("update_missile_position", {missile, 120.0, 100.0, 300.0, heading});
        m.host.step();
        EXPECT_NEAR(rotation(), heading, 1e-6);
    }
    EXPECT_FALSE(m.call("last_missile_has_target", {}).as_bool()) << "fired at nothing";
    EXPECT_EQ(m.call("last_missile_target_encoding", {}).as_int(), -1);
    // The local pilot is named only after the missile was fired, yet the missile counts as his,
    // because 200'000 is the pilot it was launched with.
    m.call("set_local_player", {std::int64_t{200'000}});
    EXPECT_EQ(m.call("local_player_missile_count", {}).as_int(), 1);
    EXPECT_FALSE(m.call("last_local_player_missile_has_target", {}).as_bool());
    EXPECT_EQ(m.host.errors(), 0);
}

TEST(Mirror, AnAsteroidIsShownUnderObjectsAndUnderAWorldNotYetInTheTreeItself) {
    Mirror m;
    ASSERT_TRUE(m.host.started());
    const std::vector<h::Variant> rock = {std::int64_t{12}, "asteroid_small", 100.0, 0.0, 2500.0};
    m.call("spawn_asteroid_visual", rock);
    EXPECT_EQ(m.count("Objects", "OvAsteroidVisual"), 1U);
    EXPECT_EQ(m.count("", "OvAsteroidVisual"), 0U);

    // A script's own world, made but not added yet, has no containers.
    h::Object* loose = h::instantiate_class(m.host.runtime(), "OvWorld");
    // Called through the host directly, as `Mirror::call` reaches only the world in the tree.
    h::call(m.host.runtime(), loose, "spawn_asteroid_visual", rock);
    EXPECT_EQ(m.of_class(loose, "OvAsteroidVisual").size(), 1U);
    // This world never joined the tree, so the test that made it also has to free it.
    h::destroy_object(m.host.runtime(), loose);
    EXPECT_EQ(m.host.errors(), 0);
}

TEST(Mirror, AWreckAnnouncedTwiceHasOneRecordAndOneNode) {
    Mirror m;
    ASSERT_TRUE(m.host.started());
    // Same wreck id, two places. The later announcement wins, so x must read 30. Neither
    // coordinate is 0, which keeps a real wreck apart from the 0 given for an index past the end.
    for (double x : {10.0, 30.0})
        m.call("spawn_debris", {std::int64_t{40}, std::int64_t{7}, std::int64_t{1}, "human_scout", x, -8.0, 0.0});
    m.host.step();
    EXPECT_EQ(m.call("debris_count", {}).as_int(), 1);
    EXPECT_EQ(m.call("debris_x_at", {std::int64_t{0}}).num(), 30.0);
    EXPECT_EQ(m.call("debris_y_at", {std::int64_t{0}}).num(), -8.0);
    EXPECT_EQ(m.call("debris_x_at", {std::int64_t{1}}).num(), 0.0) << "past the last wreck";
    EXPECT_EQ(m.call("debris_y_at", {std::int64_t{1}}).num(), 0.0);
    EXPECT_EQ(m.count("", "OvDebris"), 1U) << "the earlier node is freed, not left in the tree";
    EXPECT_EQ(m.host.errors(), 0);
}

TEST(Mirror, ASnapshotReplacesTheWorldAndItsNodesAndFreesTheOldWrecks) {
    Mirror m;
    ASSERT_TRUE(m.host.started());
    m.call("add_ai_ship", ai_ship(7, "human_scout"));
    m.call("spawn_debris", {std::int64_t{40}, std::int64_t{7}, std::int64_t{1}, "human_scout", 0.0, 0.0, 0.0});
    m.call("add_projectile", gun_shot(fire_id(200'000, 1)));

    // The snapshot holds ship 9 with a known hull, ships 10, 11 and 12 with an unknown one, and
    // wreck 41. It has no shots, so the old world's shot must go as well.
    World next;
    Ship ship;
    ship.id = 9;
    ship.owner_kind = OwnerKind::Ai;
    ship.ship_def_id = "human_scout";
    next.ships.push_back(ship);
    Ship unknown = ship;
    unknown.id = 10;
    unknown.ship_def_id = "no_such_hull";
    next.ships.push_back(unknown);
    for (std::uint64_t id : {11U, 12U}) {
        unknown.id = id;
        next.ships.push_back(unknown);
    }
    next.debris.push_back(DebrisRecord{.id = 41, .visual_id = 2, .ship_def_id = "human_scout"});
    const std::vector<std::uint8_t> bytes = encode_world_snapshot(next);
    m.call("apply_snapshot", {h::PackedBytes(bytes)});
    m.host.step();

    EXPECT_EQ(m.count("Ships", "OvShipVisual"), 1U) << "ship 7 went, ship 9 came, ships 10 to 12 were left out";
    // The three ships nobody knows are one line.
    std::vector<std::string> unknown_hulls;
    for (const std::string& w : m.warnings())
        if (w.find("no_such_hull") != std::string::npos) unknown_hulls.push_back(w);
    // The line names the first ship left out, 10, and counts 11 and 12 as the "2 more".
    ASSERT_EQ(unknown_hulls.size(), 1U);
    EXPECT_EQ(unknown_hulls[0],
              "snapshot: ship 10 has unknown hull 'no_such_hull'; left out (and 2 more like it in this message)");
    EXPECT_EQ(m.count("Projectiles", "OvGunProjectile"), 0U);
    auto wrecks = m.of_class(m.world, "OvDebris");
    ASSERT_EQ(wrecks.size(), 1U) << "the old wreck is freed, the snapshot's is shown";

    // Three bytes are no snapshot. The world must stay as the last good one left it, with ship 9
    // still shown and no error logged.
    m.call("apply_snapshot", {h::PackedBytes(std::vector<std::uint8_t>{1, 2, 3})});
    m.host.step();
    EXPECT_EQ(m.count("Ships", "OvShipVisual"), 1U) << "a snapshot that does not decode changes nothing";
    EXPECT_EQ(m.host.errors(), 0);
}

// A snapshot's mine is shown for its layer's team, to a viewer of no team when no local ship is flying, and its
// pulsar ring grows from the special's start size to its final one over the special's life, on 136-unit art.
TEST(Mirror, ASnapshotsMineIsToldItsTeamAndItsPulsarRingGrowsOverItsLife) {
    Mirror m;
    ASSERT_TRUE(m.host.started());
    World next;
    next.projectiles.push_back(Projectile{.fire_id = FireId{.owner = id_owner::Player{200'000}, .seq = 4},
                                          .def_id = "mine1",
                                          .team = 2,
                                          .life_time = 5,
                                          .collider_radius = 12,
                                          .kind = projectile_kind::Mine{.arming = false}});
    // The ring's numbers fit its life: from radius 20, growing 130 a second for 1 second, it ends
    // at its largest, 150.
    next.projectiles.push_back(
        Projectile{.fire_id = FireId{.owner = id_owner::Player{200'000}, .seq = 5},
                   .def_id = "pulsar1",
                   .team = 2,
                   .life_time = 1,
                   .collider_radius = 20,
                   .kind = projectile_kind::Pulse{.radius = 20, .growth_rate = 130, .max_radius = 150, .struck = {}}});
    m.call("apply_snapshot", {h::PackedBytes(encode_world_snapshot(next))});
    const auto rings = m.of_class(m.container("Projectiles"), "OvSpecialEffect");
    ASSERT_EQ(rings.size(), 1U);
    h::Object* bullet = nullptr;
    for (h::Object* art : rings[0]->node->children)
        if (h::Object* found = h::get_node(m.host.runtime(), art, h::NodePath("Bullet"))) bullet = found;
    ASSERT_NE(bullet, nullptr);
    const auto scale = [&] {
        h::Variant out;
        h::get_property(m.host.runtime(), bullet, h::StringName("scale"), out);
        return out.as_vector2().x;
    };
    EXPECT_NEAR(scale(), 20.0 / 136, 1e-4);
    // Thirty frames of a sixtieth are half a second, so the radius is 20 + 65 = 85 and the scale
    // 85 / 136 = 0.625. One frame's growth is about 0.016 of scale, so the tolerance of 0.02
    // forgives being one frame off.
    m.host.step(1.0 / 60, 30);
    EXPECT_NEAR(scale(), (20.0 + 130 * 0.5) / 136, 0.02) << "half way through its second";
    const auto mines = m.of_class(m.container("Projectiles"), "OvMineEffect");
    ASSERT_EQ(mines.size(), 1U);
    h::Variant team, viewer;
    h::get_property(m.host.runtime(), mines[0], h::StringName("team"), team);
    h::get_property(m.host.runtime(), mines[0], h::StringName("local_team"), viewer);
    EXPECT_EQ(team.as_int(), 2);
    // 255 is the number for no team. The snapshot holds no ships, so there is no local one to take
    // a team from.
    EXPECT_EQ(viewer.as_int(), 255);
    EXPECT_EQ(m.host.errors(), 0);
}

// A snapshot ship of a known hull that names modules this client lacks: the queries that read those modules answer
// as for no ship, and no call fails.
TEST(Mirror, QueriesOfAShipWithUnknownModulesGiveTheirNeutralValues) {
    Mirror m;
    ASSERT_TRUE(m.host.started());
    World next;
    Ship ship;
    ship.id = 5;
    ship.ship_def_id = "human_scout";
    ship.shield_id = "no_such_shield";
    ship.capacitor_id = "no_such_capacitor";
    ship.specials.push_back(SpecialSlot{.def_id = "no_such_drive", .kind = SpecialKind::JumpDrive});
    next.ships.push_back(ship);
    // The pilot is named before the snapshot arrives, so that ship 5 is the local ship and the
    // `local_` queries below have one to read.
    m.call("set_local_player", {std::int64_t{5}});
    m.call("apply_snapshot", {h::PackedBytes(encode_world_snapshot(next))});

    EXPECT_EQ(m.call("ship_max_shield", {std::int64_t{5}}), h::Variant(0.0));
    EXPECT_EQ(m.call("ship_max_energy", {std::int64_t{5}}), h::Variant(0.0));
    // Having a jump drive goes by the slot's kind, which the snapshot carries. The exclusion
    // radius would come from the definition, which is unknown here, so it is 0.
    EXPECT_EQ(m.call("local_has_jump_drive", {}), h::Variant(true));
    EXPECT_EQ(m.call("local_jump_exclusion_radius", {}), h::Variant(0.0));
    EXPECT_EQ(m.host.errors(), 0);
}

}  // namespace
}  // namespace ov::world_test
