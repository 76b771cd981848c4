/*
 * Turns a list of stations into a small tint picture and a number that tells whether the picture
 * is out of date. The fingerprint and the painter take the same size and station list, so a caller
 * can compare the first before paying for the second. The painter's cost is pixels times stations,
 * 4900 distance checks for each station.
 */
#include "ui/territory.h"

#include <bit>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace ov {
namespace {

constexpr std::uint64_t kFnvOffset = 0xcbf29ce484222325ULL;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ULL;
constexpr float kTintAlpha = 0.08F;

// One FNV-1a step on a whole word: xor first, then multiply, so the order of the words changes the
// result.
std::uint64_t mix(std::uint64_t h, std::uint64_t word) { return (h ^ word) * kFnvPrime; }

}  // namespace

std::uint64_t territory_fingerprint(std::int64_t zone_id, float map_size, std::span<const TerritoryStation> stations) {
    std::uint64_t h = kFnvOffset;
    h = mix(h, static_cast<std::uint64_t>(zone_id));
    // Hashing the count as well keeps lists of different length apart.
    h = mix(h, static_cast<std::uint64_t>(stations.size()));
    for (const TerritoryStation& s : stations) {
        h = mix(h, static_cast<std::uint64_t>(s.id));
        h = mix(h, static_cast<std::uint64_t>(s.team));
    }
    // The size moves every sample, so a zone that only changes size must repaint too.
    h = mix(h, std::bit_cast<std::uint32_t>(map_size));
    return h == 0 ? 1 : h;
}

void paint_territory(float map_size, std::span<const TerritoryStation> stations, std::span<std::uint8_t> rgba) {
    if (rgba.size() != kTerritoryBytes) throw std::invalid_argument("territory picture must be 70 x 70 RGBA8");
    std::memset(rgba.data(), 0, rgba.size());
    if (stations.empty()) return;

    // One colour per station, worked out once rather than per pixel.
    std::vector<std::array<std::uint8_t, 4>> tints;
    // Kept beside the tints because team 0 also gets a colour from map_team_color, yet its area
    // must stay transparent.
    std::vector<bool> owned;
    tints.reserve(stations.size());
    owned.reserve(stations.size());
    for (const TerritoryStation& s : stations) {
        const Rgba c = map_team_color(s.team);
        tints.push_back({channel_byte(c.r), channel_byte(c.g), channel_byte(c.b), channel_byte(kTintAlpha)});
        owned.push_back(s.team > 0);
    }

    const float step = map_size / static_cast<float>(kTerritorySide);
    for (int r = 0; r < kTerritorySide; ++r) {
        // Samples at pixel centres: with a map of 14000 the step is 200, so row 0 samples y = 100
        // and row 69 samples y = 13900.
        const float py = (static_cast<float>(r) + 0.5F) * step;
        for (int c = 0; c < kTerritorySide; ++c) {
            const float px = (static_cast<float>(c) + 0.5F) * step;
            float best = std::numeric_limits<float>::infinity();
            std::size_t nearest = stations.size();
            for (std::size_t i = 0; i < stations.size(); ++i) {
                const float dx = px - stations[i].position.x;
                const float dy = py - stations[i].position.y;
                const float d = dx * dx + dy * dy;
                // The strict comparison keeps the earlier station on a tie. A NaN or infinite
                // distance never passes it, so nearest can remain stations.size(), which the check
                // below the loop catches.
                if (d < best) {
                    best = d;
                    nearest = i;
                }
            }
            if (nearest == stations.size() || !owned[nearest]) continue;
            std::memcpy(rgba.data() + (static_cast<std::size_t>(r) * kTerritorySide + static_cast<std::size_t>(c)) * 4,
                        tints[nearest].data(), 4);
        }
    }
}

}  // namespace ov
