/*
 * Exercises the ship's hold of 20 cells: adding, stacking, removing, swapping and asking to sell.
 * Each test starts from a fresh Cargo and reads the cells back after each group of changes. Cells
 * keep their place: emptying one does not move the others up, so the cell numbers expected later
 * depend on the earlier calls.
 */
#include "ui/cargo.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

namespace ov {
namespace {

TEST(Cargo, AddingStacksOntoTheSameItemBeforeUsingAnEmptyCell) {
    Cargo cargo;
    EXPECT_EQ(cargo.title(), "SHIP CARGO  0 / 20");
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(cargo.add_item("fuel"));
    EXPECT_EQ(cargo.slot(0), (CargoSlot{"fuel", 3}));
    // The title counts filled cells, not units: three fuel in one cell make 1.
    EXPECT_EQ(cargo.title(), "SHIP CARGO  1 / 20");

    // Stacking wins over order: with cell 0 empty and the fuel moved to cell 7, fuel still goes to cell 7.
    EXPECT_TRUE(cargo.swap(0, 7));
    EXPECT_TRUE(cargo.add_item("fuel"));
    EXPECT_EQ(cargo.slot(7), (CargoSlot{"fuel", 4}));
    EXPECT_TRUE(cargo.slot(0).empty());
    // A new item takes the lowest empty cell; an unknown id is stored like any other.
    EXPECT_TRUE(cargo.add_item("not-in-catalogue"));
    EXPECT_EQ(cargo.slot(0).item_id, "not-in-catalogue");
}

TEST(Cargo, AFullHoldRefusesNewItemsButStillStacks) {
    Cargo cargo;
    // Twenty different ids fill cells 0 to 19 in order, so item13 sits in cell 13.
    for (int i = 0; i < kCargoSlotCount; ++i) ASSERT_TRUE(cargo.add_item(fmt::format("item{}", i)));
    const Cargo before = cargo;
    EXPECT_FALSE(cargo.add_item("item20"));
    EXPECT_EQ(cargo.slots(), before.slots());
    EXPECT_EQ(cargo.title(), "SHIP CARGO  20 / 20");
    EXPECT_TRUE(cargo.add_item("item13"));
    EXPECT_EQ(cargo.slot(13).quantity, 2);
}

TEST(Cargo, TheEmptyIdIsRefused) {
    Cargo cargo;
    EXPECT_FALSE(cargo.add_item(""));
    EXPECT_EQ(cargo.used_count(), 0);
    EXPECT_EQ(cargo.slot(0), CargoSlot{});
}

TEST(Cargo, RemovingClearingAndTakingCells) {
    Cargo cargo;
    for (int i = 0; i < 3; ++i) cargo.add_item("ore");
    cargo.add_item("fuel");
    // Removes one unit, not the stack: 3 ore become 2. Removing the last unit, as with the fuel in
    // cell 1, resets the cell.
    EXPECT_TRUE(cargo.remove_item_at(0));
    EXPECT_EQ(cargo.slot(0), (CargoSlot{"ore", 2}));
    EXPECT_TRUE(cargo.remove_item_at(1));
    EXPECT_EQ(cargo.slot(1), CargoSlot{});
    EXPECT_TRUE(cargo.remove_item_at(1));  // an empty cell stays empty, and still refreshes
    EXPECT_EQ(cargo.slot(1), CargoSlot{});
    // One below the first cell, one past the last, and far beyond.
    for (std::int32_t outside : {-1, 20, 1 << 30}) {
        EXPECT_FALSE(cargo.remove_item_at(outside));
        EXPECT_FALSE(cargo.clear_slot(outside));
        EXPECT_EQ(cargo.take_stack(outside), 0);
        EXPECT_FALSE(cargo.sell_request(outside));
    }
    EXPECT_EQ(cargo.take_stack(0), 2);
    EXPECT_EQ(cargo.slot(0), CargoSlot{});
    // An empty cell gives 0, the same answer as a cell outside the hold.
    EXPECT_EQ(cargo.take_stack(0), 0);
    cargo.add_item("ammo");
    cargo.add_item("ammo");
    EXPECT_TRUE(cargo.clear_slot(0));
    EXPECT_EQ(cargo.used_count(), 0);
}

TEST(Cargo, SwappingMovesWholeRecords) {
    Cargo cargo;
    for (int i = 0; i < 4; ++i) cargo.add_item("ore");
    EXPECT_TRUE(cargo.swap(0, 5));
    EXPECT_EQ(cargo.slot(5), (CargoSlot{"ore", 4}));
    EXPECT_TRUE(cargo.slot(0).empty());
    cargo.add_item("fuel");  // cell 0
    // Both cells are filled here, so the records trade places rather than merge.
    EXPECT_TRUE(cargo.swap(5, 0));
    EXPECT_EQ(cargo.slot(0), (CargoSlot{"ore", 4}));
    EXPECT_EQ(cargo.slot(5), (CargoSlot{"fuel", 1}));
    const Cargo before = cargo;
    // A swap with itself or with a cell outside the hold is refused and changes nothing.
    EXPECT_FALSE(cargo.swap(3, 3));
    EXPECT_FALSE(cargo.swap(-1, 4));
    EXPECT_FALSE(cargo.swap(4, 20));
    EXPECT_EQ(cargo.slots(), before.slots());
}

TEST(Cargo, RightClickAsksToSellFromAFilledCellOnly) {
    Cargo cargo;
    for (int i = 0; i < 7; ++i) cargo.add_item(i == 6 ? "medkit" : fmt::format("x{}", i));
    // The request carries the item and its cell. Asking sells nothing: the unit is still there
    // afterwards.
    EXPECT_EQ(cargo.sell_request(6), (SellRequest{"medkit", 6}));
    EXPECT_EQ(cargo.slot(6).quantity, 1);
    EXPECT_FALSE(cargo.sell_request(7));
}

}  // namespace
}  // namespace ov
