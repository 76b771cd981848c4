#pragma once
// What the trade coordinator does when the store or the cargo reports a trade. Each panel may be missing (null):
// the part of the work that needs it is skipped. The result says which panel to refresh.
#include <cstdint>
#include <string_view>

#include "ui/cargo.h"
#include "ui/vendor.h"

namespace ov {

struct TradeRefresh {
    bool cargo = false;    // rewrite the cargo grid and title
    bool credits = false;  // rewrite the store's credits
    friend bool operator==(const TradeRefresh&, const TradeRefresh&) = default;
};

// The store has been paid for one unit: it goes into the cargo. With the cargo full, the price is given back, so
// that no purchase is lost. Without a cargo panel the purchase stays paid, as nothing could hold it.
TradeRefresh settle_purchase(std::string_view item_id, Cargo* cargo, Vendor* vendor);

// A right click on a cell: the store pays one unit's sell price and the cell gives up one unit. An item the
// catalogue does not know changes nothing; the cell's own id is not compared.
TradeRefresh settle_sell_request(std::string_view item_id, std::int32_t slot_index, Vendor* vendor, Cargo* cargo);

// A stack dropped on the store, already paid for whole: the cell gives up the whole stack.
TradeRefresh settle_drag_sale(std::int32_t from_slot, Cargo* cargo);

}  // namespace ov
