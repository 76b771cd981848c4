#pragma once
// Four corner brackets around whatever the node is attached to; the ship and station visuals own one each.
#include "engine/engine.h"

namespace ov {

class OvTargetReticule : public engine::Extension<engine::Node2D> {
public:
    static void bind(engine::Class<OvTargetReticule>& c);

    // A new reticle for a visual of this collider radius, in the idle look; neither shown nor added to the tree.
    static OvTargetReticule* around(float collider_radius);
    // While its visual is targeted: thick, long corners in `color`, shown.
    void show_targeted(engine::Color color);
    // Otherwise: thin, short corners in `color`, shown as `visible` says.
    void show_idle(engine::Color color, bool visible);

    void set_from_bounds(engine::Rect2 bounds);
    void show_with_color(engine::Color color);
    void pulse(float duration);
    void ready();
    void draw();

    float diagonal = 0.0F;
    engine::Color reticule_color{1.0F, 0.0F, 0.0F, 1.0F};
    float line_width = 0.0F;
    float corner_ratio = 0.0F;
    // The arm length in use, worked out on entering the tree and by set_from_bounds only.
    float corner_length = 0.0F;

private:
    void set_look(bool targeted);
};

}  // namespace ov
