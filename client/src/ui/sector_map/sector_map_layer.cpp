/*
 * Opens and closes a full-screen map canvas on a layer of its own. ready() creates the canvas
 * hidden; toggle() is the one place that changes open_, and both set_open() and the input action
 * go through it. While open, process() asks for a redraw each frame, and the canvas then reads the
 * world itself.
 */
#include "ui/sector_map/sector_map_layer.h"

namespace ov {

OV_CLASS(OvSectorMap);

void OvSectorMap::bind(engine::Class<OvSectorMap>& c) {
    c.describe(
        "Sector map layer that opens and closes above the game view.[br]It makes its own [MapCanvas] and has it "
        "redrawn every frame while open, so that ships keep moving. The [code]open_map[/code] input action toggles "
        "it; scripts use [method toggle], [method set_open] and [method is_open].");
    c.method<&OvSectorMap::toggle>("toggle");
    c.method<&OvSectorMap::set_open>("set_open", "state");
    c.method<&OvSectorMap::is_open>("is_open");
    c.method<&OvSectorMap::displayed_station_count>("displayed_station_count");
    c.method<&OvSectorMap::displayed_ship_count>("displayed_ship_count");
    c.callback<&OvSectorMap::ready>("_ready");
    c.callback<&OvSectorMap::process>("_process");
    c.callback<&OvSectorMap::unhandled_input>("_unhandled_input");
}

namespace {

constexpr std::int64_t kSectorMapLayer = 50;
constexpr std::int64_t kPresetFullRect = 15;

}  // namespace

void OvSectorMap::ready() {
    set_layer(kSectorMapLayer);
    auto* canvas = engine::make<MapCanvas>();
    canvas->set_name("MapCanvas");
    // Anchored before it enters the tree, so that its first size is already the whole viewport.
    canvas->set_anchors_preset(kPresetFullRect);
    // Hidden to match open_, which starts as false.
    canvas->set_visible(false);
    add_child(*canvas);
    // Kept as a handle, not a raw pointer, so later calls can find out that the canvas is gone and
    // leave it alone.
    map_canvas_ = engine::Handle<MapCanvas>(canvas);
}

void OvSectorMap::toggle() {
    open_ = !open_;
    if (!map_canvas_) return;
    MapCanvas* canvas = map_canvas_->get();
    if (canvas == nullptr) return;
    canvas->set_visible(open_);
    if (open_) {
        canvas->queue_redraw();
    } else {
        // A map opened later starts unarmed.
        canvas->picking_jump_point = false;
    }
}

// Asking for the state it already has does nothing, so a second set_open(true) neither closes the
// map nor disarms a jump point being picked.
void OvSectorMap::set_open(bool state) {
    if (state != open_) toggle();
}

void OvSectorMap::process(double /*delta*/) {
    displayed_station_count_ = 0;
    displayed_ship_count_ = 0;
    if (!open_ || !map_canvas_) return;
    // Asked for only while open, so a closed map causes no drawing or gathering.
    if (MapCanvas* canvas = map_canvas_->get()) canvas->queue_redraw();
}

void OvSectorMap::unhandled_input(const engine::Ref<engine::InputEvent>& event) {
    // The false refuses key repeats; otherwise holding the key down would flick the map open and
    // shut.
    if (!event || !event->is_action_pressed("open_map", false)) return;
    toggle();
    // The tree is needed to reach the root viewport. Marking the input as handled there keeps the
    // same press from other nodes' unhandled input.
    if (!is_inside_tree()) return;
    if (auto root = get_tree().get_root()) root.set_input_as_handled();
}

}  // namespace ov
