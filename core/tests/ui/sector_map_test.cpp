/*
 * Builds sector map scenes, runs them through plan_sector_map and checks the resulting draw
 * commands. zone() supplies a bare scene on a 1000 by 800 canvas, where the map square is 720
 * pixels wide from (140, 40), and each test adds the parts it is about. Commands are told apart by
 * type, by font size (11 for grid labels, 13 for buttons, 16 for the legend) and by index, so the
 * checks depend on the painting order: background first, then territory, with stations before
 * ships and the legend's dots after both.
 */
#include "ui/sector_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "draw_list_view.h"

namespace ov {
namespace {

using test::all_of;

// Stands for no team as well as for a team number that has no colour of its own.
constexpr Rgba kYellow{1.0F, 1.0F, 0.0F, 1.0F};
// Read from team_color, so the checks follow the palette instead of repeating its numbers.
const Rgba kTeam1 = team_color(1);  // Alpha

// No stations, ships, jump point or drive: what such a scene draws is the background, the grid,
// one button and the legend.
SectorMapScene zone(float map_size) {
    SectorMapScene s;
    s.canvas_size = {1000.0F, 800.0F};
    s.has_font = true;
    s.world_present = true;
    s.map_size = map_size;
    return s;
}

// The font size is the one thing that separates labels, buttons and legend lines, which are all
// DrawText.
std::vector<std::string> texts_of_size(const DrawList& list, int size) {
    std::vector<std::string> out;
    for (const DrawText& t : all_of<DrawText>(list))
        if (t.font_size == size) out.push_back(t.text);
    return out;
}

TEST(SectorMap, GridOfTwoThousandUnitSectorsWithLabels) {
    const DrawList list = plan_sector_map(zone(14000.0F));
    const auto lines = all_of<DrawLine>(list);
    // 14000 / 2000 = 7 sectors need 8 lines each way, because both borders are drawn.
    ASSERT_EQ(lines.size(), 16U);  // 8 vertical, 8 horizontal
    EXPECT_EQ(lines[0], (DrawLine{{140.0F, 40.0F}, {140.0F, 760.0F}, {0.35F, 0.45F, 0.55F, 0.35F}, 1.0F}));
    EXPECT_FLOAT_EQ(lines.back().from.y, 760.0F);
    const auto labels = texts_of_size(list, 11);
    ASSERT_EQ(labels.size(), 49U);
    EXPECT_EQ(labels.front(), "A1");
    EXPECT_EQ(labels[1], "A2");  // numbers run down a column
    EXPECT_EQ(labels.back(), "G7");
    const auto a1 = all_of<DrawText>(list)[0];
    // The label sits 3 pixels right of and 12 below its sector's top left corner at (140, 40).
    EXPECT_EQ(a1.position, (Vec2{143.0F, 52.0F}));

    // A started sector counts as a whole one: 8 sectors, 9 lines each way, and H8 as the last
    // label.
    const DrawList wider = plan_sector_map(zone(15000.0F));  // 7.5 rounds up
    EXPECT_EQ(all_of<DrawLine>(wider).size(), 18U);
    EXPECT_EQ(texts_of_size(wider, 11).back(), "H8");
}

TEST(SectorMap, OnlyTheBackgroundWithoutAWorldOrADrawableSize) {
    // Zero, negative, infinite and NaN sizes have no usable scale, so the planner stops after the
    // background.
    const float sizes[] = {0.0F, -1.0F, std::numeric_limits<float>::infinity(), std::nanf("")};
    for (const float m : sizes) {
        const DrawList list = plan_sector_map(zone(m));
        ASSERT_EQ(list.size(), 1U) << m;
        EXPECT_EQ(std::get<DrawRect>(list[0]),
                  (DrawRect{{0.0F, 0.0F}, {1000.0F, 800.0F}, {0.05F, 0.05F, 0.12F, 0.85F}}));
    }
    SectorMapScene no_world = zone(14000.0F);
    no_world.world_present = false;
    EXPECT_EQ(plan_sector_map(no_world).size(), 1U);
}

TEST(SectorMap, AHugeMapSkipsGridAndLabelsButShowsTheRest) {
    // 1e12 / 2000 is 500 million sectors, far too many to loop over; stations and legend don't
    // depend on that number and stay.
    SectorMapScene s = zone(1e12F);
    s.stations = {{{5e11F, 5e11F}, 1}};
    const DrawList list = plan_sector_map(s);
    EXPECT_TRUE(all_of<DrawLine>(list).empty());
    EXPECT_TRUE(texts_of_size(list, 11).empty());
    EXPECT_EQ(all_of<DrawDisc>(list).front().color, kTeam1);
    EXPECT_EQ(texts_of_size(list, 16).size(), 12U);
}

TEST(SectorMap, TheGridAndItsLabelsStayWithinAFewHundredCommandsAtAnyZoneSize) {
    // Labels up to 16 sectors a side (45 pixels apart on this canvas), lines up to 64.
    const struct {
        float sectors;
        // n sectors give 2 * (n + 1) lines and n * n labels: 16 gives 34 and 256, 64 gives 130
        // lines, and 65 drops the grid altogether.
        std::size_t lines, labels;
    } cases[] = {{16, 34, 256}, {17, 36, 0}, {64, 130, 0}, {65, 0, 0}, {256, 0, 0}, {2e9F, 0, 0}};
    for (const auto& c : cases) {
        const DrawList list = plan_sector_map(zone(c.sectors * 2000.0F));
        EXPECT_EQ(all_of<DrawLine>(list).size(), c.lines) << c.sectors;
        EXPECT_EQ(texts_of_size(list, 11).size(), c.labels) << c.sectors;
    }
    // Sweeps across both limits. The grid is fullest at 16 sectors with 34 + 256 = 290 commands,
    // which leaves 110 for background, button and legend.
    std::size_t most = 0;
    for (int sectors = 1; sectors <= 300; ++sectors)
        most = std::max(most, plan_sector_map(zone(static_cast<float>(sectors) * 2000.0F)).size());
    EXPECT_LE(most, 400U);
}

TEST(SectorMap, LabelsPastZWrapAtTwoFiveSix) {
    // The column letter is code 65 plus the index, taken modulo 256, and the row number counts
    // from 1. Column 26 therefore gives code 91, the bracket, and 100 gives 165, written out as
    // UTF-8.
    EXPECT_EQ(sector_label(25, 0), "Z1");
    EXPECT_EQ(sector_label(26, 9), "[10");
    EXPECT_EQ(sector_label(100, 0), "\u00A51");  // code 165
    // The literal is split because a hex escape takes in all hex digits that follow; in one piece,
    // the 3 would become part of the escape.
    EXPECT_EQ(sector_label(200, 2),
              "\x09"
              "3");  // code 265 wraps to 9
}

TEST(SectorMap, SymbolsInTheirColours) {
    SectorMapScene s = zone(14000.0F);
    s.stations = {{{7000.0F, 7000.0F}, 0}, {{1000.0F, 1000.0F}, 1}, {{2000.0F, 2000.0F}, 7}};
    // A field of radius 700 becomes 700 * 720 / 14000 = 36 pixels; those with a radius of zero or
    // less draw no ring.
    s.asteroid_fields = {{{3500.0F, 3500.0F}, 700.0F}, {{3500.0F, 3500.0F}, 0.0F}, {{3500.0F, 3500.0F}, -3.0F}};
    s.local_player_id = 5;
    // All ships share one spot, so the discs can be matched by list order alone. Ship 5 is the
    // player's own and gets its own green and a larger disc in place of its team colour.
    s.ships = {{5, {7000.0F, 7000.0F}, 1},
               {6, {7000.0F, 7000.0F}, 0},
               {7, {7000.0F, 7000.0F}, -1},
               {9, {7000.0F, 7000.0F}, 300},
               {8, {7000.0F, 7000.0F}, 1}};
    const DrawList list = plan_sector_map(s);
    const auto rings = all_of<DrawRing>(list);
    ASSERT_EQ(rings.size(), 1U);
    EXPECT_FLOAT_EQ(rings[0].radius, 36.0F);
    EXPECT_EQ(rings[0].points, 64);
    const auto discs = all_of<DrawDisc>(list);
    // Stations, then ships, then the legend's 12 dots.
    ASSERT_EQ(discs.size(), 3U + 5U + 12U);
    EXPECT_EQ(discs[0], (DrawDisc{{500.0F, 400.0F}, 6.0F, kYellow}));
    EXPECT_EQ(discs[1].color, kTeam1);
    EXPECT_EQ(discs[2].color, kYellow);  // a team without a colour
    EXPECT_EQ(discs[3], (DrawDisc{{500.0F, 400.0F}, 5.0F, {0.2F, 1.0F, 0.4F, 1.0F}}));
    EXPECT_EQ(discs[4], (DrawDisc{{500.0F, 400.0F}, 3.0F, kYellow}));
    EXPECT_EQ(discs[5].color, kYellow);
    EXPECT_EQ(discs[6].color, kYellow);  // beyond the one-byte team range
    EXPECT_EQ(discs[7].color, kTeam1);
}

TEST(SectorMap, TheOwnShipIsMarkedWhateverItsId) {
    // Ids use all 64 bits. The second one and its neighbour, one lower, would become equal if
    // compared as doubles, and both ships would be marked.
    for (const std::uint64_t id : {std::uint64_t{5}, std::uint64_t{0x8000'0000'0000'0005ULL}, ~std::uint64_t{0}}) {
        SCOPED_TRACE(id);
        SectorMapScene s = zone(14000.0F);
        s.local_player_id = id;
        s.ships = {{id, {7000.0F, 7000.0F}, 1}, {id - 1, {7000.0F, 7000.0F}, 1}};
        const auto discs = all_of<DrawDisc>(plan_sector_map(s));
        ASSERT_EQ(discs.size(), 2U + 12U);
        EXPECT_EQ(discs[0].radius, 5.0F);
        EXPECT_EQ(discs[1].radius, 3.0F);
    }
    SectorMapScene s = zone(14000.0F);
    // The local id stays unset here, and the highest possible id must not be taken for it.
    s.ships = {{~std::uint64_t{0}, {7000.0F, 7000.0F}, 1}};
    EXPECT_EQ(all_of<DrawDisc>(plan_sector_map(s))[0].radius, 3.0F) << "no local player, no own ship";
}

TEST(SectorMap, NoJumpShadingNeedsADriveAndARadius) {
    SectorMapScene s = zone(14000.0F);
    s.stations = {{{7000.0F, 7000.0F}, 1}};
    s.jump_point = Vec2{7000.0F, 7000.0F};
    // The shading is recognised by this colour, so the jump point's own marker isn't counted.
    const Rgba red{0.85F, 0.25F, 0.25F, 0.16F};
    const auto shading = [&](const DrawList& list) {
        return std::count_if(list.begin(), list.end(), [&](const DrawCommand& c) {
            const auto* r = std::get_if<DrawRect>(&c);
            const auto* d = std::get_if<DrawDisc>(&c);
            return (r && r->color == red) || (d && d->color == red);
        });
    };
    EXPECT_EQ(shading(plan_sector_map(s)), 0);
    s.has_jump_drive = true;
    EXPECT_EQ(shading(plan_sector_map(s)), 0);  // radius 0
    s.jump_exclusion_radius = 1400.0F;
    const DrawList list = plan_sector_map(s);
    // One disc around the station and four bands along the edges of the square.
    EXPECT_EQ(shading(list), 1 + 4);
    // The disc is the scene's mass lock to scale, whatever the drive's radius.
    for (const DrawDisc& disc : all_of<DrawDisc>(list)) {
        if (disc.color == red) {
            // 1400 * 720 / 14000 = 72 pixels.
            EXPECT_FLOAT_EQ(disc.radius, 1400.0F * 720.0F / 14000.0F);
        }
    }
    const auto rects = all_of<DrawRect>(list);
    // The right band: 100 world units thick against the square's right edge.
    const DrawRect right = rects[4];
    EXPECT_FLOAT_EQ(right.position.x, 860.0F - 100.0F * 720.0F / 14000.0F);
    EXPECT_FLOAT_EQ(right.size.y, 720.0F);
}

TEST(SectorMap, ButtonsFollowPickingAndTheJumpPoint) {
    SectorMapScene s = zone(14000.0F);
    auto labels = texts_of_size(plan_sector_map(s), 13);
    EXPECT_EQ(labels, std::vector<std::string>{"Set Jump Point"});
    s.picking_jump_point = true;
    s.jump_point = Vec2{100.0F, 100.0F};
    const DrawList list = plan_sector_map(s);
    EXPECT_EQ(texts_of_size(list, 13), (std::vector<std::string>{"Click map to set", "Clear"}));
    const auto rects = all_of<DrawRect>(list);
    // These are the boxes that handle_map_press tests for hits: 40 to 190 and 198 to 262 across, 8
    // to 34 down. Moving one here without the other would leave buttons that don't react where
    // they are drawn.
    EXPECT_EQ(rects[1], (DrawRect{{40.0F, 8.0F}, {150.0F, 26.0F}, {0.2F, 0.45F, 0.65F, 0.95F}}));
    EXPECT_EQ(rects[2], (DrawRect{{198.0F, 8.0F}, {64.0F, 26.0F}, {0.15F, 0.2F, 0.3F, 0.9F}}));
    const auto rings = all_of<DrawRing>(list);
    ASSERT_EQ(rings.size(), 1U);
    // The ring marks the jump point; without asteroid fields it is the only one.
    EXPECT_EQ(rings[0].radius, 11.0F);
}

TEST(SectorMap, LegendRunsUpFromTheBottomLeft) {
    const DrawList list = plan_sector_map(zone(14000.0F));
    std::vector<DrawText> legend;
    for (const DrawText& t : all_of<DrawText>(list))
        if (t.font_size == 16) legend.push_back(t);
    ASSERT_EQ(legend.size(), 12U);
    EXPECT_EQ(legend.front().text, "Sector grid (A1..G7)");
    EXPECT_EQ(legend.front().position, (Vec2{62.0F, 750.0F}));
    EXPECT_EQ(legend.back().text, "Station");
    // Twelve lines, 20 pixels apart, so the last is 11 * 20 = 220 above the first: 750 - 220 =
    // 530.
    EXPECT_EQ(legend.back().position, (Vec2{62.0F, 530.0F}));
    EXPECT_EQ(legend[6].text, "Alpha");
    const auto entries = sector_map_legend();
    EXPECT_EQ(entries[5].color, kTeam1);
    EXPECT_EQ(entries[8].label, "Bandits");
    EXPECT_EQ(entries[8].color, team_color(9));
}

TEST(SectorMap, WithoutAFontEveryShapeButNoText) {
    SectorMapScene s = zone(14000.0F);
    s.has_font = false;
    s.jump_point = Vec2{1.0F, 1.0F};
    const DrawList list = plan_sector_map(s);
    EXPECT_TRUE(all_of<DrawText>(list).empty());
    EXPECT_EQ(all_of<DrawLine>(list).size(), 16U);
    // The background and the boxes of both buttons, which stay even though their captions are
    // gone.
    EXPECT_EQ(all_of<DrawRect>(list).size(), 3U);
    // One disc marks the jump point, and the legend keeps its 12 dots without their captions.
    EXPECT_EQ(all_of<DrawDisc>(list).size(), 1U + 12U);
}

TEST(SectorMap, TerritoryFillsTheMapSquareWhenThereIsATexture) {
    SectorMapScene s = zone(14000.0F);
    EXPECT_TRUE(all_of<DrawTerritory>(plan_sector_map(s)).empty());
    s.has_territory = true;
    const DrawList list = plan_sector_map(s);
    EXPECT_EQ(all_of<DrawTerritory>(list), (std::vector<DrawTerritory>{{{140.0F, 40.0F}, {720.0F, 720.0F}}}));
    // Being second in the list keeps the texture under the grid and symbols, which would otherwise
    // be painted over.
    EXPECT_TRUE(std::holds_alternative<DrawTerritory>(list[1]));  // right above the background
}

}  // namespace
}  // namespace ov
