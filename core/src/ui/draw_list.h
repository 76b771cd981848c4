#pragma once
// A picture as a list of the canvas's drawing calls, in painting order (later ones cover earlier ones). The maps
// plan their whole picture as such a list; the canvas's draw callback replays it, one engine call per command,
// with the theme's fallback font for texts and no antialiasing anywhere.
#include <string>
#include <variant>
#include <vector>

#include "ui/color.h"
#include "ui/vec2.h"

namespace ov {

// A filled rectangle (draw_rect).
struct DrawRect {
    Vec2 position, size;
    Rgba color;
    friend bool operator==(const DrawRect&, const DrawRect&) = default;
};

// A line (draw_line); width -1 is the engine's thinnest line.
struct DrawLine {
    Vec2 from, to;
    Rgba color;
    float width = -1.0F;
    friend bool operator==(const DrawLine&, const DrawLine&) = default;
};

// A filled circle (draw_circle, default width).
struct DrawDisc {
    Vec2 center;
    float radius = 0.0F;
    Rgba color;
    friend bool operator==(const DrawDisc&, const DrawDisc&) = default;
};

// A full-turn outline: draw_arc from 0 to 2 pi (6.2831855) with `points` points.
struct DrawRing {
    Vec2 center;
    float radius = 0.0F;
    int points = 32;
    Rgba color;
    float width = -1.0F;
    friend bool operator==(const DrawRing&, const DrawRing&) = default;
};

// A text (draw_string): `position` is the left end of the baseline; left aligned, width -1, default
// justification, direction and orientation.
struct DrawText {
    Vec2 position;
    std::string text;
    int font_size = 16;
    Rgba color;
    friend bool operator==(const DrawText&, const DrawText&) = default;
};

// The sector map's territory texture stretched over a rectangle (draw_texture_rect, no tiling, white modulate).
struct DrawTerritory {
    Vec2 position, size;
    friend bool operator==(const DrawTerritory&, const DrawTerritory&) = default;
};

using DrawCommand = std::variant<DrawRect, DrawLine, DrawDisc, DrawRing, DrawText, DrawTerritory>;
using DrawList = std::vector<DrawCommand>;

}  // namespace ov
