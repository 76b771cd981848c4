#pragma once
// The docked screen on which the player joins a team: the current team by name and one "Join" button per team on
// offer, the current team's disabled.
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "ui/ui_controller/ui_scene.h"

namespace ov {

class TeamScene : public UiScene {
public:
    void enter(engine::Node container, OvWorld& world) override;
    void exit(engine::Node container) override;
    PhaseRequest update(OvWorld& world, float dt) override;
    bool is_in_game() const override { return true; }

    engine::Handle<engine::PanelContainer> root;
    engine::Handle<engine::Label> current_team_label;
    std::vector<std::pair<std::uint64_t, engine::Handle<engine::Button>>> join_buttons;
    // Never a team number, so the first update always shows one.
    std::int64_t shown_team = std::numeric_limits<std::int64_t>::min();
};

}  // namespace ov
