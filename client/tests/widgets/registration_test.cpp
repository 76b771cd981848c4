// What scripts see of the widgets' own setters: the argument names they were registered with.
#include "stage.h"

namespace ov::widgets_test {
namespace {

TEST(WidgetRegistration, OwnSettersNameTheirArgument) {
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
        ASSERT_NE(cls, nullptr) << c.cls;
        const h::MethodSig* setter = cls->find_method(h::StringName(c.setter));
        ASSERT_NE(setter, nullptr) << c.cls << "." << c.setter;
        ASSERT_EQ(setter->args.size(), 1U) << c.cls << "." << c.setter;
        EXPECT_EQ(setter->args[0].name, c.argument) << c.cls << "." << c.setter;
    }
    EXPECT_EQ(stage.finish(), 0);
}

}  // namespace
}  // namespace ov::widgets_test
