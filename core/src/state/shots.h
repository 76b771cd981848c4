#pragma once
// A shot in flight, built from the report of its firing. The tick, the zone server and the client's mirror of the
// server's broadcast all build their projectiles here, so one shot has the same life, reach and damage everywhere.
#include <cstdint>

#include "def/weapons.h"
#include "state/events.h"
#include "state/world.h"

namespace ov {

// A gun shot at the report's position, heading and speed, flying and hurting as its gun says.
Projectile projectile_from(const event::GunFired& fired, const GunDef& gun, std::uint8_t team);
// A missile likewise, locked on the report's target when it names one.
Projectile projectile_from(const event::MissileFired& fired, const MissileDef& missile, std::uint8_t team);

}  // namespace ov
