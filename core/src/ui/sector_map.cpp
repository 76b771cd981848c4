/*
 * Turns a scene into a flat list of draw commands and draws nothing itself. Each `plan_` helper
 * appends to the same list, so the order of the calls is the order of the commands: background,
 * territory, grid, symbols, jump overlays, buttons, legend. What belongs to the world goes through
 * one `MapTransform`, fitted the same way as for clicks, while the buttons and the legend are
 * placed in canvas pixels and need no transform.
 */
#include "ui/sector_map.h"

#include <fmt/format.h>

#include <cmath>

#include "common/num.h"

namespace ov {
namespace {

constexpr Rgba kBackground{0.05F, 0.05F, 0.12F, 0.85F};
constexpr Rgba kGridLine{0.35F, 0.45F, 0.55F, 0.35F};
constexpr Rgba kGridLabel{0.55F, 0.65F, 0.75F, 0.55F};
constexpr Rgba kAsteroidField{0.78F, 0.55F, 0.25F, 0.85F};
constexpr Rgba kWarpGate{0.25F, 0.85F, 0.45F, 1.0F};
constexpr Rgba kDebris{0.5F, 0.5F, 0.5F, 0.3F};
constexpr Rgba kOwnShip{0.2F, 1.0F, 0.4F, 1.0F};
constexpr Rgba kNoJump{0.85F, 0.25F, 0.25F, 0.16F};
constexpr Rgba kJumpPoint{0.3F, 0.8F, 1.0F, 1.0F};
constexpr Rgba kButtonIdle{0.15F, 0.2F, 0.3F, 0.9F};
constexpr Rgba kButtonArmed{0.2F, 0.45F, 0.65F, 0.95F};
constexpr Rgba kWhite{1.0F, 1.0F, 1.0F, 1.0F};
constexpr float kEdgeBand = 100.0F;  // world units of no-jump band along the map's edges

// Encodes a code below 256 as UTF-8, since a bare byte from 0x80 up would not be valid text. 0xC1
// becomes 0xC3 0x81: the top two bits go into the first byte, the low six into the second.
std::string utf8_of(std::uint32_t code) {
    std::string out;
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else {  // below 256: two bytes
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
    return out;
}

void plan_grid(const SectorMapScene& scene, const MapTransform& t, DrawList& out) {
    const std::int32_t n = sector_count(scene.map_size);
    // Above the limit the grid and its labels are left out altogether, which bounds the length of
    // the list.
    if (n > kMaxGridSectors) return;
    const float e = t.extent;
    // Runs to `n` inclusive, because n sectors have n + 1 border lines in each direction.
    for (std::int32_t i = 0; i <= n; ++i) {
        const float at = static_cast<float>(i) * kSectorSize * t.scale;
        out.push_back(DrawLine{{t.origin.x + at, t.origin.y}, {t.origin.x + at, t.origin.y + e}, kGridLine, 1.0F});
        out.push_back(DrawLine{{t.origin.x, t.origin.y + at}, {t.origin.x + e, t.origin.y + at}, kGridLine, 1.0F});
    }
    // There are n * n labels against 2 * (n + 1) lines, so they have a limit of their own.
    if (!scene.has_font || n > kMaxLabelledSectors) return;
    for (std::int32_t i = 0; i < n; ++i) {
        // The 3 and the 12 below are added after scaling, so a label keeps the same pixel offset
        // from its sector's corner at every scale.
        const float x = t.origin.x + static_cast<float>(i) * kSectorSize * t.scale + 3.0F;
        for (std::int32_t j = 0; j < n; ++j) {
            const float y = t.origin.y + static_cast<float>(j) * kSectorSize * t.scale + 12.0F;
            out.push_back(DrawText{{x, y}, sector_label(i, j), 11, kGridLabel});
        }
    }
}

// Only an asteroid field's radius is scaled from world units; the other symbols have fixed pixel
// sizes and stay visible on a large map. A field whose radius is zero, negative or NaN is skipped.
void plan_symbols(const SectorMapScene& scene, const MapTransform& t, DrawList& out) {
    for (const MapAsteroidField& f : scene.asteroid_fields)
        if (f.radius > 0.0F)
            out.push_back(DrawRing{t.to_canvas(f.center), t.to_pixels(f.radius), 64, kAsteroidField, 1.5F});
    for (const Vec2& g : scene.warp_gates) {
        out.push_back(DrawRing{t.to_canvas(g), 8.0F, 32, kWarpGate, -1.0F});
        out.push_back(DrawDisc{t.to_canvas(g), 3.2F, kWarpGate});
    }
    for (const Vec2& p : scene.nav_points) out.push_back(DrawDisc{t.to_canvas(p), 4.0F, no_team_color});
    for (const MapStation& s : scene.stations)
        out.push_back(DrawDisc{t.to_canvas(s.position), 6.0F, map_team_color(s.team)});
    for (const Vec2& d : scene.debris) out.push_back(DrawDisc{t.to_canvas(d), 2.0F, kDebris});
    for (const MapShip& ship : scene.ships) {
        // Without a local player id no ship counts as the own one, and each is drawn small in its
        // team colour.
        if (scene.local_player_id && ship.id == *scene.local_player_id)
            out.push_back(DrawDisc{t.to_canvas(ship.position), 5.0F, kOwnShip});
        else
            out.push_back(DrawDisc{t.to_canvas(ship.position), 3.0F, map_team_color(ship.team)});
    }
}

// The shaded no-jump areas need both a drive and a positive exclusion radius, the edge bands
// included. The chosen jump point is drawn whenever it is set, and after the shading so that it
// lies later in the list.
void plan_jump_overlays(const SectorMapScene& scene, const MapTransform& t, DrawList& out) {
    if (scene.has_jump_drive && scene.jump_exclusion_radius > 0.0F) {
        for (const MapStation& s : scene.stations)
            out.push_back(DrawDisc{t.to_canvas(s.position), t.to_pixels(scene.jump_exclusion_radius), kNoJump});
        const float e = t.extent;
        // At a scale of 0.1 the 100-unit band is 10 pixels wide.
        const float b = t.to_pixels(kEdgeBand);
        const Vec2 o = t.origin;
        // The four strips run the full side of the square, so each corner is covered by two of
        // them.
        out.push_back(DrawRect{o, {e, b}, kNoJump});
        out.push_back(DrawRect{{o.x, o.y + e - b}, {e, b}, kNoJump});
        out.push_back(DrawRect{o, {b, e}, kNoJump});
        out.push_back(DrawRect{{o.x + e - b, o.y}, {b, e}, kNoJump});
    }
    if (scene.jump_point) {
        const Vec2 p = t.to_canvas(*scene.jump_point);
        out.push_back(DrawDisc{p, 7.0F, kJumpPoint});
        out.push_back(DrawRing{p, 11.0F, 24, kJumpPoint, -1.0F});
    }
}

void plan_buttons(const SectorMapScene& scene, DrawList& out) {
    const bool clear = scene.jump_point.has_value();
    // Must match the box in `in_set_jump_point_button`: 40 + 150 = 190 and 8 + 26 = 34. If one
    // moves without the other, clicks miss the drawn button.
    out.push_back(DrawRect{{40.0F, 8.0F}, {150.0F, 26.0F}, scene.picking_jump_point ? kButtonArmed : kButtonIdle});
    // Matches `in_clear_button` (198 + 64 = 262) and appears only with a jump point, the same
    // condition under which `handle_map_press` tests that box.
    if (clear) out.push_back(DrawRect{{198.0F, 8.0F}, {64.0F, 26.0F}, kButtonIdle});
    if (!scene.has_font) return;
    out.push_back(
        DrawText{{48.0F, 26.0F}, scene.picking_jump_point ? "Click map to set" : "Set Jump Point", 13, kWhite});
    if (clear) out.push_back(DrawText{{206.0F, 26.0F}, "Clear", 13, kWhite});
}

void plan_legend(const SectorMapScene& scene, DrawList& out) {
    const auto entries = sector_map_legend();
    float y = scene.canvas_size.y - 50.0F;
    // Works upward from the bottom, so the entries are taken in reverse and the first one ends up
    // on top. With 11 entries the last stands at height - 50 and the first at height - 250.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it, y -= 20.0F) {
        out.push_back(DrawDisc{{50.0F, y - 4.0F}, 4.0F, it->color});
        if (scene.has_font) out.push_back(DrawText{{62.0F, y}, it->label, 16, kWhite});
    }
}

}  // namespace

// Rounds to the nearest whole sector, halves away from zero: a map 2.4 sectors wide counts 2, one
// of 2.5 counts 3. The saturating cast keeps a huge quotient within 32 bits.
std::int32_t sector_count(float map_size) noexcept {
    return saturating_cast<std::int32_t>(std::round(map_size / kSectorSize));
}

std::string sector_label(std::int32_t column, std::int32_t row) {
    // Widened to 64 bits so that adding 65 cannot overflow for a large column. Column 2 and row 4
    // give code 67, "C", and the label "C5"; from column 26 on the codes run past "Z".
    const auto code = static_cast<std::uint32_t>((65 + static_cast<std::int64_t>(column)) % 256);
    return utf8_of(code) + fmt::format("{}", static_cast<std::int64_t>(row) + 1);
}

// Most colours are the constants used for drawing, so changing one changes the symbol and its
// legend entry together.
std::vector<LegendEntry> sector_map_legend() {
    std::vector<LegendEntry> entries{
        {"Station", {0.9F, 0.9F, 0.2F, 1.0F}},
        {"Warp Gate (G)", kWarpGate},
        {"Nav Point", no_team_color},
        {"Asteroid Field", kAsteroidField},
        {"You", kOwnShip},
    };
    // Team rows follow the table's order and use the same `map_team_color` as the stations and
    // ships.
    for (const TeamDef& team : team_table()) entries.push_back({std::string(team.name), map_team_color(team.id)});
    entries.push_back({"Debris", kDebris});
    entries.push_back({"Shaded = territory", {0.6F, 0.6F, 0.6F, 0.32F}});
    entries.push_back({"Sector grid (A1..G7)", kGridLine});
    return entries;
}

DrawList plan_sector_map(const SectorMapScene& scene) {
    DrawList out;
    out.push_back(DrawRect{{0.0F, 0.0F}, scene.canvas_size, kBackground});
    // The background is already in the list here, so a map without a world or a valid size still
    // paints its panel, but no buttons or legend.
    if (!scene.world_present || !sector_map_drawable(scene.map_size)) return out;

    // A canvas smaller than its margins has no map square: only the buttons and the legend remain.
    const MapTransform t = MapTransform::fit(scene.canvas_size, scene.map_size);
    if (t.usable()) {
        if (scene.has_territory) out.push_back(DrawTerritory{t.origin, {t.extent, t.extent}});
        plan_grid(scene, t, out);
        plan_symbols(scene, t, out);
        plan_jump_overlays(scene, t, out);
    }
    plan_buttons(scene, out);
    plan_legend(scene, out);
    return out;
}

}  // namespace ov
