/*
 * Stores the three values it is given, places the node and draws the same filled circle whatever
 * those values are, so only position tells two drops apart.
 */
#include "entities/cargo_drop.h"

namespace ov {

OV_CLASS(OvCargoDrop);

void OvCargoDrop::bind(engine::Class<OvCargoDrop>& c) {
    c.describe("Floating cargo drop. No process, just a placeholder circle.");
    c.script_only<&OvCargoDrop::fire_id>("fire_id");
    c.script_only<&OvCargoDrop::def_id>("def_id");
    c.script_only<&OvCargoDrop::quantity>("quantity");
    c.method<&OvCargoDrop::setup>("setup", "p_fire_id", "p_def_id", "p_quantity", "x", "y");
    c.callback<&OvCargoDrop::draw>("_draw");
    c.callback<&OvCargoDrop::ready>("_ready");
}

void OvCargoDrop::setup(std::int64_t p_fire_id, const std::string& p_def_id, std::int64_t p_quantity, float x,
                        float y) {
    fire_id = p_fire_id;
    def_id = p_def_id;
    quantity = p_quantity;
    set_position({x, y});
    // Asks the engine for a draw pass, which calls the bound `_draw`; canvas drawing works only
    // inside that callback, so setup cannot draw directly.
    queue_redraw();
}

void OvCargoDrop::draw() { draw_circle({}, 3.0, {1.0F, 0.65F, 0.0F, 1.0F}, true, -1.0, false); }

}  // namespace ov
