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
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/log_limit.h"
#include "def/registry.h"
#include "engine/engine.h"
#include "entities/cargo_drop.h"
#include "entities/debris.h"
#include "entities/flare_effect.h"
#include "entities/squad_base.h"
#include "net/clock_sync/ov_clock_sync.h"
#include "net/socket/network_socket.h"
#include "protocol/account.h"
#include "state/events.h"
#include "state/reasons.h"
#include "state/world.h"
#include "ui/zone_queries.h"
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

// Every engine call holds the world for its length, and so does every call of the socket node and the interface
// into it: a script or signal handler that calls back into it while a call that may change it still runs is
// refused, and nothing changes.
class OvWorld : public engine::Extension<engine::Node>, public engine::Held {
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
    // A left click picks the ship or station under the mouse as the next target, or clears it.
    void unhandled_input(const engine::Ref<engine::InputEvent>& event);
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
    // Engine methods.
    void add_ai_ship(std::int64_t id, const std::string& name, float x, float y, std::int64_t team,
                     const std::string& ship_def_id, float invuln_timer, std::int64_t owner_id);
    void remove_ship(std::int64_t id);
    void player_left(std::int64_t id);
    void update_position(std::int64_t id, float x, float y, float heading, float velocity, std::int64_t cloak_status,
                         std::int64_t timestamp, const std::string& keys);
    // A run of position reports with nothing else between them: until it is closed, update_position finds its ships
    // in one index of the ship list, made at the run's first report, in place of a walk of the list for each. Only
    // position reports may be applied while a run is open, for they change no ship's place in the list.
    void open_position_run() {
        position_run_.open = true;
        position_run_.places.clear();
    }
    void close_position_run() { position_run_.open = false; }
    void mark_ship_destroyed(std::int64_t id, std::int64_t killer_id, std::int64_t bounty);
    void mark_ship_docked(std::int64_t id);
    void update_ship_def(std::int64_t id, const std::string& ship_def_id, float shield_hp, float structure_hp,
                         float energy);
    void update_ship_team(std::int64_t id, std::int64_t team);
    void update_ship_stats(std::int64_t id, float shield_hp, float shield_max, float structure_hp);
    void apply_ship_status_effect(std::int64_t ship_type, std::int64_t ship_id, std::int64_t kind_int, float seconds);
    void equip_ship(std::int64_t id, const std::string& ship_def_id, const std::string& shield_id,
                    const std::string& capacitor_id, const std::string& generator_id, const std::string& gun_id,
                    const std::string& missile_id, const engine::PackedStringArray& specials);
    // Sinks of the server's messages.
    void upsert_ship(std::uint64_t id, const std::string& name, float x, float y, std::int64_t team,
                     const std::string& ship_def_id, float invuln_timer, OwnerKind owner,
                     std::optional<std::uint64_t> owner_id, std::optional<ShipLoadout> loadout_override);
    void on_player_joined(std::uint64_t player_id, const std::string& name, float x, float y, std::uint8_t team,
                          const ShipLoadout& loadout, float invuln_timer);
    void despawn_ship_client(std::uint64_t id);
    void refresh_undocked_ship(std::uint64_t player_id, const std::string& name, std::uint8_t team,
                               const ShipLoadout& loadout, float x, float y, float heading, float velocity,
                               float invuln_timer);
    void on_special_deactivated(const std::string& special_type, DeactivateReason reason);
    void on_special_refired(const std::string& special_type);
    void on_jump_drive(const EntityRef& shooter, float origin_x, float origin_y, float dest_x, float dest_y);
    void queue_host_message(const std::string& text);

    // ---- world/projectiles: projectiles, flares, specials, hits and debris ----
    // Engine methods.
    void add_projectile(std::int64_t fire_id, std::int64_t shooter_type, std::int64_t shooter_id, float x, float y,
                        float velocity, float heading, const std::string& def_id, std::int64_t target_type,
                        std::int64_t target_id, bool is_missile, bool is_turret);
    void add_special_projectile(std::int64_t fire_id, std::int64_t shooter_type, std::int64_t shooter_id,
                                const std::string& special_type, float x, float y, float velocity, float heading);
    void remove_projectile(std::int64_t fire_id);
    void update_missile_position(std::int64_t fire_id, float x, float y, float velocity, float heading);
    void apply_flare_spawned(std::int64_t fire_id, const std::string& def_id, float x, float y, std::int64_t owner_type,
                             std::int64_t owner_id, std::int64_t owner_team, float max_hp, float collider_radius,
                             float life_time);
    void apply_flare_destroyed(std::int64_t fire_id);
    void apply_hit(std::int64_t target_type, std::int64_t target_id, std::int64_t fire_id, bool hit_shield,
                   float shield_hp, float structure_hp, float impact_offset_x, float impact_offset_y, bool is_missile);
    void spawn_debris(std::int64_t id, std::int64_t owner_id, std::int64_t visual_id, const std::string& ship_def_id,
                      float x, float y, float heading);
    // Records a wreck and makes its node; `spawn_debris` fades in one with an owner, the zone's announcement every
    // one (its owner id is unsigned).
    void record_debris(std::uint64_t id, std::int64_t visual_id, const std::string& ship_def_id, float x, float y,
                       float heading, bool fade_in);
    // Node operations and sinks of the server's messages.
    void spawn_flare_node(std::int64_t fire_id, const std::string& def_id, float x, float y);
    void spawn_cargo_drop_node(std::int64_t fire_id, const std::string& def_id, std::int64_t quantity, float x,
                               float y);
    void remove_debris(std::uint64_t id);
    void spawn_death_vfx(float x, float y, const std::string& ship_def_id);
    void spawn_impact_vfx(float x, float y, bool is_missile);
    // Half the clock's mean round trip: how far a shot has flown since the server reported it.
    float shot_lead_seconds() const;
    void spawn_debris_node(std::uint64_t id, std::int64_t visual_id, const std::string& ship_def_id, float x, float y,
                           float heading, bool fade_in);

    // ---- world/snapshot ----
    void apply_snapshot_bytes(const engine::PackedByteArray& world_data);
    void apply_snapshot(std::span<const std::uint8_t> world_data);

    // ---- world/ship_spawner, world/station_spawner: visual sync ----

    // ---- world/ship_queries, world/test_api, world/stations, world/asteroids_cargo, world/zone_geometry,
    //      world/presence: queries and zone content ----

    // world/ship_queries: the local ship, jump point and targeting.
    bool local_has_jump_drive() const;
    float local_jump_exclusion_radius() const;
    bool local_has_jump_point() const;
    engine::Vector2 local_jump_point() const;
    void set_local_jump_point(float x, float y);
    void clear_local_jump_point();
    float local_ship_energy() const;
    bool ship_exists(std::int64_t id) const;
    std::int64_t ship_node_count() const;
    std::int64_t projectile_node_count() const;
    engine::Node2D get_local_ship_node() const;
    void set_pending_target(std::int64_t target_id);
    float ship_max_energy(std::int64_t id) const;
    float ship_max_shield(std::int64_t id) const;
    std::int64_t projectile_count() const;
    float map_size() const;
    std::int64_t local_ship_current_target() const;
    bool is_hostile_target(std::int64_t target_id) const;
    float distance_to_target(float target_x, float target_y) const;
    std::string local_ship_def_id() const;
    float local_ship_x() const;
    float local_ship_y() const;
    // world/ship_queries: what the flight display reads every frame.
    std::optional<TargetSummary> target_info(std::int64_t target) const;
    std::optional<RadarSnapshot> radar_contacts() const;
    std::optional<WeaponsSnapshot> local_weapons_snapshot() const;
    std::optional<std::pair<MountPoints, MountPoints>> ship_def_point_lists(const std::string& hull_id) const;
    StatMaxima ship_def_stat_summary(const std::string& hull_id) const;
    std::optional<engine::Vector2> mouse_world_position() const;
    std::optional<engine::Handle<OvShipVisual>> local_ship_visual() const;
    // world/ship_queries: the local ship's specials and any ship by id.
    bool local_ship_cloak_active() const;
    std::int64_t local_refire_fx_count() const;
    bool local_special_active(std::int64_t slot) const;
    float local_special_cooldown_remaining(std::int64_t slot) const;
    float local_ship_render_alpha() const;
    std::int64_t local_ship_team() const;
    std::int64_t ship_team_id(std::int64_t id) const;
    std::int64_t ship_count() const;
    std::int64_t ship_special_count(std::int64_t player_id) const;
    float ship_special_cooldown_remaining(std::int64_t player_id, std::int64_t slot) const;
    engine::PackedInt64Array flying_ship_ids() const;
    float ship_x(std::int64_t id) const;
    float ship_y(std::int64_t id) const;
    std::string ship_name(std::int64_t id) const;
    float ship_shield_hp(std::int64_t id) const;
    float ship_structure_hp(std::int64_t id) const;
    std::string ship_gun_def_at(std::int64_t id, std::int64_t gun_slot) const;
    std::int64_t ship_gun_count(std::int64_t id) const;
    std::string ship_shield_id(std::int64_t id) const;
    std::string ship_capacitor_id(std::int64_t id) const;
    std::string ship_generator_id(std::int64_t id) const;

    // world/test_api: what a scripted run observes.
    std::string ships_dump() const;
    std::int64_t debris_count() const;
    float debris_x_at(std::int64_t idx) const;
    float debris_y_at(std::int64_t idx) const;
    std::string take_last_server_error();
    std::int64_t station_target_encoding_at(std::int64_t idx) const;
    float station_shield_hp_at(std::int64_t idx) const;
    std::int64_t station_team_at(std::int64_t idx) const;
    bool last_missile_has_target() const;
    std::int64_t local_player_missile_count() const;
    bool last_local_player_missile_has_target() const;
    std::int64_t last_missile_target_encoding() const;

    // world/stations: the station mirror.
    void update_station_aggro(std::int64_t station_packed_id, const engine::PackedInt64Array& kos_ids);
    std::int64_t station_count() const;
    std::int64_t station_id_at(std::int64_t idx) const;
    float station_x(std::int64_t station_id) const;
    float station_y(std::int64_t station_id) const;
    std::int64_t station_team(std::int64_t station_id) const;
    void on_station_sync(const std::vector<StationSyncEntry>& stations);
    void on_station_captured(std::int64_t station, std::uint8_t new_team, float shield_hp, float structure_hp);
    void on_station_destroyed(std::int64_t station);
    void sync_station_visuals();
    void refresh_station_visual(std::int64_t station, std::uint8_t team, bool destroyed, float structure_hp,
                                float shield_hp);

    // world/asteroids_cargo: asteroids and cargo drops, in the world and on screen.
    void spawn_cargo(std::int64_t fire_id, const std::string& def_id, std::int64_t quantity, float x, float y);
    void remove_cargo(std::int64_t fire_id);
    void despawn_cargo_drop_node(std::int64_t fire_id);
    void spawn_asteroid_visual(std::int64_t id, const std::string& def_id, float x, float y, float max_hp);
    void flash_asteroid_visual(std::int64_t id, float hp_after);
    void despawn_asteroid_visual(std::int64_t id);
    void mirror_asteroid_spawned(std::int64_t id, std::int64_t field_nav_seq, const std::string& def_id, float x,
                                 float y);
    void mirror_asteroid_destroyed(std::int64_t id);
    float def_asteroid_max_hp(const std::string& def_id) const;
    std::int64_t asteroid_count() const;
    engine::Vector2 find_nearest_asteroid_pos(float from_x, float from_y) const;
    std::int64_t cargo_count() const;
    engine::Vector2 find_nearest_cargo_pos(float from_x, float from_y) const;

    // world/zone_geometry: zone objects, nav points and asteroid fields; meteors and squad bases.
    void add_zone_object(const ZoneObject& object);
    void spawn_zone_object_node(std::int64_t packed_id, const std::string& name, const std::string& kind, float x,
                                float y, std::int64_t level, const std::string& destination, float radius);
    std::int64_t zone_object_count() const;
    std::int64_t zone_object_type_count(const std::string& obj_type) const;
    float zone_object_type_x(const std::string& obj_type, std::int64_t idx) const;
    float zone_object_type_y(const std::string& obj_type, std::int64_t idx) const;
    std::int64_t nav_point_count() const;
    float nav_point_x(std::int64_t idx) const;
    float nav_point_y(std::int64_t idx) const;
    std::string nav_point_name(std::int64_t idx) const;
    std::int64_t asteroid_field_count() const;
    float asteroid_field_x(std::int64_t idx) const;
    float asteroid_field_y(std::int64_t idx) const;
    float asteroid_field_radius(std::int64_t idx) const;
    std::string asteroid_field_name(std::int64_t idx) const;
    void spawn_meteor(const std::string& meteor_id, float heading, const std::string& target_name,
                      std::int64_t meteor_type, float life, float time_elapsed);
    void update_meteor_life(const std::string& meteor_id, float life);
    void destroy_meteor(const std::string& meteor_id, const std::string& killer);
    void spawn_squad_base(const std::string& base_id, float x, float y);
    // A squad base announced by the galaxy's news: only one of the connected zone is this zone's to show.
    void on_news_squad_base_created(const std::string& base_id, float x, float y, std::uint64_t zone_id);
    void update_squad_base_info(const std::string& base_id, float x, float y, std::int64_t level, float structure_hp,
                                const engine::PackedStringArray& guns, std::int64_t shield_level,
                                std::int64_t missile_ammo);
    void squad_base_action_ok(const std::string& base_id, const std::string& action, float new_value);
    void destroy_squad_base(const std::string& base_id);

    // world/presence: the player registry, tracker statistics, the galaxy roster and relayed news and chat.
    void update_tracker_stats(std::int64_t player_id, std::int64_t score_delta, std::int64_t bounty, bool killed,
                              bool died);
    std::string player_name(std::int64_t player_id) const;
    std::int64_t player_id_by_name(const std::string& name) const;
    void clear_tracker_stats();
    void upsert_player(std::uint64_t player_id, const std::string& name, std::uint8_t team, std::int32_t score,
                       std::int32_t bounty, const std::string& ship_def_id);
    // TrackerBountyChange: the server's total as sent, 0 included, so a cleared bounty stops showing.
    void on_tracker_bounty_change(std::uint64_t player_id, std::int32_t total_bounty);
    void push_news(const std::string& message);
    void on_news_station_captured(const std::string& name, std::uint8_t new_team, std::uint8_t old_team,
                                  std::uint64_t zone_id);
    void push_chat(std::uint64_t pilot_id, const std::string& channel, std::int64_t target_id,
                   const std::string& message);
    void on_presence_snapshot(const std::vector<PresenceEntry>& roster);
    void on_player_entered_galaxy(const PresenceEntry& entry);
    void on_player_left_galaxy(std::uint64_t player_id);
    void on_player_changed_zone(std::uint64_t player_id, std::uint64_t zone);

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
    world::ProjectileNodes projectile_visuals;                            // "Projectiles", by packed fire id
    world::FrameScratch frame_scratch;                                    // the physics frame's buffers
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
    std::optional<engine::Handle<OvClockSync>> clock_sync;          // "ClockSync"; absent: offset 0

    world::LocalInput input;
    world::ZoneContent zone;
    world::Session session;
    world::HangarCache hangar;
    world::Travel travel;
    std::map<std::uint64_t, PresenceEntry> galaxy_presence;  // survives zone changes
    world::Queues queues;
    // The weapons panel asks every frame: what the local ship names that the client lacks is told once while it
    // holds, not once a frame.
    mutable WarningLatch weapons_warning;

    // The local player's ship, when it is in the world.
    Ship* local_ship();
    const Ship* local_ship() const;

private:
    // The ship a position report names: the first of the list with its id, as World::ship finds it.
    Ship* reported_ship(std::uint64_t id);

    struct PositionRun {
        bool open = false;
        std::vector<std::pair<std::uint64_t, std::uint32_t>> places;  // (id, index), sorted; empty until first used
    } position_run_;
};

}  // namespace ov
