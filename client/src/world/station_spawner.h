#pragma once
// The station visuals of the zone, keyed by the station's packed id, under the world's "Objects" container.
#include "entities/station_visual.h"
#include "world/scene_nodes.h"

namespace ov::world {

struct GodotStationSpawner {
    NodeRegistry<OvStationVisual, std::int64_t> visuals;
};

}  // namespace ov::world
