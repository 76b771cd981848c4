// The radar's picture as uploaded to its texture.
#include <array>
#include <cstdint>

#include "stage.h"

namespace ov::widgets_test {
namespace {

// Sets contacts, centre and grid on the radar and checks single pixels of the picture held by its
// texture. World x maps to column 256 + x - origin x, and world y to a row in the same way, where
// the origin is the floored centre position. Grid lines lie at the bottom, contacts over them and
// the own ship on top. Colours are written over each other without blending.
constexpr const char* kRadar = "/root/Radar";
constexpr const char* kRadarTexture = "/root/Radar/Texture";
using Pixel = std::array<std::uint8_t, 4>;

// Pixels lie row by row, four bytes each, in rows of 512: (356, 256) starts at byte (256 * 512 +
// 356) * 4 = 525712. Nothing is bounds-checked here, so x and y must be 0 to 511 and the picture
// must have its full size.
Pixel pixel(const h::TextureInfo& picture, int x, int y) {
    const std::size_t at = (static_cast<std::size_t>(y) * 512 + static_cast<std::size_t>(x)) * 4;
    return {picture.pixels[at], picture.pixels[at + 1], picture.pixels[at + 2], picture.pixels[at + 3]};
}

// Builds a point in the form that set_radar_points takes: a dictionary with the keys position and
// color.
h::Dictionary contact(h::Vector2 position, h::Color color) {
    h::Dictionary point;
    point[h::Variant("position")] = position;
    point[h::Variant("color")] = color;
    return point;
}

// The opaque background, and the colour of the own ship and of the grid in the first test.
constexpr Pixel kBlack{0, 0, 0, 255}, kWhite{255, 255, 255, 255};

TEST(Radar, DefaultPictureHasTheSectorLinesThroughTheCentreAndTheOwnShip) {
    Stage stage("res://fixture.tscn", {{"fixture.tscn",
                                        "[gd_scene format=3]\n\n[ext_resource type=\"PackedScene\" "
                                        "path=\"res://scenes/ui/controls/radar.tscn\" id=\"radar\"]\n\n"
                                        "[node name=\"Radar\" instance=ExtResource(\"radar\")]\n"
                                        "grid_color = Color(1, 1, 1, 1)\n"}});
    ASSERT_TRUE(stage.host.started());
    const h::TextureInfo picture = stage.texture_of(kRadarTexture);
    ASSERT_EQ(picture.width, 512);
    // Guards the pixel reads below, which would run past the end of a smaller picture.
    ASSERT_EQ(picture.pixels.size(), std::size_t{512} * 512 * 4);
    // Bands over columns and rows 254 to 258; the lines at +-1000 lie outside the window.
    for (int c : {254, 258}) EXPECT_EQ(pixel(picture, c, 10), kWhite);
    // The columns on both sides of the band are black, so the line is exactly five pixels wide;
    // row 10 keeps clear of the own ship.
    for (int c : {253, 259, 0, 511}) EXPECT_EQ(pixel(picture, c, 10), kBlack);
    for (int r : {254, 258}) EXPECT_EQ(pixel(picture, 10, r), kWhite);
    EXPECT_EQ(pixel(picture, 10, 253), kBlack);
    EXPECT_EQ(stage.finish(), 0);
}

TEST(Radar, ContactsAreDiscsInTheirColoursCutAtTheEdgeAndCoveredByTheOwnShip) {
    Stage stage("res://scenes/ui/controls/radar.tscn");
    ASSERT_TRUE(stage.host.started());
    // Floor and not truncation decides here: -50.2 goes down to -51, so world y = 0 falls on row
    // 256 + 51 = 307.
    stage.host.set(kRadar, "center_position", h::Vector2{100.7F, -50.2F});  // window origin (100, -51)
    const h::Color red{0.95F, 0.25F, 0.25F, 1.0F}, green{0.2F, 0.95F, 0.3F, 1.0F}, half{0.0F, 0.0F, 1.0F, 0.5F};
    stage.call(kRadar, "set_radar_points",
               {h::Array::of({
                   contact({200.0F, -51.0F}, red),    // dx 100, dy 0: a disc at (356, 256)
                   contact({200.0F, -51.0F}, green),  // the same place, later: green wins
                   contact({359.0F, 0.0F}, red),      // dx 259: one column left, at 511
                   contact({360.0F, 100.0F}, red),    // dx 260: dropped
                   contact({100.0F, -51.0F}, red),    // the centre: under the own ship
                   contact({-160.0F, -51.0F}, half),  // dx -260: one pixel in column 0
                   h::Variant(h::Vector2{0, 0}),      // not a dictionary: ignored
               })});
    const h::TextureInfo picture = stage.texture_of(kRadarTexture);
    ASSERT_EQ(picture.pixels.size(), std::size_t{512} * 512 * 4);
    // Channels are scaled by 255 and cut, not rounded: 0.95 gives 242.25 and so 242, 0.3 gives
    // 76.5 and so 76.
    const Pixel green_px{51, 242, 76, 255}, red_px{242, 63, 63, 255};
    EXPECT_EQ(pixel(picture, 356, 256), green_px);
    EXPECT_EQ(pixel(picture, 360, 256), green_px);  // radius 4
    EXPECT_EQ(pixel(picture, 361, 256), kBlack);
    EXPECT_EQ(pixel(picture, 359, 259), kBlack);  // 3*3 + 3*3 > 16
    // The disc's centre would be column 515, outside the picture; with radius 4 its leftmost pixel
    // reaches column 511 in row 307 alone.
    EXPECT_EQ(pixel(picture, 511, 307), red_px);
    EXPECT_EQ(pixel(picture, 511, 310), kBlack);
    EXPECT_EQ(pixel(picture, 256, 256), kWhite);
    EXPECT_EQ(pixel(picture, 0, 256), (Pixel{0, 0, 255, 127}));  // written, not blended
    EXPECT_EQ(pixel(picture, 0, 255), kBlack);
    // The scene's grid: the vertical line of world x = 0 at column 156, the horizontal one of y = 0 at row 307.
    const Pixel grid{51, 76, 102, 153};
    EXPECT_EQ(pixel(picture, 154, 100), grid);
    EXPECT_EQ(pixel(picture, 158, 100), grid);
    EXPECT_EQ(pixel(picture, 300, 305), grid);
    EXPECT_EQ(pixel(picture, 300, 304), kBlack);
    // The entry that is no dictionary is skipped without a warning, unlike a dictionary that lacks
    // its position.
    EXPECT_TRUE(stage.warnings().empty());
    EXPECT_EQ(stage.finish(), 0);
}

// With a spacing of one each column is a grid line, so a pixel picked anywhere away from the own
// ship has the grid colour.
TEST(Radar, SectorSizesBelowOneDrawAGridOfEveryLine) {
    Stage stage("res://scenes/ui/controls/radar.tscn");
    ASSERT_TRUE(stage.host.started());
    stage.call(kRadar, "set_sector_size", {0, -5});
    EXPECT_EQ(stage.get(kRadar, "sector_width").as_int(), 1);
    EXPECT_EQ(stage.get(kRadar, "sector_height").as_int(), 1);
    const Pixel grid{51, 76, 102, 153};
    EXPECT_EQ(pixel(stage.texture_of(kRadarTexture), 3, 500), grid);
    // A width stored directly is kept as written and still draws with a spacing of one.
    stage.host.set(kRadar, "sector_width", -7);
    // The new colour proves that the picture was drawn again with the stored width of -7, since
    // the pixel would otherwise keep the old grid colour.
    stage.call(kRadar, "set_grid_color", {h::Color{1.0F, 0.0F, 0.0F, 1.0F}});
    EXPECT_EQ(stage.get(kRadar, "sector_width").as_int(), -7);
    EXPECT_EQ(pixel(stage.texture_of(kRadarTexture), 3, 500), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(stage.finish(), 0);
}

TEST(Radar, APointWithoutPositionIsWarnedAboutAndDrawnAtTheOrigin) {
    Stage stage("res://scenes/ui/controls/radar.tscn");
    ASSERT_TRUE(stage.host.started());
    h::Dictionary only_colour;
    only_colour[h::Variant("color")] = h::Color{0.0F, 1.0F, 0.0F, 1.0F};
    // Moves the window so that the world origin falls on column 256 + 40 = 296, clear of the own
    // ship, which would cover the point at the centre.
    stage.host.set(kRadar, "center_position", h::Vector2{-40.0F, 0.0F});
    stage.call(kRadar, "set_radar_points", {h::Array::of({h::Variant(only_colour)})});
    const auto warnings = stage.warnings();
    ASSERT_EQ(warnings.size(), 1U);
    EXPECT_NE(warnings[0].find("Radar: radar point missing 'position' key, defaulting to (0,0)"), std::string::npos);
    EXPECT_EQ(pixel(stage.texture_of(kRadarTexture), 296, 256), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(stage.finish(), 0);
}

// A position of the wrong type is treated more strictly than a missing one: the call fails with an
// error and no default is used.
TEST(Radar, APositionOfAnotherTypeFailsTheCallAndKeepsThePicture) {
    Stage stage("res://scenes/ui/controls/radar.tscn");
    ASSERT_TRUE(stage.host.started());
    // Copies the pixels, so the later comparison is with the picture as it was before the call.
    const auto before = stage.texture_of(kRadarTexture).pixels;
    h::Dictionary broken;
    broken[h::Variant("position")] = h::Variant("north");
    stage.call(kRadar, "set_radar_points", {h::Array::of({contact({0, 0}, {1, 0, 0, 1}), h::Variant(broken)})});
    EXPECT_EQ(stage.texture_of(kRadarTexture).pixels, before);
    EXPECT_GT(stage.finish(), 0);
}

}  // namespace
}  // namespace ov::widgets_test
