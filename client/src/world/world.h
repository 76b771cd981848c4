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
#include <string_view>
#include <utility>
#include <vector>

#include "def/registry.h"
#include "engine/engine.h"
#include "entities/cargo_drop.h"
#include "entities/debris.h"
#include "entities/flare_effect.h"
#include "entities/squad_base.h"
#include "net/socket/network_socket.h"
#include "protocol/account.h"
#include "state/events.h"
#include "state/world.h"
#include "world/catalogue.h"
#include "world/hangar_cache.h"
#include "world/local_input.h"
#include "world/projectile_row.h"
#include "world/queues.h"
#include "world/scene_nodes.h"
#include "world/session.h"
#include "world/ship_spawner.h"
#include "world/station_spawner.h"
#include "world/travel.h"
#include "world/zone_content.h"

namespace ov {

class OvWorld : public engine::Extension<engine::Node> {
public:
    static void bind(engine::Class<OvWorld>& c);

    // ---- world/mod: construction, ready, the per-zone wipe and the local player ----
    void ready();
    void set_local_player(std::int64_t id);
    void set_map_size(float size);
    void clear_world();

    // Who flies a ship with this id, given what it was: the local pilot's own, a computer pilot's (ids below
    // 100,000, and once computer-flown always so) or another player's.
    OwnerKind owner_for(std::uint64_t id, OwnerKind was) const;

    // ---- world/socket_link: the physics frame's own messages go straight to the game link ----
    void send_via_socket(const ClientMsg& msg);
    // A ping's echo: one clock sample for "ClockSync", when the game has one.
    void on_ping(std::uint64_t sent, std::uint64_t server_time);

    // ---- world/physics, world/input, world/tick_events: the physics frame and the player's controls ----
    void physics_process(double delta);
    // The zone server's clock as this client estimates it: the engine's millisecond counter plus the clock
    // synchroniser's offset (none without a "ClockSync" node).
    std::uint64_t server_now_ms() const;
    void send_position_update(std::uint64_t player_id, float x, float y, float heading, float velocity,
                              std::string keys, std::string cloak, std::uint64_t timestamp);
    void send_gun_fired(std::uint64_t player_id, float x, float y, float velocity, float rotation, std::string gun_type,
                        FireId fire_id, std::uint64_t timestamp, bool is_turret);
    // The local ship's controls for this frame; takes the one-shot aim and target.
    ShipInput read_local_controls();
    // The keys text of the Position message: "S" while the shield is up, then U, D, L, R, A for the held keys.
    std::string read_local_movement(bool shield_up) const;
    // One event of the frame's tick, as scene changes and, for the local player's part, client messages.
    void handle_tick_event(const WorldEvent& event, std::uint64_t now);
    void spawn_projectile_visual(std::int64_t fire_id, const world::ProjectileRow& row);
    void despawn_projectile_visual(std::int64_t fire_id);
    void sync_mine_teams(std::int64_t fire_id, std::uint8_t mine_team, std::uint8_t viewer_team);

    // ---- world/ships: the ship mirror and ship state updates ----

    // ---- world/projectiles: projectiles, flares, specials, hits and debris ----

    // ---- world/snapshot ----

    // ---- world/ship_spawner, world/station_spawner: visual sync ----

    // ---- world/ship_queries, world/test_api, world/stations, world/asteroids_cargo, world/zone_geometry,
    //      world/presence: queries and zone content ----

    // ---- world/hangar_queries, world/hangar, world/dock, world/warp, world/respawn, world/session: economy and
    //      travel ----

    // world/session: credentials, the account service's results and the zone to enter.
    std::int64_t get_local_player_id() const;
    std::string get_auth_token() const;
    void set_auth_credentials(const std::string& username, const std::string& password, std::int64_t zone_id);
    void request_create_account();
    void request_login();
    void on_account_loaded(const PlayerAccount& account);
    void on_zone_token(const std::string& token, std::uint64_t zone_id);
    void on_zone_token_denied(const std::string& text);
    void on_server_error(const std::string& text);

    // world/warp: warp gates, the spin-up, zone transfer and the end of a game link.
    bool try_use_nearest_warp_gate();
    void cancel_warp_gate_spinup();
    bool is_warp_gate_spinning_up() const;
    float warp_gate_spinup_remaining_secs() const;
    void tick_warp_gate_spinup(float dt);
    engine::Vector2 nearest_warp_gate_pos() const;
    std::int64_t current_zone_id() const;
    std::int64_t connected_zone_id() const;
    std::int64_t warp_gate_count() const;
    float warp_gate_x(std::int64_t idx) const;
    float warp_gate_y(std::int64_t idx) const;
    void on_warp_gate_spinup_started(std::uint64_t player_id, std::uint32_t gate_id, float duration_secs);
    void on_warp_gate_spinup_complete(std::uint64_t player_id, std::uint32_t gate_id);
    void on_warp_gate_spinup_cancelled(std::uint64_t player_id, std::uint32_t gate_id);
    void on_zone_transfer(std::uint64_t player_id, std::uint64_t zone_id, const std::string& ws_url,
                          const std::string& token);
    void on_login_ok(std::uint64_t player_id);
    void on_game_disconnected(const DisconnectReason& reason);

    // world/respawn: the wait after death, placing the local ship, and the zone's ZoneData.
    void request_respawn();
    void tick_respawn(float dt);
    bool is_respawning() const;
    void set_local_ship_position(float x, float y, float heading);
    void set_local_ship_team(std::int64_t team);
    void on_player_respawn_refused(std::uint64_t player_id);
    void on_zone_data(std::uint64_t zone_id, float max_x, float max_y, float sector_width, float sector_height,
                      const std::vector<std::string>& flags);

    // world/dock: docking, launching and station trade.
    void request_trade_prices(std::int64_t station_id);
    void request_trade_buy(std::int64_t station_id, const std::string& trade_good_id, std::int64_t quantity);
    void request_trade_sell(std::int64_t station_id, const std::string& trade_good_id, std::int64_t quantity);
    bool is_docked() const;
    std::int64_t docked_at() const;  // also registered as docked_station_id
    void dock_at(std::int64_t station_id);
    void undock();
    std::int64_t trade_price(std::int64_t station_id, const std::string& trade_good_id) const;
    // Launches the selected hangar ship; false when refused (not docked, an empty slot, a ship that cannot fly).
    bool request_undock();
    void on_trade_prices(std::int64_t station_id, const std::vector<std::pair<std::string, std::int64_t>>& prices);

    // world/hangar: ship purchase, module fitting and the server's hangar replies.
    void apply_server_loadout();
    void install_module(std::int64_t hangar_slot, const std::string& module_type, std::int64_t module_slot,
                        const std::string& def_id);
    void uninstall_module(std::int64_t hangar_slot, const std::string& module_type, std::int64_t module_slot);
    std::int64_t account_funds() const;
    std::int64_t account_selected_slot() const;
    std::string hangar_ship_def_at(std::int64_t slot) const;
    void buy_ship_into(const std::string& ship_def_id, std::int64_t slot);
    void sell_hangar_ship(std::int64_t slot);
    void swap_to_hangar_slot(std::int64_t slot);
    std::optional<ShipLoadout> hangar_loadout(std::size_t slot) const;
    std::string installed_module_at(std::int64_t hangar_slot, std::string_view module_type,
                                    std::int64_t module_slot) const;
    void request_buy_ship(const std::string& ship_def_id, std::uint8_t slot);
    std::vector<world::ShipDefSummary> ship_def_list() const;
    world::ShipDefSummary ship_def_summary(const std::string& hull_id, const ShipDef& hull) const;
    void on_buy_ship_ok(std::uint8_t slot, const ShipLoadout& loadout);
    // A bought, sold or swapped result; the caller posts the same value as the pending notice afterwards.
    void on_hangar_ship_result(const world::UiNotice& result);
    void on_hangar_slot_lost(std::uint64_t player_id, std::uint8_t slot, const std::string& ship_def_id);
    void on_hangar_modules_state(std::uint8_t slot, const std::string& module_type,
                                 const std::vector<std::string>& entries);
    void on_module_inventory_state(const std::string& module_type, const std::vector<std::string>& inventory,
                                   std::int64_t new_funds);
    void set_hangar_cargo(std::uint8_t slot, std::vector<world::CargoStack> stacks);
    void on_cargo_lost(std::uint64_t player_id);
    void on_server_loadout(ShipLoadout loadout);

    // world/hangar_queries: definition dumps and the hangar cache, read-only.
    engine::PackedStringArray gun_defs_dump() const;
    engine::PackedStringArray shield_defs_dump() const;
    engine::PackedStringArray capacitor_defs_dump() const;
    engine::PackedStringArray generator_defs_dump() const;
    engine::PackedStringArray missile_defs_dump() const;
    engine::PackedStringArray special_defs_dump() const;
    std::int64_t hangar_special_count(std::int64_t hangar_slot) const;
    std::int64_t hangar_ship_max_shield_tier(std::int64_t hangar_slot) const;
    std::int64_t hangar_ship_max_capacitor_tier(std::int64_t hangar_slot) const;
    std::int64_t hangar_ship_max_generator_tier(std::int64_t hangar_slot) const;
    engine::PackedStringArray trade_good_defs_dump() const;
    engine::PackedStringArray gun_inventory_dump_detailed() const;
    std::int64_t hangar_ship_max_gun_tier(std::int64_t hangar_slot) const;
    std::int64_t hangar_ship_cargo_slots(std::int64_t hangar_slot) const;
    std::string hangar_shield_at(std::int64_t hangar_slot) const;
    std::string hangar_capacitor_at(std::int64_t hangar_slot) const;
    std::string hangar_generator_at(std::int64_t hangar_slot) const;
    std::string hangar_turret_at(std::int64_t hangar_slot, std::int64_t turret_slot) const;
    std::int64_t hangar_turret_slot_count(std::int64_t hangar_slot) const;
    std::int64_t hangar_missile_bank_count(std::int64_t hangar_slot) const;
    std::string hangar_missile_bank_at(std::int64_t hangar_slot, std::int64_t bank_slot) const;
    std::int64_t missile_inventory_count_of(const std::string& def_id) const;
    std::string ship_missile_def_at(std::int64_t player_id, std::int64_t bank_slot) const;
    std::int64_t special_inventory_count_of(const std::string& def_id) const;
    std::string hangar_special_at(std::int64_t hangar_slot, std::int64_t special_slot) const;
    std::string def_name(const std::string& def_id) const;
    std::string hangar_ship_name_at(std::int64_t hangar_slot) const;
    engine::PackedStringArray hangar_cargo_dump(std::int64_t hangar_slot) const;
    std::int64_t hangar_cargo_qty(std::int64_t slot, const std::string& def_id) const;
    std::int64_t hangar_cargo_stack_count(std::int64_t slot) const;
    std::int64_t hangar_cargo_total(std::int64_t slot) const;
    std::int64_t gun_inventory_count() const;
    std::string gun_inventory_dump() const;
    std::int64_t module_inventory_count(const std::string& module_type) const;
    std::int64_t gun_inventory_count_of(const std::string& def_id) const;
    std::string hangar_gun_at(std::int64_t hangar_slot, std::int64_t gun_slot) const;
    std::int64_t hangar_gun_slot_count(std::int64_t hangar_slot) const;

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

namespace world {

// Whether a control holds the keyboard focus (the player is typing), when the game keys mean nothing.
bool is_text_input_focused();

}  // namespace world

}  // namespace ov
