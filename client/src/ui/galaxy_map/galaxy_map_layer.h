#pragma once
// The galaxy map overlay: a canvas layer over the whole screen holding the galaxy canvas, opened and closed with
// the G key (not while a control holds the keyboard focus) or by scripts, and redrawn every frame while open.
#include <optional>

#include "engine/engine.h"
#include "ui/galaxy_map/galaxy_canvas.h"

namespace ov {

class OvGalaxyMap : public engine::Extension<engine::CanvasLayer> {
public:
    static void bind(engine::Class<OvGalaxyMap>& c);

    void toggle();
    bool is_open() const { return open_; }

    void ready();
    void process(double delta);
    void unhandled_input(const engine::Ref<engine::InputEvent>& event);

private:
    std::optional<engine::Handle<GalaxyCanvas>> canvas_;
    bool open_ = false;
};

}  // namespace ov
