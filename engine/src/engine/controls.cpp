/*
 * Forwards every method of the control views to the engine method of the same name. The template
 * arguments of invoke carry the result type, the class, the method and its hash, so a wrong name
 * or hash still compiles. The class named is the one that declares the method: set_value on a
 * VScrollBar goes out as a Range call. Methods are const because the view itself does not change,
 * though setters do change the engine's object.
 */
#include "engine/controls.h"

namespace ov::engine {

void ColorRect::set_color(Color color) const { invoke<void, "ColorRect", "set_color", 2920490490>(color); }

double Range::get_value() const { return invoke<double, "Range", "get_value", 1740695150>(); }
// The four setters that take one double share a hash, so the method name alone tells them apart.
void Range::set_value(double value) const { invoke<void, "Range", "set_value", 373806689>(value); }
void Range::set_min(double minimum) const { invoke<void, "Range", "set_min", 373806689>(minimum); }
void Range::set_max(double maximum) const { invoke<void, "Range", "set_max", 373806689>(maximum); }
void Range::set_step(double step) const { invoke<void, "Range", "set_step", 373806689>(step); }

// The text comes back as an owned string, so it stays valid when the field changes later.
std::string LineEdit::get_text() const { return invoke<std::string, "LineEdit", "get_text", 201670096>(); }
void LineEdit::set_text(std::string_view text) const { invoke<void, "LineEdit", "set_text", 83702148>(text); }
void LineEdit::deselect() const { invoke<void, "LineEdit", "deselect", 3218959716>(); }
// The one call here that gives no hash, only the class and method names.
void LineEdit::edit() const { invoke_by_name<void, "LineEdit", "edit">(); }
bool LineEdit::is_editing() const { return invoke<bool, "LineEdit", "is_editing", 36873697>(); }

bool BaseButton::is_pressed() const { return invoke<bool, "BaseButton", "is_pressed", 36873697>(); }
void BaseButton::set_pressed(bool pressed) const { invoke<void, "BaseButton", "set_pressed", 2586408642>(pressed); }
void BaseButton::set_toggle_mode(bool enabled) const {
    invoke<void, "BaseButton", "set_toggle_mode", 2586408642>(enabled);
}
bool BaseButton::is_disabled() const { return invoke<bool, "BaseButton", "is_disabled", 36873697>(); }
void BaseButton::set_disabled(bool disabled) const { invoke<void, "BaseButton", "set_disabled", 2586408642>(disabled); }
void Button::set_text(std::string_view text) const { invoke<void, "Button", "set_text", 83702148>(text); }

// The alignment travels as a bare integer with no range check on this side.
void BoxContainer::set_alignment(std::int64_t alignment) const {
    invoke<void, "BoxContainer", "set_alignment", 2456745134>(alignment);
}
void GridContainer::set_columns(std::int64_t columns) const {
    invoke<void, "GridContainer", "set_columns", 1286410249>(columns);
}
void ScrollContainer::set_horizontal_scroll_mode(std::int64_t mode) const {
    invoke<void, "ScrollContainer", "set_horizontal_scroll_mode", 2750506364>(mode);
}
std::int64_t ScrollContainer::get_v_scroll() const {
    return invoke<std::int64_t, "ScrollContainer", "get_v_scroll", 3905245786>();
}
// The result is itself a Range view, so get_value and set_value work on it directly.
VScrollBar ScrollContainer::get_v_scroll_bar() const {
    return invoke<VScrollBar, "ScrollContainer", "get_v_scroll_bar", 2630340773>();
}

}  // namespace ov::engine
