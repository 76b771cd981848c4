#pragma once
// What the zone server says of the zone once per connection (ZoneData), the security picture it sends, and the
// prices it reported. Per zone: `clear_world` empties the geometry lists.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace ov::world {

struct WarpGateInfo {
    std::string name;
    std::uint32_t gate_id = 0;  // the object's sequence number: the gate's id towards the server
    float x = 0, y = 0;
    bool operator==(const WarpGateInfo&) const = default;
};

struct NavPointInfo {
    std::string name;
    float x = 0, y = 0;
    bool operator==(const NavPointInfo&) const = default;
};

struct AsteroidFieldInfo {
    std::string name;
    float x = 0, y = 0, radius = 0;
    bool operator==(const AsteroidFieldInfo&) const = default;
};

struct ZoneContent {
    std::vector<WarpGateInfo> warp_gates;
    std::vector<NavPointInfo> nav_points;
    std::vector<AsteroidFieldInfo> asteroid_fields;
    std::vector<std::string> zone_flags;
    std::uint64_t sector_width = 0;
    std::uint64_t sector_height = 0;
    std::uint64_t security_zone_id = 0;
    std::vector<std::pair<std::uint64_t, float>> security_galaxy;
    std::array<float, 49> security_local_field{};  // 7 x 7, row by row
    // (station packed id, trade good id) -> the station's price to the player.
    std::map<std::pair<std::int64_t, std::string>, std::int64_t> trade_prices;
};

}  // namespace ov::world
