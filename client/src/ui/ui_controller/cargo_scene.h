#pragma once
// The docked screen for trading goods at the station: every good with the station's price, what the active ship
// carries and the total of the chosen quantity, a "Buy" and a "Sell" per good. The table follows the server's
// answers: it is built again whenever the funds, the cargo, the prices, the slot or the station change.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "ui/docked.h"
#include "ui/ui_controller/ui_scene.h"

namespace ov {

class CargoScene : public UiScene {
public:
    void enter(engine::Node container, OvWorld& world) override;
    void exit(engine::Node container) override;
    PhaseRequest update(OvWorld& world, float dt) override;
    bool is_in_game() const override { return true; }

    void load_goods(const OvWorld& world);

    struct BuyRow {
        std::string good;
        engine::Handle<engine::Button> button;
        std::int64_t price = 0;
    };
    struct SellRow {
        std::string good;
        engine::Handle<engine::Button> button;
        std::int64_t owned = 0;
    };
    struct TotalCell {
        engine::Handle<engine::Label> label;
        std::int64_t price = 0;
    };

    engine::Handle<engine::PanelContainer> root;
    engine::Handle<engine::SpinBox> quantity_spin;
    std::vector<TradeGood> goods;
    std::string shown_cargo_listing;
    std::string shown_prices;
    std::vector<BuyRow> buy_rows;
    std::vector<SellRow> sell_rows;
    std::vector<TotalCell> total_labels;
    std::int64_t shown_slot = -1, shown_funds = -1, shown_cargo_used = -1, shown_capacity = -1;
    std::int64_t shown_station = -1;
    std::int64_t quantity = 1;
    double shown_spin_value = 0.0;  // the quantity box's value at the last update
    float price_refresh_timer = 0.0F;
    bool needs_rebuild = true;

private:
    void rebuild(const OvWorld& world);
};

}  // namespace ov
