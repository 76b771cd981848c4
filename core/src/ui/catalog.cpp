/*
 * Defines the goods table and finds a row by a linear scan over the ids. The rows are constant and
 * live as long as the program, so a returned pointer stays valid and always refers to the table
 * itself, not to a copy.
 */
#include "ui/catalog.h"

namespace ov {

// clang-format off
const std::array<CatalogItem, 10> CATALOG{{
    {.id = "fuel",      .name = "Fuel Canister",    .icon = "res://resources/art/ui_icons/fuel_canister.png",    .buy_price = 100, .sell_price = 50},
    {.id = "medkit",    .name = "Medical Kit",      .icon = "res://resources/art/ui_icons/medical_kit.png",      .buy_price = 250, .sell_price = 125},
    {.id = "ammo",      .name = "Ammo Crate",       .icon = "res://resources/art/ui_icons/ammo_crate.png",       .buy_price = 150, .sell_price = 75},
    {.id = "repair",    .name = "Repair Toolkit",   .icon = "res://resources/art/ui_icons/repair_toolkit.png",   .buy_price = 500, .sell_price = 250},
    {.id = "circuit",   .name = "Circuit Board",    .icon = "res://resources/art/ui_icons/circuit_board.png",    .buy_price = 300, .sell_price = 150},
    {.id = "energy",    .name = "Energy Cells",     .icon = "res://resources/art/ui_icons/energy_cells.png",     .buy_price = 200, .sell_price = 100},
    {.id = "ore",       .name = "Raw Ore",          .icon = "res://resources/art/ui_icons/raw_ore.png",          .buy_price = 75,  .sell_price = 35},
    {.id = "missile",   .name = "Missile Rack",     .icon = "res://resources/art/ui_icons/missile_rack.png",     .buy_price = 400, .sell_price = 200},
    {.id = "shield",    .name = "Shield Emitters",  .icon = "res://resources/art/ui_icons/shield_emitters.png",  .buy_price = 350, .sell_price = 175},
    {.id = "capacitor", .name = "Plasma Capacitor", .icon = "res://resources/art/ui_icons/plasma_capacitor.png", .buy_price = 275, .sell_price = 135},
}};
// clang-format on

const CatalogItem* find_catalog_item(std::string_view id) noexcept {
    // The first match wins, so each id must stay unique: a second row with the same id would stand
    // in the table but never be found here.
    for (const CatalogItem& item : CATALOG)
        if (item.id == id) return &item;
    // Also the result for the empty id, as no row has one; callers must test the pointer before
    // reading a price.
    return nullptr;
}

}  // namespace ov
