/*
 * Keeps the store's balance and applies the catalogue's prices to it. Buying and selling touch
 * only the credits; moving goods is left to the caller, which acts on the returned id or sale.
 */
#include "ui/vendor.h"

#include <fmt/format.h>

#include <stdexcept>

#include "common/num.h"
#include "ui/number_text.h"

namespace ov {

std::string price_text(std::int64_t price) { return fmt::format("{} cr", price); }

std::string Vendor::credits_text() const { return format_thousands(credits) + " cr"; }

void Vendor::add_credits(std::int64_t amount) { credits = saturating_add(credits, amount); }

std::optional<std::string_view> Vendor::buy(std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= CATALOG.size())
        throw std::out_of_range(fmt::format("no catalogue row {}", index));
    const CatalogItem& item = CATALOG[static_cast<std::size_t>(index)];
    // After this check the subtraction cannot go below zero: 100 credits at a price of 100 leave
    // 0.
    if (credits < item.buy_price) return std::nullopt;
    credits -= item.buy_price;
    return item.id;
}

std::optional<VendorSale> Vendor::sell(const VendorDrop& drop) {
    const CatalogItem* item = find_catalog_item(drop.item_id);
    if (!item) return std::nullopt;
    // A quantity of -3 counts as 0 units, so a known item still yields a sale, with 0 credited.
    const std::int64_t units = drop.quantity < 1 ? 0 : drop.quantity;
    const std::int64_t value = saturating_mul(units, item->sell_price);
    add_credits(value);
    return VendorSale{drop.item_id, drop.from_slot, value};
}

}  // namespace ov
