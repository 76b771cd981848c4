#pragma once
// Where the local player is going or waiting: docked, respawning, spinning up at a gate or between zones.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "world/zone_content.h"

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

// A gate can be used from this far (squared): 500 units.
inline constexpr float kWarpGateRangeSq = 250000.0F;

// The gate nearest to (x, y), the first of equals; with a range, only gates within it count.
std::optional<std::size_t> nearest_warp_gate(const std::vector<WarpGateInfo>& gates, float x, float y,
                                             std::optional<float> range_sq = std::nullopt);

}  // namespace ov::world
