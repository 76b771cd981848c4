#pragma once
// A ship's death: plays once and frees itself, so the dying ship's node can go at once.
#include <string>

#include "engine/engine.h"

namespace ov {

class OvExplosionVfx : public engine::Extension<engine::Node2D> {
public:
    static void bind(engine::Class<OvExplosionVfx>& c);
    void setup(const std::string& ship_def_id);
    void _on_animation_finished();
    void ready() {}
};

}  // namespace ov
