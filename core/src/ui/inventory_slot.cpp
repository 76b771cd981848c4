/*
 * Decides how an inventory slot looks and what a drag from or onto it means. Drops are judged by
 * the payload's source text first, and only then are its other fields read, with a fallback for
 * each one of the wrong kind. The functions change nothing themselves: they return a description
 * of the move or trade for the caller to act on.
 */
#include "ui/inventory_slot.h"

#include <fmt/format.h>

#include <limits>

namespace ov {
namespace {

// The kind is checked as well as the text, so a source that is not a string never matches.
bool source_is(const PayloadField& source, std::string_view expected) {
    return source.kind == PayloadField::Kind::String && source.text == expected;
}

std::string text_or_empty(const PayloadField& field) {
    return field.kind == PayloadField::Kind::String ? field.text : std::string();
}

std::int32_t int32_or(const PayloadField& field, std::int32_t fallback) {
    if (field.kind != PayloadField::Kind::Int) return fallback;
    // The range is tested before narrowing, so 5000000000 gives the fallback and not a wrapped
    // number.
    if (field.number < std::numeric_limits<std::int32_t>::min() ||
        field.number > std::numeric_limits<std::int32_t>::max())
        return fallback;
    return static_cast<std::int32_t>(field.number);
}

}  // namespace

SlotStyle slot_style(bool hovered, std::string_view item_id) noexcept {
    // Hover wins over the contents, so an empty slot lights up too.
    if (hovered) return SlotStyle::Hover;
    return item_id.empty() ? SlotStyle::Empty : SlotStyle::Filled;
}

SlotColors slot_colors(SlotStyle style) noexcept {
    switch (style) {
        case SlotStyle::Empty:
            return {{0.08F, 0.1F, 0.14F, 0.85F}, {0.25F, 0.3F, 0.38F, 0.6F}};
        case SlotStyle::Filled:
            return {{0.1F, 0.13F, 0.18F, 0.9F}, {0.35F, 0.45F, 0.55F, 0.8F}};
        case SlotStyle::Hover:
            return {{0.12F, 0.18F, 0.25F, 0.95F}, {0.0F, 0.55F, 0.85F, 0.9F}};
    }
    // Reached only by a value outside the three enumerators.
    return {};
}

std::optional<std::string> quantity_badge(std::int32_t quantity) {
    // A single item, zero and negative quantities show no badge; 12 shows "x12".
    if (quantity < 2) return std::nullopt;
    return fmt::format("x{}", quantity);
}

std::optional<DragPayload> cargo_drag_payload(std::int32_t slot_index, std::string_view item_id,
                                              std::int32_t quantity) {
    // An empty slot has nothing to drag.
    if (item_id.empty()) return std::nullopt;
    return DragPayload{std::string(kCargoSource), slot_index, std::string(item_id), quantity};
}

// Only the source counts here; slot_drop copes with the other fields.
bool slot_accepts_drop(const PayloadFields& payload) noexcept {
    return source_is(payload.source, kCargoSource) || source_is(payload.source, kVendorSource);
}

SlotDrop slot_drop(const PayloadFields& payload, std::int32_t own_slot) {
    if (source_is(payload.source, kCargoSource)) {
        // An index that does not read becomes -1, and the result is then SlotMove{-1} unless
        // own_slot is -1 as well.
        const std::int32_t from = int32_or(payload.slot_index, -1);
        if (from == own_slot) return std::monostate{};
        return SlotMove{from};
    }
    if (source_is(payload.source, kVendorSource)) return SlotVendorItem{text_or_empty(payload.item_id)};
    return std::monostate{};
}

bool vendor_accepts_drop(const PayloadFields& payload) noexcept { return source_is(payload.source, kCargoSource); }

std::optional<VendorDrop> vendor_drop(const PayloadFields& payload) {
    // Sharing the test with vendor_accepts_drop keeps the two in agreement. A quantity that does
    // not read counts as 1.
    if (!vendor_accepts_drop(payload)) return std::nullopt;
    return VendorDrop{text_or_empty(payload.item_id), int32_or(payload.slot_index, -1), int32_or(payload.quantity, 1)};
}

}  // namespace ov
