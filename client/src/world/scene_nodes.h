#pragma once
// The scene nodes that mirror the zone's objects: one registry per kind, from the object's game id to a checked
// handle of its node. A node leaves the scene through its registry (deferred free), and its entry goes with it.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <type_traits>

#include "engine/engine.h"

namespace ov::world {

// Ship visuals and gun-shot and missile nodes are made only within 1,500 units of the local ship (compared squared),
// which bounds the nodes of a crowded zone.
inline constexpr float kNodeRadiusSq = 1500.0F * 1500.0F;

// Frees a node: deferred when it is in the tree, at once when it never got a parent.
void release_node(const engine::Node& node);

template <class T, class Key = std::uint64_t>
struct NodeRegistry {
    std::optional<engine::Handle<engine::Node2D>> container;  // set by the world's ready callback
    std::map<Key, engine::Handle<T>> nodes;

    // Stores `node` under `key`; a different node stored there before is freed.
    void put(const Key& key, engine::Handle<T> node) {
        auto [it, fresh] = nodes.try_emplace(key, node);
        if (!fresh && it->second != node) {
            release(it->second);
            it->second = node;
        }
    }
    engine::Handle<T> find(const Key& key) const {
        auto it = nodes.find(key);
        return it == nodes.end() ? engine::Handle<T>{} : it->second;
    }
    // Frees the node under `key` and forgets it; false when there was none.
    bool remove(const Key& key) {
        auto it = nodes.find(key);
        if (it == nodes.end()) return false;
        auto handle = it->second;
        nodes.erase(it);
        release(handle);
        return true;
    }
    void clear() {
        auto all = std::move(nodes);
        nodes.clear();
        for (auto& [key, handle] : all) release(handle);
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

// The heading a node was last turned to, so that the frame turns it again only when that changes; by fire id, and
// by the node's own id, for a node that replaced another under the same fire id.
struct NodeHeading {
    std::uint64_t fire_id = 0;
    std::uint64_t node_id = 0;
    float heading = 0;
};

// A warp gate, plain nav point or asteroid field on screen.
struct ZoneObjectEntry {
    std::string kind;  // "WarpGate", "PlainNavPoint" or "AsteroidField"
    engine::Handle<engine::Node2D> node;
    float x = 0, y = 0;
};

}  // namespace ov::world
