#pragma once
// The sector map's one transform from world units (origin at the zone's top-left corner, y downward) to canvas
// pixels: the square zone of side `map_size`, scaled to fit the canvas less a 40-pixel margin on every side and
// centred there. Drawing and clicks use the same transform. All of it is f32, as the game's arithmetic is: a
// click on the drawn edge must land on the edge of the zone, which double arithmetic does not promise.
#include "ui/vec2.h"

namespace ov {

inline constexpr float kMapMargin = 40.0F;

struct MapTransform {
    float scale = 0.0F;   // pixels per world unit, the same on both axes
    float extent = 0.0F;  // side of the map square in pixels
    Vec2 origin;          // canvas position of world (0, 0)

    static MapTransform fit(Vec2 canvas_size, float map_size) noexcept;

    // Only a positive, finite scale maps anything: a canvas smaller than its margins gives none.
    bool usable() const noexcept;

    Vec2 to_canvas(Vec2 world) const noexcept { return {origin.x + world.x * scale, origin.y + world.y * scale}; }
    float to_pixels(float world_length) const noexcept { return world_length * scale; }
    Vec2 to_world(Vec2 canvas) const noexcept { return {(canvas.x - origin.x) / scale, (canvas.y - origin.y) / scale}; }
};

// The sector map shows a zone only for a positive, finite size: 0 before any zone data, and a size from the server
// that is not finite would make the grid loops run for ever.
bool sector_map_drawable(float map_size) noexcept;

}  // namespace ov
