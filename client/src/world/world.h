#pragma once
// The client's whole picture of the zone it is connected to: the autoload "World".
//
// A mirror of the zone server's world and the content registry, the local player, the scene nodes that show the
// zone, the caches of the session, account, hangar and zone, and the queues through which the world talks to the
// rest of the program without calling it. Everything runs on the engine's main thread. The node is composed of the
// small parts declared beside it; each block of engine methods lives in its own source file and registers itself
// with OV_METHODS(OvWorld, <block>).
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "def/registry.h"
#include "engine/engine.h"
#include "entities/cargo_drop.h"
#include "entities/debris.h"
#include "entities/flare_effect.h"
#include "entities/squad_base.h"
#include "protocol/account.h"
#include "state/events.h"
#include "state/world.h"
#include "world/hangar_cache.h"
#include "world/local_input.h"
#include "world/queues.h"
#include "world/scene_nodes.h"
#include "world/session.h"
#include "world/ship_spawner.h"
#include "world/station_spawner.h"
#include "world/travel.h"
#include "world/zone_content.h"

namespace ov {

class OvNetworkSocket;

class OvWorld : public engine::Extension<engine::Node> {
public:
    static void bind(engine::Class<OvWorld>& c);

    // ---- world/mod: construction, ready, the per-zone wipe and the local player ----
    void ready();
    void set_local_player(std::int64_t id);
    void set_map_size(float size);
    void clear_world();

    // ---- world/physics, world/input, world/tick_events: the physics frame and the player's controls ----

    // ---- world/ships: the ship mirror and ship state updates ----

    // ---- world/projectiles: projectiles, flares, specials, hits and debris ----

    // ---- world/snapshot ----

    // ---- world/ship_spawner, world/station_spawner: visual sync ----

    // ---- world/ship_queries, world/test_api, world/stations, world/asteroids_cargo, world/zone_geometry,
    //      world/presence: queries and zone content ----

    // ---- world/hangar_queries, world/hangar, world/dock, world/warp, world/respawn, world/session: economy and
    //      travel ----

    // ---- State. Other parts of the program use these by name. ----

    // The tick's configuration: local_player_id is `tick_local_player`, zone_extent is `map_size`, death_delay is
    // `dead_ship_timer_secs`, client is `is_client`.
    TickContext tick{};
    // The local player: local_player_id, own_fire_ids (`local_fire_ids`), selected_target (`targeted_ship_id`),
    // refire_fx_count (`local_refire_fx_count`) and position_send_accum.
    LocalPlayerState local{};
    World world{};
    Registry registry{};

    world::GodotShipSpawner ship_spawner;                                 // "Ships"
    world::NodeRegistry<engine::Node2D> projectile_visuals;               // "Projectiles", by packed fire id
    std::optional<engine::Vector2> local_ship_pos;                        // refreshed each physics frame
    world::NodeRegistry<OvFlareEffect> flare_visuals;                     // "Flares", by packed fire id
    world::GodotStationSpawner station_spawner;                           // "Objects", by packed station id
    world::NodeRegistry<OvCargoDrop> cargo_drop_nodes;                    // "Objects", by cargo id
    world::NodeRegistry<engine::Node2D, std::string> meteor_nodes;        // "Objects", by the id's decimal text
    world::NodeRegistry<OvSquadBase, std::string> squad_base_nodes;       // "Objects", by the id's decimal text
    std::optional<engine::Handle<engine::Node2D>> zone_object_container;  // "Objects"
    std::map<std::int64_t, world::ZoneObjectEntry> zone_object_nodes;     // by packed id
    world::NodeRegistry<OvDebris> debris_visuals;                         // under the world node itself
    world::NodeRegistry<engine::Node2D> asteroid_visuals;                 // under "Objects", by asteroid id

    std::optional<engine::Handle<OvNetworkSocket>> network_socket;  // "NetworkSocket"; absent: messages dropped
    std::optional<engine::Handle<engine::Node>> clock_sync;         // "ClockSync"; absent: offset 0

    world::LocalInput input;
    world::ZoneContent zone;
    world::Session session;
    world::HangarCache hangar;
    world::Travel travel;
    std::map<std::uint64_t, PresenceEntry> galaxy_presence;  // survives zone changes
    world::Queues queues;

    // The local player's ship, when it is in the world.
    Ship* local_ship();
    const Ship* local_ship() const;
};

}  // namespace ov
