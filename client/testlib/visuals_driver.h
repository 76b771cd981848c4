#pragma once
// Reaches, for the visual tests, what the client world does to its visual nodes directly rather than through the
// engine: the operations it calls and the fields it writes. Built only into the tests' copy of the library.
#include <cstdint>
#include <string>

#include "engine/engine.h"

namespace ov::testlib {

class VisualsDriver : public engine::Extension<engine::Node> {
public:
    static void bind(engine::Class<VisualsDriver>& c);

    // Ships.
    void update_cloak(const engine::Node& ship);
    void rebuild_sprite(const engine::Node& ship, const std::string& hull);
    void reappear(const engine::Node& ship, float x, float y);
    void special_refired(const engine::Node& ship, const std::string& kind);
    void server_marker(const engine::Node& ship, bool shown, engine::Vector2 at);
    double spark_life(const engine::Node& ship, std::int64_t index);

    // Stations: the client world's roads for a hit on the shield, a destruction, a capture and a sync.
    void station_shield_hit(const engine::Node& station);
    void station_destroyed(const engine::Node& station);
    void station_captured(const engine::Node& station, std::int64_t team);
    void station_synced(const engine::Node& station, std::int64_t team, bool down);
    void recolour(const engine::Node& station);

    // The news box, as the interface controller feeds it each frame.
    void news_push(const engine::Node& panel, const std::string& text, bool with_icon);
    void news_tick(const engine::Node& panel, double dt);
};

}  // namespace ov::testlib
