/*
 * Turns pointer events into three flags (hovered, held, pressed) and repaints the face from them.
 * The enter, exit and mouse-button handlers change the flags first and then call update_color(),
 * which picks the texture and label colour. The setters store their value and also push it to the
 * child node when that node can be found; ready() writes the stored values again and connects the
 * pointer signals.
 */
#include "ui/menu_button.h"

#include "ui/widget_support.h"

namespace ov {

OV_CLASS(OvMenuButton);

void OvMenuButton::bind(engine::Class<OvMenuButton>& c) {
    c.describe("Custom menu button with hover/click texture and color changes.");
    c.method<&OvMenuButton::set_background_texture>("set_background_texture", "value");
    c.method<&OvMenuButton::set_texture_normal>("set_texture_normal", "value");
    c.method<&OvMenuButton::set_button_label>("set_button_label", "value");
    c.method<&OvMenuButton::_on_mouse_entered>("_on_mouse_entered");
    c.method<&OvMenuButton::_on_mouse_exited>("_on_mouse_exited");
    c.method<&OvMenuButton::update_color>("update_color");
    // Properties bound with a setter reach the child nodes at once. Those bound without one, such
    // as `disabled`, only show at the next update_color().
    c.exported<&OvMenuButton::background_texture, &OvMenuButton::set_background_texture>("background_texture", "value");
    c.exported<&OvMenuButton::texture_normal, &OvMenuButton::set_texture_normal>("texture_normal", "value");
    c.exported<&OvMenuButton::texture_hover>("texture_hover");
    c.exported<&OvMenuButton::texture_pressed>("texture_pressed");
    c.exported<&OvMenuButton::button_label, &OvMenuButton::set_button_label>("button_label", "value");
    c.exported<&OvMenuButton::disabled>("disabled");
    c.signal<>("button_clicked");
    c.callback<&OvMenuButton::ready>("_ready");
    c.callback<&OvMenuButton::gui_input>("_gui_input");
}

void OvMenuButton::set_background_texture(const engine::Ref<engine::Texture2D>& value) {
    background_texture = value;
    if (auto rect = find<engine::TextureRect>("%TextureRect")) rect.set_texture(value);
}

void OvMenuButton::set_texture_normal(const engine::Ref<engine::Texture2D>& value) {
    texture_normal = value;
    if (is_pressed_ || is_hovered_) return;  // shown when the pointer leaves
    if (auto state = find<engine::TextureRect>("%TextureButton")) state.set_texture(value);
}

// If the label cannot be found yet, the text waits in button_label until ready() writes it.
void OvMenuButton::set_button_label(const std::string& value) {
    button_label = value;
    if (auto label = find<engine::Label>("%ButtonLabel")) label.set_text(value);
}

void OvMenuButton::update_color() const {
    auto state = find<engine::TextureRect>("%TextureButton");
    if (!state) return;
    auto label = find<engine::Label>("%ButtonLabel");
    if (!label) return;
    engine::Color color = kNormalColor;
    // Pressed wins over hovered, and a disabled button falls through to the normal look whatever
    // its flags say.
    if (is_pressed_ && !disabled) {
        color = kPressedColor;
        // Without a pressed texture the face keeps its current picture, for example the hover one,
        // and only the label colour changes.
        if (texture_pressed) state.set_texture(texture_pressed);
    } else if (is_hovered_ && !disabled) {
        color = kHoverColor;
        if (texture_hover) state.set_texture(texture_hover);
    } else {
        state.set_texture(texture_normal);
    }
    ui::set_font_color(label, color);
}

void OvMenuButton::ready() {
    auto background = find<engine::TextureRect>("%TextureRect");
    auto state = find<engine::TextureRect>("%TextureButton");
    auto label = find<engine::Label>("%ButtonLabel");
    // With one of the three children missing, nothing is connected, so the button does not react
    // to hovering.
    if (!background || !state || !label) return;
    label.set_text(button_label);
    background.set_texture(background_texture);
    state.set_texture(texture_normal);
    connect("mouse_entered", engine::Callable(*this, "_on_mouse_entered"));
    connect("mouse_exited", engine::Callable(*this, "_on_mouse_exited"));
}

void OvMenuButton::_on_mouse_entered() {
    // Dragging off a held button and back on arms it again: leaving clears is_pressed_ but keeps
    // is_held_.
    if (is_held_) is_pressed_ = true;
    is_hovered_ = true;
    update_color();
}

void OvMenuButton::_on_mouse_exited() {
    is_hovered_ = false;
    is_pressed_ = false;
    update_color();
}

void OvMenuButton::gui_input(const engine::Ref<engine::InputEvent>& event) {
    auto button = event.cast<engine::InputEventMouseButton>();
    if (!button || button->get_button_index() != 1) return;
    if (button->is_pressed()) {
        is_held_ = true;
        is_pressed_ = true;
        update_color();
        return;
    }
    // A release after the pointer has left finds both flags false, so it only ends the hold and no
    // click is sent.
    if (is_hovered_ && is_pressed_) {
        // Flags first: a handler of the click may hide or free this button.
        is_held_ = false;
        is_pressed_ = false;
        const engine::Handle<OvMenuButton> self(this);
        if (!disabled) emit_signal("button_clicked");
        if (auto still = self.get()) still->update_color();
        return;
    }
    is_held_ = false;
    update_color();
}

}  // namespace ov
