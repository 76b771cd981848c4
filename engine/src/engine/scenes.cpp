#include "engine/scenes.h"

#include <string>
#include <unordered_map>

#include "engine/raw.h"
#include "engine/session_value.h"
#include "engine/singletons.h"

namespace ov::engine {
namespace {

// The scenes are engine values: they go at shutdown, not with the library's statics.
SessionValue<std::unordered_map<std::string, Ref<PackedScene>>> g_scenes;
const detail::CacheHooks kHooks{[] { g_scenes.reset(); }, [] {}};

}  // namespace

Ref<PackedScene> load_scene(std::string_view path) {
    auto& scenes = g_scenes.get();
    std::string key(path);
    if (auto found = scenes.find(key); found != scenes.end()) return found->second;
    Ref<PackedScene> scene;
    auto loader = ResourceLoader::singleton();
    if (loader.exists(path)) {
        scene = loader.load(path).cast<PackedScene>();
        if (!scene) warn("not a scene: " + key);
    } else {
        warn("no scene at " + key);
    }
    // A miss is remembered too: the project's files do not change while the game runs.
    scenes.emplace(key, scene);
    return scene;
}

}  // namespace ov::engine
