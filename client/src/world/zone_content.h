#pragma once
// What the zone server says of the zone once per connection (ZoneData), the security picture it sends, and the
// prices it reported. Per zone: `clear_world` empties the geometry lists.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/seeded_hash.h"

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

// The server's security level of each zone, as its last security snapshot listed them, with the first level of each
// zone indexed once per list: the galaxy map looks its zones up every frame, at no cost however long the list is.
class SecurityLevels {
public:
    void assign(std::vector<std::pair<std::uint64_t, float>> galaxy) {
        list_ = std::move(galaxy);
        first_.clear();
        for (const auto& [zone, level] : list_) first_.try_emplace(zone, level);
    }
    void clear() { assign({}); }
    const std::vector<std::pair<std::uint64_t, float>>& list() const { return list_; }
    // The first level listed for the zone; none when the list has none.
    std::optional<float> level(std::uint64_t zone) const {
        const auto at = first_.find(zone);
        return at == first_.end() ? std::nullopt : std::optional<float>(at->second);
    }

private:
    std::vector<std::pair<std::uint64_t, float>> list_;
    IdMap<std::uint64_t, float> first_;  // zone ids are the server's: a seeded hash
};

struct ZoneContent {
    std::vector<WarpGateInfo> warp_gates;
    std::vector<NavPointInfo> nav_points;
    std::vector<AsteroidFieldInfo> asteroid_fields;
    std::vector<std::string> zone_flags;
    std::uint64_t sector_width = 0;
    std::uint64_t sector_height = 0;
    std::uint64_t security_zone_id = 0;
    SecurityLevels security_galaxy;
    std::array<float, 49> security_local_field{};  // 7 x 7, row by row
    // (station packed id, trade good id) -> the station's price to the player.
    std::map<std::pair<std::int64_t, std::string>, std::int64_t> trade_prices;
};

}  // namespace ov::world
