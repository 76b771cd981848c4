#include "engine/scenes.h"

#include <string>
#include <unordered_map>

#include "engine/raw.h"
#include "engine/singletons.h"

namespace ov::engine {
namespace {

std::unordered_map<std::string, Ref<PackedScene>>& cache() {
    static std::unordered_map<std::string, Ref<PackedScene>> scenes;
    return scenes;
}
// The scenes are engine values: they go at shutdown, not with the library's statics.
const detail::CacheHooks kHooks{[] { cache().clear(); }, [] {}};

}  // namespace

Ref<PackedScene> load_scene(std::string_view path) {
    auto& scenes = cache();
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
