#pragma once
// The station visuals of the zone, keyed by the station's packed id, under the world's "Objects" container.
//
// Captures, destructions, shield hits, turret shots and kill-on-sight changes reach the station nodes only through
// here, as the simulation's StationEvents. Every operation on a station without a visual does nothing, save the
// warning of a destruction.
#include <cstdint>
#include <string>
#include <vector>

#include "entities/station_visual.h"
#include "state/station_events.h"
#include "world/scene_nodes.h"

namespace ov::world {

// A planet or starbase of the zone's ZoneData, as its visual needs it.
struct StationObjectRecord {
    std::string name;
    std::string object_type;  // "Planet" gets the planet art; anything else the base art
    std::int64_t team = 0;
    std::int64_t local_player_id = -1;
    float x = 0, y = 0;
    std::int64_t level = 0;
    float collider_radius = 0;
    float max_structure = 0;
};

// "res://scenes/stations/generic_planet1.tscn" and the like: level 2 and up use the second look.
std::string station_scene_path(const std::string& object_type, std::int64_t level);

struct GodotStationSpawner final : StationEvents {
    NodeRegistry<OvStationVisual, std::int64_t> visuals;

    void on_captured(std::uint64_t station, std::uint8_t new_team) override;
    void on_destroyed(std::uint64_t station) override;
    void on_shield_hit(std::uint64_t station) override;
    void on_turret_fired(std::uint64_t station, float angle) override;
    void on_kill_on_sight_changed(std::uint64_t station, const std::vector<std::uint64_t>& kill_on_sight) override;

    void set_hp(std::int64_t station, float shield, float structure);
    // A visual made for a station that has one already replaces it, and the earlier node is freed.
    void spawn_planet_or_base_visual(std::int64_t station, const StationObjectRecord& object);
    // Every visual learns who the local player is; they pick it up on their next refresh.
    void set_local_player(std::int64_t id);
    void clear() { visuals.clear(); }
};

}  // namespace ov::world
