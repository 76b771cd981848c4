// The status bar's panels, fill and value text, driven through its methods as the flight display calls them.
#include <cmath>
#include <limits>

#include "stage.h"

namespace ov::widgets_test {
namespace {

constexpr const char* kBar = "/root/StatusBar";
const char* const kPanels[] = {"Rows/Track/Panel_Color", "Rows/Track/Panel_Red", "Rows/Track/Panel_Blue",
                               "Rows/Track/Panel_White"};
const char* const kFills[] = {"Rows/Track/Panel_Color/Progress_Color", "Rows/Track/Panel_Red/Progress_Red",
                              "Rows/Track/Panel_Blue/Progress_Blue", "Rows/Track/Panel_White/Progress_White"};

std::string at(const char* child) { return std::string(kBar) + "/" + child; }

// Which of the four panels shows, or -1 for none; fails when more than one does.
int shown_panel(const Stage& stage) {
    int shown = -1;
    for (int i = 0; i < 4; ++i) {
        if (!stage.visible(at(kPanels[i]))) continue;
        EXPECT_EQ(shown, -1) << "two panels visible";
        shown = i;
    }
    return shown;
}

TEST(StatusBar, DefaultsShowAFullBarOfStyleZero) {
    Stage stage("res://scenes/ui/controls/status_bar.tscn");
    ASSERT_TRUE(stage.host.started());
    EXPECT_EQ(stage.text(at("Rows/Caption/Field")), "Field");
    EXPECT_EQ(stage.text(at("Rows/Caption/Value")), "100");
    EXPECT_EQ(shown_panel(stage), 0);
    for (const char* fill : kFills) EXPECT_EQ(stage.get(at(fill), "value").num(), 100.0);
    // The captions in the bar's own colour, white, from the start.
    for (const char* label : {"Rows/Caption/Field", "Rows/Caption/Value"})
        EXPECT_EQ(stage.get(at(label), "theme_override_colors/font_color").as_color(), (h::Color{1, 1, 1, 1}));
    EXPECT_EQ(stage.finish(), 0);
}

TEST(StatusBar, PanelFillAndTextFollowTheValues) {
    struct Case {
        double current, max;
        bool na;
        int style;
        int panel;  // -1: none
        double fill;
        const char* text;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {150, 100, false, 0, 3, 100, "150"},  // over-full: the white panel alone
        {100, 100, false, 1, 1, 100, "100"},  // at the maximum is not over it
        {50, 0, false, 2, 2, 0, "50"},        // no maximum: no fill, no division
        {50, -10, false, 0, 0, 0, "50"},
        {50, nan, false, 0, 0, 0, "50"},
        {200, 100, true, 1, 1, 0, "N/A"},  // not available wins over over-full
        {25, 200, false, 0, 0, 12.5, "25"},
        {99.9, 100, false, 0, 0, 99.9, "99"},  // the bar keeps its value to its step of 0.01
        {-1.7, 100, false, 0, 0, 0, "-1"},     // the widget passes -1.7 on; the bar's range stops it at 0
        {3e9, 4e9, false, 0, 0, 75, "2147483647"},
        {10, 100, false, 3, -1, 10, "10"},  // an unknown style shows no coloured panel
        {300, 100, false, 3, 3, 100, "300"},
    };
    Stage stage("res://scenes/ui/controls/status_bar.tscn");
    ASSERT_TRUE(stage.host.started());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << " of " << c.max << (c.na ? " n/a" : "") << " style "
                                        << c.style);
        stage.call(kBar, "set_bar_style", {c.style});
        stage.call(kBar, "set_values", {c.current, c.max, c.na});
        EXPECT_EQ(shown_panel(stage), c.panel);
        for (const char* fill : kFills) EXPECT_EQ(stage.get(at(fill), "value").num(), c.fill);
        EXPECT_EQ(stage.text(at("Rows/Caption/Value")), c.text);
    }
    EXPECT_EQ(stage.finish(), 0);
}

TEST(StatusBar, ColourAndCaptionSetters) {
    Stage stage("res://scenes/ui/controls/status_bar.tscn");
    ASSERT_TRUE(stage.host.started());
    stage.call(kBar, "set_values", {40.0, 80.0, false});
    const h::Color orange{1.0F, 0.5F, 0.0F, 1.0F};
    stage.call(kBar, "set_label_color", {orange});
    for (const char* label : {"Rows/Caption/Field", "Rows/Caption/Value"})
        EXPECT_EQ(stage.get(at(label), "theme_override_colors/font_color").as_color(), orange);
    EXPECT_EQ(stage.text(at("Rows/Caption/Value")), "40");
    // A caption write through the engine's property renders the whole bar.
    stage.host.set(kBar, "field_name", h::Variant("Shield"));
    EXPECT_EQ(stage.text(at("Rows/Caption/Field")), "Shield");
    EXPECT_EQ(f32(stage.get(kBar, "current_value")), 40.0F);
    EXPECT_EQ(stage.finish(), 0);
}

// Each value written through the engine's property, as a scene or a script sets it, is kept and shown at once.
TEST(StatusBar, EachPropertyWrittenIsShownAtOnce) {
    Stage stage("res://scenes/ui/controls/status_bar.tscn");
    ASSERT_TRUE(stage.host.started());
    const auto fill = [&] { return stage.get(at(kFills[0]), "value").num(); };
    stage.host.set(kBar, "current_value", h::Variant(25.0));
    EXPECT_EQ(stage.text(at("Rows/Caption/Value")), "25");
    EXPECT_EQ(fill(), 25.0);
    stage.host.set(kBar, "max_value", h::Variant(50.0));
    EXPECT_EQ(fill(), 50.0);
    stage.host.set(kBar, "bar_style", h::Variant(std::int64_t{2}));
    EXPECT_EQ(shown_panel(stage), 2);
    stage.host.set(kBar, "is_na", h::Variant(true));
    EXPECT_EQ(stage.text(at("Rows/Caption/Value")), "N/A");
    EXPECT_EQ(fill(), 0.0);
    EXPECT_EQ(stage.finish(), 0);
}

TEST(StatusBar, AStyleOutsideThirtyTwoBitsIsRefused) {
    Stage stage("res://scenes/ui/controls/status_bar.tscn");
    ASSERT_TRUE(stage.host.started());
    stage.call(kBar, "set_bar_style", {std::int64_t{1} << 40});
    EXPECT_EQ(stage.get(kBar, "bar_style").as_int(), 0);
    EXPECT_GT(stage.finish(), 0);
}

TEST(StatusBar, ASceneWithoutItsCaptionStillFillsTheBar) {
    Stage stage("res://scenes/ui/controls/status_bar.tscn");
    ASSERT_TRUE(stage.host.started());
    const std::string bar = kBar;
    stage.call(bar + "/Rows/Caption/Field", "queue_free");
    stage.frames();
    ASSERT_FALSE(stage.node(bar + "/Rows/Caption/Field"));
    stage.call(bar, "set_values", {30.0, 60.0, false});
    EXPECT_EQ(stage.text(bar + "/Rows/Caption/Value"), "30");
    EXPECT_EQ(stage.get(bar + "/" + kFills[0], "value").num(), 50.0);
    EXPECT_EQ(stage.finish(), 0);
}

}  // namespace
}  // namespace ov::widgets_test
