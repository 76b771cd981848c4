/*
 * Marks a fixed object of the zone with a drawn shape and, for a warp gate, an instanced scene as
 * well. setup stores the values, adds the gate scene when none is alive and asks for a redraw;
 * draw then picks the shape from object_type. Both compare exact type strings, so a new kind of
 * object needs its name handled in each place that should treat it specially.
 */
#include "entities/zone_object.h"

#include "entities/scene_loading.h"
#include "ui/bbcode.h"

namespace ov {

OV_CLASS(OvZoneObject);

namespace {
constexpr const char* kGateScene = "res://scenes/stations/jump_gate.tscn";
// One turn in radians, rounded slightly up, so the arcs close.
constexpr double kFullTurn = 6.2831855;

// A new instance of the jump-gate scene with its labels filled in; nothing, with a warning raised as by the caller,
// when the project has none to give. A resource there that is no scene, or a root that is no Node2D, throws.
engine::Node2D gate_scene(const std::string& name, const std::string& destination,
                          engine::SourceLocation caller = engine::SourceLocation::current()) {
    // Loading and instancing fail separately, each with its own warning. Either way the empty node
    // tells setup to add nothing, and draw still shows the ring.
    auto scene = load_packed_scene(kGateScene);
    if (!scene) {
        engine::warn("OvZoneObject: jump_gate.tscn not loadable; falling back to ring-only visual", caller);
        return {};
    }
    engine::Node made = scene->instantiate();
    if (!made) {
        engine::warn("OvZoneObject: failed to instantiate jump_gate.tscn", caller);
        return {};
    }
    auto root = root_as(made, kGateScene);
    // Both labels are optional; a scene without them is used as it is.
    if (auto top = root.find<engine::Label>("TopLabel")) top.set_text(shown_text(name));
    if (auto bottom = root.find<engine::Label>("BottomLabel")) bottom.set_text(shown_text(destination));
    return root;
}

}  // namespace

void OvZoneObject::bind(engine::Class<OvZoneObject>& c) {
    c.describe(
        "Static zone object — planets, plain nav points, asteroid fields, and warp gates. Warp gates instance "
        "[code]jump_gate.tscn[/code] for the sprite + labels; the ring drawn in [code]draw()[/code] is the "
        "activation-radius indicator. Asteroid fields draw a faint world-space ring at the field radius so players "
        "can see the spawn boundary in-world.");
    c.script_only<&OvZoneObject::object_id>("object_id");
    c.script_only<&OvZoneObject::object_name>("object_name");
    c.script_only<&OvZoneObject::object_type>("object_type");
    c.script_only<&OvZoneObject::level>("level");
    c.script_only<&OvZoneObject::destination>("destination");
    c.method<&OvZoneObject::setup>("setup", "id", "p_name", "obj_type", "x", "y", "p_level", "dest", "radius");
    c.callback<&OvZoneObject::ready>("_ready");
    c.callback<&OvZoneObject::draw>("_draw");
}

void OvZoneObject::setup(const std::string& id, const std::string& p_name, const std::string& obj_type, float x,
                         float y, std::int64_t p_level, const std::string& dest, float p_radius) {
    object_id = id;
    object_name = p_name;
    object_type = obj_type;
    level = p_level;
    destination = dest;
    radius = p_radius;
    set_position({x, y});
    // A repeated setup must not stack a second gate scene on the first. After a failed load the
    // handle is still empty, so the next setup tries again.
    if (obj_type == "WarpGate" && !gate.alive()) {
        // A gate scene that breaks the project's rules fails the call here, before the redraw.
        if (auto root = gate_scene(p_name, dest)) {
            add_child(root);
            gate = root;
        }
    }
    // The engine keeps the last drawing until asked for a new one, so a changed type or radius
    // would not show without this.
    queue_redraw();
}

void OvZoneObject::draw() {
    if (object_type == "WarpGate") {
        // This ring is 500 units whatever radius setup received; only the asteroid field uses that
        // value. The negative width asks for a thin line that stays thin when the view is scaled.
        draw_arc({}, 500.0, 0.0, kFullTurn, 128, {0.25F, 0.85F, 0.45F, 1.0F}, -1.0, false);
    } else if (object_type == "AsteroidField") {
        draw_arc({}, radius, 0.0, kFullTurn, 128, {0.78F, 0.55F, 0.25F, 0.45F}, -1.0, false);
    } else if (object_type == "PlainNavPoint") {
        draw_circle({}, 3.0, {1.0F, 1.0F, 0.0F, 1.0F}, true, -1.0, false);
    } else if (object_type == "Planet") {
        draw_circle({}, 3.0, {0.39F, 0.58F, 0.93F, 1.0F}, true, -1.0, false);
    } else {
        // Any unlisted type still gets a white dot.
        draw_circle({}, 3.0, {1.0F, 1.0F, 1.0F, 1.0F}, true, -1.0, false);
    }
}

}  // namespace ov
