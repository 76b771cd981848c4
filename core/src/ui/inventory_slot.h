#pragma once
// One cell of the trade screen's grid, and the drag payload that cells and the store exchange.
//
// The cell node shows what its owner gives it and decides nothing: its style and badge come from the functions
// below, its drag source from `cargo_drag_payload`, and its drop handling from `slot_drop`. The store's drop
// handling is `vendor_drop`.
//
// The payload is an engine Dictionary with the String keys "source", "slot_index", "item_id", "quantity". Its
// types are strict: the node classifies each key's value as a `PayloadField` (a StringName is not a String, a
// float is not an int) and these rules read the fields.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "ui/color.h"

namespace ov {

enum class SlotStyle : std::uint8_t { Empty, Filled, Hover };

// Hover wins; otherwise empty or filled by the item id alone.
SlotStyle slot_style(bool hovered, std::string_view item_id) noexcept;

struct SlotColors {
    Rgba background, border;
};
// Panel colours of each style (border width 1, corner radius 3, content margin 2 for all three).
SlotColors slot_colors(SlotStyle style) noexcept;

// The quantity badge, "x12", shown only from 2 units up; without digit grouping ("x1000").
std::optional<std::string> quantity_badge(std::int32_t quantity);

// --- Drag payload -------------------------------------------------------------------------------------------------

inline constexpr std::string_view kCargoSource = "cargo";
inline constexpr std::string_view kVendorSource = "vendor";

// The payload of a drag started on a cell: the whole stack. None for an empty cell, so no drag starts.
struct DragPayload {
    std::string source;
    std::int32_t slot_index = 0;
    std::string item_id;
    std::int32_t quantity = 0;
    friend bool operator==(const DragPayload&, const DragPayload&) = default;
};
std::optional<DragPayload> cargo_drag_payload(std::int32_t slot_index, std::string_view item_id, std::int32_t quantity);

// One value of a dropped Dictionary as the node found it.
struct PayloadField {
    enum class Kind : std::uint8_t { Absent, String, Int, Other };
    Kind kind = Kind::Absent;
    std::string text;         // for String
    std::int64_t number = 0;  // for Int
    static PayloadField string(std::string value) { return {Kind::String, std::move(value), 0}; }
    static PayloadField integer(std::int64_t value) { return {Kind::Int, {}, value}; }
    static PayloadField other() { return {Kind::Other, {}, 0}; }
};

// A dropped Dictionary's four keys. Data that is not a Dictionary is refused by the node before these rules.
struct PayloadFields {
    PayloadField source, slot_index, item_id, quantity;
};

// A cell takes a payload whose "source" is the String "cargo" or "vendor", exactly; its own payload too.
bool slot_accepts_drop(const PayloadFields& payload) noexcept;

// Another cell's stack was dropped here: swap with `source_slot` (-1 when the payload named no valid slot).
struct SlotMove {
    std::int32_t source_slot = -1;
    friend bool operator==(const SlotMove&, const SlotMove&) = default;
};
// A store item was dropped here.
struct SlotVendorItem {
    std::string item_id;
    friend bool operator==(const SlotVendorItem&, const SlotVendorItem&) = default;
};
using SlotDrop = std::variant<std::monostate, SlotMove, SlotVendorItem>;

// What a drop on the cell `own_slot` reports; nothing for a drop back onto the cell it came from.
SlotDrop slot_drop(const PayloadFields& payload, std::int32_t own_slot);

// The store takes only cargo: a payload whose "source" is the String "cargo".
bool vendor_accepts_drop(const PayloadFields& payload) noexcept;

// A cargo stack dropped on the store. `from_slot` is -1 when the payload names no valid slot; `quantity` is 1 when
// it names none.
struct VendorDrop {
    std::string item_id;
    std::int32_t from_slot = -1;
    std::int32_t quantity = 1;
    friend bool operator==(const VendorDrop&, const VendorDrop&) = default;
};
std::optional<VendorDrop> vendor_drop(const PayloadFields& payload);

}  // namespace ov
