#pragma once
// The radar minimap's picture: a 512 by 512 window of the zone at one pixel per world unit, painted into RGBA8
// bytes (row by row, four bytes a pixel) that the radar widget uploads into its texture once per redraw.
//
// Picture: opaque black, the sector grid (5-pixel bands at every multiple of the sector width and height),
// one disc of radius 4 per point in array order (a later point covers an earlier one), and a white disc for the
// own ship in the middle, drawn last. Pixels are written, never blended: alpha is stored as given.
#include <cstddef>
#include <cstdint>
#include <span>

#include "ui/color.h"
#include "ui/vec2.h"

namespace ov {

inline constexpr int kRadarSide = 512;
inline constexpr std::size_t kRadarBytes = std::size_t{kRadarSide} * kRadarSide * 4;

struct RadarPoint {
    Vec2 position;                       // world units, the same frame as the view's centre
    Rgba color{1.0F, 1.0F, 1.0F, 1.0F};  // a point given without a colour is white
};

struct RadarView {
    Vec2 center;
    // Kept as set, even 0 or negative; the grid is drawn with a spacing of at least 1.
    std::int32_t sector_width = 1000;
    std::int32_t sector_height = 1000;
    Rgba grid_color{1.0F, 1.0F, 1.0F, 1.0F};
};

// Paints the whole picture into `rgba`, which must hold exactly `kRadarBytes` bytes (std::invalid_argument
// otherwise). Window arithmetic is 64-bit, so a centre at the edge of the 32-bit range cannot wrap.
void paint_radar(const RadarView& view, std::span<const RadarPoint> points, std::span<std::uint8_t> rgba);

// The colour the flight display gives a contact by its class: 0 own team, 1 other team, 2 either side without a
// team, 3 station, 4 station that shoots the player on sight. Another class is white.
Rgba radar_contact_color(int contact_class);

}  // namespace ov
