/*
 * Points a turret at a global position and reports, also in global terms, where its shots start
 * and which way it faces.
 */
#include "entities/turret.h"

#include <cmath>

namespace ov {

OV_CLASS(OvTurret);

void OvTurret::bind(engine::Class<OvTurret>& c) {
    c.describe("Ship/station turret visual. Rotates toward target.");
    c.method<&OvTurret::get_orientation>("get_orientation");
    c.method<&OvTurret::set_rotation_towards>("set_rotation_towards", "target");
    c.method<&OvTurret::get_fire_location_global_position>("get_fire_location_global_position");
    c.callback<&OvTurret::ready>("_ready");
}

engine::Vector2 OvTurret::get_fire_location_global_position() const {
    // Without a FireLocation child, shots start at the turret's own origin.
    if (auto muzzle = find<engine::Node2D>("FireLocation")) return muzzle.get_global_position();
    return get_global_position();
}

engine::Array OvTurret::get_orientation() const {
    engine::Array out;
    // Callers rely on the order: position first, then rotation in radians.
    out.push_back(get_fire_location_global_position());
    out.push_back(static_cast<double>(get_global_rotation()));
    return out;
}

void OvTurret::set_rotation_towards(engine::Vector2 target) {
    engine::Vector2 at = get_global_position();
    // A target straight below gives a quarter turn, since y grows downwards; a target on the
    // turret itself gives 0.
    set_global_rotation(std::atan2(target.y - at.y, target.x - at.x));
}

}  // namespace ov
