#pragma once
// The ship visuals of the zone, keyed by ship id, under the world's "Ships" container.
#include "entities/ship_visual.h"
#include "world/scene_nodes.h"

namespace ov::world {

struct GodotShipSpawner {
    NodeRegistry<OvShipVisual> visuals;
    bool debug = false;  // shows the server position on every ship visual
};

}  // namespace ov::world
