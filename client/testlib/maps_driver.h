#pragma once
// Puts, for the map tests, what the zone server would have told the client world straight into the world's state:
// stations, ships, the local ship and its jump drive, the zone and its security. Built only into the tests' copy
// of the library.
#include <cstdint>

#include "engine/engine.h"

namespace ov::testlib {

class MapsDriver : public engine::Extension<engine::Node> {
public:
    static void bind(engine::Class<MapsDriver>& c);

    // Returns the station's packed id.
    std::int64_t add_station(std::int64_t seq, float x, float y, std::int64_t team);
    void set_station_team(std::int64_t index, std::int64_t team);
    void move_station(std::int64_t index, float x, float y);
    void add_ship(std::int64_t id, float x, float y, std::int64_t team);
    // Makes ship `id` the local one, with the jump drive in a special slot when `jump_drive`.
    void set_local_ship(std::int64_t id, bool jump_drive);
    bool has_jump_point() const;
    engine::Vector2 jump_point() const;
    void set_zone(std::int64_t zone_id);
    void add_security_level(std::int64_t zone_id, float level);
    void set_security_cell(std::int64_t i, std::int64_t j, float value);
};

}  // namespace ov::testlib
