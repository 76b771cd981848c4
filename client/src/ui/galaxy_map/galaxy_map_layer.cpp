/*
 * Shows and hides a full-screen canvas with a flag that the G key and scripts flip. ready creates
 * the canvas hidden, to match the flag's initial value, and keeps a handle to it. toggle changes
 * the flag and the visibility, and process asks for a redraw on each frame while the flag is set.
 */
#include "ui/galaxy_map/galaxy_map_layer.h"

#include "world/world.h"

namespace ov {

OV_CLASS(OvGalaxyMap);

void OvGalaxyMap::bind(engine::Class<OvGalaxyMap>& c) {
    c.describe(
        "Galaxy map layer that opens and closes over the whole screen.[br]It makes its own [GalaxyCanvas] and "
        "redraws it every frame while open. The G key toggles it, except while a control such as the chat line holds "
        "the keyboard focus; scripts use [method toggle] and [method is_open].");
    c.method<&OvGalaxyMap::toggle>("toggle");
    c.method<&OvGalaxyMap::is_open>("is_open");
    c.callback<&OvGalaxyMap::ready>("_ready");
    c.callback<&OvGalaxyMap::process>("_process");
    c.callback<&OvGalaxyMap::unhandled_input>("_unhandled_input");
}

namespace {

constexpr std::int64_t kGalaxyMapLayer = 51;
constexpr std::int64_t kPresetFullRect = 15;
constexpr std::int64_t kKeyG = 71;

}  // namespace

void OvGalaxyMap::ready() {
    set_layer(kGalaxyMapLayer);
    auto* canvas = engine::make<GalaxyCanvas>();
    canvas->set_name("GalaxyCanvas");
    canvas->set_anchors_preset(kPresetFullRect);
    canvas->set_visible(false);
    // The scene tree owns the canvas from here on and frees it with this layer, so only a handle
    // is kept, and its users check it for null.
    add_child(*canvas);
    canvas_ = engine::Handle<GalaxyCanvas>(canvas);
}

void OvGalaxyMap::toggle() {
    open_ = !open_;
    if (!canvas_) return;
    GalaxyCanvas* canvas = canvas_->get();
    if (canvas == nullptr) return;
    canvas->set_visible(open_);
    // The first picture does not wait for the next frame.
    if (open_) canvas->queue_redraw();
}

void OvGalaxyMap::process(double /*delta*/) {
    if (!open_ || !canvas_) return;
    if (GalaxyCanvas* canvas = canvas_->get()) canvas->queue_redraw();
}

void OvGalaxyMap::unhandled_input(const engine::Ref<engine::InputEvent>& event) {
    const auto key = event.cast<engine::InputEventKey>();
    // An echo is the repeat of a held key; letting it through would open and close the map for as
    // long as G stays down.
    if (!key || !key->is_pressed() || key->is_echo() || key->get_keycode() != kKeyG) return;
    if (world::is_text_input_focused()) return;  // typing in the chat line, say
    toggle();
    if (!is_inside_tree()) return;
    // Stops the key press from travelling on to other handlers of unhandled input.
    if (auto root = get_tree().get_root()) root.set_input_as_handled();
}

}  // namespace ov
