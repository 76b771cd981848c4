#pragma once
// A gun turret of a ship or station scene: turns towards a point and tells where its shots leave it.
#include "engine/engine.h"

namespace ov {

class OvTurret : public engine::Extension<engine::Node2D> {
public:
    static void bind(engine::Class<OvTurret>& c);
    engine::Array get_orientation() const;
    void set_rotation_towards(engine::Vector2 target);
    engine::Vector2 get_fire_location_global_position() const;
    void ready() {}
};

}  // namespace ov
