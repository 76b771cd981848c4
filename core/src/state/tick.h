#pragma once
// One step of the simulation: the client world runs it once per physics frame, the zone server over its own world.
#include "def/registry.h"
#include "state/events.h"
#include "state/world.h"

namespace ov {

// Advances the world by dt seconds and reports what happened. In client mode overlaps only become events for the
// client to confirm; otherwise hits apply, ruined stations come back, asteroids spawn and ships die. Flares expire
// in both, but in client mode only the local player's own: the others wait for the server's word.
TickOutput tick(World& world, const Registry& registry, const TickContext& context, float dt);

}  // namespace ov
