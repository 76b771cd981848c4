#pragma once
// The built library in the stand-in engine, on the game's own scenes: nodes are made and driven as the client world
// does, frames are stepped, and every engine error and leak counts against the test.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/runtime.h"
#include "ov_host/host.h"

namespace ov::visuals_test {

namespace h = ov::host;

class Stage {
public:
    Stage();
    // On a copy of the game's project, such as one with scenes broken on purpose.
    explicit Stage(const std::string& project_dir);
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    h::Runtime& rt() { return host.runtime(); }
    // A Node2D container under the root, as the client world's "Ships" or "Projectiles".
    h::Object* world() const { return world_; }

    h::Object* make(std::string_view cls);                              // not in the tree
    h::Object* add(std::string_view cls, h::Object* parent = nullptr);  // under `parent`, or the world
    void adopt(h::Object* node, h::Object* parent = nullptr);
    h::Variant call(h::Object* node, std::string_view method, std::vector<h::Variant> args = {});
    h::Variant get(h::Object* node, std::string_view property);
    // What the client world does to a node directly, through the tests' driver.
    h::Variant drive(std::string_view method, std::vector<h::Variant> args);
    void set(h::Object* node, std::string_view property, const h::Variant& value);
    h::Object* find(h::Object* node, std::string_view path);
    std::vector<h::Object*> kids(h::Object* node);
    std::string name(h::Object* node);
    // The first child of `node` that has a node at `path`: an instanced art scene.
    h::Object* scene_with(h::Object* node, std::string_view path);
    bool visible(h::Object* node) { return get(node, "visible").as_bool(); }
    bool alive(std::uint64_t id) const { return h::object_lookup(id) != nullptr; }
    void frames(int count, double delta = 1.0 / 60);
    // The warnings and errors logged so far.
    std::vector<std::string> complaints() const;
    std::vector<std::string> warnings() const;
    // Shuts down and returns the errors, leaked objects included.
    int finish() { return host.shutdown(); }

    h::Host host;

private:
    h::Object* world_ = nullptr;
    h::Object* driver_ = nullptr;
};

// Floats as the engine hands them back.
inline float f32(const h::Variant& v) { return static_cast<float>(v.num()); }

}  // namespace ov::visuals_test
