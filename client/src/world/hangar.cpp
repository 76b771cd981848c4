// The hangar: ship purchase, module fitting, and the server's replies that keep the hangar cache in step. The
// server owns the hangar; requests only queue messages, and the cache changes when the replies arrive.
#include "common/log.h"
#include "world/world.h"

namespace ov {

// Passes the pilot's hangar orders to the server as queued messages and writes the server's
// answers into the hangar cache. The script-facing methods push one or more messages and return
// without touching the cache, so until a reply reaches one of the on_ handlers the cache shows the
// state before the order. The handlers hand each reply to the cache, which does the range and type
// checks; those that concern one pilot first compare the player id. A loadout the server assigns
// takes its own path: on_server_loadout stores it and a later apply_server_loadout fits it to the
// local ship.
OV_METHODS(OvWorld, hangar) {
    c.method<&OvWorld::apply_server_loadout>("apply_server_loadout")
        .doc("Fits the local ship once with the loadout the server assigned; later launches use the hangar.");
    c.method<&OvWorld::install_module>("install_module", "hangar_slot", "module_type", "module_slot", "def_id")
        .doc("Buys the module, fits it and sells the one it displaces.");
    c.method<&OvWorld::uninstall_module>("uninstall_module", "hangar_slot", "module_type", "module_slot")
        .doc("Removes the module and sells it.");
    c.method<&OvWorld::account_funds>("account_funds");
    c.method<&OvWorld::account_selected_slot>("account_selected_slot");
    c.method<&OvWorld::hangar_ship_def_at>("hangar_ship_def_at", "slot");
    c.method<&OvWorld::buy_ship_into>("buy_ship_into", "ship_def_id", "slot");
    c.method<&OvWorld::sell_hangar_ship>("sell_hangar_ship", "slot");
    c.method<&OvWorld::swap_to_hangar_slot>("swap_to_hangar_slot", "slot");
}

// Returning early leaves the stored loadout in place, so a call made before the player id is known
// loses nothing and a later one can still apply it.
void OvWorld::apply_server_loadout() {
    if (!local.local_player_id || !hangar.server_loadout) return;
    // Taken first: the loadout is applied once, whatever the refit makes of it.
    const ShipLoadout loadout = *std::exchange(hangar.server_loadout, std::nullopt);
    // Only the ids go on to equip_ship; the charges in each SlotData are left behind.
    engine::PackedStringArray specials;
    for (const SlotData& special : loadout.specials) specials.push_back(special.def_id);
    // One gun and one missile are passed, the first of each list: guns {a, b} fit as a. The empty
    // checks are needed because front() on an empty vector is undefined.
    equip_ship(static_cast<std::int64_t>(*local.local_player_id), loadout.ship_def_id, loadout.shield_id,
               loadout.capacitor_id, loadout.generator_id, loadout.guns.empty() ? std::string{} : loadout.guns.front(),
               loadout.missiles.empty() ? std::string{} : loadout.missiles.front().def_id, specials);
}

void OvWorld::install_module(std::int64_t hangar_slot, const std::string& module_type, std::int64_t module_slot,
                             const std::string& def_id) {
    // The equip message names only the new module, so the id of the old one has to be read here
    // for the sale below.
    const std::string displaced = installed_module_at(hangar_slot, module_type, module_slot);
    // Queued as buy, equip, sell, so the new module is ordered before it is fitted and the old one
    // is sold after it has been replaced.
    queues.push(world::action::SendBuyModule{module_type, def_id});
    queues.push(world::action::SendEquipModule{.hangar_slot = static_cast<std::uint8_t>(hangar_slot),
                                               .module_type = module_type,
                                               .module_slot = static_cast<std::uint32_t>(module_slot),
                                               .def_id = def_id});
    // An empty id means the cache knows nothing at that position, and there is nothing to sell.
    // Fitting the same id again still queues all three messages, one copy bought and one sold.
    if (!displaced.empty()) queues.push(world::action::SendSellModule{module_type, displaced});
}

void OvWorld::uninstall_module(std::int64_t hangar_slot, const std::string& module_type, std::int64_t module_slot) {
    const std::string current = installed_module_at(hangar_slot, module_type, module_slot);
    // With nothing fitted neither message goes out, so no sale is queued with an empty id.
    if (current.empty()) return;
    // A removed module is sold, not kept.
    queues.push(world::action::SendUnequipModule{.hangar_slot = static_cast<std::uint8_t>(hangar_slot),
                                                 .module_type = module_type,
                                                 .module_slot = static_cast<std::uint32_t>(module_slot)});
    queues.push(world::action::SendSellModule{module_type, current});
}

// The balance the server last reported; an order still waiting for its reply is not deducted.
std::int64_t OvWorld::account_funds() const { return hangar.funds; }

std::int64_t OvWorld::account_selected_slot() const { return hangar.selected_slot; }

std::string OvWorld::hangar_ship_def_at(std::int64_t slot) const {
    return world::HangarView{hangar, registry}.ship_def(slot);
}

// Slot numbers travel as one byte, so the caller must pass a value that fits in it.
void OvWorld::buy_ship_into(const std::string& ship_def_id, std::int64_t slot) {
    request_buy_ship(ship_def_id, static_cast<std::uint8_t>(slot));
}

void OvWorld::sell_hangar_ship(std::int64_t slot) {
    queues.push(world::action::SendSellShip{static_cast<std::uint8_t>(slot)});
}

// The selection moves when the swap reply arrives; an undock before that launches the ship
// selected until now.
void OvWorld::swap_to_hangar_slot(std::int64_t slot) {
    queues.push(world::action::SendSwapShip{static_cast<std::uint8_t>(slot)});
}

// None for a slot without a ship. request_undock dereferences the result unchecked, which holds
// because slot_empty has already refused each slot that gives none here.
std::optional<ShipLoadout> OvWorld::hangar_loadout(std::size_t slot) const { return hangar.loadout(slot, registry); }

std::string OvWorld::installed_module_at(std::int64_t hangar_slot, std::string_view module_type,
                                         std::int64_t module_slot) const {
    // A negative number turns into a huge unsigned one, -1 into 2^64 - 1, so the cache's upper
    // range checks catch it too and the answer is "".
    return hangar.installed_module_at(static_cast<std::uint64_t>(hangar_slot), module_type,
                                      static_cast<std::uint64_t>(module_slot));
}

void OvWorld::request_buy_ship(const std::string& ship_def_id, std::uint8_t slot) {
    queues.push(world::action::SendBuyShip{ship_def_id, slot});
}

std::vector<world::ShipDefSummary> OvWorld::ship_def_list() const { return world::ship_def_list(registry); }

world::ShipDefSummary OvWorld::ship_def_summary(const std::string& hull_id, const ShipDef& hull) const {
    return world::ship_def_summary(registry, hull_id, hull);
}

// Writes the modules and specials; the hull and the balance come with the ShipBought notice. The
// two touch different fields, so they may arrive in either order.
void OvWorld::on_buy_ship_ok(std::uint8_t slot, const ShipLoadout& loadout) {
    hangar.apply_bought_fitting(slot, loadout);
}

// Notices of other kinds fall through untouched. Funds are set to the total in the reply, not
// adjusted by the cost or refund, which serve the log alone.
void OvWorld::on_hangar_ship_result(const world::UiNotice& result) {
    if (const auto* bought = std::get_if<world::notice::ShipBought>(&result)) {
        hangar.apply_bought(bought->hangar_slot, bought->ship_def_id, bought->new_funds);
    } else if (const auto* sold = std::get_if<world::notice::ShipSold>(&result)) {
        hangar.apply_sold(sold->hangar_slot, sold->new_funds);
        log_info("sold slot {}: +{}, balance {}", sold->hangar_slot, sold->refund, sold->new_funds);
    } else if (const auto* swapped = std::get_if<world::notice::ShipSwapped>(&result)) {
        hangar.apply_swapped(swapped->new_active_slot, swapped->new_funds);
        log_info("swapped to slot {}: -{}, balance {}", swapped->new_active_slot, swapped->cost, swapped->new_funds);
    }
}

void OvWorld::on_hangar_slot_lost(std::uint64_t player_id, std::uint8_t slot, const std::string& ship_def_id) {
    if (!local.local_player_id || *local.local_player_id != player_id) return;
    // Empties specials and cargo as well, which a sale keeps. The selection stays, so after losing
    // the selected ship request_undock refuses until another slot is selected or this one is
    // filled.
    hangar.lose_slot(slot);
    const ShipDef* hull = registry.find_ship(ship_def_id);
    // Looked up from the message's hull id, as the slot is already cleared. A hull the registry
    // lacks is reported by its id: "Ship lost: x".
    const std::string& name = hull ? hull->name : ship_def_id;
    queues.host_line(fmt::format("{} lost: {}", hull && hull->is_capital ? "Capital ship" : "Ship", name));
}

// The entries replace the slot's whole list for that type. Missile banks keep their load by
// position: banks holding 4 and 6, given three ids, end with 4, 6 and 0.
void OvWorld::on_hangar_modules_state(std::uint8_t slot, const std::string& module_type,
                                      const std::vector<std::string>& entries) {
    hangar.apply_modules_state(slot, module_type, entries);
}

// The list replaces the earlier one for that type. A type outside the seven has its list dropped,
// but its funds are still taken.
void OvWorld::on_module_inventory_state(const std::string& module_type, const std::vector<std::string>& inventory,
                                        std::int64_t new_funds) {
    hangar.apply_inventory(module_type, inventory, new_funds);
}

void OvWorld::set_hangar_cargo(std::uint8_t slot, std::vector<world::CargoStack> stacks) {
    hangar.set_cargo(slot, std::move(stacks));
}

void OvWorld::on_cargo_lost(std::uint64_t player_id) {
    // Another pilot's loss must not empty this client's hold.
    if (!local.local_player_id || *local.local_player_id != player_id) return;
    // The message names no slot, so it is the active one; a swap reply can set any slot number, so look first.
    hangar.set_cargo(hangar.selected_slot, {});
}

// Kept until apply_server_loadout takes it; a second loadout arriving before that replaces the
// first.
void OvWorld::on_server_loadout(ShipLoadout loadout) { hangar.server_loadout = std::move(loadout); }

}  // namespace ov
