/*
 * Connects the signals of the two panels to the settle functions, which work on the plain `vendor`
 * and `cargo` models and answer with what needs redrawing. Each handler looks the panels up,
 * passes their models on and hands the answer to apply(). The handlers run inside the panels'
 * emissions.
 */
#include "ui/mockup/trade_coordinator.h"

#include "ui/mockup/cargo_panel.h"
#include "ui/mockup/vendor_panel.h"
#include "ui/trade.h"

namespace ov {

OV_CLASS(OvTradeCoordinator);

void OvTradeCoordinator::bind(engine::Class<OvTradeCoordinator>& c) {
    c.describe("Wires a vendor panel and a cargo panel together.");
    c.method<&OvTradeCoordinator::_on_item_purchased>("_on_item_purchased", "item_id");
    c.method<&OvTradeCoordinator::_on_sell_requested>("_on_sell_requested", "item_id", "slot_index");
    c.method<&OvTradeCoordinator::_on_item_sold>("_on_item_sold", "item_id", "from_slot");
    c.callback<&OvTradeCoordinator::ready>("_ready");
}

namespace {

void apply(const TradeRefresh& refresh, const OvCargoPanel* cargo, const OvVendorPanel* vendor) {
    // A panel is redrawn only if its model changed and the panel was found.
    if (refresh.cargo && cargo) cargo->refresh_grid();
    if (refresh.credits && vendor) vendor->refresh_credits();
}

}  // namespace

void OvTradeCoordinator::ready() {
    // A missing panel is skipped, and the other one is still connected.
    if (auto* vendor = find<OvVendorPanel>("%VendorPanel"))
        vendor->connect("item_purchased", engine::Callable(*this, "_on_item_purchased"));
    if (auto* cargo = find<OvCargoPanel>("%CargoPanel"))
        cargo->connect("sell_requested", engine::Callable(*this, "_on_sell_requested"));
    if (auto* vendor = find<OvVendorPanel>("%VendorPanel"))
        vendor->connect("item_sold", engine::Callable(*this, "_on_item_sold"));
}

void OvTradeCoordinator::_on_item_purchased(const std::string& item_id) {
    auto* cargo = find<OvCargoPanel>("%CargoPanel");
    auto* vendor = find<OvVendorPanel>("%VendorPanel");
    // A panel that was not found is passed on as a null model.
    apply(settle_purchase(item_id, cargo ? &cargo->cargo : nullptr, vendor ? &vendor->vendor : nullptr), cargo, vendor);
}

void OvTradeCoordinator::_on_sell_requested(const std::string& item_id, std::int32_t slot_index) {
    auto* vendor = find<OvVendorPanel>("%VendorPanel");
    auto* cargo = find<OvCargoPanel>("%CargoPanel");
    apply(settle_sell_request(item_id, slot_index, vendor ? &vendor->vendor : nullptr, cargo ? &cargo->cargo : nullptr),
          cargo, vendor);
}

void OvTradeCoordinator::_on_item_sold(const std::string&, std::int32_t from_slot) {
    auto* cargo = find<OvCargoPanel>("%CargoPanel");
    // No vendor is needed: its drop_data() has already booked the sale and redrawn the credits
    // before emitting. What remains is the cell the goods came from.
    apply(settle_drag_sale(from_slot, cargo ? &cargo->cargo : nullptr), cargo, nullptr);
}

}  // namespace ov
