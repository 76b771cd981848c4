#pragma once
// The docked screen of the "Ships" tab: the account's four hangar slots one at a time, with the ship in the viewed
// slot, the funds and whether it is the active ship; from it a hull is bought into an empty slot from a paged list
// of cards, a ship sold, or made the active one. It keeps nothing of the account: it reads the client world when it
// refreshes, and refreshes when the server's confirmations arrive.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "ui/ui_controller/ui_scene.h"
#include "world/catalogue.h"

namespace ov {

class HangarScene : public UiScene {
public:
    void enter(engine::Node container, OvWorld& world) override;
    void exit(engine::Node container) override;
    PhaseRequest update(OvWorld& world, float dt) override;
    bool is_in_game() const override { return true; }
    bool is_closed() const override { return closed; }

    void refresh_hangar_panel(const OvWorld& world) const;
    void rebuild_ship_cards(const OvWorld& world) const;
    void close_purchase_panel();

    engine::Handle<engine::PanelContainer> root;
    engine::Handle<engine::Label> slot_label, ship_name_label, ship_stats_label, funds_label, active_label;
    engine::Handle<engine::Button> buy_button, sell_button, use_button, prev_button, next_button, close_button;
    engine::Handle<engine::PanelContainer> purchase_panel;
    engine::Handle<engine::VBoxContainer> cards_box;
    engine::Handle<engine::Button> purchase_back_button, purchase_prev_button, purchase_next_button;
    std::vector<world::ShipDefSummary> ship_list;
    std::uint64_t viewed_slot = 0;
    std::uint64_t page = 0;
    bool purchase_open = false;
    bool dirty = true;
    bool closed = false;  // "Close" was clicked: no panel is left

private:
    void open_purchase_list(const OvWorld& world);
    void back_to_main_panel();
    void forget_main_panel();
    void scan_cards(OvWorld& world);
};

}  // namespace ov
