/*
 * Keeps one chosen ship id and makes the panel's preview nodes follow it. A button press reaches
 * _prev_ship or _next_ship through the callbacks connected in ready, step moves the choice, and
 * update_display then shows the matching preview and hides the others.
 */
#include "ui/ship_selector.h"

#include <algorithm>

namespace ov {

OV_CLASS(OvShipSelector);

void OvShipSelector::bind(engine::Class<OvShipSelector>& c) {
    c.describe("Ship selector panel — prev/next cycling through valid ship types.");
    c.method<&OvShipSelector::get_ship>("get_ship");
    c.method<&OvShipSelector::_prev_ship>("_prev_ship");
    c.method<&OvShipSelector::_next_ship>("_next_ship");
    c.method<&OvShipSelector::update_display, engine::not_const>("update_display");
    c.callback<&OvShipSelector::ready>("_ready");
}

void OvShipSelector::step(int by) {
    const auto at = std::find(VALID_SHIPS.begin(), VALID_SHIPS.end(), selected_) - VALID_SHIPS.begin();
    // Adding 4 before the remainder keeps the index from going negative, so the choice wraps both
    // ways: from ship 3 at index 0, a step of -1 gives (0 - 1 + 4) % 4 = 3, which is ship 7.
    selected_ = VALID_SHIPS[static_cast<std::size_t>((at + by + 4) % 4)];
}

void OvShipSelector::_prev_ship() {
    step(-1);
    engine::print("[ShipSelector] prev → ship={}", selected_);
    update_display();
}

void OvShipSelector::_next_ship() {
    step(1);
    engine::print("[ShipSelector] next → ship={}", selected_);
    update_display();
}

void OvShipSelector::update_display() const {
    if (!is_inside_tree()) return;
    // The ids must match VALID_SHIPS: a chosen ship without a row here would leave all the
    // previews hidden.
    static constexpr std::array<std::pair<std::int32_t, const char*>, 4> kPreviews = {{
        {3, "%HumanHornet"},
        {15, "%AlkariDeathWing"},
        {14, "%AlkariChaser"},
        {7, "%TuskanAvenger"},
    }};
    for (const auto& [ship, name] : kPreviews) {
        if (auto preview = find<engine::Node2D>(name))
            preview.set_visible(ship == selected_);
        else
            engine::print("[ShipSelector] show_ship: node '{}' not found for ship_id={}", name, ship);
    }
}

void OvShipSelector::ready() {
    // The callback is looked up by name, so the string must equal the one registered in bind.
    if (auto prev = find<engine::Button>("%PrevShip")) prev.connect("pressed", engine::Callable(*this, "_prev_ship"));
    if (auto next = find<engine::Button>("%NextShip")) next.connect("pressed", engine::Callable(*this, "_next_ship"));
    update_display();
}

}  // namespace ov
