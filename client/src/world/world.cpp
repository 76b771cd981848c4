#include "world/world.h"

#include "net/socket/network_socket.h"

namespace ov {

OV_CLASS(OvWorld);

namespace world {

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
        "The client's mirror of the zone it is connected to: ships, projectiles, stations and their scene "
        "nodes, the local player, and the session, account and hangar caches.");
    c.callback<&OvWorld::ready>("_ready");
    c.method<&OvWorld::set_map_size>("set_map_size", "size");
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

    auto root = get_tree().get_root();
    if (auto clock = root.get_node_or_null("ClockSync")) clock_sync = engine::Handle<engine::Node>(clock);
    if (auto* socket = engine::cast<OvNetworkSocket>(root.get_node_or_null("NetworkSocket")))
        network_socket = engine::Handle<OvNetworkSocket>(socket);
}

void OvWorld::set_map_size(float size) { tick.zone_extent = size; }

Ship* OvWorld::local_ship() { return local.local_player_id ? world.ship(*local.local_player_id) : nullptr; }

const Ship* OvWorld::local_ship() const { return local.local_player_id ? world.ship(*local.local_player_id) : nullptr; }

}  // namespace ov
