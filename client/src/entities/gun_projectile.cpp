/*
 * Records the shot's ids, sets its position and rotation once and attaches the art named by its
 * gun id; it has no per-frame callback.
 */
#include "entities/gun_projectile.h"

#include "entities/scene_loading.h"

namespace ov {

OV_CLASS(OvGunProjectile);

void OvGunProjectile::bind(engine::Class<OvGunProjectile>& c) {
    c.describe("Gun projectile — visual only. Collision handled by OvWorld.");
    c.script_only<&OvGunProjectile::fire_id>("fire_id");
    c.script_only<&OvGunProjectile::gun_def_id>("gun_def_id");
    c.method<&OvGunProjectile::setup>("setup", "p_fire_id", "p_gun_def_id", "x", "y", "p_rotation");
    c.callback<&OvGunProjectile::ready>("_ready");
}

void OvGunProjectile::setup(std::int64_t p_fire_id, const std::string& p_def_id, float x, float y, float p_rotation) {
    fire_id = p_fire_id;
    gun_def_id = p_def_id;
    set_position({x, y});
    set_rotation(p_rotation);
    // An unfit id or an absent scene leaves the node without art, but already placed and turned.
    contained("OvGunProjectile.setup", [&] { add_art(*this, "res://scenes/projectiles/", gun_def_id); });
}

}  // namespace ov
