/*
 * Shows the goods table and turns its buttons into trade requests. Entering builds an empty panel;
 * each update compares what the world reports with the shown_ values and, when something differs,
 * rebuild makes the controls and the row lists anew. The same update then reads the quantity,
 * refreshes the totals and the disabled buttons, and sends one request at most. The row lists
 * carry the price or the amount owned from the last rebuild, so the comparison has to run before
 * they are used.
 */
#include "ui/ui_controller/cargo_scene.h"

#include <algorithm>
#include <limits>

#include "common/num.h"
#include "ui/bbcode.h"
#include "ui/number_text.h"
#include "ui/ui_controller/docked_controls.h"
#include "ui/widget_support.h"
#include "world/world.h"

namespace ov {

namespace {

constexpr float kPriceRefreshSeconds = 5.0F;
constexpr const char* kNoPrice = "—";

// The sorted entries joined with "|": the same contents give the same text whatever their order.
std::string joined_sorted(std::vector<std::string> entries) {
    // The list is taken by value, so sorting leaves the caller's order alone: {"b:2", "a:1"} gives
    // "a:1|b:2".
    std::sort(entries.begin(), entries.end());
    std::string out;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) out += '|';
        out += entries[i];
    }
    return out;
}

std::string money(std::int64_t amount) { return "$" + format_thousands(amount); }

// The header sets its headings out with spaces, a character for every ten pixels of the cells below: drawn in the
// fixed-width face at this size (DejaVu Sans Mono: an advance of 10.2 pixels) and over rows whose cells touch, each
// heading starts inside the column it names.
constexpr const char* kHeaderFont = "res://resources/fonts/Mono-Regular.ttf";
constexpr std::int64_t kHeaderFontSize = 17;
constexpr float kActionWidth = 50.0F;

engine::Label column_header() {
    // "Price" begins at character 15, about 153 pixels, in the column from 140 to 240; "Owned" at
    // 24, about 245, in the one from 240; "Total" at 32, about 326, in the one from 320; "Actions"
    // at 44, about 449, over the two buttons from 430 to 530. A changed cell width in rebuild
    // needs the spaces here changed with it.
    auto out = docked::label("Good           Price    Owned   Total       Actions");
    if (auto font = ui::load_optional<engine::Font>(kHeaderFont)) out.set("theme_override_fonts/font", font);
    out.set("theme_override_font_sizes/font_size", kHeaderFontSize);
    return out;
}

engine::Label cell(std::string_view text, float width) {
    auto out = docked::label(text);
    out.set_custom_minimum_size({width, 0.0F});
    return out;
}

}  // namespace

void CargoScene::load_goods(const OvWorld& world) {
    TradeGoods read = trade_goods(world.trade_good_defs_dump().to_vector());
    for (const std::string& warning : read.warnings) engine::warn(warning);
    goods = std::move(read.goods);
}

void CargoScene::enter(engine::Node container, OvWorld& world) {
    engine::print("[UI] Entered cargo sub-scene");
    load_goods(world);
    auto panel = docked::named<engine::PanelContainer>("CargoPanel");
    panel.set_position({160.0F, 40.0F});
    panel.set_custom_minimum_size({600.0F, 510.0F});
    container.add_child(panel);
    panel.add_child(docked::named<engine::VBoxContainer>("VBox"));
    root = panel;
    needs_rebuild = true;
    const std::int64_t station = world.docked_at();
    if (station >= 0) {
        world.request_trade_prices(station);
        shown_station = station;
    }
}

// The handles go before the panel whose controls they name. The shown_ values may stay as they
// are, since the docked phase makes a new scene for every switch.
void CargoScene::exit(engine::Node) {
    buy_rows.clear();
    sell_rows.clear();
    total_labels.clear();
    quantity_spin.reset();
    if (auto panel = root.get()) docked::discard(panel);
    root.reset();
    engine::print("[UI] Leaving cargo sub-scene");
}

PhaseRequest CargoScene::update(OvWorld& world, float dt) {
    price_refresh_timer -= dt;
    if (price_refresh_timer <= 0.0F) {
        price_refresh_timer = kPriceRefreshSeconds;
        if (const std::int64_t station = world.docked_at(); station >= 0) world.request_trade_prices(station);
    }

    const std::int64_t slot = world.account_selected_slot();
    const std::int64_t funds = world.account_funds();
    const std::int64_t station = world.docked_at();
    const std::int64_t capacity = world.hangar_ship_cargo_slots(slot);
    const std::int64_t used = world.hangar_cargo_total(slot);
    // The listing catches what the total cannot: 3 of one good sold and 3 of another bought leave
    // the total as it was, but not this text.
    std::string listing = joined_sorted(world.hangar_cargo_dump(slot).to_vector());
    std::vector<std::string> price_entries;
    for (const TradeGood& good : goods)
        price_entries.push_back(good.id + ":" + std::to_string(world.trade_price(station, good.id)));
    std::string prices = joined_sorted(std::move(price_entries));
    if (slot != shown_slot || funds != shown_funds || used != shown_cargo_used || capacity != shown_capacity ||
        listing != shown_cargo_listing || prices != shown_prices || station != shown_station) {
        shown_slot = slot;
        shown_funds = funds;
        shown_cargo_used = used;
        shown_capacity = capacity;
        shown_cargo_listing = std::move(listing);
        shown_prices = std::move(prices);
        shown_station = station;
        needs_rebuild = true;
    }

    if (needs_rebuild) rebuild(world);

    if (auto spin = quantity_spin.get()) {
        const double value = spin.get_value();
        quantity = saturating_cast<std::int64_t>(value);
        // The box keeps the keyboard only while a number is being typed into it. Once its value is set, by an
        // arrow or by Enter, the dock key and the ship's controls are the player's again; no click elsewhere on
        // the screen would take the focus from its field.
        const auto field = engine::cast<engine::LineEdit>(spin.get_viewport().gui_get_focus_owner());
        // Only a field inside the quantity box gives up its focus; one focused elsewhere keeps it.
        if (field && spin.is_ancestor_of(field) && (!field.is_editing() || value != shown_spin_value))
            field.release_focus();
        shown_spin_value = value;
    }
    quantity = std::max<std::int64_t>(quantity, 1);

    // A price of 120 and a quantity of 5 show $600. The products saturate, so a huge price stays
    // at the limit and does not wrap to a negative total.
    for (const TotalCell& total : total_labels)
        if (auto label = total.label.get())
            label.set_text(total.price < 1 ? kNoPrice : money(saturating_mul(total.price, quantity)));
    // With 18 of 20 slots used a quantity of 2 can be bought and one of 3 cannot. The saturating
    // sums matter here too: a wrapped, negative cost would pass the test against the funds.
    for (const BuyRow& row : buy_rows)
        if (auto button = row.button.get())
            button.set_disabled(row.price < 1 || saturating_add(shown_cargo_used, quantity) > shown_capacity ||
                                shown_funds < saturating_mul(row.price, quantity));
    for (const SellRow& row : sell_rows)
        if (auto button = row.button.get()) button.set_disabled(row.owned < quantity);

    // One request an update; a buy goes before a sell, and a further pressed button waits for a later update.
    const auto buy = std::find_if(buy_rows.begin(), buy_rows.end(), [](const BuyRow& r) {
        auto button = r.button.get();
        return button && button.is_pressed();
    });
    if (buy != buy_rows.end()) {
        // Released whether or not a request goes out: a toggle left pressed would ask for the same
        // trade at every update.
        buy->button.get().set_pressed(false);
        if (station >= 0) world.request_trade_buy(station, buy->good, quantity);
    } else {
        const auto sell = std::find_if(sell_rows.begin(), sell_rows.end(), [](const SellRow& r) {
            auto button = r.button.get();
            return button && button.is_pressed();
        });
        if (sell != sell_rows.end()) {
            sell->button.get().set_pressed(false);
            if (station >= 0) world.request_trade_sell(station, sell->good, quantity);
        }
    }
    // The docked phase drops this answer and decides on its own when to leave.
    return PhaseRequest::Stay;
}

void CargoScene::rebuild(const OvWorld& world) {
    // Cleared before the early returns, so that a missing panel or box does not bring a rebuild at
    // every update.
    needs_rebuild = false;
    buy_rows.clear();
    sell_rows.clear();
    total_labels.clear();
    quantity_spin.reset();
    auto panel = root.get();
    if (!panel) return;
    auto box = panel.find<engine::VBoxContainer>("VBox");
    if (!box) return;
    docked::discard_children(box);

    const std::int64_t slot = world.account_selected_slot();
    const std::int64_t funds = world.account_funds();
    const std::int64_t station = world.docked_at();
    const std::string ship = world.hangar_ship_name_at(slot);
    const std::int64_t capacity = world.hangar_ship_cargo_slots(slot);
    const std::int64_t used = world.hangar_cargo_total(slot);
    box.add_child(docked::label("Cargo — " + shown_text(ship) + "  (Funds: $" + format_thousands(funds) +
                                ", Cargo: " + std::to_string(used) + "/" + std::to_string(capacity) + ")"));
    // The row lists and the quantity box stay empty here, and update passes over them.
    if (ship.empty()) {
        box.add_child(docked::label("No ship in the active hangar slot."));
        return;
    }

    auto quantity_row = docked::named<engine::HBoxContainer>({});
    quantity_row.add_child(cell("Buy/Sell quantity:", 140.0F));
    auto spin = docked::named<engine::SpinBox>({});
    // At least 1, because the clamp below needs its upper bound no lower than its lower one. A
    // ship without cargo slots gets a box fixed at 1, and its "Buy" stays disabled as 1 is more
    // than 0.
    const std::int64_t most = std::max<std::int64_t>(capacity, 1);
    spin.set_min(1.0);
    spin.set_step(1.0);
    spin.set_max(static_cast<double>(most));
    // The chosen quantity outlives a rebuild, so a trade does not reset it; it is only cut to the
    // ship, from 30 to 20 for one with 20 slots.
    quantity = std::clamp<std::int64_t>(quantity, 1, most);
    spin.set_value(static_cast<double>(quantity));
    spin.set_custom_minimum_size({80.0F, 0.0F});
    quantity_row.add_child(spin);
    box.add_child(quantity_row);
    quantity_spin = spin;
    box.add_child(column_header());

    for (const TradeGood& good : goods) {
        const std::int64_t price = world.trade_price(station, good.id);
        const std::int64_t owned = world.hangar_cargo_qty(slot, good.id);
        auto row = docked::named<engine::HBoxContainer>({});
        // The cells have to touch, or the columns would drift from the headings' spacing.
        row.set("theme_override_constants/separation", std::int64_t{0});
        row.add_child(cell(good.name, 140.0F));
        row.add_child(cell(price < 1 ? kNoPrice : money(price), 100.0F));
        row.add_child(cell(std::to_string(owned), 80.0F));
        // Left blank: update writes the totals right after the rebuild.
        auto total = cell("", 110.0F);
        row.add_child(total);
        auto buy = docked::toggle_button("Buy");
        auto sell = docked::toggle_button("Sell");
        // Wide enough between them for the "Actions" heading above.
        buy.set_custom_minimum_size({kActionWidth, 0.0F});
        sell.set_custom_minimum_size({kActionWidth, 0.0F});
        row.add_child(buy);
        row.add_child(sell);
        box.add_child(row);
        buy_rows.push_back({good.id, buy, price});
        sell_rows.push_back({good.id, sell, owned});
        total_labels.push_back({total, price});
    }
}

}  // namespace ov
