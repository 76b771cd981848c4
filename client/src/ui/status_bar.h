#pragma once
// A captioned bar of the flight display: shield, energy, structure or speed as a whole number over a coloured fill.
#include <cstdint>
#include <string>

#include "engine/engine.h"

namespace ov {

class OvStatusBar : public engine::Extension<engine::MarginContainer> {
public:
    static void bind(engine::Class<OvStatusBar>& c);

    std::string field_name = "Field";
    float max_value = 100.0F;
    float current_value = 100.0F;
    std::int32_t bar_style = 0;
    bool is_na = false;
    engine::Color label_color{1.0F, 1.0F, 1.0F, 1.0F};

    void set_field_name(const std::string& value);
    void set_max_value(float value);
    void set_current_value(float value);
    void set_bar_style(std::int32_t value);
    void set_is_na(bool value);
    void set_label_color(engine::Color value);
    void set_values(float current, float max_val, bool na);
    void update_display();
    void update_color() const;
    void ready();
};

}  // namespace ov
