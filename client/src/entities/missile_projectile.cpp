/*
 * Records the missile's ids, sets its position and rotation once and attaches its art; no
 * per-frame callback is bound, so the node does not move by itself.
 */
#include "entities/missile_projectile.h"

#include "entities/scene_loading.h"

namespace ov {

OV_CLASS(OvMissileProjectile);

void OvMissileProjectile::bind(engine::Class<OvMissileProjectile>& c) {
    c.describe("Missile projectile — visual only. Homing/collision handled by OvWorld.");
    c.script_only<&OvMissileProjectile::fire_id>("fire_id");
    c.script_only<&OvMissileProjectile::missile_def_id>("missile_def_id");
    c.method<&OvMissileProjectile::setup>("setup", "p_fire_id", "p_missile_def_id", "p_target_id", "x", "y",
                                          "p_rotation");
    c.callback<&OvMissileProjectile::ready>("_ready");
}

// The target id is accepted as part of the bound call but not kept.
void OvMissileProjectile::setup(std::int64_t p_fire_id, const std::string& p_def_id, std::int64_t, float x, float y,
                                float p_rotation) {
    fire_id = p_fire_id;
    missile_def_id = p_def_id;
    set_position({x, y});
    set_rotation(p_rotation);
    // Missiles have their own folder, whereas gun shots, flares and mines share `projectiles`, so
    // one id can name different art in each.
    contained("OvMissileProjectile.setup", [&] { add_art(*this, "res://scenes/missiles/", missile_def_id); });
}

}  // namespace ov
