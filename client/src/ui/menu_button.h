#pragma once
// A main-menu button drawn from textures and a label: its look follows the pointer, and a left click that starts
// and ends on it emits `button_clicked`.
#include <string>

#include "engine/engine.h"

namespace ov {

class OvMenuButton : public engine::Extension<engine::TextureRect> {
public:
    static void bind(engine::Class<OvMenuButton>& c);

    engine::Ref<engine::Texture2D> background_texture;
    engine::Ref<engine::Texture2D> texture_normal;
    engine::Ref<engine::Texture2D> texture_hover;
    engine::Ref<engine::Texture2D> texture_pressed;
    std::string button_label = "Menu";
    bool disabled = false;

    void set_background_texture(const engine::Ref<engine::Texture2D>& value);
    void set_texture_normal(const engine::Ref<engine::Texture2D>& value);
    void set_button_label(const std::string& value);
    void _on_mouse_entered();
    void _on_mouse_exited();
    void update_color() const;
    void ready();
    void gui_input(const engine::Ref<engine::InputEvent>& event);

private:
    static constexpr engine::Color kNormalColor{1.0F, 0.698F, 0.0F, 1.0F};
    static constexpr engine::Color kHoverColor{0.0F, 0.6F, 1.0F, 1.0F};
    static constexpr engine::Color kPressedColor{0.2F, 0.8F, 0.0F, 1.0F};
    bool is_hovered_ = false;
    bool is_held_ = false;     // the left button went down here and is not yet released
    bool is_pressed_ = false;  // held with the pointer over the button
};

}  // namespace ov
