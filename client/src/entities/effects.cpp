/*
 * Holds the parts that several effects share; apart from the set of reported keys, they keep no
 * state. A one-shot runs in two halves around the template in the header: one_shot_scene fetches
 * the scene or warns, then play_one_shot_node wires up the configured instance and attaches it.
 */
#include "entities/effects.h"

#include <set>

#include "def/teams.h"
#include "entities/scene_loading.h"

namespace ov {

bool tween_bullet_scale(const engine::Node& instance, const engine::Node& owner, std::optional<float> start,
                        float final_scale, double seconds, const engine::Callable* end) {
    auto bullet = instance.find<engine::Node2D>("Bullet");
    if (!bullet) return false;
    if (start) bullet.set_scale({*start, *start});
    auto tween = owner.create_tween();
    if (!tween) throw std::runtime_error("the engine made no tween");
    tween->tween_property(bullet, "scale", engine::Vector2{final_scale, final_scale}, seconds);
    if (end != nullptr) tween->tween_callback(*end);
    return true;
}

bool first_report(const std::string& key) {
    static std::set<std::string> reported;
    // A single insert both asks and records: `second` is false when the key was already there.
    return reported.insert(key).second;
}

engine::Ref<engine::PackedScene> one_shot_scene(const OneShot& shot) {
    auto scene = load_packed_scene(shot.path);
    if (!scene) engine::warn(shot.not_loadable, shot.raised_by);
    return scene;
}

void play_one_shot_node(const engine::Node& wrapper, const OneShot& shot, const engine::Node2D& instance) {
    if (auto sprite = instance.find<engine::AnimatedSprite2D>(shot.sprite)) {
        // Connected before add_child, so that an animation which starts on entering the tree
        // cannot end unheard.
        sprite.connect("animation_finished", engine::Callable(wrapper, "_on_animation_finished"));
    } else if (!shot.missing_sprite.empty()) {
        engine::warn(shot.missing_sprite, shot.raised_by);
    }
    wrapper.add_child(instance);
}

engine::Color team_colour(std::int64_t team, engine::Color fallback) {
    // The table is keyed by a byte: without this check team 257 would wrap to 1 and take team 1's
    // colour.
    if (team < 1 || team > 255) return fallback;
    auto found = TEAM_COLORS.find(static_cast<std::uint8_t>(team));
    if (!found) return fallback;
    return {found->r, found->g, found->b, found->a};
}

}  // namespace ov
