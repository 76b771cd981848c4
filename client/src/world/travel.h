#pragma once
// Where the local player is going or waiting: docked, respawning, spinning up at a gate or between zones.
#include <cstdint>
#include <optional>
#include <string>

namespace ov::world {

struct PendingWarp {
    std::string ws_url;
    std::uint64_t zone_id = 0;
    bool operator==(const PendingWarp&) const = default;
};

struct Travel {
    std::int64_t docked_station_id = -1;  // a station's packed id; any negative value means undocked
    float respawn_timer = -1.0F;          // only a value above 0 counts down
    bool respawning = false;
    std::optional<std::uint32_t> warp_spinup;  // the gate of the spin-up under way
    float warp_spinup_remaining = 0.0F;
    std::optional<PendingWarp> pending_warp;  // from ZoneTransfer until the destination's LoginOk or the link's end

    bool docked() const { return docked_station_id >= 0; }
};

}  // namespace ov::world
