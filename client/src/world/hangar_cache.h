#pragma once
// The client's copy of the account and its hangar. Filled from the login reply and the server's replies only; the
// player's actions never change it directly. Every per-slot list has exactly four entries, slot 3 the capital ship.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "def/registry.h"
#include "protocol/account.h"
#include "state/loadout.h"

namespace ov::world {

inline constexpr std::size_t kHangarSlots = 4;

struct MissileBank {
    std::string def_id;
    std::uint32_t qty = 0;
    bool operator==(const MissileBank&) const = default;
};

struct CargoStack {
    std::string def_id;
    std::uint32_t qty = 0;
    bool operator==(const CargoStack&) const = default;
};

template <class T>
using PerSlot = std::array<T, kHangarSlots>;

struct HangarCache {
    std::int64_t funds = 0;
    std::uint8_t selected_slot = 0;
    PerSlot<std::optional<std::string>> hangar_ships;  // hull id; none or "" = empty slot
    PerSlot<std::string> hangar_shields;
    PerSlot<std::string> hangar_capacitors;
    PerSlot<std::string> hangar_generators;
    PerSlot<std::vector<std::string>> hangar_guns;
    PerSlot<std::vector<std::string>> hangar_turrets;
    PerSlot<std::vector<MissileBank>> hangar_missile_banks;
    PerSlot<std::vector<std::string>> hangar_specials;
    PerSlot<std::vector<CargoStack>> hangar_cargo;
    std::map<std::string, std::vector<std::string>> module_inventory;  // by module type; an id repeats per copy
    std::optional<ShipLoadout> server_loadout;

    bool slot_empty(std::size_t slot) const {
        return slot >= kHangarSlots || !hangar_ships[slot] || hangar_ships[slot]->empty();
    }

    // The login reply: funds, the selected slot and every slot's hull and fitting from the account; the capital
    // ship goes to slot 3. Specials, cargo and the module inventory come from the server's later messages.
    void fill_from_account(const PlayerAccount& account);
    // The end of the session: funds, selection, every slot, the inventory and a pending loadout go.
    void reset();

    // The slot's ship as a loadout, none for an empty slot.
    std::optional<ShipLoadout> loadout(std::size_t slot, const Registry& registry) const;
    // A key of the slot's hull and of every module id fitted in it, in their places (missile banks by their missile,
    // not their load): it changes whenever one of them does, and costs a pass over the lists, where a text of them
    // would cost one formatted piece an entry. 0 for a slot out of range.
    std::uint64_t fitting_key(std::size_t slot) const;
    // The def id fitted at (slot, module type, position); "" for nothing there or a type that is not one of the
    // seven. Shields, capacitors and generators have one place whatever the position.
    std::string installed_module_at(std::uint64_t slot, std::string_view module_type, std::uint64_t module_slot) const;

    // The server's replies. Slots out of range, a swap to one included, and module types that are not one of the
    // seven are passed over; the funds they carry still count.
    void apply_bought_fitting(std::size_t slot, const ShipLoadout& loadout);
    void apply_bought(std::size_t slot, const std::string& hull, std::int64_t new_funds);
    void apply_sold(std::size_t slot, std::int64_t new_funds);
    void apply_swapped(std::uint8_t new_active_slot, std::int64_t new_funds);
    void lose_slot(std::size_t slot);
    void apply_modules_state(std::size_t slot, std::string_view module_type, const std::vector<std::string>& entries);
    void apply_inventory(const std::string& module_type, std::vector<std::string> inventory, std::int64_t new_funds);
    void set_cargo(std::size_t slot, std::vector<CargoStack> stacks);

private:
    // Hull, single modules, guns, turrets and missile banks of one slot from a loadout.
    void fill_slot(std::size_t slot, const ShipLoadout& loadout);
    // The same without the hull.
    void fill_modules(std::size_t slot, const ShipLoadout& loadout);
    // Hull none, single modules "", guns, turrets and banks empty.
    void clear_fitting(std::size_t slot);
};

// The seven module types, which are also the keys of the module inventory.
bool is_module_type(std::string_view module_type);

}  // namespace ov::world
