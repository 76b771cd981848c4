#include "ui/jump_point_input.h"

#include "ui/map_transform.h"

namespace ov {

bool in_set_jump_point_button(Vec2 p) noexcept { return p.x >= 40.0F && p.x <= 190.0F && p.y >= 8.0F && p.y <= 34.0F; }

bool in_clear_button(Vec2 p) noexcept { return p.x >= 198.0F && p.x <= 262.0F && p.y >= 8.0F && p.y <= 34.0F; }

MapPressResult handle_map_press(const MapPressContext& context, MapMouseButton button, Vec2 position) {
    MapPressResult ignored{.picking = context.picking};
    if (!context.world_present || !context.has_jump_drive || !sector_map_drawable(context.map_size)) return ignored;
    const MapPressResult cleared{.handled = true, .picking = false, .jump_point = std::optional<Vec2>{}};

    if (button == MapMouseButton::Right) return context.has_jump_point ? cleared : ignored;
    if (button != MapMouseButton::Left) return ignored;

    // The button comes first, so a click on it while armed disarms rather than setting a point there.
    if (in_set_jump_point_button(position)) return {.handled = true, .picking = !context.picking};
    if (context.has_jump_point && in_clear_button(position)) return cleared;
    if (!context.picking) return ignored;

    const MapTransform t = MapTransform::fit(context.canvas_size, context.map_size);
    if (!t.usable()) return ignored;
    const Vec2 world = t.to_world(position);
    const float m = context.map_size;
    // Outside the square the map stays armed; nothing is clamped.
    if (!(world.x >= 0.0F && world.x <= m && world.y >= 0.0F && world.y <= m)) return ignored;
    return {.handled = true, .picking = false, .jump_point = std::optional<Vec2>{world}};
}

}  // namespace ov
