/*
 * Keeps a base node in step with the reports that reach it. setup places the node with the level 1
 * scene, on_base_info overwrites position and status, and load_visual swaps the art when the level
 * changes. The fields always take the newest values, while the scene is a child node reached
 * through a handle.
 */
#include "entities/squad_base.h"

#include <algorithm>

#include "entities/scene_loading.h"

namespace ov {

OV_CLASS(OvSquadBase);

void OvSquadBase::bind(engine::Class<OvSquadBase>& c) {
    c.describe("Player-built squad base. Visual loading + server state sync.");
    c.script_only<&OvSquadBase::base_id>("base_id");
    c.script_only<&OvSquadBase::base_level>("base_level");
    c.script_only<&OvSquadBase::structure_hp>("structure_hp");
    c.script_only<&OvSquadBase::shield_level>("shield_level");
    c.script_only<&OvSquadBase::missile_ammo>("missile_ammo");
    c.method<&OvSquadBase::setup>("setup", "p_base_id", "x", "y");
    c.method<&OvSquadBase::on_base_info>("on_base_info", "x", "y", "p_level", "p_structure_hp", "guns",
                                         "p_shield_level", "p_missile_ammo");
    c.method<&OvSquadBase::on_base_action_ok>("on_base_action_ok", "action", "new_value");
    c.callback<&OvSquadBase::ready>("_ready");
}

void OvSquadBase::setup(const std::string& p_base_id, float x, float y) {
    base_id = p_base_id;
    set_position({x, y});
    load_visual(1);
}

void OvSquadBase::on_base_info(float x, float y, std::int64_t p_level, float p_structure_hp,
                               const engine::PackedStringArray&, std::int64_t p_shield_level,
                               std::int64_t p_missile_ammo) {
    set_position({x, y});
    structure_hp = p_structure_hp;
    shield_level = p_shield_level;
    missile_ammo = p_missile_ammo;
    // base_level starts at 1, the scene that setup loads, so a first report of level 1 updates the
    // status and leaves the art alone.
    if (p_level == base_level) return;
    // Kept as reported, not clamped: level 5 is stored as 5 while load_visual shows scene 3.
    base_level = p_level;
    // The art is chosen by the level taken as 32 bits (its low bits), then clamped.
    load_visual(static_cast<std::int32_t>(p_level));
}

void OvSquadBase::on_base_action_ok(const std::string&, float) {}

void OvSquadBase::load_visual(std::int32_t level) {
    // queue_free deletes later, so the handle is cleared at once; if no new scene comes, the base
    // has no art and base_visual stays empty.
    if (auto old = base_visual.get()) old.queue_free();
    base_visual.reset();
    level = std::clamp(level, 1, 3);
    // A level scene that breaks the project's rules fails the call here, after the report's fields are set.
    auto root = instance_scene<engine::Node2D>("res://scenes/stations/squad_base" + std::to_string(level) + ".tscn");
    if (!root) return;
    add_child(root);
    base_visual = root;
}

}  // namespace ov
