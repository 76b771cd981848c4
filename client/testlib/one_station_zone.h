#pragma once
// Zone 200 as its server describes it to a pilot who logs in docked: one starbase, Vega, at (1000, 1000) for team 1,
// and a scout to fly from it. The records of the zone's data and of its world snapshot, shared by the tests and the
// tests' copy of the library.
#include <cstdint>

#include "protocol/records.h"
#include "protocol/server_msg.h"
#include "state/ids.h"
#include "state/world.h"

namespace ov::testlib {

inline StationId zone_station(std::uint32_t seq) { return StationId{.owner = id_owner::Zone{5}, .seq = seq}; }
// Vega's sequence in the zone.
inline constexpr std::uint32_t kVegaSeq = 3;

// The zone's data with Vega among its objects; `max_y` is the zone's height.
inline server_msg::ZoneData one_station_zone(std::uint64_t zone_id = 200, float max_y = 6000) {
    server_msg::ZoneData zone{
        .zone_id = zone_id, .max_x = 8000, .max_y = max_y, .sector_width = 1000, .sector_height = 1000};
    zone.objects.push_back(ZoneObject{.id = zone_station(kVegaSeq),
                                      .name = "Vega",
                                      .object_type = zone_object_type::Starbase{},
                                      .x = 1000,
                                      .y = 1000,
                                      .level = 1,
                                      .team = 1});
    return zone;
}

// A world snapshot's record of a starbase: Vega where the zone's data puts it, unless told otherwise.
inline Station starbase(std::uint32_t seq = kVegaSeq, float x = 1000, float y = 1000) {
    return Station{.id = zone_station(seq),
                   .def_id = "starbase",
                   .shield_id = "shield1",
                   .team = 1,
                   .x = x,
                   .y = y,
                   .shield_hp = 10000,
                   .structure_hp = 300000};
}

// The world the zone's snapshot holds: its one station.
inline World one_station_world(std::uint32_t seq = kVegaSeq, float x = 1000, float y = 1000) {
    World world;
    world.stations.push_back(starbase(seq, x, y));
    return world;
}

// A scout with two lasers, as the hangar's first ship.
inline ShipLoadout scout() {
    ShipLoadout l;
    l.ship_def_id = "human_scout";
    l.shield_id = "shield1";
    l.capacitor_id = "capacitor1";
    l.generator_id = "generator1";
    l.guns = {"laser", "laser"};
    return l;
}

}  // namespace ov::testlib
