#pragma once
// The main menu's own control: the intro, the login and sign-up forms with their checks, the message and
// connecting overlays and the menu's sounds. It only shows things and emits what the player asked for; the menu's
// phase and its signal handler do the talking to the account service.
#include <string>

#include "engine/controls.h"
#include "engine/engine.h"

namespace ov {

class OvMainMenu : public engine::Extension<engine::Control> {
public:
    static void bind(engine::Class<OvMainMenu>& c);

    void ready();
    void process(double delta);

    void start_animation();
    void show_message(const std::string& title, const std::string& text);
    void show_connecting();
    void show_login_failed(const std::string& message);
    void show_signup_result(bool success, const std::string& message);
    bool is_connecting_overlay() const;
    void set_menu_data(const std::string& version, const std::string& copyright);

    void _on_members_clicked();
    void _on_signup_clicked();
    void _on_guest_clicked();
    void _on_login_ok();
    void _on_signup_ok();
    void _on_body_cancel();
    void _on_message_ok();
    void _on_key_sfx(const std::string& text) const;
    void _on_field_submitted(const std::string& text);

    engine::Handle<engine::Control> previous_body;
    engine::Handle<engine::Control> focus_target;
    float anim_elapsed = 0.0F;
    bool anim_playing = false;
    bool body_deployed = false;

private:
    void show_overlay(const std::string& title, const std::string& text);
    void open_body(const char* body_name, const char* first_field);
    void reveal_button(const char* name);
    void play_sfx(const char* name) const;
    void set_visible_of(const char* name, bool visible) const;
    void set_stretch(float ratio) const;
    std::string field_text(const char* name) const;
    void focus(const char* name) const;
};

}  // namespace ov
