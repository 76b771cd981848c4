/*
 * Starts an engine host on a game project, puts a world node and a driver node under its root, and
 * gives tests short calls onto the host's object functions. The world is the default parent of
 * added nodes, and the driver receives what goes through drive(). Nodes stay owned by the engine;
 * the stage hands out plain pointers.
 */
#include "stage.h"

namespace ov::visuals_test {

Stage::Stage() : Stage(OV_GAME_DIR) {}

Stage::Stage(const std::string& project_dir)
    : host({.project_dir = project_dir, .library = OV_VISUALS_LIB, .main_scene = "-", .autoloads = false}) {
    // If the host did not start, both nodes stay null and the runtime is left untouched.
    if (!host.started()) return;
    world_ = h::instantiate_class(rt(), "Node2D");
    world_->node->name = h::StringName("World");
    h::add_child(rt(), host.node("/root"), world_);
    driver_ = h::instantiate_class(rt(), "VisualsDriver");
    h::add_child(rt(), host.node("/root"), driver_);
}

h::Variant Stage::drive(std::string_view method, std::vector<h::Variant> args) {
    return h::call(rt(), driver_, method, std::move(args));
}

h::Object* Stage::make(std::string_view cls) { return h::instantiate_class(rt(), cls); }

void Stage::adopt(h::Object* node, h::Object* parent) { h::add_child(rt(), parent ? parent : world_, node); }

h::Object* Stage::add(std::string_view cls, h::Object* parent) {
    h::Object* node = make(cls);
    adopt(node, parent);
    return node;
}

h::Variant Stage::call(h::Object* node, std::string_view method, std::vector<h::Variant> args) {
    return h::call(rt(), node, method, std::move(args));
}

h::Variant Stage::get(h::Object* node, std::string_view property) {
    h::Variant out;
    h::get_property(rt(), node, h::StringName(std::string(property)), out);
    return out;
}

void Stage::set(h::Object* node, std::string_view property, const h::Variant& value) {
    h::set_property(rt(), node, h::StringName(std::string(property)), value);
}

h::Object* Stage::find(h::Object* node, std::string_view path) {
    return h::get_node(rt(), node, h::NodePath(std::string(path)));
}

// Returns a copy of the child list, so a caller may loop over it while children come and go.
std::vector<h::Object*> Stage::kids(h::Object* node) { return node->node->children; }

h::Object* Stage::scene_with(h::Object* node, std::string_view path) {
    // Children are tried in tree order and the first match wins, even if a later child also has
    // the path.
    for (h::Object* child : kids(node))
        if (find(child, path)) return child;
    return nullptr;
}

std::string Stage::name(h::Object* node) { return node->node->name.str(); }

void Stage::frames(int count, double delta) { host.step(delta, count); }

// Covers the whole log since the host started, in order, not just what is new since the last call.
std::vector<std::string> Stage::complaints() const {
    std::vector<std::string> out;
    for (const auto& entry : host.log())
        if (entry.kind == h::LogEntry::WARNING || entry.kind == h::LogEntry::ERROR) out.push_back(entry.text);
    return out;
}

std::vector<std::string> Stage::warnings() const {
    std::vector<std::string> out;
    for (const auto& entry : host.log())
        if (entry.kind == h::LogEntry::WARNING) out.push_back(entry.text);
    return out;
}

}  // namespace ov::visuals_test
