#pragma once
// The flight display's target panel: name, team, range, bounty, shield and structure as a rich-text table, the
// target's icon turned to its heading, and an arrow toward a target beyond the visible area.
#include <cstdint>
#include <string>

#include "engine/engine.h"

namespace ov {

class OvTargetInfo : public engine::Extension<engine::PanelContainer> {
public:
    static void bind(engine::Class<OvTargetInfo>& c);

    std::string target_name = "Unknown";
    engine::Vector2 target_location{};
    engine::Vector2 current_location{};
    std::int64_t target_bounty = 0;
    bool is_hostile = false;
    float target_shields = 100.0F;
    float target_structure = 100.0F;
    bool no_target = true;
    engine::Ref<engine::Texture2D> target_icon;
    std::int64_t target_team = 0;
    float target_heading = 0.0F;

    void set_target_name(const std::string& value);
    void set_target_location(engine::Vector2 value);
    void set_current_location(engine::Vector2 value);
    void set_target_bounty(std::int64_t value);
    void set_is_hostile(bool value);
    void set_target_shields(float value);
    void set_target_structure(float value);
    void set_no_target(bool value);
    void set_target_icon(const engine::Ref<engine::Texture2D>& value);
    void set_target_team(std::int64_t value);
    void set_target_heading(float value);
    void set_info(const std::string& name, engine::Vector2 location, engine::Vector2 cur_location, std::int64_t bounty,
                  bool hostile, float shields, float structure, std::int64_t team, const std::string& icon_path,
                  float heading);
    void clear_info();
    void update_display();
    void ready();

    // The text of the panel for the stored values; the name is escaped, so a hostile name shows as typed.
    std::string info_text() const;

private:
    std::string loaded_icon_path_;  // the icon path that set_info last acted on
};

}  // namespace ov
