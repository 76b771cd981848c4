/*
 * Builds small galaxy scenes, has plan_galaxy_map turn them into draw lists and checks the
 * commands by type, size, colour and position. The helpers stack up: zone() makes one zone,
 * galaxy() a scene with four of them, and with_world() adds a current zone and security levels.
 * Commands carry no name, so the tests tell them apart by radius (50 for a zone's disc, 56 for its
 * security ring) or by their place in the painting order. A change to those sizes or to that order
 * in the planner has to be matched here.
 */
#include "ui/galaxy_map.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "draw_list_view.h"

namespace ov {
namespace {

using test::all_of;

// Fill of the zone the player is in; kOther fills the rest. kGrey marks a zone whose security is
// unknown.
constexpr Rgba kCurrent{0.25F, 0.85F, 0.45F, 1.0F};
constexpr Rgba kOther{0.2F, 0.3F, 0.55F, 1.0F};
constexpr Rgba kGrey{0.4F, 0.4F, 0.4F, 1.0F};

// The stations are default-constructed, since it is their number that the map prints.
ZoneDef zone(std::uint64_t id, std::size_t stations, const std::vector<std::uint64_t>& gates, GalaxyPoint at) {
    ZoneDef z{.stations = std::vector<ZoneStation>(stations), .id = id, .galaxy_position = at};
    for (const std::uint64_t to : gates) z.gates.push_back({.destination = to});
    return z;
}

// Four zones placed as the built-in ones: gates 100-300, 300-100/500/700, 500-300, 700-300.
GalaxyMapScene galaxy() {
    GalaxyMapScene s;
    s.canvas_size = {1280.0F, 720.0F};
    s.has_font = true;
    s.zones = {zone(100, 2, {300}, {0.2F, 0.2F}), zone(300, 1, {100, 500, 700}, {0.5F, 0.5F}),
               zone(500, 3, {300}, {0.2F, 0.8F}), zone(700, 2, {300}, {0.8F, 0.5F})};
    return s;
}

// The local field starts zeroed, and setting security at all is what brings up the field panel.
// Zones missing from the levels count as unknown, not as 0.0.
GalaxyMapScene with_world(std::int64_t current, std::vector<std::pair<std::uint64_t, float>> levels = {}) {
    GalaxyMapScene s = galaxy();
    s.current_zone_id = current;
    s.security = GalaxySecurity{std::move(levels), {}};
    return s;
}

std::vector<std::string> texts(const DrawList& list) {
    std::vector<std::string> out;
    for (const DrawText& t : all_of<DrawText>(list)) out.push_back(t.text);
    return out;
}

bool has_text(const DrawList& list, const std::string& text) {
    const auto all = texts(list);
    return std::find(all.begin(), all.end(), text) != all.end();
}

TEST(GalaxyMap, TheUnitSquareFitsSquareAndCentred) {
    // The shorter side less 60 pixels at both ends gives the scale, 720 - 120 = 600, and the
    // square is centred across the width: (1280 - 600) / 2 = 340.
    const GalaxyFit fit = galaxy_fit({1280.0F, 720.0F});
    EXPECT_EQ(fit.scale, 600.0F);
    EXPECT_EQ(fit.left, 340.0F);
    EXPECT_EQ(fit.top, 60.0F);
    EXPECT_EQ(fit.to_canvas({0.5F, 0.5F}), (Vec2{640.0F, 360.0F}));
}

TEST(GalaxyMap, ZonesAndTheirLinks) {
    const DrawList list = plan_galaxy_map(with_world(300));
    // The legend draws discs too, so the zones are picked by their radius of 50.
    std::vector<DrawDisc> zone_discs;
    for (const DrawDisc& d : all_of<DrawDisc>(list))
        if (d.radius == 50.0F) zone_discs.push_back(d);
    ASSERT_EQ(zone_discs.size(), 4U);
    // Unit positions times 600 plus the offsets (340, 60), in the order of the zone list: 0.2
    // becomes 460 across and 180 down, 0.8 becomes 820 and 540.
    const Vec2 centres[] = {{460.0F, 180.0F}, {640.0F, 360.0F}, {460.0F, 540.0F}, {820.0F, 360.0F}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(zone_discs[i].center.x, centres[i].x, 1e-3F);
        EXPECT_NEAR(zone_discs[i].center.y, centres[i].y, 1e-3F);
        EXPECT_EQ(zone_discs[i].color, i == 1 ? kCurrent : kOther);
    }
    // Six gate lines, three visible: each pair of gates draws its line twice.
    const auto lines = all_of<DrawLine>(list);
    ASSERT_EQ(lines.size(), 6U);
    // Zone 300 is the hub of this galaxy, so each line must touch its centre at one end.
    for (const DrawLine& l : lines) EXPECT_TRUE(l.from == zone_discs[1].center || l.to == zone_discs[1].center);
    EXPECT_TRUE(has_text(list, "Zone 300"));
    EXPECT_TRUE(has_text(list, "1 stations"));
}

TEST(GalaxyMap, TheBuiltInGalaxy) {
    GalaxyMapScene s = galaxy();
    s.zones = zone_table();
    const DrawList list = plan_galaxy_map(s);
    std::vector<Vec2> centres;
    for (const DrawDisc& d : all_of<DrawDisc>(list))
        if (d.radius == 50.0F) centres.push_back(d.center);
    ASSERT_EQ(centres.size(), 4U);
    EXPECT_NEAR(centres[0].x, 460.0F, 1e-3F);
    EXPECT_NEAR(centres[3].x, 820.0F, 1e-3F);
    EXPECT_EQ(all_of<DrawLine>(list).size(), 6U);
}

TEST(GalaxyMap, GatesToZonesOutsideTheListAreLeftOut) {
    GalaxyMapScene s = with_world(100);
    // The planner needs the position of both ends to draw a line; with 900 absent, the count stays
    // at the six known gates.
    s.zones[0].gates.push_back({.destination = 900});
    EXPECT_EQ(all_of<DrawLine>(plan_galaxy_map(s)).size(), 6U);
    // An empty scene still paints its background.
    EXPECT_EQ(plan_galaxy_map(GalaxyMapScene{.canvas_size = {10.0F, 10.0F}}).size(), 1U);
}

TEST(GalaxyMap, SecurityClassesAreDecidedInF32) {
    // The lower bounds 0.7, 0.4 and 0.1 belong to the higher class. 0.7F is slightly below the
    // double 0.7, so a comparison in double would turn the first row into MidSec. Levels above 1
    // are printed as they are.
    const struct {
        float level;
        const char* text;
    } cases[] = {
        {0.7F, "HighSec 0.700"},   {0.4F, "MidSec 0.400"},   {0.1F, "LowSec 0.100"},  {0.0F, "Anarchic 0.000"},
        {1.25F, "HighSec 1.250"},  {0.85F, "HighSec 0.850"}, {0.69F, "MidSec 0.690"}, {0.09F, "Anarchic 0.090"},
        {-0.0F, "Anarchic 0.000"},  // relayed JSON "-0" reads as negative zero
    };
    for (const auto& c : cases) {
        const DrawList list = plan_galaxy_map(with_world(100, {{300, c.level}}));
        EXPECT_TRUE(has_text(list, c.text)) << c.text;
    }
    EXPECT_EQ(security_class(0.7F).color, (Rgba{0.12F, 0.43F, 0.25F, 1.0F}));
    EXPECT_EQ(security_class(-0.5F), (SecurityClass{std::nullopt, kGrey}));
    // The first entry for a zone wins over a later duplicate. A zone without an entry reads as
    // -1.0, which security_class turns into no name and grey.
    EXPECT_EQ(security_level({{300, 0.5F}, {300, 0.9F}}, 300), 0.5F);
    EXPECT_EQ(security_level({{300, 0.5F}}, 100), -1.0F);
}

TEST(GalaxyMap, WithoutAWorldNothingIsHighlightedOrGraded) {
    const DrawList list = plan_galaxy_map(galaxy());
    for (const DrawDisc& d : all_of<DrawDisc>(list))
        if (d.radius == 50.0F) {
            EXPECT_EQ(d.color, kOther);
        }
    for (const DrawRing& r : all_of<DrawRing>(list))
        if (r.radius == 56.0F) {
            EXPECT_EQ(r.color, kGrey);
        }
    // No field panel: the background alone is a rectangle.
    EXPECT_EQ(all_of<DrawRect>(list).size(), 1U);
    for (const std::string& t : texts(list)) EXPECT_EQ(t.find("security field"), std::string::npos);
}

TEST(GalaxyMap, TheLocalSecurityField) {
    // The title comes from the current zone's id alone, so it needs no entry in the zone table.
    GalaxyMapScene s = with_world(200);  // not in the table: nothing highlighted, but the panel names it
    s.security->local_field[0][0] = 2.0F;
    s.security->local_field[6][6] = 0.5F;
    s.security->local_field[3][1] = -1.0F;
    const DrawList list = plan_galaxy_map(s);
    EXPECT_TRUE(has_text(list, "Zone 200 security field"));
    for (const DrawDisc& d : all_of<DrawDisc>(list))
        if (d.radius == 50.0F) {
            EXPECT_EQ(d.color, kOther);
        }
    const auto rects = all_of<DrawRect>(list);
    ASSERT_EQ(rects.size(), 1U + 1U + 49U);
    // The panel ends 60 pixels from the right edge (1008 + 212 = 1220) and has 8 pixels of padding
    // around seven cells of pitch 28: 7 * 28 + 16 = 212.
    EXPECT_EQ(rects[1], (DrawRect{{1008.0F, 60.0F}, {212.0F, 226.0F}, {0.05F, 0.05F, 0.12F, 0.85F}}));
    // Rectangles 0 and 1 are the background and the panel; the cells follow with the second index
    // running fastest.
    const auto cell = [&](int i, int j) { return rects[2 + static_cast<std::size_t>(i * 7 + j)]; };
    // Cell (0, 0) lies at the bottom left and (6, 6) at the top right, 6 * 28 = 168 pixels away on
    // both axes. The level of 2.0 is limited to 1 for the opacity, 0.85 + 0.15 = 1.0.
    EXPECT_EQ(cell(0, 0), (DrawRect{{1016.0F, 250.0F}, {27.0F, 27.0F}, {0.12F, 0.43F, 0.25F, 1.0F}}));
    EXPECT_EQ(cell(6, 6).position, (Vec2{1016.0F + 168.0F, 82.0F}));
    EXPECT_EQ(cell(6, 6).color, (Rgba{0.66F, 0.54F, 0.0F, 0.5F * 0.85F + 0.15F}));
    // A negative level takes the grey of an unknown one, and its opacity stops at the floor of
    // 0.15.
    EXPECT_EQ(cell(3, 1).color, (Rgba{0.4F, 0.4F, 0.4F, 0.15F}));
    EXPECT_EQ(cell(1, 1).color, (Rgba{0.35F, 0.14F, 0.14F, 0.15F}));  // no snapshot yet: 0.0
    // A negative zone id is shown as 0.
    EXPECT_TRUE(has_text(plan_galaxy_map(with_world(-1)), "Zone 0 security field"));
}

TEST(GalaxyMap, WithoutAFontNoTextsAndNoLegend) {
    GalaxyMapScene s = with_world(300, {{300, 0.8F}});
    const DrawList with_font = plan_galaxy_map(s);
    EXPECT_TRUE(has_text(with_font, "G - toggle galaxy map"));
    // Two of the six discs belong to the legend, which goes away together with the font; the field
    // panel keeps its rectangles.
    EXPECT_EQ(all_of<DrawDisc>(with_font).size(), 4U + 2U);
    s.has_font = false;
    const DrawList list = plan_galaxy_map(s);
    EXPECT_TRUE(all_of<DrawText>(list).empty());
    EXPECT_EQ(all_of<DrawDisc>(list).size(), 4U);
    EXPECT_EQ(all_of<DrawRect>(list).size(), 51U);
}

}  // namespace
}  // namespace ov
