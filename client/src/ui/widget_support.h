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

// An autoload ("World", "NetworkSocket", "ClockSync") of the tree that `node` stands in; empty outside a tree or
// when the project has none of that name.
inline engine::Node autoload(const engine::Node& node, std::string_view name) {
    if (!node.is_inside_tree()) return {};
    auto root = node.get_tree().get_root();
    if (!root || !root.has_node(name)) return {};
    return root.get_node_or_null(name);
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
