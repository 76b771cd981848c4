#pragma once
// How the visual nodes reach the game project's art: paths built from ids, resources loaded once and held (the
// engine's own cache keeps nothing that no one holds), scenes instanced with the root class the node relies on.
#include <optional>
#include <string>
#include <string_view>

#include "engine/engine.h"

namespace ov {

// A game id fit to name a file: letters, digits, '_' and '-' only. Ids come from the server, so anything else
// ("../ui/main_menu", "a/b", "x.tscn") is treated as an id whose scene does not exist.
bool is_scene_id(std::string_view id);

// `folder` + `id` + `extension` when the id is fit to name a file, else nothing.
std::optional<std::string> id_path(std::string_view folder, std::string_view id, std::string_view extension = ".tscn");

// The resource at `path`, loaded once and held until shutdown; empty, silently, when the project has none there.
engine::Ref<engine::Resource> load_resource(std::string_view path);

// The packed scene at `path`, or empty when there is none. Another kind of resource at a scene path is a fault of the
// game project: it throws.
engine::Ref<engine::PackedScene> load_packed_scene(std::string_view path);

// `root`, a new instance of the scene at `path`, as a T; a root of another class is freed and throws. Then: a new
// instance of `scene` as a T. A scene that yields nothing throws; so does a root of another class, which is
// freed first so that nothing leaks.
template <class T = engine::Node2D>
T root_as(const engine::Node& root, std::string_view path) {
    T out = engine::cast<T>(root);
    if (!out) {
        std::string what = root.get_class();
        engine::destroy(root);
        throw std::runtime_error("the root of " + std::string(path) + " is a " + what + ", not a " + T::kClass);
    }
    return out;
}
template <class T = engine::Node2D>
T instance_as(const engine::Ref<engine::PackedScene>& scene, std::string_view path) {
    engine::Node root = scene->instantiate();
    if (!root) throw std::runtime_error("the scene " + std::string(path) + " yields no instance");
    return root_as<T>(root, path);
}

// Loads and instances in one go: empty when the scene is missing, throws as the two above.
template <class T = engine::Node2D>
T instance_scene(std::string_view path) {
    auto scene = load_packed_scene(path);
    if (!scene) return T();
    return instance_as<T>(scene, path);
}

// Instances the art scene `folder` + `id` + ".tscn" (any root class) as a child of `owner`; nothing, silently, when
// the id has no scene. A scene that yields no instance throws.
void add_art(const engine::Node& owner, std::string_view folder, std::string_view id);

// Runs `work`; a fault of the game project it throws ends only that work, reported as an error under `what`, so
// that one broken art scene does not abort the caller's whole frame. False when the work was ended so.
template <class F>
bool contained(std::string_view what, F&& work) {
    try {
        work();
        return true;
    } catch (const std::exception& fault) {
        engine::error(std::string(what) + ": " + fault.what());
        return false;
    }
}

}  // namespace ov
