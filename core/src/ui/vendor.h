#pragma once
// The trade screen's store: the player's credits there (10,000 to start, never saved, no floor) and the rules of
// buying and of selling a dropped cargo stack. The vendor panel lists `CATALOG` with `price_text` and shows
// `credits_text()` in its title after every change.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ui/catalog.h"
#include "ui/inventory_slot.h"

namespace ov {

inline constexpr std::int64_t kStartingCredits = 10'000;

// "100 cr": a row's price, plain decimal.
std::string price_text(std::int64_t price);

// A dropped stack that the store paid for.
struct VendorSale {
    std::string item_id;
    std::int32_t from_slot = -1;
    std::int64_t credited = 0;
    friend bool operator==(const VendorSale&, const VendorSale&) = default;
};

struct Vendor {
    std::int64_t credits = kStartingCredits;

    // "10,000 cr", "-1,500 cr"
    std::string credits_text() const;

    // Sums saturate rather than wrap.
    void add_credits(std::int64_t amount);

    // Buys one unit of catalogue row `index` and gives its id; none, changing nothing, when the credits do not
    // cover the price (a balance equal to the price is enough). A row that does not exist is a caller error:
    // std::out_of_range.
    std::optional<std::string_view> buy(std::int32_t index);

    // Pays for a dropped stack: quantity times the sell price (nothing for a quantity below 1). None, changing
    // nothing, for an item the catalogue does not know. The cargo then gives up the whole stack.
    std::optional<VendorSale> sell(const VendorDrop& drop);
};

}  // namespace ov
