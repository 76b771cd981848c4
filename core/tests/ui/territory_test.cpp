/*
 * Checks how stations' areas are painted into an RGBA picture, and which inputs change the
 * fingerprint of that painting. The painting tests go through paint, which hands paint_territory a
 * prefilled Picture, then read pixels back with at and compare them with tint's colours. Expected
 * pixels follow from their centres: on a 14000-unit map a pixel spans 200 units, so column c
 * centres on 200c + 100.
 */
#include "ui/territory.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace ov {
namespace {

using Pixel = std::array<int, 4>;
constexpr Pixel kClear{0, 0, 0, 0};

// A team's tint: its colour at alpha 0.08, as bytes.
Pixel tint(std::uint8_t team) {
    const Rgba c = team_color(team);
    // 0.08 of 255 is 20.4, stored as 20.
    return {channel_byte(c.r), channel_byte(c.g), channel_byte(c.b), 20};
}

struct Picture {
    // Filled with 0xEE rather than 0, so a pixel the painter skips cannot pass for a clear one.
    std::vector<std::uint8_t> rgba = std::vector<std::uint8_t>(kTerritoryBytes, 0xEE);
    Pixel at(int c, int r) const {
        // Rows follow one another, four bytes a pixel: with 70 pixels a side, (69, 0) starts at
        // byte 276 and (0, 1) at byte 280.
        const auto* p = &rgba[(static_cast<std::size_t>(r) * kTerritorySide + static_cast<std::size_t>(c)) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

Picture paint(float map_size, const std::vector<TerritoryStation>& stations) {
    Picture p;
    paint_territory(map_size, stations, p.rgba);
    return p;
}

const Pixel kRed = tint(1);
const Pixel kBlue = tint(2);

TEST(Territory, EachPixelTakesItsNearestStationsTeamAndTiesGoToTheEarlier) {
    const Picture p = paint(14000.0F, {{1, {1000.0F, 1000.0F}, 1}, {2, {13000.0F, 13000.0F}, 2}});
    EXPECT_EQ(p.at(0, 0), kRed);
    EXPECT_EQ(p.at(69, 69), kBlue);
    // The centre (8100, 8100) is 7100 from the first station on both axes, but 4900 from the
    // second.
    EXPECT_EQ(p.at(40, 40), kBlue);
    // Pixels with column + row = 69 lie exactly between the two.
    EXPECT_EQ(p.at(69, 0), kRed);
    EXPECT_EQ(p.at(30, 39), kRed);
    EXPECT_EQ(p.at(30, 40), kBlue);
}

TEST(Territory, NoTeamLeavesItsAreaClearAndAnUncolouredTeamIsYellow) {
    const Picture p =
        paint(14000.0F, {{1, {7000.0F, 7000.0F}, 0}, {2, {7300.0F, 7000.0F}, 1}, {3, {100.0F, 100.0F}, 7}});
    // Column 34 centres on 6900, nearest the station of no team at 7000; column 37 centres on
    // 7500, nearer the one at 7300.
    EXPECT_EQ(p.at(34, 35), kClear);
    EXPECT_EQ(p.at(37, 35), kRed);
    EXPECT_EQ(p.at(0, 0), (Pixel{255, 255, 0, 20}));
    EXPECT_EQ(paint(14000.0F, {}).at(5, 5), kClear);
    // A row's last pixel, tinted, leaves the first of the next row, nearest a station of no team, clear.
    const Picture edges = paint(14000.0F, {{2, {13000.0F, 7000.0F}, 1}, {1, {1000.0F, 7000.0F}, 0}});
    for (int r : {0, 35, 69}) {
        EXPECT_EQ(edges.at(69, r), kRed) << r;
        EXPECT_EQ(edges.at(0, r), kClear) << r;
    }
}

TEST(Territory, SamplesTheActualMapSize) {
    // On a 7000-unit map a pixel stands for 100 units: columns 34 and 35 centre on 3450 and 3550.
    const Picture p = paint(7000.0F, {{1, {3400.0F, 3500.0F}, 1}, {2, {3600.0F, 3500.0F}, 2}});
    // If 14000 were assumed, these columns would centre on 6900 and 7100, and both would be blue.
    EXPECT_EQ(p.at(34, 35), kRed);
    EXPECT_EQ(p.at(35, 35), kBlue);
    EXPECT_EQ(p.at(69, 0), kBlue);
    EXPECT_EQ(p.at(0, 69), kRed);
}

TEST(Territory, FingerprintFollowsZoneSizeIdsAndTeamsButNotPositions) {
    const std::vector<TerritoryStation> base{{11, {1.0F, 2.0F}, 1}, {12, {3.0F, 4.0F}, 2}};
    const std::uint64_t h = territory_fingerprint(100, 14000.0F, base);
    EXPECT_NE(h, 0U);
    auto moved = base;
    moved[0].position = {900.0F, 900.0F};
    EXPECT_EQ(territory_fingerprint(100, 14000.0F, moved), h);
    auto captured = base;
    captured[1].team = 1;
    EXPECT_NE(territory_fingerprint(100, 14000.0F, captured), h);
    auto renumbered = base;
    renumbered[0].id = 13;
    EXPECT_NE(territory_fingerprint(100, 14000.0F, renumbered), h);
    EXPECT_NE(territory_fingerprint(300, 14000.0F, base), h);
    EXPECT_NE(territory_fingerprint(100, 7000.0F, base), h);
    // A view of the first station alone: losing a station changes the value.
    EXPECT_NE(territory_fingerprint(100, 14000.0F, {base.data(), 1}), h);
    EXPECT_NE(territory_fingerprint(100, 14000.0F, {}), 0U);
}

TEST(Territory, RefusesAPictureOfAnotherSize) {
    std::vector<std::uint8_t> small(4);
    // Four bytes hold a single pixel. The size is checked even when there are no stations to
    // paint.
    EXPECT_THROW(paint_territory(14000.0F, {}, small), std::invalid_argument);
}

}  // namespace
}  // namespace ov
