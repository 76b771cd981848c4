#pragma once
// Patterns that several visuals share: the scale tween of an effect's "Bullet", the one-shot wrapper that frees
// itself when its animation ends, and team colours.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/engine.h"

namespace ov {

// Grows (or shrinks) the "Bullet" child of `instance` from `start` (when given) to `final_scale` over `seconds`, with
// a tween bound to `owner`, then runs `end` (when given). Returns false, and touches nothing, when the instance has
// no Node2D "Bullet". A tween the engine will not make throws.
bool tween_bullet_scale(const engine::Node& instance, const engine::Node& owner, std::optional<float> start,
                        float final_scale, double seconds, const engine::Callable* end = nullptr);

// True the first time `key` is asked about in this run: a broken piece of art is reported once, not every time it
// is met. The keys are scene paths of the project, so the set stays small.
bool first_report(const std::string& key);

// What a one-shot wrapper plays and what it says when it cannot.
struct OneShot {
    std::string path;          // the scene
    std::string sprite;        // its AnimatedSprite2D whose end frees the wrapper
    std::string not_loadable;  // warnings
    std::string not_instanced;
    std::string missing_sprite;        // empty: say nothing
    engine::SourceLocation raised_by;  // the effect's own setup, which the warnings name
};

// Instances the scene under `wrapper`, lets `configure` set the instance up, and connects the sprite's
// "animation_finished" to the wrapper's `_on_animation_finished`. A scene that does not load or instance is warned
// about, and one that is broken ends the call; either way the wrapper stays, empty, until its container goes.
template <class Configure>
void play_one_shot(const engine::Node& wrapper, const OneShot& shot, Configure configure);

// A team's colour for 1..255 when TEAM_COLORS has it, else `fallback`.
engine::Color team_colour(std::int64_t team, engine::Color fallback);
inline constexpr engine::Color kYellow{1.0F, 1.0F, 0.0F, 1.0F};

// ---- implementation ----

void play_one_shot_node(const engine::Node& wrapper, const OneShot& shot, const engine::Node2D& instance);
engine::Ref<engine::PackedScene> one_shot_scene(const OneShot& shot);

template <class Configure>
void play_one_shot(const engine::Node& wrapper, const OneShot& shot, Configure configure) {
    auto scene = one_shot_scene(shot);
    if (!scene) return;
    engine::Node root = scene->instantiate();
    if (!root) {
        engine::warn(shot.not_instanced, shot.raised_by);
        return;
    }
    auto instance = engine::cast<engine::Node2D>(root);
    if (!instance) {
        std::string what = root.get_class();
        engine::destroy(root);
        throw std::runtime_error("the root of " + shot.path + " is a " + what + ", not a Node2D");
    }
    configure(instance);
    play_one_shot_node(wrapper, shot, instance);
}

}  // namespace ov
