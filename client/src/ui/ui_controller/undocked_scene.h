#pragma once
// The flight phase: the in-game interface with its "Undocked" branch, fed from the client world every frame, the
// weapons and tactical panel in its top bar, the warp countdown and the respawn clock. It hands over to the docked
// phase as soon as the world reports a docked station.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "ui/current_info.h"
#include "ui/info_bar.h"
#include "ui/online_players.h"
#include "ui/radar_minimap.h"
#include "ui/ui_controller/ui_scene.h"
#include "ui/zone_queries.h"

namespace ov {

// A background of `color` with corners of 1 and margins of 2 on every side.
engine::Ref<engine::StyleBoxFlat> make_panel_style(engine::Color color);

// The "{}s" of a cooldown: whole seconds rounded up, held to an unsigned 32-bit value.
std::string cooldown_text(float seconds);

// The local ship's missiles, mount dots and specials at a glance, built in code under the top bar.
struct WeaponsPanel {
    std::vector<engine::Handle<engine::ColorRect>> gun_dots;
    std::vector<engine::Handle<engine::ColorRect>> turret_dots;
    std::vector<engine::Handle<engine::Label>> missile_rows;  // 4
    std::vector<engine::Handle<engine::Label>> special_rows;  // 9
    std::string dots_hull_id;
    engine::Handle<engine::PanelContainer> panel;  // "WeaponsTactical"
    engine::Handle<engine::Control> hardpoint_area;

    static WeaponsPanel build(const engine::Control& top_ui);
    void rebuild_dots(const OvWorld& world, const std::string& hull_id);
    void refresh(const OvWorld& world) const;
};

// The four bars' maxima, from the hull's best default fit.
using HudBarMaxima = StatMaxima;

class UndockedScene : public UiScene {
public:
    void enter(engine::Node owner, OvWorld& world) override;
    void exit(engine::Node owner) override;
    PhaseRequest update(OvWorld& world, float dt) override;
    bool is_in_game() const override { return true; }

    std::optional<engine::Handle<engine::CanvasLayer>> root;
    std::optional<engine::Handle<engine::Control>> shield_bar, energy_bar, structure_bar, velocity_bar;
    std::optional<engine::Handle<engine::Control>> target_panel;
    std::optional<engine::Handle<OvRadar>> radar;
    std::optional<engine::Handle<OvInfoBar>> info_bar;
    std::optional<engine::Handle<OvCurrentInfo>> current_info;
    std::optional<engine::Handle<OvOnlinePlayers>> online_players;
    std::optional<engine::Handle<engine::Label>> warp_label;
    std::string maxima_hull_id;
    std::optional<WeaponsPanel> weapons_panel;
    HudBarMaxima bar_maxima{};
    float hud_refresh_timer = 0.0F;
    float radar_timer = 0.0F;

private:
    void show_warp_countdown(const OvWorld& world);
    void refresh_hud(const OvWorld& world) const;
    void show_local_ship(const OvWorld& world, const Ship& ship, float dt);
};

}  // namespace ov
