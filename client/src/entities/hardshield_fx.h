#pragma once
// The rings of a hard shield, each spinning at its own randomly drawn speed. The rings, their textures and how they
// use the colour belong to the scene.
#include "engine/engine.h"

namespace ov {

class OvHardshieldFx : public engine::Extension<engine::Node2D> {
public:
    static void bind(engine::Class<OvHardshieldFx>& c);
    void ready() {}
    void process(double delta);

    float mean_speed = 1.0F;
    float std_dev = 0.5F;
    engine::Color shield_color{1.0F, 0.94F, 0.42F, 1.0F};
    float hue_spread = 1.0F;
    float radius = 10.0F;
};

}  // namespace ov
