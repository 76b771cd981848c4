#pragma once
// The galaxy: four zones joined by warp gates, each with its stations, nav points and an asteroid field, its place
// on the galaxy map and its server's ports. What a client sees inside a zone comes from the zone server; this
// table gives the map, the gates and the ports.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace ov {

struct ZoneStation {
    std::string name{};
    std::uint32_t number = 0;  // within the zone, from 1
    float x = 0.0F, y = 0.0F;
    bool marked = false;  // the one named station of a home zone
    std::uint8_t team = 0;
};

struct GateDef {
    std::string name{};  // "Gate to Zone <destination>"
    std::uint64_t destination = 0;
    std::uint32_t gate_id = 0;  // unique in the galaxy: the zone id plus 1, 2 or 3
    float x = 0.0F, y = 0.0F;
    std::uint32_t paired_gate_id = 0;  // the gate at the other end
};

// What a nav point is: a plain marker, or the centre of an asteroid field.
namespace nav_kind {
struct Plain {};

struct AsteroidField {
    std::vector<std::string> pool{};  // asteroid kind ids
    float radius = 0.0F;
    std::uint32_t max_asteroids = 0;
    std::uint32_t respawn_ticks = 0;
};
}  // namespace nav_kind

using NavKind = std::variant<nav_kind::Plain, nav_kind::AsteroidField>;

struct ZoneNavPoint {
    std::string name{};
    NavKind kind{};
    std::uint32_t nav_seq = 0;
    float x = 0.0F, y = 0.0F;
};

struct GalaxyPoint {
    float x = 0.0F, y = 0.0F;
    friend bool operator==(const GalaxyPoint&, const GalaxyPoint&) = default;
};

struct ZoneDef {
    std::vector<ZoneStation> stations{};
    std::vector<GateDef> gates{};
    std::vector<ZoneNavPoint> nav_points{};
    std::uint64_t id = 0;
    std::optional<GalaxyPoint> galaxy_position{};  // in the unit square
    std::uint16_t port = 0;
    std::uint16_t second_port = 0;  // always port + 2
};

// A fresh list of the four zones, in table order.
std::vector<ZoneDef> zone_table();

// Zone id to index in the list; a later zone with the same id wins.
std::unordered_map<std::uint64_t, std::size_t> zone_index_by_id(const std::vector<ZoneDef>& zones);

// Where each zone starts before the layout settles: its fixed place, or a point on a circle about the centre.
std::vector<GalaxyPoint> initial_galaxy_positions(const std::vector<ZoneDef>& zones);

// Places the zones in the unit square for the galaxy map. Zones with a galaxy position stay there; the others are
// spread by a force layout along the gate connections.
std::unordered_map<std::uint64_t, GalaxyPoint> galaxy_layout(const std::vector<ZoneDef>& zones);

}  // namespace ov
