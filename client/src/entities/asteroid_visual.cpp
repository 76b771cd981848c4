/*
 * Builds an asteroid's node at spawn and tints its picture for a moment after each hit. setup
 * stores the state and caches the Sprite, on_hit records the new hit points and starts a timer,
 * and process turns that timer into a colour frame by frame. Without a Sprite the timer still runs
 * down, but nothing is tinted.
 */
#include "entities/asteroid_visual.h"

#include <algorithm>

#include "entities/scene_loading.h"

namespace ov {

OV_CLASS(OvAsteroidVisual);

namespace {
constexpr float kFlash = 0.15F;
}

void OvAsteroidVisual::bind(engine::Class<OvAsteroidVisual>& c) {
    c.describe(
        "One asteroid's visual presence on the client. Position and art scene are set at spawn; the "
        "server-authoritative hit points are kept but not rendered yet. A hit flashes the scene's Sprite briefly.");
    c.script_only<&OvAsteroidVisual::asteroid_id>("asteroid_id");
    c.script_only<&OvAsteroidVisual::hp>("hp");
    c.script_only<&OvAsteroidVisual::max_hp>("max_hp");
    c.method<&OvAsteroidVisual::setup>("setup", "p_id", "x", "y", "p_max_hp", "collider_radius", "visual_scene_path")
        .doc(
            "Instances the art scene as a child and positions the node. The caller resolves the scene path from the "
            "asteroid's definition id, as the station visual is handed its own. The Sprite is cached for the hit "
            "flash and scaled to the definition's collision radius, the radius the projectile test uses, so shots "
            "neither pass through visible rock nor hit empty space. A load failure leaves the node without art "
            "instead of failing the client.");
    c.method<&OvAsteroidVisual::on_hit>("on_hit", "hp_after");
    c.callback<&OvAsteroidVisual::process>("_process");
    c.callback<&OvAsteroidVisual::ready>("_ready");
}

void OvAsteroidVisual::setup(std::int64_t p_id, float x, float y, float p_max_hp, float collider_radius,
                             const std::string& visual_scene_path) {
    asteroid_id = p_id;
    // A new asteroid starts with full hit points.
    max_hp = hp = p_max_hp;
    set_position({x, y});
    // Id, hit points and position are set before this block, so they hold even when the art cannot
    // be loaded.
    contained("OvAsteroidVisual.setup", [&] {
        auto scene = load_packed_scene(visual_scene_path);
        if (!scene) return engine::warn("OvAsteroidVisual: " + visual_scene_path + " not loadable");
        engine::Node made = scene->instantiate();
        if (!made) return engine::warn("OvAsteroidVisual: " + visual_scene_path + " failed to instantiate");
        auto root = root_as<engine::Node2D>(made, visual_scene_path);
        auto rock = root.find<engine::Sprite2D>("Sprite");
        sprite = rock;
        if (rock) {
            if (auto texture = rock.get_texture()) {
                engine::Vector2 size = texture->get_size();
                // Half the average of width and height: a 64 by 64 texture gives 32, and a
                // collider radius of 48 then scales it by 1.5. The test below avoids dividing by
                // zero for an empty texture.
                float r = (size.x + size.y) * 0.25F;
                if (r > 0.0F) rock.set_scale({collider_radius / r, collider_radius / r});
            }
        }
        add_child(root);
    });
}

void OvAsteroidVisual::on_hit(float hp_after) {
    hp = hp_after;
    // A further hit restarts the flash at full length; times do not add up.
    flash_remaining = kFlash;
}

void OvAsteroidVisual::process(double delta) {
    if (flash_remaining <= 0.0F) return;
    flash_remaining -= static_cast<float>(delta);
    auto rock = sprite.get();
    if (!rock) return;
    // The frame that ends the flash restores plain white; later frames return at the top.
    if (flash_remaining <= 0.0F) {
        rock.set_modulate({1.0F, 1.0F, 1.0F, 1.0F});
    } else {
        // Green and blue start at 0.4 and climb back to 1, with 0.7 at half time, so the rock
        // turns red and fades to normal.
        float k = 1.0F - 0.6F * std::min(1.0F, flash_remaining / kFlash);
        rock.set_modulate({1.0F, k, k, 1.0F});
    }
}

}  // namespace ov
