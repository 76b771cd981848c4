/*
 * Turns presses of a toggle button into one of two signals, a spawn request carrying the spin
 * box's number or a kill request. ready makes the one connection, and the handler reads the
 * controls at each press, so no state is kept here.
 */
#include "ui/debug_menu.h"

#include <cstdint>

#include "common/num.h"
#include "ui/widget_support.h"

namespace ov {

OV_CLASS(OvDebugMenu);

void OvDebugMenu::bind(engine::Class<OvDebugMenu>& c) {
    c.describe("Debug overlay — spawn/kill toggle.");
    c.method<&OvDebugMenu::_on_spawn_state, engine::not_const>("_on_spawn_state");
    c.signal<std::int64_t>("spawn_requested", "ship_id");
    c.signal<>("kill_requested");
    c.callback<&OvDebugMenu::ready>("_ready");
}

void OvDebugMenu::ready() {
    ui::require<engine::Button>(*this, "%SpawnState").connect("pressed", engine::Callable(*this, "_on_spawn_state"));
}

void OvDebugMenu::_on_spawn_state() const {
    // A toggle button changes its state before it emits pressed, so this reads the new state.
    if (ui::require<engine::Button>(*this, "%SpawnState").is_pressed()) {
        const double value = ui::require<engine::SpinBox>(*this, "%ShipId").get_value();
        emit_signal("spawn_requested", saturating_cast<std::int64_t>(value));
    } else {
        emit_signal("kill_requested");
    }
}

}  // namespace ov
