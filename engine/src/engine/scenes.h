#pragma once
// Scenes by path. Each is loaded once, after asking the loader whether the path exists (loading a missing path is an
// engine error), and held until shutdown, so instancing the same scene again costs no load.
#include <string_view>

#include "engine/log.h"
#include "engine/nodes.h"
#include "engine/object.h"
#include "engine/resources.h"

namespace ov::engine {

// The scene at `path`, or empty (with one warning per path) when there is none.
Ref<PackedScene> load_scene(std::string_view path);

// A new instance of the scene at `path` whose root is a T, or empty when the scene is missing or its root is of
// another class. The instance belongs to nobody until it is added to the tree.
template <class T = Node>
Found<T> instantiate(std::string_view path) {
    Ref<PackedScene> scene = load_scene(path);
    if (!scene) return {};
    Node root = scene->instantiate();
    Found<T> out = cast<T>(root);
    if (!out && root) {
        warn(std::string("the root of ") + std::string(path) + " is a " + root.get_class() + ", not the class wanted");
        destroy(root);
    }
    return out;
}

}  // namespace ov::engine
