#pragma once
// The sector map's mouse rules for the jump point: the "Set Jump Point" button arms the map, the next left click
// inside the map square chooses the point, and the "Clear" button or a right click removes it.
//
// The canvas calls `handle_map_press` for each mouse-button press (releases and other events are not for it),
// then: stores `picking`; when `jump_point` is set, writes it to the local ship and sends it to the server
// (a held empty optional clears); when `handled`, accepts the event.
#include <optional>

#include "ui/vec2.h"

namespace ov {

enum class MapMouseButton { Left, Right, Other };

struct MapPressContext {
    bool world_present = false;
    bool has_jump_drive = false;
    bool has_jump_point = false;
    float map_size = 0.0F;
    Vec2 canvas_size;
    bool picking = false;
};

struct MapPressResult {
    bool handled = false;
    bool picking = false;
    std::optional<std::optional<Vec2>> jump_point;  // engaged: set to the inner value, or clear when it is empty
    friend bool operator==(const MapPressResult&, const MapPressResult&) = default;
};

// The button boxes, bounds inclusive.
bool in_set_jump_point_button(Vec2 p) noexcept;
bool in_clear_button(Vec2 p) noexcept;

// Without a world, a jump drive or a drawable map the press is ignored, buttons included.
MapPressResult handle_map_press(const MapPressContext& context, MapMouseButton button, Vec2 position);

}  // namespace ov
