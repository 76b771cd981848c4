/*
 * Walks a list of drawing commands and turns each into a call on a canvas item. std::visit selects
 * the Painter overload for the command's type, and the font and texture are passed through by
 * reference for the length of the replay.
 */
#include "ui/draw_replay.h"

#include <variant>

#include "ui/widget_support.h"

namespace ov::ui {

namespace {

constexpr double kFullTurn = 6.2831855;

engine::Vector2 to_engine(Vec2 v) { return {v.x, v.y}; }

// std::visit must find an overload for each alternative of DrawCommand, so a new command type
// needs one here to compile. The members are references, so a Painter must not outlive the
// arguments it was built from.
struct Painter {
    const engine::CanvasItem& item;
    const engine::Ref<engine::Font>& font;
    const engine::Ref<engine::Texture2D>& territory;

    void operator()(const DrawRect& c) const {
        item.draw_rect({to_engine(c.position), to_engine(c.size)}, ui::to_engine(c.color));
    }
    void operator()(const DrawLine& c) const {
        item.draw_line(to_engine(c.from), to_engine(c.to), ui::to_engine(c.color), c.width);
    }
    void operator()(const DrawDisc& c) const {
        item.draw_circle(to_engine(c.center), c.radius, ui::to_engine(c.color));
    }
    void operator()(const DrawRing& c) const {
        item.draw_arc(to_engine(c.center), c.radius, 0.0, kFullTurn, c.points, ui::to_engine(c.color), c.width);
    }
    void operator()(const DrawText& c) const {
        // Alignment 0 is left, and a width of -1 sets no limit on the text's length.
        if (font) item.draw_string(font, to_engine(c.position), c.text, 0, -1.0, c.font_size, ui::to_engine(c.color));
    }
    void operator()(const DrawTerritory& c) const {
        if (territory) item.draw_texture_rect(territory, {to_engine(c.position), to_engine(c.size)}, false);
    }
};

}  // namespace

engine::Ref<engine::Font> fallback_font() { return engine::ThemeDB::singleton().get_fallback_font(); }

void replay(const engine::CanvasItem& item, const DrawList& list, const engine::Ref<engine::Font>& font,
            const engine::Ref<engine::Texture2D>& territory) {
    const Painter painter{item, font, territory};
    for (const DrawCommand& command : list) std::visit(painter, command);
}

}  // namespace ov::ui
