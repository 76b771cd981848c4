#pragma once
// The trade screen's cargo hold: 20 cells, each one item id and a unit count. This list is the truth; the cargo
// panel copies it into its 20 cell nodes (item id, quantity, icon of `find_catalog_item`) and writes `title()`
// after every change that returns true below.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ov {

inline constexpr std::int32_t kCargoSlotCount = 20;

struct CargoSlot {
    std::string item_id;  // empty: the cell is empty, whatever the quantity
    std::int32_t quantity = 0;
    bool empty() const noexcept { return item_id.empty(); }
    friend bool operator==(const CargoSlot&, const CargoSlot&) = default;
};

// A right click on a filled cell: sell one unit of `item_id` from `slot_index`.
struct SellRequest {
    std::string item_id;
    std::int32_t slot_index = 0;
    friend bool operator==(const SellRequest&, const SellRequest&) = default;
};

class Cargo {
public:
    static bool is_slot(std::int32_t index) noexcept { return index >= 0 && index < kCargoSlotCount; }

    // One unit: onto the first cell holding this id, else into the first empty cell. False, changing nothing,
    // when there is no room, and for the empty id, which would only fill a cell that still counts as empty.
    bool add_item(std::string_view item_id);

    // One unit out; the cell empties with its last unit. True (refresh) for every cell number, even of an
    // empty cell; false for a number outside the hold.
    bool remove_item_at(std::int32_t slot_index);

    // Empties the cell whatever it holds; false outside the hold.
    bool clear_slot(std::int32_t slot_index);

    // Empties the cell and gives the units it held (0 outside the hold or for an empty cell): a stack dragged
    // onto the store is sold whole.
    std::int32_t take_stack(std::int32_t slot_index);

    // A cell dropped on another: the two whole records trade places (two stacks of one item are not merged).
    // False when either number is outside the hold or both are the same.
    bool swap(std::int32_t source_slot, std::int32_t target_slot);

    // What a right click on the cell asks for; none for an empty cell or a number outside the hold.
    std::optional<SellRequest> sell_request(std::int32_t slot_index) const;

    // Filled cells, not units.
    std::int32_t used_count() const noexcept;
    // "SHIP CARGO  3 / 20"
    std::string title() const;

    const CargoSlot& slot(std::int32_t index) const { return slots_.at(static_cast<std::size_t>(index)); }
    const std::array<CargoSlot, kCargoSlotCount>& slots() const noexcept { return slots_; }

private:
    std::array<CargoSlot, kCargoSlotCount> slots_{};
};

}  // namespace ov
