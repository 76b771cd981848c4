#include "ui/galaxy_map/galaxy_canvas.h"

#include <cstddef>

#include "ui/draw_replay.h"
#include "ui/galaxy_map.h"
#include "ui/widget_support.h"
#include "world/world.h"

namespace ov {

OV_CLASS(GalaxyCanvas);

void GalaxyCanvas::bind(engine::Class<GalaxyCanvas>& c) {
    c.describe(
        "Draws the galaxy map: the zones on the warp-gate graph, the zone the player is in and the security of each "
        "zone.[br]It draws afresh on every draw from the zone table and the autoload \"World\". [OvGalaxyMap] makes "
        "it; it has nothing for scripts.");
    c.callback<&GalaxyCanvas::draw>("_draw");
}

namespace {

// The world keeps the field row by row, [i][j] at i * 7 + j, as the snapshot carries it. Of the server's list, only
// the levels of the zones the map shows are taken, from the world's index of it.
GalaxySecurity security_of(const world::ZoneContent& zone, const std::vector<ZoneDef>& zones) {
    GalaxySecurity out;
    for (const ZoneDef& shown : zones)
        if (const std::optional<float> level = zone.security_galaxy.level(shown.id))
            out.galaxy.emplace_back(shown.id, *level);
    for (std::size_t i = 0; i < 7; ++i)
        for (std::size_t j = 0; j < 7; ++j) out.local_field[i][j] = zone.security_local_field[i * 7 + j];
    return out;
}

}  // namespace

void GalaxyCanvas::draw() {
    const engine::Vector2 size = get_size();
    const auto font = ui::fallback_font();
    GalaxyMapScene scene{.canvas_size = {size.x, size.y}, .has_font = bool(font), .zones = zone_table()};
    if (const OvWorld* world = engine::cast<OvWorld>(ui::autoload(*this, "World"))) {
        scene.current_zone_id = static_cast<std::int64_t>(world->session.current_zone_id);
        scene.security = security_of(world->zone, scene.zones);
    }
    ui::replay(*this, plan_galaxy_map(scene), font);
}

}  // namespace ov
