#pragma once
// The sector map's territory tint: a 70 by 70 RGBA8 picture over the whole zone in which every pixel takes the
// colour of the owner of the nearest station, at alpha 0.08 (transparent where that station has no team). The
// canvas keeps the picture and its fingerprint between draws and repaints only when the fingerprint changes; the
// picture is drawn stretched over the map square with nearest filtering.
//
// The picture samples the zone's actual size (a pixel stands for map_size / 70 world units), so it lies under its
// stations on every map; for the usual 14000-unit zone that is a 200-unit grid.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "ui/team_colors.h"
#include "ui/vec2.h"

namespace ov {

inline constexpr int kTerritorySide = 70;
inline constexpr std::size_t kTerritoryBytes = std::size_t{kTerritorySide} * kTerritorySide * 4;

struct TerritoryStation {
    std::int64_t id = 0;  // the station's packed id
    Vec2 position;
    std::int64_t team = 0;
};

// What the picture depends on, besides positions: the zone, its size, and each station's id and team in list
// order. FNV-1a over whole 64-bit words; never 0, so a canvas that starts at 0 always builds the first time.
std::uint64_t territory_fingerprint(std::int64_t zone_id, float map_size, std::span<const TerritoryStation> stations);

// Paints the picture into `rgba` (exactly `kTerritoryBytes`, std::invalid_argument otherwise). A tie between two
// stations goes to the earlier one in the list.
void paint_territory(float map_size, std::span<const TerritoryStation> stations, std::span<std::uint8_t> rgba);

}  // namespace ov
