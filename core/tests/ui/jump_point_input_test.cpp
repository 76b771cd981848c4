/*
 * Checks how the map square is fitted into the canvas and what a mouse press on the map does to
 * the jump point. MapTransform::fit gives the square's origin, extent and scale, and
 * handle_map_press answers a press from a MapPressContext with a result that the caller has to
 * apply. That result holds the new picking state and an optional inside an optional for the point:
 * outer empty means leave it alone, inner empty means clear it, and a value means set it. Most
 * presses start from armed_ship() with one field changed.
 */
#include "ui/jump_point_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ui/map_transform.h"

namespace ov {
namespace {

constexpr Vec2 kCanvas{1000.0F, 800.0F};

MapPressContext armed_ship() {
    return {
        .world_present = true, .has_jump_drive = true, .map_size = 14000.0F, .canvas_size = kCanvas, .picking = true};
}

TEST(MapTransform, FitsTheSquareZoneIntoTheCanvasLessItsMargins) {
    // The shorter side less 40 pixels at both ends is 800 - 80 = 720, centred across the width at
    // (1000 - 720) / 2 = 140. World 7000 is then 140 + 360 = 500 across and 40 + 360 = 400 down.
    const MapTransform t = MapTransform::fit(kCanvas, 14000.0F);
    EXPECT_FLOAT_EQ(t.scale, 720.0F / 14000.0F);
    EXPECT_FLOAT_EQ(t.extent, 720.0F);
    EXPECT_EQ(t.origin, (Vec2{140.0F, 40.0F}));
    const Vec2 p = t.to_canvas({7000.0F, 7000.0F});
    EXPECT_FLOAT_EQ(p.x, 500.0F);
    EXPECT_FLOAT_EQ(p.y, 400.0F);
    EXPECT_TRUE(t.usable());
    // A canvas 60 wide has 60 - 80 = -20 pixels left for the square, so nothing can be mapped.
    EXPECT_FALSE(MapTransform::fit({60.0F, 800.0F}, 14000.0F).usable());
}

TEST(MapPress, AnArmedClickSetsThePointUnderTheCursor) {
    const MapPressResult r = handle_map_press(armed_ship(), MapMouseButton::Left, {500.0F, 400.0F});
    // Both levels are tested before the double dereference below, because a cleared point also has
    // its outer optional set.
    ASSERT_TRUE(r.jump_point && *r.jump_point);
    EXPECT_EQ(**r.jump_point, (Vec2{7000.0F, 7000.0F}));
    EXPECT_TRUE(r.handled);
    // Choosing a point uses up the armed state; the next one needs the button again.
    EXPECT_FALSE(r.picking);
}

TEST(MapPress, TheEdgesOfTheSquareAreInsideAndNothingIsClamped) {
    const MapTransform t = MapTransform::fit(kCanvas, 14000.0F);
    // The square covers 140 to 860 across and 40 to 760 down, with the borders counted as inside.
    const float right = t.origin.x + t.extent;
    const float bottom = t.origin.y + t.extent;
    for (const Vec2 p : {Vec2{140.0F, 400.0F}, Vec2{right, 400.0F}, Vec2{500.0F, 40.0F}, Vec2{500.0F, bottom}}) {
        const MapPressResult r = handle_map_press(armed_ship(), MapMouseButton::Left, p);
        ASSERT_TRUE(r.jump_point && *r.jump_point) << p.x << "," << p.y;
        EXPECT_GE((*r.jump_point)->x, 0.0F);
        EXPECT_LE((*r.jump_point)->x, 14000.0F);
    }
    const MapPressResult right_edge = handle_map_press(armed_ship(), MapMouseButton::Left, {right, 400.0F});
    EXPECT_EQ((*right_edge.jump_point)->x, 14000.0F);
    for (const Vec2 p : {Vec2{139.0F, 400.0F}, Vec2{right + 1.0F, 400.0F}, Vec2{500.0F, 39.0F}}) {
        const MapPressResult r = handle_map_press(armed_ship(), MapMouseButton::Left, p);
        // One pixel outside, the press is left unhandled and picking stays armed, so a near miss
        // doesn't cost the player the choice.
        EXPECT_EQ(r, (MapPressResult{.handled = false, .picking = true})) << p.x << "," << p.y;
    }
}

TEST(MapPress, ButtonsArmDisarmAndClear) {
    MapPressContext idle = armed_ship();
    idle.picking = false;
    // Opposite corners of the button's box, 150 by 26 pixels from (40, 8); both edges count as
    // hits. The map draws the same box, so the two must change together.
    for (const Vec2 corner : {Vec2{40.0F, 8.0F}, Vec2{190.0F, 34.0F}}) {
        EXPECT_EQ(handle_map_press(idle, MapMouseButton::Left, corner),
                  (MapPressResult{.handled = true, .picking = true}));
        // Armed, the button disarms instead of choosing a point under it.
        EXPECT_EQ(handle_map_press(armed_ship(), MapMouseButton::Left, corner),
                  (MapPressResult{.handled = true, .picking = false}));
    }
    // The typed empty optional fills the outer one with an empty inner one, which means clear. A
    // plain {} or std::nullopt would leave the outer one empty and mean no change.
    const MapPressResult cleared{.handled = true, .picking = false, .jump_point = std::optional<Vec2>{}};
    MapPressContext with_point = armed_ship();
    with_point.has_jump_point = true;
    EXPECT_EQ(handle_map_press(with_point, MapMouseButton::Left, {230.0F, 20.0F}), cleared);
    // A right click clears the point from anywhere, here from inside the square, and disarms as
    // the "Clear" button does.
    EXPECT_EQ(handle_map_press(with_point, MapMouseButton::Right, {600.0F, 600.0F}), cleared);
    // Right of the box and below its strip, a click is on the map: it moves the point there.
    const MapPressResult moved = handle_map_press(with_point, MapMouseButton::Left, {500.0F, 400.0F});
    ASSERT_TRUE(moved.jump_point && *moved.jump_point);
    EXPECT_EQ(**moved.jump_point, (Vec2{7000.0F, 7000.0F}));
    // No point to clear: the "Clear" box is a map click above the square, and a right click is not handled.
    EXPECT_EQ(handle_map_press(armed_ship(), MapMouseButton::Left, {230.0F, 20.0F}),
              (MapPressResult{.handled = false, .picking = true}));
    EXPECT_EQ(handle_map_press(idle, MapMouseButton::Right, {600.0F, 600.0F}), MapPressResult{});
    EXPECT_EQ(handle_map_press(with_point, MapMouseButton::Other, {50.0F, 20.0F}),
              (MapPressResult{.handled = false, .picking = true}));
    // Unarmed, a map click does nothing.
    EXPECT_EQ(handle_map_press(idle, MapMouseButton::Left, {500.0F, 400.0F}), MapPressResult{});
}

TEST(MapPress, IgnoredWithoutWorldDriveOrDrawableMap) {
    MapPressContext no_drive = armed_ship();
    no_drive.has_jump_drive = false;
    // A point exists, so the refusal to clear it without a drive is tested too.
    no_drive.has_jump_point = true;
    MapPressContext no_world = armed_ship();
    no_world.world_present = false;
    const float bad_sizes[] = {0.0F, -5.0F, std::numeric_limits<float>::infinity(), std::nanf("")};
    std::vector<MapPressContext> contexts{no_drive, no_world};
    for (const float m : bad_sizes) {
        MapPressContext c = armed_ship();
        c.map_size = m;
        contexts.push_back(c);
    }
    for (const MapPressContext& c : contexts) {
        for (const auto button : {MapMouseButton::Left, MapMouseButton::Right}) {
            // These hit the arming button, the "Clear" box and the middle of the map, so no route
            // gets past the checks on world, drive and size.
            for (const Vec2 p : {Vec2{50.0F, 20.0F}, Vec2{230.0F, 20.0F}, Vec2{500.0F, 400.0F}}) {
                const MapPressResult r = handle_map_press(c, button, p);
                EXPECT_FALSE(r.handled);
                EXPECT_FALSE(r.jump_point);
                // The picking state passes through unchanged: an ignored press doesn't disarm.
                EXPECT_EQ(r.picking, c.picking);
            }
        }
    }
}

}  // namespace
}  // namespace ov
