/*
 * Sets up the client world node, wipes it between zones and keeps track of which ship is the local
 * pilot's. ready builds the containers the zone's visuals hang under and looks up the sibling
 * nodes, so it must run before anything is spawned. clear_world empties nodes and mirror together
 * but keeps the local player's id, which set_local_player writes at login. Ownership of the ships
 * and the local_ship lookups both follow from that id.
 */
#include "world/world.h"

#include "net/socket/network_socket.h"

namespace ov {

OV_CLASS(OvWorld);

namespace world {

// A node in the tree may still be in use during this frame, so its release is deferred; one
// without a parent is destroyed at once.
void release_node(const engine::Node& node) {
    if (node.get_parent()) {
        node.queue_free();
    } else {
        engine::destroy(node);
    }
}

}  // namespace world

void OvWorld::bind(engine::Class<OvWorld>& c) {
    c.describe(
        "Client world, autoload \"World\": mirrors the zone it is connected to and runs the local simulation tick."
        "[br]It owns the visual nodes of the zone (ships, projectiles, stations, zone objects, asteroids, cargo), the "
        "account and hangar caches and the login state, and steps the local ship from the project's input actions "
        "each physics frame. The network socket feeds it the zone server's messages; scripts and the interface read "
        "the zone through its queries and act through its methods. A game project adds it as the autoload "
        "\"World\" beside \"NetworkSocket\" and \"ClockSync\".");
    c.callback<&OvWorld::ready>("_ready");
    c.callback<&OvWorld::unhandled_input>("_unhandled_input");
    c.method<&OvWorld::set_local_player>("set_local_player", "id");
    c.method<&OvWorld::set_map_size>("set_map_size", "size");
    c.method<&OvWorld::clear_world>("clear_world")
        .doc(
            "Per-zone wipe: drops every visual node and rebuilds [code]World[/code]. Called on zone hop, on connect "
            "(defense against leftover state from a prior session), and from [code]clear_session()[/code]. Does NOT "
            "touch hangar / account caches, pending UI queues, or zone-server metadata — those survive a zone hop "
            "because the server preserves them across the transfer.");
}

namespace {

engine::Node2D make_container(OvWorld& self, std::string_view name, std::int32_t z_index) {
    auto node = engine::make<engine::Node2D>();
    node.set_name(name);
    node.set_z_index(z_index);
    self.add_child(node);
    return node;
}

}  // namespace

void OvWorld::ready() {
    // Higher z values draw on top: projectiles (20) over flares (15) over ships (10), with
    // everything in Objects (-10) beneath.
    ship_spawner.visuals.container = make_container(*this, "Ships", 10);
    projectile_visuals.container = make_container(*this, "Projectiles", 20);
    flare_visuals.container = make_container(*this, "Flares", 15);
    const engine::Handle<engine::Node2D> objects = make_container(*this, "Objects", -10);
    station_spawner.visuals.container = objects;
    cargo_drop_nodes.container = objects;
    meteor_nodes.container = objects;
    squad_base_nodes.container = objects;
    zone_object_container = objects;
    asteroid_visuals.container = objects;

    // Either sibling may be absent (a scene run on its own); one of the wrong class is a broken project.
    auto root = get_tree().get_root();
    if (root.has_node("ClockSync")) {
        auto* clock = engine::cast<OvClockSync>(root.get_node_or_null("ClockSync"));
        // The cast gives null for a node of another class, which stops start-up here instead of
        // leaving the handle quietly empty.
        if (clock == nullptr) throw std::runtime_error("the node \"ClockSync\" is not an OvClockSync");
        clock_sync = engine::Handle<OvClockSync>(clock);
    }
    if (root.has_node("NetworkSocket")) {
        auto* socket = engine::cast<OvNetworkSocket>(root.get_node_or_null("NetworkSocket"));
        if (socket == nullptr) throw std::runtime_error("the node \"NetworkSocket\" is not an OvNetworkSocket");
        network_socket = engine::Handle<OvNetworkSocket>(socket);
    }
}

void OvWorld::set_map_size(float size) { tick.zone_extent = size; }

void OvWorld::clear_world() {
    ship_spawner.clear();
    // The ids are copied first, so the walk over the map has ended before
    // despawn_projectile_visual, which may change it, is called.
    std::vector<std::int64_t> fire_ids;
    fire_ids.reserve(projectile_visuals.nodes.size());
    for (const auto& [id, node] : projectile_visuals.nodes) fire_ids.push_back(static_cast<std::int64_t>(id));
    for (auto id : fire_ids) despawn_projectile_visual(id);
    local_ship_pos.reset();

    station_spawner.clear();
    cargo_drop_nodes.clear();
    meteor_nodes.clear();
    squad_base_nodes.clear();
    auto zone_objects = std::move(zone_object_nodes);
    // A moved-from map is valid but its contents are unspecified, so the explicit clear is what
    // guarantees it is empty before the nodes are released.
    zone_object_nodes.clear();
    for (auto& [id, entry] : zone_objects) {
        if (auto node = entry.node.get()) world::release_node(node);
    }
    debris_visuals.clear();
    // Flares and asteroids belong to the zone too: a flare node never frees itself, and the next zone's snapshot
    // only knows its own asteroids.
    flare_visuals.clear();
    asteroid_visuals.clear();

    // Ships and players go with the old value, so no Ship pointer from local_ship may be kept
    // across this call.
    world = World{};
    local.own_fire_ids.clear();
    local.selected_target = -1;
    zone.warp_gates.clear();
    zone.nav_points.clear();
    zone.asteroid_fields.clear();
    travel.warp_spinup.reset();
    travel.warp_spinup_remaining = 0.0F;
}

// The order of the tests matters: the local pilot wins even with an id in the computer range.
// Otherwise 99999 is Ai, 100000 is Remote unless it was Ai before, and 0 is Remote on the same
// terms.
OwnerKind OvWorld::owner_for(std::uint64_t id, OwnerKind was) const {
    if (local.local_player_id && *local.local_player_id == id) return OwnerKind::Local;
    if ((id >= 1 && id <= 99'999) || was == OwnerKind::Ai) return OwnerKind::Ai;
    return OwnerKind::Remote;
}

void OvWorld::set_local_player(std::int64_t id) {
    const auto player = static_cast<std::uint64_t>(id);
    tick.local_player_id = player;
    local.local_player_id = player;
    // Every ship is judged again, since a change of pilot affects two: the new one becomes Local,
    // and the former one falls back to Ai or Remote by its id.
    for (auto& ship : world.ships) ship.owner_kind = owner_for(ship.id, ship.owner_kind);
    station_spawner.set_local_player(id);
    // An existing entry is kept with its other fields; only the name is overwritten, and only when
    // a login name is known.
    auto& entry = world.players.try_emplace(player, Player{.id = player}).first->second;
    if (!session.auth_username.empty()) entry.name = session.auth_username;
}

// Null before login and whenever the pilot has no ship in the mirror, so callers must check it.
Ship* OvWorld::local_ship() { return local.local_player_id ? world.ship(*local.local_player_id) : nullptr; }

const Ship* OvWorld::local_ship() const { return local.local_player_id ? world.ship(*local.local_player_id) : nullptr; }

}  // namespace ov
