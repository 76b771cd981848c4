#pragma once
// The phase of a player docked at a station: the docked branch of the in-game interface, a column of tabs with
// "Undock" under it, a banner for the server's errors, and one sub-screen at a time to the right of the column.
#include <cstdint>
#include <memory>

#include "engine/engine.h"
#include "ui/ui_controller/ui_scene.h"

namespace ov {

enum class DockedTab : std::uint8_t { Ships = 0, Equipment = 1, Cargo = 2, Team = 3 };

class DockedScene : public UiScene {
public:
    void enter(engine::Node owner, OvWorld& world) override;
    void exit(engine::Node owner) override;
    PhaseRequest update(OvWorld& world, float dt) override;
    bool is_in_game() const override { return true; }

    void switch_sub_scene(DockedTab tab, OvWorld& world);
    void refresh_tabs() const;

    engine::Handle<engine::CanvasLayer> root;
    engine::Handle<engine::Node2D> sub_scene_container;
    engine::Handle<engine::Button> undock_button;
    engine::Handle<engine::Button> ships_tab, equipment_tab, cargo_tab, team_tab;
    engine::Handle<engine::Label> status_banner;
    std::unique_ptr<UiScene> sub_scene;
    float banner_timer = 0.0F;
    DockedTab current_tab = DockedTab::Ships;
};

}  // namespace ov
