// Everything the engine would reject, or that only works by luck in a lenient engine, is an error here.
#include <gtest/gtest.h>

#include <functional>

#include "support.h"

namespace ov::host::test {
namespace {

// Gives each misuse in a table its own host on a bare project and demands exactly one reported
// error containing the expected text. The acts reach the engine through the helpers an extension
// would use, the host collects the errors, and they are read after shutdown so that leaks found at
// exit count as well. Two separate tests cover errors that arise from the project's files instead:
// a bad node type in a scene and a library no import list names.
struct Case {
    const char* name;
    std::function<void(Runtime&)> act;
    const char* error;  // a part of the one error expected
};

// Hanging the node under the root leaves its release to the tree. A node left outside it would be
// reported as leaked at exit, a second error that breaks the count of one.
Object* in_tree_node(Runtime& r) {
    Object* n = construct("Node2D");
    add_child(r, r.root, n);
    return n;
}

const Case kCases[] = {
    {"unknown class", [](Runtime&) { construct("Spaceship"); }, "unknown class 'Spaceship'"},
    {"wrong hash", [](Runtime&) { bind("Node2D", "set_position", 1); }, "has hash 743155724"},
    {"method renamed across versions", [](Runtime&) { bind("Control", "grab_focus", 0); }, "call it by name"},
    {"unknown method bind", [](Runtime&) { bind("Node", "warp", 0); }, "no method 'warp'"},
    // The host's own classes come without the engine's hashes: their methods are reached by name only.
    {"a method of the host's own classes bound by hash", [](Runtime&) { bind("SceneTreeTimer", "get_time_left", 0); },
     "call it by name"},
    {"unknown singleton",
     [](Runtime&) {
         StringName n("Physics");
         fn<void* (*)(const void*)>("global_get_singleton")(&n);
     },
     "Unknown singleton 'Physics'"},
    {"unknown property",
     [](Runtime& r) {
         call(r, in_tree_node(r), "set", {Variant(StringName("warp_speed")), Variant(1)});
     },
     "'warp_speed'"},
    {"unknown signal connected",
     [](Runtime& r) {
         // The callable keeps a pointer to this local recorder, so it must not be called after the
         // lambda returns; the connection is expected to be refused.
         Recorder rec;
         connect(r, in_tree_node(r), "docked", rec.callable());
     },
     "nonexistent signal 'docked'"},
    {"unknown signal emitted",
     [](Runtime& r) { call(r, in_tree_node(r), "emit_signal", {Variant(StringName("docked"))}); },
     "non-existing signal \"docked\""},
    {"wrong argument type",
     [](Runtime& r) { bind_call(bind("Node2D", "set_position", 743155724), in_tree_node(r), {Variant("here")}); },
     "Cannot convert argument 1 from String to Vector2"},
    {"too many arguments",
     [](Runtime& r) { bind_call(bind("Node", "queue_free", 3218959716), in_tree_node(r), {Variant(1)}); },
     "Expected 0 argument(s)"},
    {"call on a freed object",
     [](Runtime&) {
         // The stale pointer is passed as self after destruction, so the host has to recognise it
         // as freed before using the object.
         Object* n = construct("Node");
         fn<void (*)(void*)>("object_destroy")(n);
         bind_call(bind("Node", "get_name", 2002593661), n, {});
     },
     "called on a freed object"},
    {"get_tree outside the tree",
     [](Runtime& r) {
         // This node never enters the tree, so it has no tree to return and nothing else frees it;
         // without the destroy_object below, the leak would be a second error.
         Object* n = construct("Node");
         bind_call(bind("Node", "get_tree", 2958820483), n, {});
         destroy_object(r, n);
     },
     "data.tree"},
    {"loading a path that does not exist",
     [](Runtime& r) { call(r, r.singletons["ResourceLoader"], "load", {Variant("res://none.tscn")}); },
     "Resource file not found: res://none.tscn"},
    {"an action the input map lacks",
     [](Runtime& r) { call(r, r.singletons["Input"], "is_action_pressed", {Variant(StringName("warp"))}); },
     "The InputMap action \"warp\" doesn't exist"},
    {"a method with no behaviour and no property",
     [](Runtime& r) { bind_call(bind("CanvasItem", "get_world_2d", 2339128592), in_tree_node(r), {}); },
     "has no behaviour in this host"},
    {"drawing outside _draw",
     [](Runtime& r) {
         call(r, in_tree_node(r), "draw_line",
              {Variant(Vector2{}), Variant(Vector2{1, 1}), Variant(Color{1, 1, 1, 1})});
     },
     "Drawing is only allowed"},
    {"reading a variant as another type",
     [](Runtime&) {
         // The interface function returns a converter for type 3, float in the expected message,
         // which is then called with the destination first and the int variant as source.
         Variant v(int64_t(3));
         double out = 0;
         fn<void (*(*)(uint32_t))(void*, const void*)>("get_variant_to_type_constructor")(3)(&out, &v);
     },
     "A variant of type int was read as float"},
    {"an object leaked at exit", [](Runtime&) { construct("Node"); }, "1 object(s) leaked at exit: <Node#"},
};

class Strictness : public testing::TestWithParam<Case> {};

TEST_P(Strictness, IsOneEngineError) {
    // Declared before the host, so the directory is removed only after the host is destroyed. The
    // empty map still yields a minimal project.godot.
    Project project(std::map<std::string, std::string>{});
    Host host(project.options());
    GetParam().act(host.runtime());
    host.shutdown();
    // ASSERT rather than EXPECT, because front() on an empty list would be undefined when no error
    // was reported.
    ASSERT_EQ(host.errors(), 1) << ::testing::PrintToString(host.errors_text());
    EXPECT_NE(host.errors_text().front().find(GetParam().error), std::string::npos) << host.errors_text().front();
}

INSTANTIATE_TEST_SUITE_P(Host, Strictness, testing::ValuesIn(kCases), [](const auto& info) {
    std::string name;
    // Test names may hold only letters, digits and underscores, so "unknown class" becomes
    // "unknown_class". Two cases whose names differ only in punctuation would collide. The cast
    // keeps negative char values out of isalnum.
    for (char c : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
});

TEST(Strictness, ASceneNodeOfAnUnknownTypeIsAnError) {
    Project project = scene_project(
        "[gd_scene format=3]\n\n[node name=\"Root\" type=\"Node\"]\n\n"
        "[node name=\"Ship\" type=\"Spaceship\" parent=\".\"]\n");
    Host host(project.options());
    host.shutdown();
    std::string all;
    // The errors are joined because this test fixes no count: the message may stand anywhere among
    // others.
    for (const auto& e : host.errors_text()) all += e + "\n";
    EXPECT_NE(all.find("node 'Ship' has unknown node type 'Spaceship'"), std::string::npos) << all;
}

// The descriptor exists in the project but no extension_list.cfg does, so giving the library's
// path in the options is not enough: the host does not start, and its one error names the missing
// list.
TEST(Strictness, ALibraryIsLoadedOnlyWhenTheImportListNamesItsDescriptor) {
    Project project(std::map<std::string, std::string>{
        {"x.gdextension",
         "[configuration]\nentry_symbol = \"x_init\"\n\n[libraries]\nlinux.x86_64 = \"res://libx.so\"\n"}});
    Options options = project.options();
    options.library = OV_PROBE_LIB;
    Host host(options);
    EXPECT_FALSE(host.started());
    ASSERT_EQ(host.errors(), 1);
    EXPECT_NE(host.errors_text()[0].find("extension_list.cfg"), std::string::npos);
}

}  // namespace
}  // namespace ov::host::test
