/*
 * Runs the title menu: a timed intro, a login and a signup form, and a message overlay, with the
 * player's choices sent out as signals. The buttons open a form through open_body, which sets
 * body_deployed so that a second one cannot open over it. A form's OK handler checks the fields
 * and emits a request; the show methods then replace the form with the overlay. Dismissing the
 * overlay brings back the form held in previous_body and the focus held in focus_target. Child
 * nodes are looked up by name at each use, and a missing one is skipped.
 */
#include "ui/main_menu.h"

#include <array>

#include "ui/bbcode.h"

namespace ov {

OV_CLASS(OvMainMenu);

namespace {

// The order matters: _on_field_submitted switches on the index in this array. Indexes 0 and 1
// belong to the login form, 2 to 4 to the signup form.
constexpr const char* kFields[] = {"%LoginUser", "%LoginPassword", "%SignupUser", "%SignupPassword", "%SignupEmail"};

}  // namespace

void OvMainMenu::bind(engine::Class<OvMainMenu>& c) {
    c.describe(
        "Main menu controller: login, signup, animations, SFX. Presentation only — no networking. Emits signals for "
        "auth flow.[br][method show_login_failed] and [method show_connecting] put the result overlays up, "
        "[method is_connecting_overlay] tells whether the connecting overlay is showing, and "
        "[signal guest_login_requested] asks for a guest account.");
    c.signal<std::string, std::string>("login_requested", "username", "password");
    c.signal<std::string, std::string, std::string>("signup_requested", "username", "password", "email");
    c.signal<>("guest_login_requested");
    c.method<&OvMainMenu::start_animation>("start_animation");
    c.method<&OvMainMenu::show_message>("show_message", "title", "text");
    c.method<&OvMainMenu::show_connecting>("show_connecting")
        .doc("Shows the connecting overlay, which the player cannot dismiss.");
    c.method<&OvMainMenu::show_login_failed>("show_login_failed", "message")
        .doc("Shows \"Login Failed\" with the message.");
    c.method<&OvMainMenu::show_signup_result>("show_signup_result", "success", "message");
    c.method<&OvMainMenu::is_connecting_overlay>("is_connecting_overlay")
        .doc("True while the connecting overlay is up.");
    c.method<&OvMainMenu::set_menu_data>("set_menu_data", "version", "copyright");
    c.method<&OvMainMenu::_on_members_clicked>("_on_members_clicked");
    c.method<&OvMainMenu::_on_signup_clicked>("_on_signup_clicked");
    c.method<&OvMainMenu::_on_guest_clicked>("_on_guest_clicked");
    c.method<&OvMainMenu::_on_login_ok>("_on_login_ok");
    c.method<&OvMainMenu::_on_signup_ok>("_on_signup_ok");
    c.method<&OvMainMenu::_on_body_cancel>("_on_body_cancel");
    c.method<&OvMainMenu::_on_message_ok>("_on_message_ok");
    c.method<&OvMainMenu::_on_key_sfx>("_on_key_sfx", "text");
    c.method<&OvMainMenu::_on_field_submitted>("_on_field_submitted", "text");
    c.callback<&OvMainMenu::ready>("_ready");
    c.callback<&OvMainMenu::process>("_process");
}

void OvMainMenu::ready() {
    // Handlers are connected by name, so each name given here must match a method registered in
    // bind. A node the scene lacks is left unconnected.
    auto link = [&](const char* node, const char* signal, const char* method) {
        if (auto found = find<engine::Node>(node)) found.connect(signal, engine::Callable(*this, method));
    };
    link("%MembersButton", "button_clicked", "_on_members_clicked");
    link("%SignUpButton", "button_clicked", "_on_signup_clicked");
    link("%GuestButton", "button_clicked", "_on_guest_clicked");
    link("%LoginOk", "pressed", "_on_login_ok");
    link("%LoginCancel", "pressed", "_on_body_cancel");
    link("%SignupOk", "pressed", "_on_signup_ok");
    link("%SignupCancel", "pressed", "_on_body_cancel");
    link("%MessageOk", "pressed", "_on_message_ok");
    // Both text signals pass the field's text along, so their handlers take a string although
    // neither uses it.
    for (const char* field : kFields) link(field, "text_changed", "_on_key_sfx");
    for (const char* field : kFields) link(field, "text_submitted", "_on_field_submitted");
}

void OvMainMenu::process(double delta) {
    if (!anim_playing) return;
    anim_elapsed += static_cast<float>(delta);
    // During the first second the ratio equals the elapsed time, so at 0.5 seconds the spacer has
    // half its final stretch.
    if (anim_elapsed < 1.0F) set_stretch(anim_elapsed);
    // One long frame may pass several thresholds: each is checked on its own.
    if (anim_elapsed > 2.0F) reveal_button("%MembersButton");
    if (anim_elapsed > 2.2F) reveal_button("%SignUpButton");
    if (anim_elapsed > 2.4F) {
        reveal_button("%GuestButton");
        // Clearing the flag ends the intro and lets open_body and the guest button respond to
        // clicks, which they ignore until then.
        anim_playing = false;
        anim_elapsed = 0.0F;
        // The last frame below one second may have left the ratio short, at 0.98 for example, so
        // it is set to its exact end value.
        set_stretch(1.0F);
    }
}

// Puts the menu back to its starting state, so the intro can be played again. The buttons must be
// hidden first, since reveal_button passes over those already visible and would play no sound for
// them.
void OvMainMenu::start_animation() {
    set_stretch(0.0F);
    set_visible_of("%MembersButton", false);
    set_visible_of("%SignUpButton", false);
    set_visible_of("%GuestButton", false);
    anim_playing = true;
    anim_elapsed = 0.0F;
    play_sfx("%SFX_Intro");
}

void OvMainMenu::show_overlay(const std::string& title, const std::string& text) {
    if (auto label = find<engine::Label>("%MessageTitle")) label.set_text(shown_text(title));
    if (auto label = find<engine::Label>("%MessageText")) label.set_text(shown_text(text));
    // Only the visibility of the forms changes. body_deployed and previous_body keep their values,
    // which is how _on_message_ok knows what to bring back.
    set_visible_of("%LoginBody", false);
    set_visible_of("%SignupBody", false);
    set_visible_of("%MessageBody", true);
    // Needed after show_connecting, which hides this button; a result that replaces the connecting
    // text can then be dismissed.
    set_visible_of("%MessageOk", true);
    play_sfx("%SFX_Press");
}

void OvMainMenu::show_message(const std::string& title, const std::string& text) { show_overlay(title, text); }

void OvMainMenu::show_connecting() {
    if (auto label = find<engine::Label>("%MessageTitle")) label.set_text("Connecting");
    if (auto label = find<engine::Label>("%MessageText")) label.set_text("Connecting to the server, please wait...");
    set_visible_of("%LoginBody", false);
    set_visible_of("%SignupBody", false);
    set_visible_of("%MessageBody", true);
    // The hidden button is also the mark by which is_connecting_overlay tells this state from an
    // ordinary message.
    set_visible_of("%MessageOk", false);
    play_sfx("%SFX_Press");
}

void OvMainMenu::show_login_failed(const std::string& message) { show_overlay("Login Failed", message); }

void OvMainMenu::show_signup_result(bool success, const std::string& message) {
    show_overlay(success ? "Signup Successful" : "Signup Failed", message);
    // Comes in addition to the press sound that show_overlay has already started.
    if (success) play_sfx("%SFX_Connected");
}

// Derives the answer from the controls instead of a separate flag. The overlay must be visible and
// its OK button hidden; a scene without that button counts as hidden, and one without the overlay
// gives false.
bool OvMainMenu::is_connecting_overlay() const {
    auto body = find<engine::Control>("%MessageBody");
    if (!body || !body.is_visible()) return false;
    auto ok = find<engine::Control>("%MessageOk");
    return !ok || !ok.is_visible();
}

void OvMainMenu::set_menu_data(const std::string& version, const std::string& copyright) {
    if (auto label = find<engine::Label>("%FooterVersion")) label.set_text(version);
    if (auto label = find<engine::Label>("%FooterCopyright")) label.set_text(copyright);
}

// Opens one form and moves the focus to its first field. Both are remembered, so that a message
// shown over the form can be closed without losing the player's place.
void OvMainMenu::open_body(const char* body_name, const char* first_field) {
    if (anim_playing || body_deployed) return;
    play_sfx("%SFX_Press");
    auto body = find<engine::Control>(body_name);
    if (body) body.set_visible(true);
    if (auto field = find<engine::Control>(first_field)) {
        field.grab_focus();
        focus_target = engine::Handle<engine::Control>(field);
    }
    body_deployed = true;
    previous_body = body ? engine::Handle<engine::Control>(body) : engine::Handle<engine::Control>();
}

void OvMainMenu::_on_members_clicked() { open_body("%LoginBody", "%LoginUser"); }
void OvMainMenu::_on_signup_clicked() { open_body("%SignupBody", "%SignupUser"); }

// Opens no form, so body_deployed stays false. With no form remembered, closing a message that
// follows returns to the bare menu.
void OvMainMenu::_on_guest_clicked() {
    if (anim_playing || body_deployed) return;
    play_sfx("%SFX_Press");
    emit_signal("guest_login_requested");
}

void OvMainMenu::_on_body_cancel() {
    set_visible_of("%LoginBody", false);
    set_visible_of("%SignupBody", false);
    body_deployed = false;
    // Forgetting the form and its field keeps the OK of a later message from reopening what the
    // player has cancelled.
    previous_body.reset();
    focus_target.reset();
    play_sfx("%SFX_Press");
}

void OvMainMenu::_on_login_ok() {
    const std::string user = field_text("%LoginUser");
    const std::string password = field_text("%LoginPassword");
    // A missing field reads as empty and ends here too. Only emptiness is tested, so a single
    // space passes.
    if (user.empty() || password.empty()) return show_overlay("Login Failed", "All fields are required");
    play_sfx("%SFX_Press");
    // The form is left open and keeps its text; it is hidden when one of the overlays is put up.
    emit_signal("login_requested", user, password);
}

void OvMainMenu::_on_signup_ok() {
    const std::string user = field_text("%SignupUser");
    const std::string password = field_text("%SignupPassword");
    const std::string email = field_text("%SignupEmail");
    if (user.empty() || password.empty() || email.empty())
        return show_overlay("Signup Failed", "All fields are required");
    play_sfx("%SFX_Press");
    emit_signal("signup_requested", user, password, email);
}

// Closes the overlay and goes back to what lay beneath it: the remembered form if there is one,
// otherwise the menu with its buttons usable again.
void OvMainMenu::_on_message_ok() {
    auto body = find<engine::Control>("%MessageBody");
    // With no overlay showing, the call changes nothing and makes no sound.
    if (!body || !body.is_visible()) return;
    body.set_visible(false);
    if (auto previous = previous_body.get()) {
        previous.set_visible(true);
        body_deployed = true;
    } else {
        body_deployed = false;
    }
    play_sfx("%SFX_Press");
    // The focus goes to the field that open_body chose, even if the player was typing in another
    // one when the message appeared.
    if (auto target = focus_target.get()) target.grab_focus();
}

void OvMainMenu::_on_key_sfx(const std::string&) const { play_sfx("%SFX_Key"); }

// Handles Enter in all five fields. The signal carries the text but not its sender, so the field
// is found by asking which one has the focus.
void OvMainMenu::_on_field_submitted(const std::string&) {
    std::array<bool, std::size(kFields)> focused{};
    for (std::size_t i = 0; i < std::size(kFields); ++i) {
        auto field = find<engine::LineEdit>(kFields[i]);
        focused[i] = field && field.has_focus();
    }
    for (std::size_t i = 0; i < std::size(kFields); ++i) {
        // Enter in an empty field does nothing: the loop passes over it and finds no other with
        // the focus.
        if (!focused[i] || field_text(kFields[i]).empty()) continue;
        // Each field leads to the next, and the last one of a form submits it. Index 0 moves on to
        // the login password and 1 logs in; 2 and 3 move through the signup form, and 4 reaches
        // the default and signs up.
        switch (i) {
            case 0:
                return focus("%LoginPassword");
            case 1:
                return _on_login_ok();
            case 2:
                return focus("%SignupPassword");
            case 3:
                return focus("%SignupEmail");
            default:
                return _on_signup_ok();
        }
    }
}

void OvMainMenu::reveal_button(const char* name) {
    auto button = find<engine::Control>(name);
    // process calls this again on each frame after a threshold has passed, for instance from 2.0
    // to 2.4 seconds for the first button. Leaving when the button is already visible keeps the
    // sound to one per button.
    if (!button || button.is_visible()) return;
    button.set_visible(true);
    play_sfx("%SFX_Pop");
}

void OvMainMenu::play_sfx(const char* name) const {
    if (auto player = find<engine::AudioStreamPlayer>(name)) player.play(0.0);
}

void OvMainMenu::set_visible_of(const char* name, bool visible) const {
    if (auto node = find<engine::CanvasItem>(name)) node.set_visible(visible);
}

void OvMainMenu::set_stretch(float ratio) const {
    // The ratio is the spacer's share of the free space among its siblings in a container, so
    // raising it from 0 to 1 slides the neighbouring controls into place.
    if (auto spacer = find<engine::Control>("%LogoSpacer")) spacer.set("size_flags_stretch_ratio", ratio);
}

// A missing field gives an empty string, which the OK handlers treat like one left blank.
std::string OvMainMenu::field_text(const char* name) const {
    auto field = find<engine::LineEdit>(name);
    return field ? field.get_text() : std::string();
}

void OvMainMenu::focus(const char* name) const {
    if (auto field = find<engine::Control>(name)) field.grab_focus();
}

}  // namespace ov
