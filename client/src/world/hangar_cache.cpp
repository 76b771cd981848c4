#include "world/hangar_cache.h"

#include <algorithm>
#include <array>
#include <functional>

#include "common/random.h"

namespace ov::world {

namespace {

constexpr std::array<std::string_view, 7> kModuleTypes{"gun",       "turret",  "shield", "capacitor",
                                                       "generator", "missile", "special"};

template <class T>
const T* at(const std::vector<T>& list, std::uint64_t index) {
    return index < list.size() ? &list[index] : nullptr;
}

}  // namespace

std::uint64_t HangarCache::fitting_key(std::size_t slot) const {
    if (slot >= kHangarSlots) return 0;
    std::uint64_t key = 0x6a09'e667'f3bc'c908ULL;
    const auto add = [&key](std::string_view text) { key = mix64(key ^ std::hash<std::string_view>()(text)) + 1; };
    // Each list's length goes in before its entries, so that no entry can pass for another list's.
    const auto add_list = [&](const auto& list, auto id) {
        key = mix64(key ^ list.size());
        for (const auto& entry : list) add(id(entry));
    };
    const auto same = [](const std::string& id) -> std::string_view { return id; };
    add(hangar_ships[slot].value_or(std::string()));
    add(hangar_ships[slot] ? "ship" : "none");
    add(hangar_shields[slot]);
    add(hangar_capacitors[slot]);
    add(hangar_generators[slot]);
    add_list(hangar_guns[slot], same);
    add_list(hangar_turrets[slot], same);
    add_list(hangar_missile_banks[slot], [](const MissileBank& bank) -> std::string_view { return bank.def_id; });
    add_list(hangar_specials[slot], same);
    return key;
}

bool is_module_type(std::string_view module_type) {
    return std::find(kModuleTypes.begin(), kModuleTypes.end(), module_type) != kModuleTypes.end();
}

void HangarCache::fill_slot(std::size_t slot, const ShipLoadout& loadout) {
    hangar_ships[slot] = loadout.ship_def_id;
    fill_modules(slot, loadout);
}

void HangarCache::fill_modules(std::size_t slot, const ShipLoadout& loadout) {
    hangar_shields[slot] = loadout.shield_id;
    hangar_capacitors[slot] = loadout.capacitor_id;
    hangar_generators[slot] = loadout.generator_id;
    hangar_guns[slot] = loadout.guns;
    hangar_turrets[slot] = loadout.turrets;
    hangar_missile_banks[slot].clear();
    for (const SlotData& bank : loadout.missiles) hangar_missile_banks[slot].push_back({bank.def_id, bank.quantity});
}

void HangarCache::clear_fitting(std::size_t slot) {
    hangar_ships[slot].reset();
    hangar_shields[slot].clear();
    hangar_capacitors[slot].clear();
    hangar_generators[slot].clear();
    hangar_guns[slot].clear();
    hangar_turrets[slot].clear();
    hangar_missile_banks[slot].clear();
}

void HangarCache::fill_from_account(const PlayerAccount& account) {
    funds = account.funds;
    selected_slot = account.selected_ship;
    for (std::size_t slot = 0; slot < kHangarSlots; ++slot) clear_fitting(slot);
    // Entry i always lands in slot i, so an absent ship keeps its slot empty; slot 3 is the capital ship's.
    for (std::size_t slot = 0; slot < 3 && slot < account.ships.size(); ++slot) {
        if (account.ships[slot]) fill_slot(slot, *account.ships[slot]);
    }
    if (account.capital_ship) fill_slot(3, *account.capital_ship);
}

void HangarCache::reset() {
    funds = 0;
    selected_slot = 0;
    for (std::size_t slot = 0; slot < kHangarSlots; ++slot) {
        clear_fitting(slot);
        hangar_specials[slot].clear();
        hangar_cargo[slot].clear();
    }
    module_inventory.clear();
    server_loadout.reset();
}

std::optional<ShipLoadout> HangarCache::loadout(std::size_t slot, const Registry& registry) const {
    if (slot >= kHangarSlots || !hangar_ships[slot]) return std::nullopt;
    ShipLoadout out;
    out.ship_def_id = *hangar_ships[slot];
    // The module lists are fixed arrays of all four slots and every reply writes whole records, so no slot's module
    // data can be missing here: an id the server left out is the empty string it sent.
    out.shield_id = hangar_shields[slot];
    out.capacitor_id = hangar_capacitors[slot];
    out.generator_id = hangar_generators[slot];
    out.guns = hangar_guns[slot];
    out.turrets = hangar_turrets[slot];
    for (const MissileBank& bank : hangar_missile_banks[slot]) out.missiles.push_back({bank.def_id, bank.qty, {}});
    for (const std::string& id : hangar_specials[slot]) {
        // The definition's own count goes as it is: 0 is an unlimited special, and a count of 1 would make it a
        // one-shot. An id the registry lacks builds an inert slot whatever it carries.
        const SpecialDef* def = registry.find_special(id);
        out.specials.push_back({id, def ? std::uint32_t{def->charges} : 1U, {}});
    }
    for (const CargoStack& stack : hangar_cargo[slot]) out.cargo.push_back({stack.def_id, stack.qty, {}});
    return out;
}

std::string HangarCache::installed_module_at(std::uint64_t slot, std::string_view module_type,
                                             std::uint64_t module_slot) const {
    if (slot >= kHangarSlots) return {};
    const auto entry = [&](const std::vector<std::string>& list) -> std::string {
        const std::string* id = at(list, module_slot);
        return id ? *id : std::string{};
    };
    if (module_type == "gun") return entry(hangar_guns[slot]);
    if (module_type == "turret") return entry(hangar_turrets[slot]);
    if (module_type == "special") return entry(hangar_specials[slot]);
    if (module_type == "missile") {
        const MissileBank* bank = at(hangar_missile_banks[slot], module_slot);
        return bank ? bank->def_id : std::string{};
    }
    if (module_type == "shield") return hangar_shields[slot];
    if (module_type == "capacitor") return hangar_capacitors[slot];
    if (module_type == "generator") return hangar_generators[slot];
    return {};
}

void HangarCache::apply_bought_fitting(std::size_t slot, const ShipLoadout& loadout) {
    if (slot >= kHangarSlots) return;
    // The hull comes with the bought result, and a new ship brings no cargo.
    fill_modules(slot, loadout);
    hangar_specials[slot].clear();
    for (const SlotData& special : loadout.specials) hangar_specials[slot].push_back(special.def_id);
}

void HangarCache::apply_bought(std::size_t slot, const std::string& hull, std::int64_t new_funds) {
    if (slot < kHangarSlots) hangar_ships[slot] = hull;
    funds = new_funds;
}

void HangarCache::apply_sold(std::size_t slot, std::int64_t new_funds) {
    // A sale keeps the slot's specials and cargo; the server says what becomes of them.
    if (slot < kHangarSlots) clear_fitting(slot);
    funds = new_funds;
}

void HangarCache::apply_swapped(std::uint8_t new_active_slot, std::int64_t new_funds) {
    // A slot the hangar does not have would leave no ship to launch until the next login.
    if (new_active_slot < kHangarSlots) selected_slot = new_active_slot;
    funds = new_funds;
}

void HangarCache::lose_slot(std::size_t slot) {
    if (slot >= kHangarSlots) return;
    clear_fitting(slot);
    hangar_specials[slot].clear();
    hangar_cargo[slot].clear();
}

void HangarCache::apply_modules_state(std::size_t slot, std::string_view module_type,
                                      const std::vector<std::string>& entries) {
    if (slot >= kHangarSlots) return;
    const auto single = [&](std::string& id) { id = entries.empty() ? std::string{} : entries.front(); };
    if (module_type == "gun") {
        hangar_guns[slot] = entries;
    } else if (module_type == "turret") {
        hangar_turrets[slot] = entries;
    } else if (module_type == "special") {
        hangar_specials[slot] = entries;
    } else if (module_type == "shield") {
        single(hangar_shields[slot]);
    } else if (module_type == "capacitor") {
        single(hangar_capacitors[slot]);
    } else if (module_type == "generator") {
        single(hangar_generators[slot]);
    } else if (module_type == "missile") {
        // The server names only the missiles; the ammunition stays with the bank's position.
        const std::vector<MissileBank> before = std::move(hangar_missile_banks[slot]);
        std::vector<MissileBank> banks;
        banks.reserve(entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i)
            banks.push_back({entries[i], i < before.size() ? before[i].qty : 0});
        hangar_missile_banks[slot] = std::move(banks);
    }
}

void HangarCache::apply_inventory(const std::string& module_type, std::vector<std::string> inventory,
                                  std::int64_t new_funds) {
    // Only the seven types are ever read: an inventory of any other would be kept for nothing, for the session.
    if (is_module_type(module_type)) module_inventory[module_type] = std::move(inventory);
    funds = new_funds;
}

void HangarCache::set_cargo(std::size_t slot, std::vector<CargoStack> stacks) {
    if (slot < kHangarSlots) hangar_cargo[slot] = std::move(stacks);
}

}  // namespace ov::world
