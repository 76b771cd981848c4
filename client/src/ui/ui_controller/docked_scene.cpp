/*
 * Hosts one sub-screen at a time under a column of tabs. Entering builds the container, the tabs
 * and the banner and opens the ships screen; each update then looks at the docking state, the
 * server's error, "Undock" and the tabs, in that order, before it passes the update on to the open
 * screen. A tab's pressed state is both its light and its click, so refresh_tabs has to write it
 * back after every change: a pressed tab other than the shown one then means a click.
 */
#include "ui/ui_controller/docked_scene.h"

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "ui/bbcode.h"
#include "ui/ui_controller/cargo_scene.h"
#include "ui/ui_controller/docked_controls.h"
#include "ui/ui_controller/equipment_scene.h"
#include "ui/ui_controller/hangar_scene.h"
#include "ui/ui_controller/team_scene.h"
#include "ui/widget_support.h"
#include "world/world.h"

namespace ov {

namespace {

constexpr float kBannerSeconds = 6.0F;
constexpr engine::Vector2 kTabSize{140.0F, 32.0F};

std::unique_ptr<UiScene> make_sub_scene(DockedTab tab) {
    switch (tab) {
        case DockedTab::Ships:
            return std::make_unique<HangarScene>();
        case DockedTab::Equipment:
            return std::make_unique<EquipmentScene>();
        case DockedTab::Cargo:
            return std::make_unique<CargoScene>();
        case DockedTab::Team:
            return std::make_unique<TeamScene>();
    }
    // Reached only by a value outside the enum; a null scene returned here would be entered by
    // switch_sub_scene.
    throw std::logic_error("no such docked tab");
}

engine::Button tab_button(std::string_view text, std::string_view name) {
    auto button = docked::toggle_button(text, name);
    button.set_custom_minimum_size(kTabSize);
    return button;
}

}  // namespace

void DockedScene::enter(engine::Node owner, OvWorld& world) {
    engine::print("[UI] Entered docked phase");
    if (auto layer = add_game_ui(owner)) {
        if (auto docked = layer.find<engine::Control>("Docked")) docked.show();
        // A path the layer does not have is skipped.
        for (const char* path : {"Undocked", "MainMenu", "ServerMessage", "Docked/Controls", "Docked/MarginContainer"})
            if (auto node = layer.find<engine::Control>(path)) node.hide();

        // Added before the tabs and the banner, so that these are drawn over a sub-screen where
        // they overlap.
        auto container = docked::named<engine::Node2D>("SubSceneContainer");
        layer.add_child(container);
        sub_scene_container = container;

        auto tabs = docked::named<engine::VBoxContainer>("HangarTabs");
        tabs.set_position({10.0F, 40.0F});
        tabs.set_custom_minimum_size({140.0F, 0.0F});
        const auto add_tab = [&](engine::Handle<engine::Button>& field, std::string_view text, std::string_view name) {
            auto button = tab_button(text, name);
            tabs.add_child(button);
            field = button;
        };
        add_tab(ships_tab, "Ships", "ShipsTab");
        add_tab(equipment_tab, "Equipment", "EquipmentTab");
        add_tab(cargo_tab, "Cargo", "CargoTab");
        add_tab(team_tab, "Team", "TeamTab");
        add_tab(undock_button, "Undock", "UndockBtn");
        layer.add_child(tabs);

        auto banner = docked::named<engine::Label>("StatusBanner");
        banner.set_position({160.0F, 10.0F});
        banner.set_custom_minimum_size({600.0F, 24.0F});
        banner.add_theme_color_override("font_color", {1.0F, 0.5F, 0.2F, 1.0F});
        banner.hide();
        layer.add_child(banner);
        status_banner = banner;

        root = layer;
    }
    const std::int64_t station = world.docked_at();
    if (station >= 0) world.request_trade_prices(station);
    switch_sub_scene(DockedTab::Ships, world);
}

void DockedScene::exit(engine::Node) {
    if (sub_scene) {
        // The screen leaves while its container still stands, since its exit takes its own panel
        // out of it.
        if (auto container = sub_scene_container.get()) sub_scene->exit(container);
        sub_scene.reset();
    }
    sub_scene_container.reset();
    if (auto layer = root.get()) docked::discard(layer);  // the tabs, the banner and every screen's nodes go with it
    root.reset();
    engine::print("[UI] Leaving docked phase");
}

PhaseRequest DockedScene::update(OvWorld& world, float dt) {
    // Checked first, so that nothing below acts for a station the player is no longer docked at.
    // It also ends the phase when the docking ends without a press of "Undock".
    if (world.docked_at() < 0) return PhaseRequest::Undocked;

    const std::string error = world.take_last_server_error();
    if (!error.empty()) {
        if (auto banner = status_banner.get()) {
            banner.set_text("Server: " + shown_text(error));
            banner.show();
        }
        // Each error starts the time afresh: one at 0 seconds and another at 4 keep the banner up
        // until 10.
        banner_timer = kBannerSeconds;
    } else if (banner_timer > 0.0F) {
        banner_timer -= dt;
        if (banner_timer <= 0.0F)
            if (auto banner = status_banner.get()) banner.hide();
    }

    // A click leaves the toggle pressed until this update takes it: one request a press, however short or long,
    // and a refused one is asked again only by the next press.
    if (docked::take_press(undock_button) && world.request_undock()) return PhaseRequest::Undocked;

    // A closed screen's tab is lit no more, so its press asks for the screen afresh like any other tab's.
    const bool showing = sub_scene && !sub_scene->is_closed();
    // The shown screen's tab is pressed all the time and must not count as a click, or the screen
    // would be asked for at every update.
    const auto pressed_other = [&](const engine::Handle<engine::Button>& handle, DockedTab tab) {
        auto button = handle.get();
        return button && button.is_pressed() && (current_tab != tab || !showing);
    };
    std::optional<DockedTab> request;
    const std::array<std::pair<const engine::Handle<engine::Button>*, DockedTab>, 3> ordered{
        {{&ships_tab, DockedTab::Ships}, {&equipment_tab, DockedTab::Equipment}, {&cargo_tab, DockedTab::Cargo}}};
    // The loop does not stop at a match, so the last one wins: with "Equipment" and "Cargo" both
    // pressed, cargo opens. "Team" goes before all three.
    for (const auto& [handle, tab] : ordered)
        if (pressed_other(*handle, tab)) request = tab;
    if (pressed_other(team_tab, DockedTab::Team)) {
        switch_sub_scene(DockedTab::Team, world);
    } else if (request) {
        switch_sub_scene(*request, world);
    } else {
        // A click on the lit tab releases its toggle; this presses it again and leaves the screen
        // alone.
        refresh_tabs();
    }

    if (sub_scene) {
        // A screen opened just above gets its first update in the same frame, so its panel is
        // filled at once.
        sub_scene->update(world, dt);
        // Closed in this update: its tab goes dark at once, so that a lit tab in a later frame is a new press.
        if (sub_scene->is_closed()) refresh_tabs();
    }
    return PhaseRequest::Stay;
}

void DockedScene::switch_sub_scene(DockedTab tab, OvWorld& world) {
    // On entry the current tab is already Ships, but with no screen yet the call goes through.
    if (tab == current_tab && sub_scene && !sub_scene->is_closed()) return;
    current_tab = tab;
    if (sub_scene) {
        if (auto container = sub_scene_container.get()) sub_scene->exit(container);
        sub_scene.reset();
    }
    std::unique_ptr<UiScene> next = make_sub_scene(tab);
    if (auto container = sub_scene_container.get()) next->enter(container, world);
    // Stored only after it has entered: should entering throw, no half-built screen is left to be
    // updated.
    sub_scene = std::move(next);
    refresh_tabs();
}

void DockedScene::refresh_tabs() const {
    // The lit tab is the screen shown: none while the current one is closed.
    const bool showing = sub_scene && !sub_scene->is_closed();
    const std::array<std::pair<const engine::Handle<engine::Button>*, DockedTab>, 4> tabs{
        {{&ships_tab, DockedTab::Ships},
         {&equipment_tab, DockedTab::Equipment},
         {&cargo_tab, DockedTab::Cargo},
         {&team_tab, DockedTab::Team}}};
    for (const auto& [handle, tab] : tabs)
        if (auto button = handle->get()) button.set_pressed(showing && tab == current_tab);
}

}  // namespace ov
