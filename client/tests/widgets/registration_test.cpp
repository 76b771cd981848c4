// What scripts see of the widgets' methods: their order, their const flags and the argument names of the own
// setters.
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "stage.h"

namespace ov::widgets_test {
namespace {

using Strings = std::vector<std::string>;

// Own setters call their argument value, except on the radar, where they name it color or points.
// The last row is the contrast: an accessor that is generated and so takes the name of its
// property.
TEST(WidgetRegistration, OwnSettersNameTheirArgument) {
    // The scene serves to start the runtime; the classes are then looked up by name, whether or
    // not the scene uses them.
    Stage stage("res://scenes/ui/controls/status_bar.tscn");
    ASSERT_TRUE(stage.host.started());
    struct Case {
        const char* cls;
        const char* setter;
        const char* argument;
    };
    const Case cases[] = {
        {"OvStatusBar", "set_field_name", "value"},
        {"OvStatusBar", "set_label_color", "value"},
        {"OvTargetInfo", "set_target_icon", "value"},
        {"OvInfoBar", "set_latency", "value"},
        {"OvMessagePanel", "set_message_type", "value"},
        {"OvMenuButton", "set_button_label", "value"},
        {"OvCurrentInfo", "set_funds", "value"},
        {"OvRadar", "set_grid_color", "color"},
        {"OvRadar", "set_radar_points", "points"},
        // Generated setters keep the property's own name.
        {"OvRadar", "set_sector_width", "sector_width"},
    };
    for (const Case& c : cases) {
        h::ClassInfo* cls = stage.rt().find_class(c.cls);
        // A missing class or setter ends the test here with its name in the message, before the
        // pointer is used.
        ASSERT_NE(cls, nullptr) << c.cls;
        const h::MethodSig* setter = cls->find_method(h::StringName(c.setter));
        ASSERT_NE(setter, nullptr) << c.cls << "." << c.setter;
        // Exactly one argument is required before the first one is read.
        ASSERT_EQ(setter->args.size(), 1U) << c.cls << "." << c.setter;
        EXPECT_EQ(setter->args[0].name, c.argument) << c.cls << "." << c.setter;
    }
    EXPECT_EQ(stage.finish(), 0);
}

// The engine lists a class's methods in the order they were registered: a widget's own methods first, own setters
// among them, then the property accessors that the class does not write itself; the station visual's accessors come
// before its methods. Getters are const; of the other methods only those that change nothing of the node's own, not
// even what it shows, are.
TEST(WidgetRegistration, MethodsComeInTheirOrderWithTheirConstFlags) {
    Stage stage("res://scenes/ui/controls/status_bar.tscn");
    ASSERT_TRUE(stage.host.started());
    // Spells out the accessors of a list of properties in their order: level with setters gives
    // "get_level const" and "set_level". Without setters only the getters are listed, for classes
    // that write the setters themselves and have them among their own methods.
    auto accessors = [](std::initializer_list<const char*> properties, bool setters) {
        Strings out;
        for (const char* p : properties) {
            out.push_back(std::string("get_") + p + " const");
            if (setters) out.push_back(std::string("set_") + p);
        }
        return out;
    };
    // Appends b to a copy of a, so calls can be nested and the order of the arguments becomes the
    // expected order of registration.
    auto join = [](Strings a, const Strings& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // The whole list of each class is the expectation, so a method that is added, removed, moved
    // or given another const flag needs a change here as well. The radar shows the mixed case: its
    // own methods, then getters and setters for three properties, then bare getters for the two
    // whose setters it writes itself. An empty list, as for the news panel, demands that the class
    // registers no method.
    const std::map<std::string, Strings> expected = {
        {"OvStatusBar",
         join({"set_field_name", "set_max_value", "set_current_value", "set_bar_style", "set_is_na", "set_label_color",
               "set_values", "update_display", "update_color const"},
              accessors({"field_name", "max_value", "current_value", "bar_style", "is_na", "label_color"}, false))},
        {"OvTargetInfo",
         join({"set_target_name", "set_target_location", "set_current_location", "set_target_bounty", "set_is_hostile",
               "set_target_shields", "set_target_structure", "set_no_target", "set_target_icon", "set_target_team",
               "set_target_heading", "set_info", "clear_info", "update_display"},
              accessors(
                  {"target_name", "target_location", "current_location", "target_bounty", "is_hostile",
                   "target_shields", "target_structure", "no_target", "target_icon", "target_team", "target_heading"},
                  false))},
        {"OvRadar", join(join({"set_radar_points", "set_sector_size", "set_grid_color"},
                              accessors({"center_position", "sector_width", "sector_height"}, true)),
                         accessors({"grid_color", "radar_points"}, false))},
        {"OvInfoBar", join({"set_latency", "set_frame_rate", "set_text_color", "update_color", "update_display"},
                           accessors({"latency", "frame_rate", "text_color"}, false))},
        {"OvCurrentInfo",
         join({"set_player_name", "set_funds", "set_team", "set_bounty", "set_score", "update_display"},
              accessors({"player_name", "funds", "team", "bounty", "score"}, false))},
        {"OvMessagePanel", join({"set_message_type", "apply_style"}, accessors({"message_type"}, false))},
        {"OvMenuButton",
         join(join({"set_background_texture", "set_texture_normal", "set_button_label", "_on_mouse_entered",
                    "_on_mouse_exited", "update_color const"},
                   accessors({"background_texture", "texture_normal"}, false)),
              join(join(accessors({"texture_hover", "texture_pressed"}, true), accessors({"button_label"}, false)),
                   accessors({"disabled"}, true)))},
        {"OvStationVisual",
         join(accessors({"station_id", "station_name", "object_type", "level", "team", "collider_radius", "shield_hp",
                         "structure_hp", "max_structure", "is_destroyed", "local_player_id", "_is_kos"},
                        true),
              {"setup", "update_kill_on_sight", "flash_shield", "destroy", "show_target_reticle", "hide_target_reticle",
               "_on_explosion_finished", "on_turret_fired"})},
        {"OvNewsPanel", {}},
        {"OvServerMessage", {"set_message", "set_menu_data"}},
        {"OvShipSelector", {"get_ship const", "_prev_ship", "_next_ship", "update_display"}},
        {"OvTeamSelector", {"get_team const", "update_health", "_change_team", "update_display"}},
        {"OvDebugMenu", {"_on_spawn_state"}},
    };
    for (const auto& [name, methods] : expected) {
        // The lookup does not depend on the scene on stage, so one Stage serves all the classes in
        // the map.
        const h::ClassInfo* cls = stage.rt().find_class(name);
        ASSERT_NE(cls, nullptr) << name;
        Strings registered;
        // The store holds the methods of all classes in one sequence. Keeping those that this
        // class owns and that the extension registered leaves out inherited and built-in ones and
        // preserves the order. Bit 4 of the flags is the const mark, written as a suffix so that
        // names and flags are compared together.
        for (const auto& m : stage.rt().method_store)
            if (m->owner == cls && m->is_ext)
                registered.push_back(m->name.str() + ((m->ext.flags & 4U) != 0 ? " const" : ""));
        // Compares element by element, so the same methods in another order fail too.
        EXPECT_EQ(registered, methods) << name;
    }
    EXPECT_EQ(stage.finish(), 0);
}

}  // namespace
}  // namespace ov::widgets_test
