#pragma once
// The scene nodes that mirror the zone's objects: one registry per kind, from the object's game id to a checked
// handle of its node. A node leaves the scene through its registry (deferred free), and its entry goes with it.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/sorted_id_map.h"
#include "engine/engine.h"
#include "world/projectile_row.h"

namespace ov::world {

// Ship visuals and gun-shot and missile nodes are made only within 1,500 units of the local ship (compared squared),
// which bounds the nodes of a crowded zone.
inline constexpr float kNodeRadiusSq = 1500.0F * 1500.0F;

// Frees a node: deferred when it is in the tree, at once when it never got a parent.
void release_node(const engine::Node& node);

// A shot's node and the kind of shot it was made for. A node's class never changes, so the kind kept here answers
// for it without asking the engine. A shot or missile node is turned only when its heading differs from the one the
// frame last turned it to: a shot never turns, and turning thousands of them each frame to where they already face
// was most of the frame's work on them.
struct ProjectileNode {
    engine::Handle<engine::Node2D> handle;
    ProjectileNodeKind kind = ProjectileNodeKind::Gun;
    std::optional<float> turned_to;
};

// The handle of what a registry keeps under a key: a bare handle, or an entry that holds one beside what the world
// knew of the node when it made it.
template <class T>
const engine::Handle<T>& handle_of(const engine::Handle<T>& handle) {
    return handle;
}
inline const engine::Handle<engine::Node2D>& handle_of(const ProjectileNode& entry) { return entry.handle; }

template <class T, class Key = std::uint64_t, class Entry = engine::Handle<T>, class Map = std::map<Key, Entry>>
struct NodeRegistry {
    std::optional<engine::Handle<engine::Node2D>> container;  // set by the world's ready callback
    Map nodes;

    // Stores `entry` under `key`; a different node stored there before is freed.
    void put(const Key& key, Entry entry) {
        auto [it, fresh] = nodes.try_emplace(key, entry);
        if (fresh) return;
        if (handle_of(it->second) != handle_of(entry)) release(handle_of(it->second));
        it->second = std::move(entry);
    }
    engine::Handle<T> find(const Key& key) const {
        auto it = nodes.find(key);
        return it == nodes.end() ? engine::Handle<T>{} : handle_of(it->second);
    }
    // Frees the node under `key` and forgets it; false when there was none.
    bool remove(const Key& key) {
        auto it = nodes.find(key);
        if (it == nodes.end()) return false;
        auto handle = handle_of(it->second);
        nodes.erase(it);
        release(handle);
        return true;
    }
    void clear() {
        auto all = std::move(nodes);
        nodes.clear();
        for (auto& [key, entry] : all) release(handle_of(entry));
    }
    // Adds a fresh node under the container, when there is one yet.
    void adopt(const engine::Node& node) const {
        if (!container) return;
        if (auto parent = container->get()) parent.add_child(node);
    }

private:
    static void release(const engine::Handle<T>& handle) {
        if (auto node = handle.get()) {
            if constexpr (std::is_pointer_v<decltype(node)>) {
                release_node(*node);
            } else {
                release_node(node);
            }
        }
    }
};

// Shot nodes by packed fire id, in one array in id order: the frame walks them all beside the world's shots.
using ProjectileNodes =
    NodeRegistry<engine::Node2D, std::uint64_t, ProjectileNode, SortedIdMap<std::uint64_t, ProjectileNode>>;

// What the physics frame builds afresh each frame, kept so that its buffers are not allocated again every frame.
struct FrameScratch {
    std::vector<std::uint64_t> ships_before;                   // sorted
    std::vector<std::pair<std::uint64_t, std::size_t>> shots;  // packed fire id, index in the world's list
    std::vector<char> has_node;                                // by index in the world's list
    std::vector<std::uint64_t> stale;                          // fire ids whose node goes
    std::vector<std::size_t> remade;                           // shots whose node was made for another kind
};

// A warp gate, plain nav point or asteroid field on screen.
struct ZoneObjectEntry {
    std::string kind;  // "WarpGate", "PlainNavPoint" or "AsteroidField"
    engine::Handle<engine::Node2D> node;
    float x = 0, y = 0;
};

}  // namespace ov::world
