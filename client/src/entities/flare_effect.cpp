/*
 * Attaches a flare's art and turns the whole node a little each frame. Position comes from setup
 * and sync_transform, rotation from process alone, so the two do not overwrite each other.
 */
#include "entities/flare_effect.h"

#include "entities/scene_loading.h"

namespace ov {

OV_CLASS(OvFlareEffect);

void OvFlareEffect::bind(engine::Class<OvFlareEffect>& c) {
    c.describe("Flare countermeasure — spins, visual only. OvWorld frees on expiry.");
    c.script_only<&OvFlareEffect::fire_id>("fire_id");
    c.method<&OvFlareEffect::setup>("setup", "p_fire_id", "p_special_def_id", "x", "y");
    c.method<&OvFlareEffect::sync_transform>("sync_transform", "x", "y", "h", "v", "e1", "e2");
    c.callback<&OvFlareEffect::process>("_process");
    c.callback<&OvFlareEffect::ready>("_ready");
}

void OvFlareEffect::setup(std::int64_t p_fire_id, const std::string& p_special_def_id, float x, float y) {
    fire_id = p_fire_id;
    set_position({x, y});
    contained("OvFlareEffect.setup", [&] { add_art(*this, "res://scenes/projectiles/", p_special_def_id); });
}

void OvFlareEffect::sync_transform(float x, float y, float, float, float, float) { set_position({x, y}); }

// Turns 1.5 radians a second at any frame rate: a 0.02 s frame adds 0.03, and a full turn takes
// about 4.2 s.
void OvFlareEffect::process(double delta) { set_rotation(get_rotation() + static_cast<float>(delta) * 1.5F); }

}  // namespace ov
