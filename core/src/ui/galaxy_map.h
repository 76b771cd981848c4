#pragma once
// The galaxy map's picture: the zones as discs on the unit square of the galaxy layout, their warp-gate links,
// the zone the player is in, each zone's security halo and class, the local zone's 7 x 7 security field and a
// legend. The canvas fills a `GalaxyMapScene` from the zone table and the world, and replays `plan_galaxy_map`'s
// list; nothing is kept between draws.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/draw_list.h"
#include "zones/zones.h"

namespace ov {

// The world's last security snapshot.
struct GalaxySecurity {
    std::vector<std::pair<std::uint64_t, float>> galaxy;  // zone id and level, in the server's order
    std::array<std::array<float, 7>, 7> local_field{};    // [i][j]: i left to right, j bottom to top
};

struct GalaxyMapScene {
    Vec2 canvas_size;
    bool has_font = false;
    std::vector<ZoneDef> zones;  // `zone_table()`; placed on the map by `galaxy_layout`
    // Present exactly when the world is: then `current_zone_id` is the world's, else -1 and no security data.
    std::int64_t current_zone_id = -1;
    std::optional<GalaxySecurity> security;
};

// Security classes. Levels are f32 and compared in f32, so that a level of 0.7 sent as f32 is "HighSec".
struct SecurityClass {
    std::optional<std::string_view> name;  // none for an unknown level (below 0)
    Rgba color;                            // alpha 1
    friend bool operator==(const SecurityClass&, const SecurityClass&) = default;
};
SecurityClass security_class(float level) noexcept;

// The level of the first entry for the zone, -1 when there is none.
float security_level(const std::vector<std::pair<std::uint64_t, float>>& galaxy, std::uint64_t zone_id) noexcept;

// Where the unit square lies on the canvas: 60 pixels of margin, square and centred.
struct GalaxyFit {
    float scale = 0.0F, left = 0.0F, top = 0.0F;
    Vec2 to_canvas(Vec2 unit) const noexcept { return {left + unit.x * scale, top + unit.y * scale}; }
};
GalaxyFit galaxy_fit(Vec2 canvas_size) noexcept;

DrawList plan_galaxy_map(const GalaxyMapScene& scene);

}  // namespace ov
