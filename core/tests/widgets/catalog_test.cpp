/*
 * Pins the store's catalogue row by row and checks that find_catalog_item accepts exact ids only.
 * The expected rows are written out in full, so a change to an item, a price or the order in
 * CATALOG must be made here too.
 */
#include "ui/catalog.h"

#include <gtest/gtest.h>

namespace ov {
namespace {

// Each row as the store lists it, and found by its id; the sell prices are stored, not halves of the buy prices.
TEST(Catalog, TenRowsInStoreOrderWithStoredSellPrices) {
    struct Row {
        const char* id;
        const char* name;
        const char* icon;
        std::int64_t buy;
        std::int64_t sell;
    };
    // Two sell prices are not the rounded-down half: ore sells at 35 where half of 75 is 37, and
    // capacitor at 135 where half of 275 is 137.
    const Row rows[] = {
        {"fuel", "Fuel Canister", "res://resources/art/ui_icons/fuel_canister.png", 100, 50},
        {"medkit", "Medical Kit", "res://resources/art/ui_icons/medical_kit.png", 250, 125},
        {"ammo", "Ammo Crate", "res://resources/art/ui_icons/ammo_crate.png", 150, 75},
        {"repair", "Repair Toolkit", "res://resources/art/ui_icons/repair_toolkit.png", 500, 250},
        {"circuit", "Circuit Board", "res://resources/art/ui_icons/circuit_board.png", 300, 150},
        {"energy", "Energy Cells", "res://resources/art/ui_icons/energy_cells.png", 200, 100},
        {"ore", "Raw Ore", "res://resources/art/ui_icons/raw_ore.png", 75, 35},
        {"missile", "Missile Rack", "res://resources/art/ui_icons/missile_rack.png", 400, 200},
        {"shield", "Shield Emitters", "res://resources/art/ui_icons/shield_emitters.png", 350, 175},
        {"capacitor", "Plasma Capacitor", "res://resources/art/ui_icons/plasma_capacitor.png", 275, 135},
    };
    // The loop indexes CATALOG by the rows' count, so the sizes must agree first.
    ASSERT_EQ(CATALOG.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].id);
        const CatalogItem& item = CATALOG[i];
        EXPECT_EQ(item.id, rows[i].id);
        EXPECT_EQ(item.name, rows[i].name);
        EXPECT_EQ(item.icon, rows[i].icon);
        EXPECT_EQ(item.buy_price, rows[i].buy);
        EXPECT_EQ(item.sell_price, rows[i].sell);
        // Compares addresses: the lookup returns the entry inside CATALOG, not a copy, and a
        // repeated id would fail here.
        EXPECT_EQ(find_catalog_item(rows[i].id), &item);
    }
}

// Case, blanks, a line break, a shortened and a lengthened id each lead to null, as does the empty
// id.
TEST(Catalog, LookupIsExact) {
    for (const char* id : {"Fuel", "FUEL", " fuel", "fuel ", "fuel\n", "", "fue", "fuels", "__buy__"})
        EXPECT_EQ(find_catalog_item(id), nullptr) << '"' << id << '"';
}

}  // namespace
}  // namespace ov
