/*
 * Builds the fixed galaxy table from small helpers for stations, nav points and gates, and works
 * out where zones sit on the galaxy map. `galaxy_layout` takes a list of zones, indexes it by id,
 * turns gates into edges, starts from `initial_galaxy_positions`, lets the free zones push and
 * pull each other into place, and fits the result into the unit square. No state outlives a call
 * and no random numbers are used. Each zone of the built-in table has a fixed position, so for
 * that table the force loop is skipped and those positions come back unchanged.
 */
#include "zones/zones.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace ov {

namespace {

// The zone id over 100, the station number, then a zero: zone 300 with number 4 gives "SB340". The
// division drops the remainder, so names stay distinct only while zone ids differ in their
// hundreds.
std::string station_name(std::uint64_t zone, std::uint32_t number) {
    return fmt::format("SB{}{}0", zone / 100, number);
}

// Stations 1-4 numbered, 5 the home station.
std::vector<ZoneStation> home_zone_stations(std::uint64_t zone, std::uint8_t team) {
    return {
        {.name = station_name(zone, 1), .number = 1, .x = 3'500, .y = 3'500, .marked = false, .team = team},
        {.name = station_name(zone, 2), .number = 2, .x = 7'000, .y = 7'000, .marked = false, .team = team},
        {.name = station_name(zone, 3), .number = 3, .x = 3'500, .y = 10'500, .marked = false, .team = team},
        {.name = station_name(zone, 4), .number = 4, .x = 10'500, .y = 10'500, .marked = false, .team = team},
        {.name = "PARADISE", .number = 5, .x = 10'500, .y = 3'500, .marked = true, .team = team},
    };
}

std::vector<ZoneStation> hub_stations(std::uint64_t zone, std::uint8_t team) {
    struct Place {
        float x, y;
    };
    // The order here sets the numbers, so the first place is "SB310" and the last "SB390" in zone
    // 300; a place inserted in the middle renames those after it.
    static constexpr Place places[] = {{3'000, 3'000},  {7'000, 2'500},  {11'000, 3'500},
                                       {2'600, 7'000},  {7'000, 7'000},  {11'400, 7'200},
                                       {3'500, 11'000}, {7'500, 11'200}, {11'000, 10'800}};
    std::vector<ZoneStation> out;
    std::uint32_t number = 1;
    for (const Place& p : places) {
        out.push_back({.name = station_name(zone, number), .number = number, .x = p.x, .y = p.y, .team = team});
        ++number;
    }
    return out;
}

// The same seven in every zone.
std::vector<ZoneNavPoint> nav_points() {
    return {
        {.name = "Nav 01", .kind = nav_kind::Plain{}, .nav_seq = 10, .x = 3'500, .y = 4'500},
        {.name = "Nav 02", .kind = nav_kind::Plain{}, .nav_seq = 11, .x = 6'500, .y = 4'500},
        {.name = "Nav 03", .kind = nav_kind::Plain{}, .nav_seq = 12, .x = 8'500, .y = 2'500},
        {.name = "Nav 04", .kind = nav_kind::Plain{}, .nav_seq = 13, .x = 2'500, .y = 7'500},
        {.name = "Nav 05", .kind = nav_kind::Plain{}, .nav_seq = 14, .x = 5'500, .y = 8'500},
        {.name = "Nav 06", .kind = nav_kind::Plain{}, .nav_seq = 15, .x = 10'500, .y = 7'500},
        {.name = "Asteroid Belt",
         .kind = nav_kind::AsteroidField{.pool = {"asteroid_small", "asteroid_medium", "asteroid_large"},
                                         .radius = 1'200,
                                         .max_asteroids = 40,
                                         .respawn_ticks = 60},
         .nav_seq = 16,
         .x = 7'000,
         .y = 12'000},
    };
}

// A connection is written once at each end, and the two must agree: gate 101 in zone 100 names 301
// as its pair, and gate 301 in zone 300 names 101.
GateDef gate(std::uint64_t to, std::uint32_t id, float x, float y, std::uint32_t paired) {
    return {.name = fmt::format("Gate to Zone {}", to),
            .destination = to,
            .gate_id = id,
            .x = x,
            .y = y,
            .paired_gate_id = paired};
}

float length(GalaxyPoint v) { return std::sqrt(v.x * v.x + v.y * v.y); }

}  // namespace

// Zone 300 is the hub; every other zone has one gate to it.
std::vector<ZoneDef> zone_table() {
    return {
        {.stations = home_zone_stations(100, 1),
         .gates = {gate(300, 101, 13'000, 7'000, 301)},
         .nav_points = nav_points(),
         .id = 100,
         .galaxy_position = GalaxyPoint{0.2F, 0.2F},
         .port = 2100,
         .second_port = 2102},
        {.stations = hub_stations(300, 9),
         .gates = {gate(100, 301, 1'000, 7'000, 101), gate(500, 302, 13'000, 7'000, 501),
                   gate(700, 303, 7'000, 13'000, 701)},
         .nav_points = nav_points(),
         .id = 300,
         .galaxy_position = GalaxyPoint{0.5F, 0.5F},
         .port = 2300,
         .second_port = 2302},
        {.stations = home_zone_stations(500, 2),
         .gates = {gate(300, 501, 1'000, 7'000, 302)},
         .nav_points = nav_points(),
         .id = 500,
         .galaxy_position = GalaxyPoint{0.2F, 0.8F},
         .port = 2500,
         .second_port = 2502},
        {.stations = home_zone_stations(700, 3),
         .gates = {gate(300, 701, 7'000, 1'000, 303)},
         .nav_points = nav_points(),
         .id = 700,
         .galaxy_position = GalaxyPoint{0.8F, 0.5F},
         .port = 2700,
         .second_port = 2702},
    };
}

std::unordered_map<std::uint64_t, std::size_t> zone_index_by_id(const std::vector<ZoneDef>& zones) {
    std::unordered_map<std::uint64_t, std::size_t> out;
    for (std::size_t i = 0; i < zones.size(); ++i) out[zones[i].id] = i;
    return out;
}

std::vector<GalaxyPoint> initial_galaxy_positions(const std::vector<ZoneDef>& zones) {
    const auto n = static_cast<float>(zones.size());
    std::vector<GalaxyPoint> out;
    out.reserve(zones.size());
    for (std::size_t i = 0; i < zones.size(); ++i) {
        if (zones[i].galaxy_position) {
            out.push_back(*zones[i].galaxy_position);
        } else {
            // The angle uses the index in the whole list, fixed zones included, so free zones
            // start at different points of the circle. With four zones, index 1 gets a quarter
            // turn and starts at about (0.5, 0.8).
            const float a = (static_cast<float>(i) * 6.2831855F) / n;
            out.push_back({0.5F + 0.3F * std::cos(a), 0.5F + 0.3F * std::sin(a)});
        }
    }
    return out;
}

std::unordered_map<std::uint64_t, GalaxyPoint> galaxy_layout(const std::vector<ZoneDef>& zones) {
    std::unordered_map<std::uint64_t, GalaxyPoint> out;
    const std::size_t n = zones.size();
    if (n == 0) return out;
    // A lone free zone goes to the centre; the rescaling at the end would put it in the corner (0,
    // 0).
    if (n == 1) {
        out[zones[0].id] = zones[0].galaxy_position.value_or(GalaxyPoint{0.5F, 0.5F});
        return out;
    }

    // One edge per connection, however many ends declare it; gates to unknown zones draw nothing.
    const auto index = zone_index_by_id(zones);
    std::vector<std::pair<std::size_t, std::size_t>> edges;
    for (std::size_t i = 0; i < n; ++i) {
        for (const GateDef& g : zones[i].gates) {
            auto it = index.find(g.destination);
            // Taking the edge from the lower index keeps a pair from counting twice: zones 100 and
            // 300, at indices 0 and 1, give only (0, 1).
            if (it != index.end() && it->second > i) edges.emplace_back(i, it->second);
        }
    }

    std::vector<GalaxyPoint> p = initial_galaxy_positions(zones);
    bool any_fixed = false, any_free = false;
    for (const ZoneDef& z : zones) (z.galaxy_position ? any_fixed : any_free) = true;

    if (any_free) {
        constexpr float min_dist = 0.0001F;
        // The distance at which push and pull balance for two joined zones. With four zones k is
        // 0.5, and at distance 0.5 both 0.25 / 0.5 and 0.25 / 0.5 come to 0.5.
        const float k = std::sqrt(1.0F / static_cast<float>(n));
        float t = 0.1F;
        std::vector<GalaxyPoint> d(n);
        for (int iteration = 0; iteration < 400; ++iteration) {
            // Forces are summed from zero in each pass, and positions move only after all are
            // known, so the list order does not favour a zone.
            std::fill(d.begin(), d.end(), GalaxyPoint{});
            for (std::size_t i = 0; i < n; ++i) {
                for (std::size_t j = i + 1; j < n; ++j) {
                    const GalaxyPoint delta{p[i].x - p[j].x, p[i].y - p[j].y};
                    // The floor avoids a division by zero. Two zones at exactly the same point
                    // have a zero direction and so do not push each other.
                    const float dist = std::max(length(delta), min_dist);
                    const float f = k * k / dist;
                    const GalaxyPoint u{delta.x / dist, delta.y / dist};
                    d[i].x += f * u.x, d[i].y += f * u.y;
                    d[j].x -= f * u.x, d[j].y -= f * u.y;
                }
            }
            for (auto [i, j] : edges) {
                const GalaxyPoint delta{p[i].x - p[j].x, p[i].y - p[j].y};
                const float dist = std::max(length(delta), min_dist);
                const float f = dist * dist / k;
                const GalaxyPoint u{delta.x / dist, delta.y / dist};
                d[i].x -= f * u.x, d[i].y -= f * u.y;
                d[j].x += f * u.x, d[j].y += f * u.y;
            }
            for (std::size_t i = 0; i < n; ++i) {
                // A fixed zone still pushes and pulls the others; it just never moves.
                if (zones[i].galaxy_position) continue;
                const float len = std::max(length(d[i]), min_dist);
                // The force gives the direction, but the step is capped at t, so a huge push
                // between close zones cannot throw one far away.
                const float step = std::min(len, t);
                p[i].x += (d[i].x / len) * step;
                p[i].y += (d[i].y / len) * step;
            }
            // After 399 reductions from 0.1 the last pass still allows a step of about 0.0005.
            if (iteration < 399) t -= 0.00024937655F;  // cools to zero over the run
        }
    }

    // With a fixed zone present the points are only clamped, since rescaling would move the fixed
    // ones too.
    if (any_fixed) {
        for (GalaxyPoint& q : p) q = {std::clamp(q.x, 0.0F, 1.0F), std::clamp(q.y, 0.0F, 1.0F)};
    } else {
        float min_x = p[0].x, max_x = p[0].x, min_y = p[0].y, max_y = p[0].y;
        for (const GalaxyPoint& q : p) {
            min_x = std::min(min_x, q.x), max_x = std::max(max_x, q.x);
            min_y = std::min(min_y, q.y), max_y = std::max(max_y, q.y);
        }
        // Each axis is stretched on its own to fill 0 to 1. The floor covers zones that all share
        // one coordinate, which then becomes 0.
        const float w = std::max(max_x - min_x, 0.0001F), h = std::max(max_y - min_y, 0.0001F);
        for (GalaxyPoint& q : p) q = {(q.x - min_x) / w, (q.y - min_y) / h};
    }

    for (std::size_t i = 0; i < n; ++i) out[zones[i].id] = p[i];
    return out;
}

}  // namespace ov
