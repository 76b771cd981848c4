/*
 * Stores a caption, a value with its maximum, a style and a colour, and redraws the bar's nodes
 * from them when one changes. The setters write their fields and then call update_display, or
 * update_color for the label colour. Both redraws do nothing outside the scene tree, so values set
 * earlier are only stored until ready draws them.
 */
#include "ui/status_bar.h"

#include "ui/number_text.h"
#include "ui/widget_support.h"

namespace ov {

OV_CLASS(OvStatusBar);

void OvStatusBar::bind(engine::Class<OvStatusBar>& c) {
    c.describe("Status bar — displays a labeled value with a colored progress bar.");
    c.method<&OvStatusBar::set_field_name>("set_field_name", "value");
    c.method<&OvStatusBar::set_max_value>("set_max_value", "value");
    c.method<&OvStatusBar::set_current_value>("set_current_value", "value");
    c.method<&OvStatusBar::set_bar_style>("set_bar_style", "value");
    c.method<&OvStatusBar::set_is_na>("set_is_na", "value");
    c.method<&OvStatusBar::set_label_color>("set_label_color", "value");
    c.method<&OvStatusBar::set_values>("set_values", "current", "max_val", "na");
    c.method<&OvStatusBar::update_display>("update_display");
    c.method<&OvStatusBar::update_color>("update_color");
    // Exporting through the setters makes a property assignment redraw the bar just as a method
    // call does.
    c.exported<&OvStatusBar::field_name, &OvStatusBar::set_field_name>("field_name", "value");
    c.exported<&OvStatusBar::max_value, &OvStatusBar::set_max_value>("max_value", "value");
    c.exported<&OvStatusBar::current_value, &OvStatusBar::set_current_value>("current_value", "value");
    c.exported<&OvStatusBar::bar_style, &OvStatusBar::set_bar_style>("bar_style", "value");
    c.exported<&OvStatusBar::is_na, &OvStatusBar::set_is_na>("is_na", "value");
    c.exported<&OvStatusBar::label_color, &OvStatusBar::set_label_color>("label_color", "value");
    c.callback<&OvStatusBar::ready>("_ready");
}

void OvStatusBar::set_field_name(const std::string& value) {
    field_name = value;
    update_display();
}
void OvStatusBar::set_max_value(float value) {
    max_value = value;
    update_display();
}
void OvStatusBar::set_current_value(float value) {
    current_value = value;
    update_display();
}
void OvStatusBar::set_bar_style(std::int32_t value) {
    bar_style = value;
    update_display();
}
void OvStatusBar::set_is_na(bool value) {
    is_na = value;
    update_display();
}
void OvStatusBar::set_label_color(engine::Color value) {
    label_color = value;
    update_color();
}
// Stores all three before the one redraw, so the bar never shows a new value against the old
// maximum.
void OvStatusBar::set_values(float current, float max_val, bool na) {
    current_value = current;
    max_value = max_val;
    is_na = na;
    update_display();
}

void OvStatusBar::update_display() {
    if (!is_inside_tree()) return;
    if (auto label = find<engine::Label>("%Field")) label.set_text(field_name);

    if (!is_inside_tree()) return;
    // Style 0, 1 or 2 picks one of the first three panels; any other style leaves those hidden.
    // The fourth entry is the white panel, which no style selects.
    bool shown[4] = {bar_style == 0, bar_style == 1, bar_style == 2, false};
    float fill = 0.0F;
    // With a maximum of zero or below, or with N/A set, the division is skipped and the fill stays
    // 0, while the styled panel is still shown.
    if (max_value > 0.0F && !is_na) {
        if (current_value > max_value) {
            // Over-full (a boosted shield, a speed above the hull's): the white panel alone, full.
            shown[0] = shown[1] = shown[2] = false;
            shown[3] = true;
            fill = 100.0F;
        } else {
            // A value of 30 against 120 fills 25 percent. A value equal to the maximum lands here
            // too and fills the styled bar to 100.
            fill = current_value / max_value * 100.0F;
        }
    }
    // The order must match that of shown, white last, since one index runs through both.
    static constexpr const char* kPanels[] = {"%Panel_Color", "%Panel_Red", "%Panel_Blue", "%Panel_White"};
    static constexpr const char* kBars[] = {"%Progress_Color", "%Progress_Red", "%Progress_Blue", "%Progress_White"};
    for (int i = 0; i < 4; ++i)
        if (auto panel = find<engine::Panel>(kPanels[i])) panel.set_visible(shown[i]);
    // All four bars get the same fill, whichever panel is shown.
    for (const char* name : kBars)
        if (auto bar = find<engine::ProgressBar>(name)) bar.set_value(double{fill});

    if (!is_inside_tree()) return;
    if (auto label = find<engine::Label>("%Value")) label.set_text(is_na ? "N/A" : format_whole(current_value));
}

// Kept apart from update_display, so a change of value leaves the font colours alone.
void OvStatusBar::update_color() const {
    if (!is_inside_tree()) return;
    for (const char* name : {"%Field", "%Value"})
        if (auto label = find<engine::Label>(name)) ui::set_font_color(label, label_color);
}

void OvStatusBar::ready() {
    update_display();
    update_color();
}

}  // namespace ov
