/*
 * Shows an expanding ring: setup places the node, loads the scene named by the special's id as a
 * child and starts its scaling, after which sync_transform moves the node.
 */
#include "entities/special_effect.h"

#include "entities/effects.h"
#include "entities/scene_loading.h"

namespace ov {

OV_CLASS(OvSpecialEffect);

void OvSpecialEffect::bind(engine::Class<OvSpecialEffect>& c) {
    c.describe("Pulsar / expanding ring special effect. Visual only.");
    c.script_only<&OvSpecialEffect::fire_id>("fire_id");
    c.script_only<&OvSpecialEffect::special_def_id>("special_def_id");
    c.method<&OvSpecialEffect::setup>("setup", "p_fire_id", "p_special_def_id", "x", "y", "start_scale", "final_scale",
                                      "life_time");
    c.method<&OvSpecialEffect::sync_transform>("sync_transform", "x", "y", "h", "v", "e1", "e2");
    c.callback<&OvSpecialEffect::ready>("_ready");
}

void OvSpecialEffect::setup(std::int64_t p_fire_id, const std::string& p_special_def_id, float x, float y,
                            float start_scale, float final_scale, float life_time) {
    fire_id = p_fire_id;
    special_def_id = p_special_def_id;
    set_position({x, y});
    contained("OvSpecialEffect.setup", [&] {
        auto path = id_path("res://scenes/projectiles/", special_def_id);
        // An unfit id or a missing scene leaves the node in place with no ring, and reports
        // nothing.
        if (!path) return;
        auto ring = instance_scene<engine::Node2D>(*path);
        if (!ring) return;
        add_child(ring);
        tween_bullet_scale(ring, *this, start_scale, final_scale, life_time);
    });
}

// Takes only the position; the ring's size comes from the scaling started in setup, and the ring
// follows as a child.
void OvSpecialEffect::sync_transform(float x, float y, float, float, float, float) { set_position({x, y}); }

}  // namespace ov
