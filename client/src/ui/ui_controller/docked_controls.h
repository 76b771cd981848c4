#pragma once
// The small kit the docked phase and its screens build their controls with. The screens poll their buttons: every
// action button is a toggle that a click leaves pressed, and the update that finds it pressed releases it and acts.
// The buttons are worked with the mouse and take no keyboard focus, so that after a click the game keys (F to
// undock among them) still reach the game and Space or Enter never presses a button again.
#include <string_view>

#include "engine/engine.h"

namespace ov::docked {

inline constexpr std::int64_t kAlignCenter = 1;  // a label's horizontal alignment, a box's alignment
inline constexpr std::int64_t kFocusNone = 0;    // a control's focus mode

template <class T>
T named(std::string_view name) {
    T node = engine::make<T>();
    if (!name.empty()) node.set_name(name);
    return node;
}

inline engine::Label label(std::string_view text, std::string_view name = {}) {
    auto out = named<engine::Label>(name);
    out.set_text(text);
    return out;
}

inline engine::Button toggle_button(std::string_view text, std::string_view name = {}) {
    auto out = named<engine::Button>(name);
    out.set_text(text);
    out.set_toggle_mode(true);
    out.set_focus_mode(kFocusNone);
    return out;
}

// True once for a press: the button is released again on the way.
inline bool take_press(const engine::Handle<engine::Button>& handle) {
    auto button = handle.get();
    if (!button || !button.is_pressed()) return false;
    button.set_pressed(false);
    return true;
}

// A deferred free that takes the node out of its parent first: a queued node would otherwise stay in the tree under
// its name until the frame ends, and the control built in its place the same frame would be renamed.
inline void discard(const engine::Node& node) {
    if (!node) return;
    if (auto parent = node.get_parent()) parent.remove_child(node);
    node.queue_free();
}

inline void discard_children(const engine::Node& parent) {
    for (std::int64_t i = parent.get_child_count() - 1; i >= 0; --i) discard(parent.get_child(i));
}

}  // namespace ov::docked
