#pragma once
// What keeps station visuals in step: the client world's station spawner implements it and calls it while it
// handles the tick's events and the server's station messages. The tick itself never calls it.
#include <cstdint>
#include <vector>

namespace ov {

class StationEvents {
public:
    virtual ~StationEvents() = default;
    // Every operation names the station by its packed id.
    virtual void on_captured(std::uint64_t station, std::uint8_t new_team) = 0;
    virtual void on_destroyed(std::uint64_t station) = 0;
    virtual void on_shield_hit(std::uint64_t station) = 0;
    virtual void on_turret_fired(std::uint64_t station, float angle) = 0;
    virtual void on_kill_on_sight_changed(std::uint64_t station, const std::vector<std::uint64_t>& kill_on_sight) = 0;
};

}  // namespace ov
