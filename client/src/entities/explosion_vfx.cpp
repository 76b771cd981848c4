/*
 * Plays the ship explosion below this node and frees the node when the animation ends. setup
 * describes the scene in a OneShot and hands it to play_one_shot, which runs the lambda before the
 * instance is attached; the sprite's signal then leads to _on_animation_finished.
 */
#include "entities/explosion_vfx.h"

#include "entities/effects.h"
#include "entities/scene_loading.h"

namespace ov {

OV_CLASS(OvExplosionVfx);

void OvExplosionVfx::bind(engine::Class<OvExplosionVfx>& c) {
    c.describe(
        "One-shot ship explosion. Like the impact effect, for a ship's death: the dying ship's node is freed at once "
        "instead of staying hidden while the explosion plays.");
    c.method<&OvExplosionVfx::setup>("setup", "ship_def_id")
        .doc("Loads the explosion scene, attaches it and wires the self-freeing signal. Position the wrapper first.");
    // The signal is connected by this name in play_one_shot_node, so both must change together.
    c.method<&OvExplosionVfx::_on_animation_finished>("_on_animation_finished");
    c.callback<&OvExplosionVfx::ready>("_ready");
}

void OvExplosionVfx::setup(const std::string& ship_def_id) {
    OneShot shot;
    shot.raised_by = engine::SourceLocation::current();
    shot.path = "res://scenes/vfx/ship_explosion.tscn";
    shot.sprite = "Explosion";
    shot.not_loadable = "OvExplosionVfx: ship_explosion.tscn not loadable";
    shot.not_instanced = "OvExplosionVfx: ship_explosion.tscn failed to instantiate";
    contained("OvExplosionVfx.setup", [&] {
        play_one_shot(*this, shot, [&](const engine::Node2D& instance) {
            // Drones are small: half the blast.
            if (ship_def_id == "drone") instance.set_scale({0.5F, 0.5F});
            // Makes the index absolute: the blast is drawn at 0 whatever index its parents have.
            instance.set_z_as_relative(false);
            instance.set_z_index(0);
        });
    });
}

// Deferred deletion, as this runs while a sprite below the node is still emitting its signal.
void OvExplosionVfx::_on_animation_finished() { queue_free(); }

}  // namespace ov
