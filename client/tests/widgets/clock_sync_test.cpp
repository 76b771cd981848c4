// The clock node as the engine sees it: a plain Node that scripts cannot reach into, running every frame.
#include "stage.h"

namespace ov::widgets_test {
namespace {

// Builds small projects around the clock node and runs them to check what it exposes and that it
// stays quiet. The autoload lines passed in decide which nodes stand beside the clock: they are
// appended to the project settings, while the three scenes are in the map whether a test names
// them or not. In the tests the socket's line comes before the clock's, so that node is already
// there when the clock enters the tree.
std::map<std::string, std::string> project_with(const std::string& autoloads) {
    return {{"project.godot", "config_version=5\n\n[autoload]\n\n" + autoloads},
            {"clock.tscn", "[gd_scene format=3]\n\n[node name=\"ClockSync\" type=\"OvClockSync\"]\n"},
            {"plain.tscn", "[gd_scene format=3]\n\n[node name=\"Plain\" type=\"Node\"]\n"},
            {"socket.tscn", "[gd_scene format=3]\n\n[node name=\"NetworkSocket\" type=\"OvNetworkSocket\"]\n"}};
}

TEST(ClockSyncNode, IsANodeWithNothingForScripts) {
    Stage stage("res://plain.tscn", project_with("ClockSync=\"*res://clock.tscn\"\n"));
    ASSERT_TRUE(stage.host.started());
    // Looks at the registered class, not at the node, so inherited methods of Node do not count in
    // the empty lists below.
    h::ClassInfo* cls = stage.rt().find_class("OvClockSync");
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->parent_name, "Node");
    EXPECT_TRUE(cls->methods.empty());
    EXPECT_TRUE(cls->props.empty());
    EXPECT_TRUE(cls->signals.empty());
    EXPECT_EQ(stage.host.class_of("/root/ClockSync"), "OvClockSync");
    // The method comes from Node; true means that the engine calls the node every frame.
    EXPECT_TRUE(stage.call("/root/ClockSync", "is_processing").as_bool());
    EXPECT_EQ(stage.finish(), 0);
}

TEST(ClockSyncNode, PingsQuietlyWithOrWithoutASocketNodeOrALink) {
    // No socket node at all, a plain Node under the socket's name, and a real socket without a
    // link.
    const char* const projects[] = {
        "ClockSync=\"*res://clock.tscn\"\n", "NetworkSocket=\"*res://plain.tscn\"\nClockSync=\"*res://clock.tscn\"\n",
        "NetworkSocket=\"*res://socket.tscn\"\nClockSync=\"*res://clock.tscn\"\n",  // no game link: dropped
    };
    for (const char* autoloads : projects) {
        SCOPED_TRACE(autoloads);
        Stage stage("res://plain.tscn", project_with(autoloads));
        ASSERT_TRUE(stage.host.started());
        // Twelve frames of half a second make 6 seconds, so a period is 2 seconds.
        stage.host.step(0.5, 12);  // three ping periods
        // Comparing with an empty list, not just its size, prints the messages on failure.
        EXPECT_EQ(stage.errors(), std::vector<std::string>{});
        EXPECT_EQ(stage.finish(), 0);
    }
}

}  // namespace
}  // namespace ov::widgets_test
