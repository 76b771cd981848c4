/*
 * Settles trades between the two panels by changing cargo and credits and naming what to redraw;
 * it holds no state of its own.
 */
#include "ui/trade.h"

#include "ui/catalog.h"

namespace ov {

TradeRefresh settle_purchase(std::string_view item_id, Cargo* cargo, Vendor* vendor) {
    if (!cargo) return {};
    if (cargo->add_item(item_id)) return {.cargo = true};
    const CatalogItem* item = find_catalog_item(item_id);
    // Reached only when the cargo took nothing; the refund needs both the store and a known price.
    if (!vendor || !item) return {};
    vendor->add_credits(item->buy_price);
    return {.credits = true};
}

TradeRefresh settle_sell_request(std::string_view item_id, std::int32_t slot_index, Vendor* vendor, Cargo* cargo) {
    const CatalogItem* item = find_catalog_item(item_id);
    if (!item) return {};
    TradeRefresh refresh;
    if (vendor) {
        vendor->add_credits(item->sell_price);
        refresh.credits = true;
    }
    if (cargo) refresh.cargo = cargo->remove_item_at(slot_index);
    return refresh;
}

TradeRefresh settle_drag_sale(std::int32_t from_slot, Cargo* cargo) {
    // The slot is checked before take_stack, and no credits are added here because Vendor::sell
    // has already paid.
    if (!cargo || !Cargo::is_slot(from_slot)) return {};
    cargo->take_stack(from_slot);
    return {.cargo = true};
}

}  // namespace ov
