#pragma once
// The galaxy map's control: the built-in zones on the warp-gate graph, the zone the player is in, each zone's
// security and the local security field, drawn afresh on every draw from the zone table and the client world.
#include "engine/engine.h"

namespace ov {

class GalaxyCanvas : public engine::Extension<engine::Control> {
public:
    static void bind(engine::Class<GalaxyCanvas>& c);
    void draw();
};

}  // namespace ov
