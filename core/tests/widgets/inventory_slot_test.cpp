/*
 * Checks the decisions behind an inventory cell as plain values: its style and quantity badge, the
 * payload a drag carries, and what a drop on a cell or on the store turns into. The drop tests
 * bypass cargo_drag_payload and build PayloadFields by hand, because those fields can be unset, of
 * the wrong kind or out of range. A refused drop shows as an empty result, while a damaged field
 * within an accepted drop is replaced by a fallback value.
 */
#include "ui/inventory_slot.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace ov {
namespace {

using K = PayloadField::Kind;

// The order is source, slot index, item id, quantity. The item stays at 4 ore, so a test varies
// the index alone.
PayloadFields cargo_payload(std::int64_t slot) {
    return {PayloadField::string("cargo"), PayloadField::integer(slot), PayloadField::string("ore"),
            PayloadField::integer(4)};
}

TEST(InventorySlot, StyleAndBadgeFollowTheContents) {
    EXPECT_EQ(slot_style(false, ""), SlotStyle::Empty);
    EXPECT_EQ(slot_style(false, "fuel"), SlotStyle::Filled);
    // Hover wins over the contents: the same empty cell is Empty when the pointer is elsewhere.
    EXPECT_EQ(slot_style(true, ""), SlotStyle::Hover);
    // A badge starts at two; a single item, zero and a negative count have none.
    EXPECT_FALSE(quantity_badge(1));
    EXPECT_FALSE(quantity_badge(0));
    EXPECT_FALSE(quantity_badge(-3));
    EXPECT_EQ(quantity_badge(2), "x2");
    EXPECT_EQ(quantity_badge(1000), "x1000");
}

TEST(InventorySlot, EachStyleHasItsBackgroundAndBorder) {
    const struct {
        SlotStyle style;
        Rgba background, border;
    } cases[] = {
        {SlotStyle::Empty, {0.08F, 0.1F, 0.14F, 0.85F}, {0.25F, 0.3F, 0.38F, 0.6F}},
        {SlotStyle::Filled, {0.1F, 0.13F, 0.18F, 0.9F}, {0.35F, 0.45F, 0.55F, 0.8F}},
        {SlotStyle::Hover, {0.12F, 0.18F, 0.25F, 0.95F}, {0.0F, 0.55F, 0.85F, 0.9F}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(slot_colors(c.style).background, c.background) << static_cast<int>(c.style);
        EXPECT_EQ(slot_colors(c.style).border, c.border) << static_cast<int>(c.style);
    }
}

TEST(InventorySlot, OnlyAFilledCellStartsADragAndItCarriesTheWholeStack) {
    // The item id decides, not the quantity: 5 of nothing starts no drag, while "fuel" with
    // quantity 0 does.
    EXPECT_FALSE(cargo_drag_payload(3, "", 5));
    EXPECT_EQ(cargo_drag_payload(3, "fuel", 0), (DragPayload{"cargo", 3, "fuel", 0}));
    EXPECT_EQ(cargo_drag_payload(4, "ore", 7), (DragPayload{"cargo", 4, "ore", 7}));
}

TEST(InventorySlot, DropSourcesAreStrictStrings) {
    const struct {
        PayloadField source;
        bool slot, vendor;
    } cases[] = {
        {PayloadField::string("cargo"), true, true},   {PayloadField::string("vendor"), true, false},
        {PayloadField::string("Cargo"), false, false}, {PayloadField::string(""), false, false},
        {PayloadField::other(), false, false},  // a StringName "cargo"
        {PayloadField::integer(1), false, false},      {PayloadField{}, false, false},
    };
    for (const auto& c : cases) {
        // With the other three fields unset, the answer can rest on the source alone.
        const PayloadFields payload{c.source, {}, {}, {}};
        EXPECT_EQ(slot_accepts_drop(payload), c.slot) << c.source.text;
        EXPECT_EQ(vendor_accepts_drop(payload), c.vendor) << c.source.text;
    }
}

TEST(InventorySlot, DropsOnACell) {
    EXPECT_EQ(slot_drop(cargo_payload(2), 5), SlotDrop{SlotMove{2}});
    EXPECT_EQ(slot_drop(cargo_payload(5), 5), SlotDrop{});  // back onto its own cell
    // 1 << 32 does not fit 32 bits. Cutting it down would give 0, a real cell, so the index must
    // become -1 instead.
    EXPECT_EQ(slot_drop(cargo_payload(std::int64_t{1} << 32), 5), SlotDrop{SlotMove{-1}});
    PayloadFields no_index = cargo_payload(0);
    no_index.slot_index = {};
    EXPECT_EQ(slot_drop(no_index, 5), SlotDrop{SlotMove{-1}});
    no_index.slot_index = {K::Other, {}, 0};  // a float
    EXPECT_EQ(slot_drop(no_index, 5), SlotDrop{SlotMove{-1}});
    EXPECT_EQ(slot_drop({PayloadField::string("vendor"), {}, PayloadField::string("ammo"), {}}, 5),
              SlotDrop{SlotVendorItem{"ammo"}});
    // A missing item id still counts as a vendor drop, with an empty id; an unknown source, as
    // below, gives no drop at all.
    EXPECT_EQ(slot_drop({PayloadField::string("vendor"), {}, {}, {}}, 5), SlotDrop{SlotVendorItem{""}});
    EXPECT_EQ(slot_drop({PayloadField::string("store"), PayloadField::integer(1), {}, {}}, 5), SlotDrop{});
}

TEST(InventorySlot, DropsOnTheStore) {
    EXPECT_EQ(vendor_drop(cargo_payload(3)), (VendorDrop{"ore", 3, 4}));
    EXPECT_EQ(vendor_drop({PayloadField::string("cargo"), {}, PayloadField::string("ore"), {}}),
              (VendorDrop{"ore", -1, 1}));
    // Both numbers lie outside the 32-bit range and get the fallbacks of missing fields, -1 and 1,
    // rather than being clamped. An item id that is not a string becomes empty.
    EXPECT_EQ(vendor_drop({PayloadField::string("cargo"), PayloadField::integer(-5000000000), PayloadField::other(),
                           PayloadField::integer(std::int64_t{1} << 40)}),
              (VendorDrop{"", -1, 1}));
    // Figures at the very ends of the 32-bit range are kept as they are.
    EXPECT_EQ(vendor_drop({PayloadField::string("cargo"), PayloadField::integer(INT32_MIN), PayloadField::string("ore"),
                           PayloadField::integer(INT32_MAX)}),
              (VendorDrop{"ore", INT32_MIN, INT32_MAX}));
    EXPECT_FALSE(vendor_drop({PayloadField::string("vendor"), {}, PayloadField::string("ore"), {}}));
}

}  // namespace
}  // namespace ov
