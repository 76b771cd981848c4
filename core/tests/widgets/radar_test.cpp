/*
 * Paints the radar into a byte buffer and checks single pixels or counts pixels of one colour. A
 * test sets the view and points of a Radar, calls paint, then reads the result through at and
 * count. The expected numbers follow from one mapping: the floored centre sits at column and row
 * 256 of a 512-pixel square, so the window runs from 256 below the centre to 255 above it. Grid
 * lines are 5 pixels wide, and a disc has 49 pixels and reaches 4 from its middle.
 */
#include "ui/radar.h"

#include <gtest/gtest.h>

#include <vector>

namespace ov {
namespace {

using Pixel = std::array<int, 4>;
constexpr Pixel kBlack{0, 0, 0, 255};
constexpr Pixel kWhite{255, 255, 255, 255};

struct Radar {
    RadarView view;
    std::vector<RadarPoint> points;
    // Filled with 0xAB so that a pixel the painter never writes cannot pass for black.
    std::vector<std::uint8_t> rgba = std::vector<std::uint8_t>(kRadarBytes, 0xAB);

    Radar& paint() {
        paint_radar(view, points, rgba);
        return *this;
    }
    Pixel at(int x, int y) const {
        // Rows follow one another, four bytes to a pixel: (1, 276) starts at byte (276 * 512 + 1)
        // * 4 = 565252.
        const auto* p = &rgba[(static_cast<std::size_t>(y) * kRadarSide + static_cast<std::size_t>(x)) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    int count(const Pixel& colour) const {
        int n = 0;
        for (int y = 0; y < kRadarSide; ++y)
            for (int x = 0; x < kRadarSide; ++x) n += at(x, y) == colour;
        return n;
    }
};

// A window with no grid line in it (world 244..755 on both axes), so points show on black.
Radar open_space() {
    Radar r;
    r.view.center = {500.0F, 500.0F};
    return r;
}

TEST(Radar, DefaultsShowTheLinesThroughTheOriginAndTheOwnShip) {
    Radar r;
    r.paint();
    for (int c = 254; c <= 258; ++c) {
        EXPECT_EQ(r.at(c, 0), kWhite) << c;
        EXPECT_EQ(r.at(0, c), kWhite) << c;
    }
    EXPECT_EQ(r.at(253, 0), kBlack);
    EXPECT_EQ(r.at(259, 0), kBlack);
    EXPECT_EQ(r.at(0, 253), kBlack);
    // The white own ship adds nothing to the count below: its disc reaches 4 pixels along the axes
    // but not (3, 3), so it lies wholly within the two bands.
    EXPECT_EQ(r.at(511, 511), kBlack);
    // Two 5-pixel bands crossing: 2 * 5 * 512 - 25 pixels, and nothing of the lines at +-1000.
    EXPECT_EQ(r.count(kWhite), 2 * 5 * 512 - 25);
}

TEST(Radar, WindowStartsAtTheFlooredCentre) {
    Radar r;
    r.view.center = {100.7F, -50.2F};  // cx = 100, cy = -51
    r.paint();
    EXPECT_EQ(r.at(154, 0), kWhite);
    EXPECT_EQ(r.at(158, 0), kWhite);
    EXPECT_EQ(r.at(153, 0), kBlack);
    EXPECT_EQ(r.at(159, 0), kBlack);
    EXPECT_EQ(r.at(0, 305), kWhite);
    EXPECT_EQ(r.at(0, 309), kWhite);
    EXPECT_EQ(r.at(0, 304), kBlack);
    EXPECT_EQ(r.at(0, 310), kBlack);
}

TEST(Radar, SectorSizeBelowOneDrawsEveryLine) {
    // A size below one acts like 1, which puts a line on each world coordinate. Red then fills the
    // picture except for the 49 white pixels of the own ship. The lowest int is written as a
    // subtraction because 2147483648 does not fit an int literal.
    for (const auto& [w, h] : {std::pair{0, -5}, std::pair{1, 1}, std::pair{-2147483647 - 1, 0}}) {
        Radar r;
        r.view.sector_width = w;
        r.view.sector_height = h;
        r.view.grid_color = {1.0F, 0.0F, 0.0F, 1.0F};
        r.paint();
        EXPECT_EQ(r.count({255, 0, 0, 255}), 512 * 512 - 49) << w << " " << h;
    }
}

TEST(Radar, ColoursTruncateAndAlphaIsStoredUnblended) {
    Radar r;
    r.view.grid_color = {0.5F, 0.999F, 2.0F, 0.08F};
    r.paint();
    // 0.5 * 255 = 127.5 and 0.999 * 255 = 254.7 lose their fractions, where rounding would give
    // 128 and 255. 2.0 is clamped to 255, and alpha 0.08 becomes 20.
    EXPECT_EQ(r.at(256, 0), (Pixel{127, 254, 255, 20}));
}

TEST(Radar, DiscsKeepTheirEdgePixelsAndDropTheRest) {
    const struct {
        float x, y;
        int visible;  // pixels of the point's colour
    } cases[] = {
        {500.0F + 259, 500.0F, 1}, {500.0F + 260, 500.0F, 0}, {500.0F - 260, 500.0F, 1}, {500.0F - 261, 500.0F, 0},
        {500.0F, 500.0F + 259, 1}, {500.0F, 500.0F + 260, 0}, {500.0F, 500.0F - 260, 1}, {500.0F, 500.0F - 261, 0},
        {600.0F, 600.0F, 49},      {755.0F, 600.0F, 29}  // centred on column 511: its left half and middle column,
    };
    // An offset of +259 centres the disc on column 515, so its leftmost pixel just touches 511;
    // -260 centres it on -4, touching column 0. One step further leaves nothing visible.
    for (const auto& c : cases) {
        Radar r = open_space();
        r.points = {{{c.x, c.y}, {0.0F, 1.0F, 0.0F, 1.0F}}};
        r.paint();
        EXPECT_EQ(r.count({0, 255, 0, 255}), c.visible) << c.x << "," << c.y;
    }
    Radar r = open_space();
    r.points = {{{500.0F + 259, 520.0F}, {0.0F, 1.0F, 0.0F, 1.0F}}};
    r.paint();
    EXPECT_EQ(r.at(511, 276), (Pixel{0, 255, 0, 255}));
}

TEST(Radar, EachCoordinateIsFlooredBeforeTheOffset) {
    Radar r;
    r.view.center = {0.6F, 0.0F};
    r.view.sector_width = r.view.sector_height = 100000;  // lines only at world 0
    // Flooring the difference instead, 0.4 - 0.6 = -0.2, would give -1 and shift the disc one
    // column left.
    r.points = {{{0.4F, 100.0F}, {0.0F, 0.0F, 1.0F, 1.0F}}};
    r.paint();
    // dx = 0: the disc is centred on column 256, not 255.
    EXPECT_EQ(r.at(260, 356), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(r.at(252, 356), (Pixel{0, 0, 255, 255}));
    EXPECT_NE(r.at(261, 356), (Pixel{0, 0, 255, 255}));
}

TEST(Radar, LaterPointsCoverEarlierOnesAndTheOwnShipCoversAll) {
    Radar r = open_space();
    r.points = {{{600.0F, 600.0F}, {1.0F, 0.0F, 0.0F, 1.0F}},
                {{600.0F, 600.0F}, {0.0F, 0.0F, 1.0F, 1.0F}},
                {{500.0F, 500.0F}, {1.0F, 0.0F, 0.0F, 1.0F}}};
    r.paint();
    EXPECT_EQ(r.count({0, 0, 255, 255}), 49);
    EXPECT_EQ(r.count({255, 0, 0, 255}), 0);
    EXPECT_EQ(r.count(kWhite), 49);
}

TEST(Radar, CentreAtTheEdgeOfTheIntegerRangeDoesNotWrap) {
    Radar r;
    r.view.center = {3e9F, 500.0F};  // saturates to 2147483647: the window ends past the 32-bit range
    r.view.sector_width = 7;         // 2147483646 is a multiple of 7: its line is column 255
    r.points = {{{2147483392.0F, 520.0F}, {0.0F, 1.0F, 0.0F, 1.0F}}};  // 255 left of the centre
    r.paint();
    EXPECT_EQ(r.at(253, 0), kWhite);
    EXPECT_EQ(r.at(257, 0), kWhite);
    EXPECT_EQ(r.at(258, 0), kBlack);
    // Column 262 is world 2147483653, the next multiple of 7 and already past the 32-bit maximum,
    // so the coordinates need a wider type.
    EXPECT_EQ(r.at(262, 0), kWhite);
    EXPECT_EQ(r.at(1, 276), (Pixel{0, 255, 0, 255}));
}

TEST(Radar, RefusesAPictureOfAnotherSize) {
    // Sixteen bytes hold four pixels; painting a full picture there would write past the end, so
    // the size mismatch must throw.
    std::vector<std::uint8_t> small(16);
    EXPECT_THROW(paint_radar({}, {}, small), std::invalid_argument);
}

}  // namespace
}  // namespace ov
