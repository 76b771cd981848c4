#pragma once
// The trade screen's goods: ten fixed rows that the store lists in this order and that cargo cells, drag payloads
// and signals refer to by id.
#include <array>
#include <cstdint>
#include <string_view>

namespace ov {

struct CatalogItem {
    std::string_view id;
    std::string_view name;
    std::string_view icon;  // resource path of the icon picture
    std::int64_t buy_price = 0;
    std::int64_t sell_price = 0;  // stored, not derived: ore and capacitor are not half their buy price
};

extern const std::array<CatalogItem, 10> CATALOG;

// The row whose id matches exactly (case-sensitive, no trimming), or nullptr. Allocates nothing.
const CatalogItem* find_catalog_item(std::string_view id) noexcept;

}  // namespace ov
