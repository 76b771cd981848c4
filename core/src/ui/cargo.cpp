/*
 * Keeps the hold as a fixed array edited in place, so filling or emptying one cell never shifts
 * another and cell numbers stay good between calls. Methods here that take a cell number pass it
 * through `is_slot` before the cast to an unsigned index, which would turn a negative number into
 * a huge one. The title recounts the filled cells on each call.
 */
#include "ui/cargo.h"

#include <fmt/format.h>

#include <utility>

namespace ov {

bool Cargo::add_item(std::string_view item_id) {
    if (item_id.empty()) return false;
    for (CargoSlot& s : slots_) {
        if (s.item_id == item_id) {
            ++s.quantity;
            return true;
        }
    }
    // Reached only when no cell holds the id: with cell 0 empty and ore in cell 5, one more ore
    // goes to cell 5.
    for (CargoSlot& s : slots_) {
        if (s.empty()) {
            s = {std::string(item_id), 1};
            return true;
        }
    }
    return false;
}

bool Cargo::remove_item_at(std::int32_t slot_index) {
    if (!is_slot(slot_index)) return false;
    CargoSlot& s = slots_[static_cast<std::size_t>(slot_index)];
    // At 1 or less the id goes too, since a cell with an id and 0 units would still count as
    // filled.
    if (s.quantity <= 1)
        s = {};
    else
        --s.quantity;
    return true;
}

bool Cargo::clear_slot(std::int32_t slot_index) {
    if (!is_slot(slot_index)) return false;
    slots_[static_cast<std::size_t>(slot_index)] = {};
    return true;
}

std::int32_t Cargo::take_stack(std::int32_t slot_index) {
    if (!is_slot(slot_index)) return 0;
    CargoSlot& s = slots_[static_cast<std::size_t>(slot_index)];
    const std::int32_t units = s.empty() ? 0 : s.quantity;
    s = {};
    return units;
}

bool Cargo::swap(std::int32_t source_slot, std::int32_t target_slot) {
    if (!is_slot(source_slot) || !is_slot(target_slot) || source_slot == target_slot) return false;
    std::swap(slots_[static_cast<std::size_t>(source_slot)], slots_[static_cast<std::size_t>(target_slot)]);
    return true;
}

std::optional<SellRequest> Cargo::sell_request(std::int32_t slot_index) const {
    if (!is_slot(slot_index)) return std::nullopt;
    const CargoSlot& s = slots_[static_cast<std::size_t>(slot_index)];
    if (s.empty()) return std::nullopt;
    return SellRequest{s.item_id, slot_index};
}

std::int32_t Cargo::used_count() const noexcept {
    std::int32_t used = 0;
    for (const CargoSlot& s : slots_) used += s.empty() ? 0 : 1;
    return used;
}

std::string Cargo::title() const { return fmt::format("SHIP CARGO  {} / {}", used_count(), kCargoSlotCount); }

}  // namespace ov
