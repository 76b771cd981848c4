#pragma once
// A hit's flash where it struck: plays once and frees itself, independent of the ship or shot that caused it.
#include "engine/engine.h"

namespace ov {

class OvImpactVfx : public engine::Extension<engine::Node2D> {
public:
    static void bind(engine::Class<OvImpactVfx>& c);
    void setup(bool is_missile);
    void _on_animation_finished();
    void ready() {}
};

}  // namespace ov
