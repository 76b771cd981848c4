/*
 * Plays the trade between a Vendor, which holds the credits, and a Cargo, which holds the stacks.
 * Each deal has two steps: the vendor or the cargo first makes its offer or takes payment, then a
 * settle function carries the result to the other side. The returned TradeRefresh tells which
 * panels that settling step changed, so credits already moved by buy or sell are not flagged
 * again. The settle functions take pointers because a panel may be absent.
 */
#include "ui/trade.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <limits>

#include "ui/inventory_slot.h"

namespace ov {
namespace {

// Turns a typed payload into the loose fields that vendor_drop reads, in the order source, slot,
// item, quantity.
PayloadFields fields_of(const DragPayload& p) {
    return {PayloadField::string(p.source), PayloadField::integer(p.slot_index), PayloadField::string(p.item_id),
            PayloadField::integer(p.quantity)};
}

TEST(TradeScreen, BuyThreeSellOneByRightClickAndDragTheRest) {
    Vendor vendor;
    Cargo cargo;
    EXPECT_EQ(vendor.credits_text(), "10,000 cr");
    for (int i = 0; i < 3; ++i) {
        const auto bought = vendor.buy(0);
        ASSERT_TRUE(bought);
        // The price was taken by buy, so settling flags the cargo alone.
        EXPECT_EQ(settle_purchase(*bought, &cargo, &vendor), (TradeRefresh{.cargo = true}));
    }
    EXPECT_EQ(vendor.credits_text(), "9,700 cr");
    EXPECT_EQ(cargo.slot(0), (CargoSlot{"fuel", 3}));

    const auto request = cargo.sell_request(0);
    ASSERT_TRUE(request);
    // A right click sells a single unit: fuel brings 50, half of its price of 100.
    EXPECT_EQ(settle_sell_request(request->item_id, request->slot_index, &vendor, &cargo),
              (TradeRefresh{.cargo = true, .credits = true}));
    EXPECT_EQ(vendor.credits_text(), "9,750 cr");
    EXPECT_EQ(cargo.slot(0).quantity, 2);

    const auto payload = cargo_drag_payload(0, cargo.slot(0).item_id, cargo.slot(0).quantity);
    ASSERT_TRUE(payload);
    const auto drop = vendor_drop(fields_of(*payload));
    ASSERT_TRUE(drop);
    const auto sale = vendor.sell(*drop);
    EXPECT_EQ(sale, (VendorSale{"fuel", 0, 100}));
    // The sale has paid 2 * 50 = 100; this step gets just the slot number and empties the whole
    // stack.
    EXPECT_EQ(settle_drag_sale(sale->from_slot, &cargo), (TradeRefresh{.cargo = true}));
    EXPECT_EQ(vendor.credits_text(), "9,850 cr");
    EXPECT_TRUE(cargo.slot(0).empty());
    EXPECT_EQ(cargo.title(), "SHIP CARGO  0 / 20");
}

TEST(TradeScreen, APurchaseIntoAFullHoldIsRefunded) {
    Vendor vendor;
    Cargo cargo;
    // Each id is different, so no crate stacks onto another and the loop uses up the slots.
    for (int i = 0; i < kCargoSlotCount; ++i) cargo.add_item(fmt::format("crate{}", i));
    const auto bought = vendor.buy(3);  // repair, 500
    ASSERT_TRUE(bought);
    EXPECT_EQ(vendor.credits, 9'500);
    EXPECT_EQ(settle_purchase(*bought, &cargo, &vendor), (TradeRefresh{.credits = true}));
    EXPECT_EQ(vendor.credits, 10'000);
    // Without a cargo panel there is nothing to refund into or from: the purchase stays paid.
    Vendor alone;
    settle_purchase(*alone.buy(0), nullptr, &alone);
    EXPECT_EQ(alone.credits, 9'900);
}

TEST(TradeScreen, SellRequestsWithMissingPanelsOrUnknownItems) {
    Vendor vendor;
    Cargo cargo;
    for (int i = 0; i < 3; ++i) cargo.add_item("ore");
    // The two sides settle separately: one ore pays 35, while slot 25 matches no cell, so the
    // cargo is not flagged.
    EXPECT_EQ(settle_sell_request("ore", 25, &vendor, &cargo), (TradeRefresh{.credits = true}));
    EXPECT_EQ(vendor.credits, 10'035);
    EXPECT_EQ(settle_sell_request("ore", 0, nullptr, &cargo), (TradeRefresh{.cargo = true}));
    EXPECT_EQ(cargo.slot(0).quantity, 2);
    // An item the vendor does not know stops both sides: no credit, and the ore in slot 0 stays.
    EXPECT_EQ(settle_sell_request("gold", 0, &vendor, &cargo), TradeRefresh{});
    EXPECT_EQ(vendor.credits, 10'035);
    EXPECT_EQ(cargo.slot(0).quantity, 2);
    EXPECT_EQ(settle_drag_sale(-1, &cargo), TradeRefresh{});
    EXPECT_EQ(settle_drag_sale(0, nullptr), TradeRefresh{});
}

TEST(Vendor, BuyingNeedsTheFullPriceAndAValidRow) {
    // Having exactly the price is enough. Too little money returns an empty result and leaves the
    // credits alone, whereas a row outside the catalog throws.
    Vendor vendor{.credits = 100};
    EXPECT_EQ(vendor.buy(0), "fuel");
    EXPECT_EQ(vendor.credits_text(), "0 cr");
    Vendor short_of_money{.credits = 99};
    EXPECT_FALSE(short_of_money.buy(0));
    EXPECT_EQ(short_of_money.credits, 99);
    Vendor in_debt{.credits = -1'500};
    EXPECT_EQ(in_debt.credits_text(), "-1,500 cr");
    EXPECT_FALSE(in_debt.buy(6));
    EXPECT_THROW(vendor.buy(10), std::out_of_range);
    EXPECT_THROW(vendor.buy(-1), std::out_of_range);
    Vendor rich{.credits = std::numeric_limits<std::int64_t>::max()};
    // One more than the int64 maximum would overflow, so the balance stays at the limit.
    rich.add_credits(1);
    EXPECT_EQ(rich.credits, std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(price_text(CATALOG[0].buy_price), "100 cr");
}

TEST(Vendor, ADroppedStackIsPaidWhole) {
    const struct {
        VendorDrop drop;
        std::optional<VendorSale> sale;
    } cases[] = {
        {{"ore", 3, 1}, VendorSale{"ore", 3, 35}},   {{"ore", 3, 4}, VendorSale{"ore", 3, 140}},
        {{"ore", -1, 1}, VendorSale{"ore", -1, 35}}, {{"ore", 2, 0}, VendorSale{"ore", 2, 0}},
        {{"ore", 2, -3}, VendorSale{"ore", 2, 0}},   {{"gold", 2, 5}, std::nullopt},
    };
    // Ore pays 35 a unit, so 4 give 140. A quantity of 0 or -3 is still a sale but credits 0,
    // never a negative sum; unknown "gold" is no sale. A new vendor for each case keeps the
    // balances independent.
    for (const auto& c : cases) {
        Vendor vendor;
        EXPECT_EQ(vendor.sell(c.drop), c.sale) << c.drop.item_id << " x" << c.drop.quantity;
        EXPECT_EQ(vendor.credits, kStartingCredits + (c.sale ? c.sale->credited : 0));
    }
}

}  // namespace
}  // namespace ov
