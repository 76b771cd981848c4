/*
 * Plans the whole galaxy picture as a draw list, from the scene alone. Zone centres come from the
 * layout through galaxy_fit, and levels from security_level are turned into a colour and name by
 * security_class. The order of the pushes is the painting order: background, links, zones, the
 * local field panel, then the legend. Without a font the texts and the legend are left out, while
 * the shapes of the map and panel remain.
 */
#include "ui/galaxy_map.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "ui/number_text.h"

namespace ov {
namespace {

constexpr Rgba kBackground{0.05F, 0.05F, 0.12F, 0.85F};
constexpr Rgba kLink{0.29F, 0.36F, 0.54F, 1.0F};
constexpr Rgba kCurrentZone{0.25F, 0.85F, 0.45F, 1.0F};
constexpr Rgba kOtherZone{0.2F, 0.3F, 0.55F, 1.0F};
constexpr Rgba kOutline{0.81F, 0.85F, 0.93F, 1.0F};
constexpr Rgba kWhite{1.0F, 1.0F, 1.0F, 1.0F};
constexpr float kMargin = 60.0F;

DrawText text(Vec2 at, std::string s) { return DrawText{at, std::move(s), 16, kWhite}; }

// The panel is 212 pixels wide and starts 272 from the right edge, which leaves 60 pixels beside
// it. Cells sit 28 apart and are 27 wide, so a 1 pixel gap shows between them.
void plan_field_panel(const GalaxyMapScene& scene, const GalaxySecurity& security, DrawList& out) {
    const float px = scene.canvas_size.x - 272.0F;
    out.push_back(DrawRect{{px, 60.0F}, {212.0F, 226.0F}, kBackground});
    // An unknown zone id of -1 is written as zone 0.
    if (scene.has_font)
        out.push_back(text({px + 6.0F, 76.0F},
                           fmt::format("Zone {} security field", std::max<std::int64_t>(scene.current_zone_id, 0))));
    for (int i = 0; i < 7; ++i) {
        for (int j = 0; j < 7; ++j) {
            const float v = security.local_field[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
            Rgba color = security_class(v).color;
            const float shown = v < 0.0F ? 0.0F : v;
            // Opacity grows with the level: 0 or below gives 0.15, 0.5 gives 0.575, and 1 or more
            // gives 1. For a NaN level fmin returns its other operand, so the cell is opaque.
            color.a = std::fmin(1.0F, std::fmin(1.0F, shown) * 0.85F + 0.15F);
            // Canvas y grows downward, so j is flipped: j = 6 lands in the top row at 82 and j = 0
            // in the bottom row at 250.
            out.push_back(
                DrawRect{{px + 8.0F + 28.0F * static_cast<float>(i), 82.0F + 28.0F * static_cast<float>(6 - j)},
                         {27.0F, 27.0F},
                         color});
        }
    }
}

}  // namespace

// The thresholds are tested from high to low, so each test relies on the ones before it having
// failed; reordering them would change the classes. A level of exactly 0.4F is "MidSec", and 0 is
// "Anarchic".
SecurityClass security_class(float level) noexcept {
    if (level < 0.0F) return {std::nullopt, {0.4F, 0.4F, 0.4F, 1.0F}};
    if (level >= 0.7F) return {"HighSec", {0.12F, 0.43F, 0.25F, 1.0F}};
    if (level >= 0.4F) return {"MidSec", {0.66F, 0.54F, 0.0F, 1.0F}};
    if (level >= 0.1F) return {"LowSec", {0.66F, 0.35F, 0.0F, 1.0F}};
    return {"Anarchic", {0.35F, 0.14F, 0.14F, 1.0F}};
}

float security_level(const std::vector<std::pair<std::uint64_t, float>>& galaxy, std::uint64_t zone_id) noexcept {
    for (const auto& [id, level] : galaxy)
        if (id == zone_id) return level;
    // Levels below 0 mean unknown to security_class, so a zone without an entry gets the grey halo
    // and no class name.
    return -1.0F;
}

// A canvas of 1000 x 600 leaves 880 x 480 inside the margins: scale is 480, left is 200 + 60 = 260
// and top is 60.
GalaxyFit galaxy_fit(Vec2 canvas_size) noexcept {
    const float w = canvas_size.x - 2.0F * kMargin;
    const float h = canvas_size.y - 2.0F * kMargin;
    GalaxyFit fit;
    fit.scale = std::min(w, h);
    fit.left = (w - fit.scale) * 0.5F + kMargin;
    fit.top = (h - fit.scale) * 0.5F + kMargin;
    return fit;
}

DrawList plan_galaxy_map(const GalaxyMapScene& scene) {
    DrawList out;
    out.push_back(DrawRect{{0.0F, 0.0F}, scene.canvas_size, kBackground});
    // With no zones the picture is the background alone, without panel or legend, even when
    // security data is present.
    if (scene.zones.empty()) return out;

    const GalaxyFit fit = galaxy_fit(scene.canvas_size);
    const auto layout = galaxy_layout(scene.zones);
    const auto centre = [&](std::uint64_t id) -> std::optional<Vec2> {
        const auto it = layout.find(id);
        if (it == layout.end()) return std::nullopt;
        return fit.to_canvas({it->second.x, it->second.y});
    };

    // Gates that lead to each other draw the same line twice.
    for (const ZoneDef& zone : scene.zones) {
        const auto from = centre(zone.id);
        if (!from) continue;
        for (const GateDef& gate : zone.gates) {
            const auto to = centre(gate.destination);
            if (to) out.push_back(DrawLine{*from, *to, kLink, -1.0F});
        }
    }

    // An empty list that outlives the reference below, which can then bind to either list without
    // copying.
    const std::vector<std::pair<std::uint64_t, float>> no_levels;
    const auto& levels = scene.security ? scene.security->galaxy : no_levels;
    for (const ZoneDef& zone : scene.zones) {
        const auto c = centre(zone.id);
        if (!c) continue;
        // The sign test must come first: cast to unsigned, -1 would become the highest id and
        // could match a zone.
        const bool current = scene.current_zone_id >= 0 && zone.id == static_cast<std::uint64_t>(scene.current_zone_id);
        const float level = scene.security ? security_level(levels, zone.id) : -1.0F;
        const SecurityClass sc = security_class(level);
        out.push_back(DrawRing{*c, 56.0F, 48, sc.color, -1.0F});
        // The disc covers everything within 50 pixels, so the halo at 56 stays visible around it
        // and the outline has to follow the disc.
        out.push_back(DrawDisc{*c, 50.0F, current ? kCurrentZone : kOtherZone});
        out.push_back(DrawRing{*c, 50.0F, 32, kOutline, -1.0F});
        if (!scene.has_font) continue;
        out.push_back(text({c->x - 26.0F, c->y - 12.0F}, fmt::format("Zone {}", zone.id)));
        out.push_back(text({c->x - 30.0F, c->y + 6.0F}, fmt::format("{} stations", zone.stations.size())));
        if (sc.name) {
            const float shown = level == 0.0F ? 0.0F : level;  // a negative zero is a level of 0, not "-0.000"
            out.push_back(text({c->x - 36.0F, c->y + 24.0F}, fmt::format("{} {}", *sc.name, format_fixed(shown, 3))));
        }
    }

    // The panel follows the zones and so covers any that reach under it.
    if (scene.security) plan_field_panel(scene, *scene.security, out);

    if (scene.has_font) {
        const float h = scene.canvas_size.y;
        out.push_back(text({60.0F, h - 70.0F}, "G - toggle galaxy map"));
        out.push_back(DrawDisc{{68.0F, h - 94.0F}, 8.0F, kCurrentZone});
        out.push_back(text({84.0F, h - 90.0F}, "Current zone"));
        out.push_back(DrawDisc{{68.0F, h - 114.0F}, 8.0F, kOtherZone});
        out.push_back(text({84.0F, h - 110.0F}, "Other zone"));
    }
    return out;
}

}  // namespace ov
