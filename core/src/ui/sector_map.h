#pragma once
// The sector map's picture. The canvas gathers what it reads of the world into a `SectorMapScene`, brings the
// territory picture up to date (see territory.h) when `sector_map_drawable(map_size)`, and replays
// `plan_sector_map`'s list in its draw callback.
//
// Picture, bottom to top: background; territory; the grid of 2000-unit sectors with labels "A1" onward (letters
// left to right, numbers top to bottom); asteroid fields, warp gates, nav points, stations, debris, ships; the
// no-jump shading of a jump drive; the jump point; the two jump-point buttons; the legend.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui/draw_list.h"
#include "ui/map_transform.h"
#include "ui/team_colors.h"

namespace ov {

inline constexpr float kSectorSize = 2000.0F;
// Past this many sectors a side the grid is left out, and past the second its labels: a big zone from the server
// would otherwise mean thousands of lines and labels a few pixels apart in every frame. Together they stay within
// a few hundred drawing commands.
inline constexpr std::int32_t kMaxGridSectors = 64;
inline constexpr std::int32_t kMaxLabelledSectors = 16;

struct MapStation {
    Vec2 position;
    std::int64_t team = 0;
};
struct MapAsteroidField {
    Vec2 center;
    float radius = 0.0F;
};
struct MapShip {
    std::uint64_t id = 0;
    Vec2 position;
    std::int64_t team = -1;  // -1: the world knows no team for it
};

struct SectorMapScene {
    Vec2 canvas_size;
    bool has_font = false;
    bool world_present = false;  // without the world only the background is drawn
    float map_size = 0.0F;
    bool has_territory = false;  // the canvas holds a territory texture
    std::vector<MapStation> stations;
    std::vector<MapAsteroidField> asteroid_fields;
    std::vector<Vec2> warp_gates;
    std::vector<Vec2> nav_points;
    std::vector<Vec2> debris;
    std::vector<MapShip> ships;                    // every ship of the world, cloaked ones included
    std::optional<std::uint64_t> local_player_id;  // none before the zone has confirmed the login
    bool has_jump_drive = false;
    float jump_exclusion_radius = 0.0F;
    std::optional<Vec2> jump_point;
    bool picking_jump_point = false;
};

// Number of sector lines a side less one: the size over 2000, rounded half away from zero, saturated; 0 for NaN.
std::int32_t sector_count(float map_size) noexcept;

// "A1" for column 0, row 0: the character 65 + column (modulo 256) and the row number from 1.
std::string sector_label(std::int32_t column, std::int32_t row);

struct LegendEntry {
    std::string label;
    Rgba color;
};
// The legend from top to bottom, with the teams of the team table between "You" and "Debris". Its texts are fixed,
// whatever the grid.
std::vector<LegendEntry> sector_map_legend();

DrawList plan_sector_map(const SectorMapScene& scene);

}  // namespace ov
