/*
 * Turns ids into scene paths and paths into resources, which stay cached for the session. add_art
 * runs the whole chain: id_path checks the id, load_packed_scene fetches through load_resource and
 * checks the type, and the instance is attached to the owner. An unfit id or absent file ends
 * quietly, while a wrong type or a scene without an instance throws.
 */
#include "entities/scene_loading.h"

#include <unordered_map>

#include "engine/session_value.h"

namespace ov {
namespace {

struct Held {
    std::unordered_map<std::string, engine::Ref<engine::Resource>> resources;
};

// Engine values: made at the session's first load and gone with its shutdown, never with the library's statics.
engine::SessionValue<Held> g_held;

Held& held() {
    // Asked before get(), which makes the value, so the reset is registered once for each value
    // made.
    if (!g_held.made()) engine::at_shutdown("visual resources", [] { g_held.reset(); });
    return g_held.get();
}

}  // namespace

// Without dots, slashes or colons an id cannot lead out of its folder: `drone-2` passes,
// `../drone` does not.
bool is_scene_id(std::string_view id) {
    if (id.empty()) return false;
    for (char c : id) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

std::optional<std::string> id_path(std::string_view folder, std::string_view id, std::string_view extension) {
    if (!is_scene_id(id)) return std::nullopt;
    // Joined without a separator, so the folder must end in a slash.
    std::string path(folder);
    path += id;
    path += extension;
    return path;
}

engine::Ref<engine::Resource> load_resource(std::string_view path) {
    auto& state = held();
    std::string key(path);
    if (auto found = state.resources.find(key); found != state.resources.end()) return found->second;
    auto loader = engine::ResourceLoader::singleton();
    // Asking first keeps a missing file from being an engine error; a miss is not remembered, it costs one question.
    if (!loader.exists(path)) return {};
    auto resource = loader.load(path);
    if (!resource) return {};
    // The map's reference keeps the resource loaded until shutdown, so a repeated request costs
    // one lookup. The general type lets scenes and shaders share the cache; callers cast.
    state.resources.emplace(key, resource);
    return resource;
}

engine::Ref<engine::PackedScene> load_packed_scene(std::string_view path) {
    auto resource = load_resource(path);
    if (!resource) return {};
    auto scene = resource.cast<engine::PackedScene>();
    if (!scene) throw std::runtime_error("the resource at " + std::string(path) + " is not a PackedScene");
    return scene;
}

void add_art(const engine::Node& owner, std::string_view folder, std::string_view id) {
    auto path = id_path(folder, id);
    if (!path) return;
    auto scene = load_packed_scene(*path);
    if (!scene) return;
    engine::Node root = scene->instantiate();
    if (!root) throw std::runtime_error("the scene " + *path + " yields no instance");
    owner.add_child(root);
}

}  // namespace ov
