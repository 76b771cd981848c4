#pragma once
// One asteroid: its art sized to the collision circle, tinted red for a moment on each hit.
#include <cstdint>
#include <string>

#include "engine/engine.h"

namespace ov {

class OvAsteroidVisual : public engine::Extension<engine::Node2D> {
public:
    static void bind(engine::Class<OvAsteroidVisual>& c);
    // The caller builds the path from the asteroid's kind with id_path("res://scenes/asteroids/", kind), so that
    // a kind the server made up reaches no other scene; an empty path is a scene that does not load.
    void setup(std::int64_t p_id, float x, float y, float p_max_hp, float collider_radius,
               const std::string& visual_scene_path);
    void on_hit(float hp_after);
    void ready() {}
    void process(double delta);

    std::int64_t asteroid_id = 0;
    float hp = 0.0F;
    float max_hp = 0.0F;
    engine::Handle<engine::Sprite2D> sprite;
    float flash_remaining = 0.0F;
};

}  // namespace ov
