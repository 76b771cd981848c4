#pragma once
// The client's copy of the account and its hangar. Filled from the login reply and the server's replies only; the
// player's actions never change it directly. Every per-slot list has exactly four entries, slot 3 the capital ship.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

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
};

}  // namespace ov::world
