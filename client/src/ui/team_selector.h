#pragma once
// Toggles between the Alpha and Beta teams with one button and shows both teams' health.
#include <cstdint>

#include "engine/engine.h"

namespace ov {

class OvTeamSelector : public engine::Extension<engine::PanelContainer> {
public:
    static void bind(engine::Class<OvTeamSelector>& c);

    std::int64_t get_team() const { return selected_; }
    void update_health(float alpha_health, float beta_health) const;
    void _change_team();
    void update_display() const;
    void ready();

private:
    std::int32_t selected_ = 0;  // 0 until the first toggle, then 1 (Alpha) or 2 (Beta)
};

}  // namespace ov
