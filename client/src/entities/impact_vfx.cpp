/*
 * Shows a gun or missile hit below this node and frees the node once the animation is over. The
 * flag picks only the scene path; size, tint, draw order and ending are the same for both. setup
 * passes the path and the warning texts to play_one_shot, which applies the lambda to the instance
 * and connects the signal.
 */
#include "entities/impact_vfx.h"

#include "entities/effects.h"
#include "entities/scene_loading.h"

namespace ov {

OV_CLASS(OvImpactVfx);

void OvImpactVfx::bind(engine::Class<OvImpactVfx>& c) {
    c.describe(
        "One-shot projectile impact effect. Lives apart from any ship node: instances the gun or missile impact "
        "scene as its child, connects the inner sprite's [code]animation_finished[/code] to itself and frees itself "
        "when the animation completes.");
    c.method<&OvImpactVfx::setup>("setup", "is_missile")
        .doc("Loads the impact scene, attaches it and wires the self-freeing signal. Position the wrapper first.");
    c.method<&OvImpactVfx::_on_animation_finished>("_on_animation_finished");
    c.callback<&OvImpactVfx::ready>("_ready");
}

void OvImpactVfx::setup(bool is_missile) {
    OneShot shot;
    shot.raised_by = engine::SourceLocation::current();
    shot.path = is_missile ? "res://scenes/vfx/missile_impact.tscn" : "res://scenes/vfx/gun_impact.tscn";
    shot.sprite = "Impact";
    // The texts copy the path as it is now, so it has to be chosen before them.
    shot.not_loadable = "OvImpactVfx: " + shot.path + " not loadable";
    shot.not_instanced = "OvImpactVfx: " + shot.path + " failed to instantiate";
    shot.missing_sprite = "OvImpactVfx: scene " + shot.path +
                          " has no `Impact` AnimatedSprite2D child; the wrapper will leak (no signal to free it)";
    contained("OvImpactVfx.setup", [&] {
        play_one_shot(*this, shot, [](const engine::Node2D& instance) {
            // With an absolute index of 15 the flash covers whatever is drawn at a lower one, such
            // as an explosion at 0, wherever the wrapper hangs.
            instance.set_z_as_relative(false);
            instance.set_z_index(15);
            instance.set_scale({0.25F, 0.25F});
            instance.set_modulate({0.8F, 0.8F, 0.8F, 1.0F});
        });
    });
}

// Frees the wrapper and the instance with it, after the sprite has finished emitting.
void OvImpactVfx::_on_animation_finished() { queue_free(); }

}  // namespace ov
