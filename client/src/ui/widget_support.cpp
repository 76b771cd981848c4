/*
 * Writes font, size and colour onto a control as theme overrides; when the project lacks the
 * chosen font file, the font override is left as it was.
 */
#include "ui/widget_support.h"

namespace ov::ui {

void apply_label_font(const engine::Control& control, std::int64_t size, engine::Color color, bool bold) {
    auto font = load_optional<engine::Font>(bold ? "res://resources/fonts/TitilliumWeb-Bold.ttf"
                                                 : "res://resources/fonts/TitilliumWeb-Regular.ttf");
    if (font) control.set("theme_override_fonts/font", font);
    control.set("theme_override_font_sizes/font_size", size);
    set_font_color(control, color);
}

}  // namespace ov::ui
