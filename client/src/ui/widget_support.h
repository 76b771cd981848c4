#pragma once
// Small pieces that the interface widgets share: colours between the rules and the engine, theme overrides by
// property name, resources that may be absent, the autoloads, and child nodes that a widget cannot do without.
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/engine.h"
#include "ui/color.h"

namespace ov::ui {

inline engine::Color to_engine(Rgba c) { return {c.r, c.g, c.b, c.a}; }
inline Rgba from_engine(engine::Color c) { return {c.r, c.g, c.b, c.a}; }

// A label's font colour, written as the theme override property by name.
inline void set_font_color(const engine::Object& label, engine::Color color) {
    label.set("theme_override_colors/font_color", color);
}

// The resource at `path` as a T, or empty when the project lacks it or it is of another class. Asking first keeps
// an absent font or icon from becoming an engine error: absent art is left out silently.
template <class T>
engine::Ref<T> load_optional(std::string_view path) {
    auto loader = engine::ResourceLoader::singleton();
    if (path.empty() || !loader.exists(path)) return {};
    return loader.load(path).template cast<T>();
}

// One of the interface's own scenes: empty when nothing loads at `path`; a resource there that is not a scene is a
// broken invariant (the current engine call fails).
inline engine::Ref<engine::PackedScene> load_own_scene(std::string_view path) {
    auto loader = engine::ResourceLoader::singleton();
    if (!loader.exists(path)) return {};
    auto resource = loader.load(path);
    if (!resource) return {};
    auto scene = resource.template cast<engine::PackedScene>();
    if (!scene) throw std::logic_error(std::string(path) + " is not a scene");
    return scene;
}

// An autoload ("World", "NetworkSocket", "ClockSync") of the tree that `node` stands in; empty outside a tree or
// when the project has none of that name.
inline engine::Node autoload(const engine::Node& node, std::string_view name) {
    if (!node.is_inside_tree()) return {};
    auto root = node.get_tree().get_root();
    if (!root || !root.has_node(name)) return {};
    return root.get_node_or_null(name);
}

// The same autoload as one of our classes: none when the project has none of that name, a broken invariant (the
// current engine call fails) when the node of that name is of another class.
template <class T>
T* autoload_as(const engine::Node& node, std::string_view name) {
    auto found = autoload(node, name);
    if (!found) return nullptr;
    T* typed = engine::cast<T>(found);
    if (typed == nullptr) throw std::logic_error("the node \"" + std::string(name) + "\" is a " + found.get_class());
    return typed;
}

// A child that the widget's scene must provide; its absence fails the current engine call.
template <class T>
auto require(const engine::Node& from, std::string_view path) {
    auto found = from.find<T>(path);
    if (!found)
        throw std::runtime_error("there is no node of type " + std::string(T::kClass) + " at " + std::string(path));
    return found;
}

// The trade screen's label look: size and colour always, the bold or regular font when the project has it.
void apply_label_font(const engine::Control& control, std::int64_t size, engine::Color color, bool bold);

}  // namespace ov::ui
