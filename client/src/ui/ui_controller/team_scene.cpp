/*
 * Lets a docked player pick a team: enter builds a panel with a label and one toggle button per
 * listed team, update polls the buttons and passes a press to the world, and exit discards the
 * panel. A press does not change the display itself. Label and buttons follow what local_ship_team
 * reports, so a change made elsewhere shows up too.
 */
#include "ui/ui_controller/team_scene.h"

#include <optional>
#include <string>

#include "def/teams.h"
#include "ui/docked.h"
#include "ui/ui_controller/docked_controls.h"
#include "world/world.h"

namespace ov {

void TeamScene::enter(engine::Node container, OvWorld&) {
    engine::print("[UI] Entered team sub-scene");
    auto panel = docked::named<engine::PanelContainer>("TeamPanel");
    panel.set_position({160.0F, 40.0F});
    panel.set_custom_minimum_size({400.0F, 240.0F});
    container.add_child(panel);
    auto box = docked::named<engine::VBoxContainer>("VBox");
    panel.add_child(box);
    box.add_child(docked::label("Team"));
    auto current = docked::label("Current team: ?");
    box.add_child(current);
    current_team_label = current;
    for (const TeamDef& team : team_table()) {
        // An unlisted team gets no button, but the label can still name it if the ship is on it;
        // then no button is disabled.
        if (team.unlisted) continue;
        auto button = docked::toggle_button("Join " + std::string(team.name));
        button.set_custom_minimum_size({160.0F, 32.0F});
        box.add_child(button);
        join_buttons.emplace_back(team.id, button);
    }
    root = panel;
}

void TeamScene::exit(engine::Node) {
    current_team_label.reset();
    join_buttons.clear();
    if (auto panel = root.get()) docked::discard(panel);
    root.reset();
    engine::print("[UI] Leaving team sub-scene");
}

PhaseRequest TeamScene::update(OvWorld& world, float) {
    std::optional<std::uint64_t> chosen;
    for (const auto& [team, button] : join_buttons)
        if (docked::take_press(button)) chosen = team;  // the later press wins
    if (chosen) world.set_local_ship_team(static_cast<std::int64_t>(*chosen));

    // Read after the request above, so a change the world makes at once is shown in the same
    // frame.
    const std::int64_t team = world.local_ship_team();
    if (team != shown_team) {
        shown_team = team;
        if (auto label = current_team_label.get()) label.set_text("Current team: " + team_display_name(team));
        for (const auto& [id, handle] : join_buttons)
            if (auto button = handle.get()) button.set_disabled(static_cast<std::int64_t>(id) == team);
    }
    return PhaseRequest::Stay;
}

}  // namespace ov
