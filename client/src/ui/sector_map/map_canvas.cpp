/*
 * Draws the sector map and turns mouse presses on it into jump point changes. draw() refreshes the
 * territory picture if needed, gathers a plain scene from the world, has plan_sector_map() lay it
 * out and replays the result on this control. gui_input() passes a press to handle_map_press() and
 * applies the answer. The two paths share picking_jump_point, which the scene shows and a press
 * may change. The world is looked up anew each time, and its absence is allowed.
 */
#include "ui/sector_map/map_canvas.h"

#include <stdexcept>

#include "net/socket/network_socket.h"
#include "state/ids.h"
#include "ui/draw_replay.h"
#include "ui/jump_point_input.h"
#include "ui/territory.h"
#include "ui/widget_support.h"
#include "world/world.h"

namespace ov {

OV_CLASS(MapCanvas);

void MapCanvas::bind(engine::Class<MapCanvas>& c) {
    c.describe(
        "Draws the sector map of the player's zone and takes the clicks that choose the jump point.[br]It paints the "
        "zone from the autoload \"World\" on every draw. With a jump drive on the local ship, its \"Set Jump "
        "Point\" button arms the map and the next left click inside the map chooses the point; \"Clear\" or a right "
        "click removes it, and the zone server is told either way. [OvSectorMap] makes it; it has nothing for "
        "scripts.");
    c.callback<&MapCanvas::ready>("_ready");
    c.callback<&MapCanvas::draw>("_draw");
    c.callback<&MapCanvas::gui_input>("_gui_input");
}

namespace {

constexpr std::int64_t kTextureFilterNearest = 1;
constexpr std::int64_t kMouseLeft = 1, kMouseRight = 2;

// The result is null when there is no usable world, so each caller checks it before use.
OvWorld* world_of(const engine::Node& node) { return engine::cast<OvWorld>(ui::autoload(node, "World")); }

Vec2 to_vec(engine::Vector2 v) { return {v.x, v.y}; }

// Reduces the stations to what the territory code takes: id packed into one integer, position and
// team, in the world's own order.
std::vector<TerritoryStation> territory_stations(const World& world) {
    std::vector<TerritoryStation> out;
    out.reserve(world.stations.size());
    for (const Station& s : world.stations)
        out.push_back({static_cast<std::int64_t>(pack_id(s.id)), {s.x, s.y}, std::int64_t{s.team}});
    return out;
}

// Copies what the map needs out of the world, so the planning code works on plain values alone.
// world_present is fixed to true because draw() deals with a missing world before it gets here.
SectorMapScene gather(const OvWorld& world, Vec2 canvas_size, bool has_font, bool has_territory, bool picking) {
    SectorMapScene scene{.canvas_size = canvas_size,
                         .has_font = has_font,
                         .world_present = true,
                         .map_size = world.tick.zone_extent,
                         .has_territory = has_territory,
                         .picking_jump_point = picking};
    for (const Station& s : world.world.stations) scene.stations.push_back({{s.x, s.y}, std::int64_t{s.team}});
    for (const auto& field : world.zone.asteroid_fields)
        scene.asteroid_fields.push_back({{field.x, field.y}, field.radius});
    for (const auto& gate : world.zone.warp_gates) scene.warp_gates.push_back({gate.x, gate.y});
    for (const auto& nav : world.zone.nav_points) scene.nav_points.push_back({nav.x, nav.y});
    for (const DebrisRecord& d : world.world.debris) scene.debris.push_back({d.x, d.y});
    // Every ship of the world, cloaked or not: the map shows what the client knows.
    for (const Ship& ship : world.world.ships)
        scene.ships.push_back({ship.id, {ship.x, ship.y}, std::int64_t{ship.team}});
    scene.local_player_id = world.local.local_player_id;
    scene.has_jump_drive = world.local_has_jump_drive();
    scene.jump_exclusion_radius = world.local_jump_exclusion_radius();
    // Left unset when the ship has no jump point, which keeps "none" distinct from a point at
    // (0,0).
    if (world.local_has_jump_point()) scene.jump_point = to_vec(world.local_jump_point());
    return scene;
}

}  // namespace

// Nearest filtering keeps hard edges between the pixels of the small territory picture when it is
// stretched over the map.
void MapCanvas::ready() { set_texture_filter(kTextureFilterNearest); }

void MapCanvas::draw() {
    const Vec2 size = to_vec(get_size());
    const auto font = ui::fallback_font();
    const OvWorld* world = world_of(*this);
    if (world == nullptr) {
        // Without a world the scene carries only the canvas size, and all its other fields keep
        // their defaults.
        ui::replay(*this, plan_sector_map({.canvas_size = size}), font);
        return;
    }
    const float map_size = world->tick.zone_extent;
    // This must come before gather(), which is told whether a territory texture exists; the other
    // way round, the first draw would leave the shading out. For an extent that can't be drawn,
    // the territory picture is left as it was.
    if (sector_map_drawable(map_size)) update_territory(*world, map_size);
    const SectorMapScene scene = gather(*world, size, bool(font), bool(territory_texture), picking_jump_point);
    ui::replay(*this, plan_sector_map(scene), font, territory_texture);
}

void MapCanvas::update_territory(const OvWorld& world, float map_size) {
    const auto stations = territory_stations(world.world);
    // The fingerprint is made from the zone id, the map size and the stations, so ships moving
    // about cause no repaint. A station that changes team gives new input and so a new picture.
    const std::uint64_t hash =
        territory_fingerprint(static_cast<std::int64_t>(world.session.current_zone_id), map_size, stations);
    if (hash == territory_hash) return;
    auto image = territory_image;
    if (!image) image = engine::Image::create(kTerritorySide, kTerritorySide, false, engine::Image::kFormatRgba8);
    if (!image) throw std::runtime_error("Image::create failed for territory grid");
    // Starts from all zero pixels, so nothing of the previous picture remains where the painter
    // writes nothing.
    territory_pixels_.assign(kTerritoryBytes, 0);
    paint_territory(map_size, stations, territory_pixels_);
    image->set_data(kTerritorySide, kTerritorySide, false, engine::Image::kFormatRgba8,
                    engine::PackedByteArray(territory_pixels_));
    territory_image = image;
    // An existing texture is updated in place; one is created only the first time or after an
    // earlier creation failed.
    if (territory_texture)
        territory_texture->update(image);
    else
        territory_texture = engine::ImageTexture::create_from_image(image);
    // A texture the engine refused (it has reported why) is asked for again at the next draw; until then the map
    // is drawn without its shading.
    if (territory_texture) territory_hash = hash;
}

void MapCanvas::gui_input(const engine::Ref<engine::InputEvent>& event) {
    const auto press = event.cast<engine::InputEventMouseButton>();
    // Only the press counts. Releases, mouse movement and keys end here and aren't accepted.
    if (!press || !press->is_pressed()) return;
    const OvWorld* world = world_of(*this);
    if (world == nullptr) return;
    const std::int64_t index = press->get_button_index();
    const MapMouseButton button = index == kMouseLeft    ? MapMouseButton::Left
                                  : index == kMouseRight ? MapMouseButton::Right
                                                         : MapMouseButton::Other;
    const MapPressContext context{.world_present = true,
                                  .has_jump_drive = world->local_has_jump_drive(),
                                  .has_jump_point = world->local_has_jump_point(),
                                  .map_size = world->tick.zone_extent,
                                  .canvas_size = to_vec(get_size()),
                                  .picking = picking_jump_point};
    const MapPressResult result = handle_map_press(context, button, to_vec(press->get_position()));
    // Taken over after every press, handled or not, since a press can arm the mode, end it or
    // leave it alone.
    picking_jump_point = result.picking;
    // The result is an optional inside an optional. An empty outer one means no change, a filled
    // outer with an empty inner one clears the point, and both filled sets it, for example to
    // (1200, 800). Testing only the inner value would mix up "clear" with "no change".
    if (result.jump_point) {
        std::optional<engine::Vector2> point;
        if (*result.jump_point) point = engine::Vector2{(*result.jump_point)->x, (*result.jump_point)->y};
        set_jump_point(point);
    }
    // Accepting the event stops it from travelling further; a press the map has no use for goes on
    // as usual.
    if (result.handled) accept_event();
}

void MapCanvas::set_jump_point(const std::optional<engine::Vector2>& point) {
    static const std::string call = "MapCanvas.set_jump_point";
    if (OvWorld* world = world_of(*this)) {
        // This hold ends with the block, before the socket's begins, so the world and the socket
        // are never held together here.
        const auto held = engine::hold(*world, engine::Access::Alone, call);
        if (point)
            world->set_local_jump_point(point->x, point->y);
        else
            world->clear_local_jump_point();
    }
    // Written locally first, then told to the server; without the socket nothing is sent.
    auto* socket = engine::cast<OvNetworkSocket>(ui::autoload(*this, "NetworkSocket"));
    if (socket == nullptr) return;
    client_msg::SetJumpPoint message;
    // A message whose point is left empty is how the server learns that the point was cleared.
    if (point) message.point = std::pair{point->x, point->y};
    const auto held = engine::hold(*socket, engine::Access::Alone, call);
    socket->send_client_msg(message);
}

}  // namespace ov
