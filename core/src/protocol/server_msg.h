#pragma once
// Everything the zone server sends: one ServerMsg per binary frame, and the same messages in JSON when the account
// service relays them from other zones. The variant order is the wire index; field order is wire order.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "protocol/records.h"
#include "protocol/result.h"
#include "protocol/wire.h"

namespace ov {
namespace server_msg {

struct PlayerPosition {
    std::uint64_t pilot_id = 0;
    float x = 0.0f;
    float y = 0.0f;
    float heading = 0.0f;
    float velocity = 0.0f;
    std::string keys;
    std::string cloak;
    std::uint64_t timestamp = 0;
    OV_FIELDS(pilot_id, x, y, heading, velocity, keys, cloak, timestamp)
    bool operator==(const PlayerPosition&) const = default;
};

struct AiPosition {
    std::uint64_t pilot_id = 0;
    float x = 0.0f;
    float y = 0.0f;
    float heading = 0.0f;
    float velocity = 0.0f;
    std::string keys;
    std::string cloak;
    std::uint8_t ship_type = 0;
    std::uint64_t timestamp = 0;
    OV_FIELDS(pilot_id, x, y, heading, velocity, keys, cloak, ship_type, timestamp)
    bool operator==(const AiPosition&) const = default;
};

struct PlayerJoined {
    std::uint64_t player_id = 0;
    std::string name;
    float x = 0.0f;
    float y = 0.0f;
    std::uint8_t team = 0;
    std::int32_t score = 0;
    ShipLoadout loadout;
    float invuln_timer = 0.0f;
    OV_FIELDS(player_id, name, x, y, team, score, loadout, invuln_timer)
    bool operator==(const PlayerJoined&) const = default;
};

struct PlayerLeft {
    std::uint64_t pilot_id = 0;
    OV_FIELDS(pilot_id)
    bool operator==(const PlayerLeft&) const = default;
};

struct LoginOk {
    std::uint64_t player_id = 0;
    std::uint64_t timestamp = 0;
    OV_FIELDS(player_id, timestamp)
    bool operator==(const LoginOk&) const = default;
};

struct Clock {
    std::int64_t time_diff = 0;
    OV_FIELDS(time_diff)
    bool operator==(const Clock&) const = default;
};

struct Ping {
    std::uint64_t timestamp = 0;
    std::uint64_t server_time = 0;
    OV_FIELDS(timestamp, server_time)
    bool operator==(const Ping&) const = default;
};

struct ErrorCheckAck {
    std::uint32_t error_code = 0;
    OV_FIELDS(error_code)
    bool operator==(const ErrorCheckAck&) const = default;
};

struct Error {
    ErrorCode code = ErrorCode::TooManyUsers;
    OV_FIELDS(code)
    OV_VARIANT("Error", Newtype)
    bool operator==(const Error&) const = default;
};

struct PlayerList {
    std::vector<PlayerListEntry> players;
    OV_FIELDS(players)
    bool operator==(const PlayerList&) const = default;
};

struct ZoneData {
    std::uint64_t zone_id = 0;
    float max_x = 0.0f;
    float max_y = 0.0f;
    float sector_width = 0.0f;
    float sector_height = 0.0f;
    std::vector<ZoneObject> objects;
    std::vector<std::string> flags;
    OV_FIELDS(zone_id, max_x, max_y, sector_width, sector_height, objects, flags)
    bool operator==(const ZoneData&) const = default;
};

struct GunFired {
    EntityRef shooter;
    float x = 0.0f;
    float y = 0.0f;
    float velocity = 0.0f;
    float rotation = 0.0f;
    std::string gun_type;
    FireId fire_id;
    std::uint64_t timestamp = 0;
    bool is_turret = false;
    OV_FIELDS(shooter, x, y, velocity, rotation, gun_type, fire_id, timestamp, is_turret)
    bool operator==(const GunFired&) const = default;
};

struct MissileFired {
    EntityRef shooter;
    float x = 0.0f;
    float y = 0.0f;
    float velocity = 0.0f;
    float rotation = 0.0f;
    std::string missile_type;
    FireId fire_id;
    std::uint64_t timestamp = 0;
    std::optional<EntityRef> target_id;
    OV_FIELDS(shooter, x, y, velocity, rotation, missile_type, fire_id, timestamp, target_id)
    bool operator==(const MissileFired&) const = default;
};

struct MissilePosition {
    EntityRef shooter;
    float x = 0.0f;
    float y = 0.0f;
    float velocity = 0.0f;
    float rotation = 0.0f;
    std::string missile_type;
    FireId global_id;
    std::string keys;
    OV_FIELDS(shooter, x, y, velocity, rotation, missile_type, global_id, keys)
    bool operator==(const MissilePosition&) const = default;
};

struct GunHit {
    EntityRef shooter;
    FireId fire_id;
    HitTarget target;
    OV_FIELDS(shooter, fire_id, target)
    bool operator==(const GunHit&) const = default;
};

struct MissileHit {
    EntityRef shooter;
    FireId fire_id;
    HitTarget target;
    OV_FIELDS(shooter, fire_id, target)
    bool operator==(const MissileHit&) const = default;
};

struct Special {
    EntityRef shooter;
    std::string special_type;
    FireId fire_id;
    float x = 0.0f;
    float y = 0.0f;
    float velocity = 0.0f;
    float rotation = 0.0f;
    OV_FIELDS(shooter, special_type, fire_id, x, y, velocity, rotation)
    bool operator==(const Special&) const = default;
};

struct JumpDrive {
    EntityRef shooter;
    FireId fire_id;
    float origin_x = 0.0f;
    float origin_y = 0.0f;
    float dest_x = 0.0f;
    float dest_y = 0.0f;
    OV_FIELDS(shooter, fire_id, origin_x, origin_y, dest_x, dest_y)
    bool operator==(const JumpDrive&) const = default;
};

struct JumpDriveRejected {
    JumpRejectReason reason = JumpRejectReason::NoTarget;
    OV_FIELDS(reason)
    bool operator==(const JumpDriveRejected&) const = default;
};

struct SpecialDeactivated {
    std::string special_type;
    DeactivateReason reason = DeactivateReason::Disrupted;
    OV_FIELDS(special_type, reason)
    bool operator==(const SpecialDeactivated&) const = default;
};

struct SpecialRefired {
    std::string special_type;
    OV_FIELDS(special_type)
    bool operator==(const SpecialRefired&) const = default;
};

struct MineHit {
    EntityRef shooter;
    FireId fire_id;
    HitTarget target;
    OV_FIELDS(shooter, fire_id, target)
    bool operator==(const MineHit&) const = default;
};

struct ShipStatusEffect {
    EntityRef ship;
    StatusEffectKind kind = StatusEffectKind::Freeze;
    float seconds = 0.0f;
    OV_FIELDS(ship, kind, seconds)
    // NOLINTNEXTLINE(bugprone-exception-escape): the id variants hold trivially copyable types, never valueless
    bool operator==(const ShipStatusEffect&) const = default;
};

struct FlareSpawned {
    FireId fire_id;
    std::string def_id;
    float x = 0.0f;
    float y = 0.0f;
    EntityRef owner;
    std::uint8_t owner_team = 0;
    float max_hp = 0.0f;
    float collider_radius = 0.0f;
    float life_time = 0.0f;
    OV_FIELDS(fire_id, def_id, x, y, owner, owner_team, max_hp, collider_radius, life_time)
    bool operator==(const FlareSpawned&) const = default;
};

struct FlareDestroyed {
    FireId fire_id;
    OV_FIELDS(fire_id)
    bool operator==(const FlareDestroyed&) const = default;
};

struct HostCreatedAi {
    std::uint64_t ai_id = 0;
    std::string name;
    std::string ship_def_id;
    std::uint8_t team = 0;
    std::optional<std::uint64_t> owner_id;
    float x = 0.0f;
    float y = 0.0f;
    float rotation = 0.0f;
    float invuln_timer = 0.0f;
    OV_FIELDS(ai_id, name, ship_def_id, team, owner_id, x, y, rotation, invuln_timer)
    bool operator==(const HostCreatedAi&) const = default;
};

struct WorldSnapshot {
    std::vector<std::uint8_t> world_data;
    OV_FIELDS(world_data)
    bool operator==(const WorldSnapshot&) const = default;
};

struct AiSpawnNear {
    std::uint64_t ai_id = 0;
    std::string name;
    std::string ship_def_id;
    std::uint8_t team = 0;
    std::optional<std::uint64_t> owner_id;
    float x = 0.0f;
    float y = 0.0f;
    float invuln_timer = 0.0f;
    OV_FIELDS(ai_id, name, ship_def_id, team, owner_id, x, y, invuln_timer)
    bool operator==(const AiSpawnNear&) const = default;
};

struct StationAggro {
    StationId station_id;
    std::vector<std::uint64_t> kill_on_sight;
    OV_FIELDS(station_id, kill_on_sight)
    bool operator==(const StationAggro&) const = default;
};

struct TrackerDocked {
    std::uint64_t player_id = 0;
    OV_FIELDS(player_id)
    bool operator==(const TrackerDocked&) const = default;
};

struct TrackerUndocked {
    std::uint64_t player_id = 0;
    float x = 0.0f;
    float y = 0.0f;
    float heading = 0.0f;
    float velocity = 0.0f;
    std::string name;
    std::uint8_t team = 0;
    ShipLoadout loadout;
    float invuln_timer = 0.0f;
    OV_FIELDS(player_id, x, y, heading, velocity, name, team, loadout, invuln_timer)
    bool operator==(const TrackerUndocked&) const = default;
};

struct TrackerShipChange {
    std::uint64_t player_id = 0;
    std::string ship_def_id;
    float shield_hp = 0.0f;
    float structure_hp = 0.0f;
    float energy = 0.0f;
    OV_FIELDS(player_id, ship_def_id, shield_hp, structure_hp, energy)
    bool operator==(const TrackerShipChange&) const = default;
};

struct TrackerTeamChange {
    std::uint64_t player_id = 0;
    std::uint8_t team_id = 0;
    OV_FIELDS(player_id, team_id)
    bool operator==(const TrackerTeamChange&) const = default;
};

struct TrackerScore {
    std::uint64_t player_id = 0;
    std::int32_t score_change = 0;
    OV_FIELDS(player_id, score_change)
    bool operator==(const TrackerScore&) const = default;
};

struct TrackerShipDestroyed {
    std::uint64_t player_id = 0;
    std::uint64_t killer_id = 0;
    std::int32_t bounty = 0;
    OV_FIELDS(player_id, killer_id, bounty)
    bool operator==(const TrackerShipDestroyed&) const = default;
};

struct HangarSlotLost {
    std::uint64_t player_id = 0;
    std::uint8_t slot = 0;
    std::string ship_def_id;
    OV_FIELDS(player_id, slot, ship_def_id)
    bool operator==(const HangarSlotLost&) const = default;
};

struct PlayerRespawnRefused {
    std::uint64_t player_id = 0;
    RespawnRefusedReason reason = RespawnRefusedReason::NoActiveShip;
    OV_FIELDS(player_id, reason)
    bool operator==(const PlayerRespawnRefused&) const = default;
};

struct TrackerBountyChange {
    std::uint64_t player_id = 0;
    std::int32_t total_bounty = 0;
    OV_FIELDS(player_id, total_bounty)
    bool operator==(const TrackerBountyChange&) const = default;
};

struct StationCaptured {
    StationId station_id;
    std::string name;
    std::uint8_t new_team = 0;
    std::uint8_t old_team = 0;
    float x = 0.0f;
    float y = 0.0f;
    float shield_hp = 0.0f;
    float structure_hp = 0.0f;
    OV_FIELDS(station_id, name, new_team, old_team, x, y, shield_hp, structure_hp)
    bool operator==(const StationCaptured&) const = default;
};

struct StationDestroyed {
    StationId station_id;
    std::string name;
    std::uint8_t destroyer_team = 0;
    std::uint8_t old_team = 0;
    float x = 0.0f;
    float y = 0.0f;
    OV_FIELDS(station_id, name, destroyer_team, old_team, x, y)
    bool operator==(const StationDestroyed&) const = default;
};

struct HarassRetreatTriggered {
    std::uint64_t player_id = 0;
    float engagement_secs = 0.0f;
    float hp_pct = 0.0f;
    OV_FIELDS(player_id, engagement_secs, hp_pct)
    bool operator==(const HarassRetreatTriggered&) const = default;
};

struct AsteroidSpawned {
    std::uint32_t id = 0;
    std::uint32_t field_nav_seq = 0;
    std::string def_id;
    float x = 0.0f;
    float y = 0.0f;
    OV_FIELDS(id, field_nav_seq, def_id, x, y)
    bool operator==(const AsteroidSpawned&) const = default;
};

struct AsteroidDestroyed {
    std::uint32_t id = 0;
    std::uint32_t field_nav_seq = 0;
    float x = 0.0f;
    float y = 0.0f;
    std::optional<EntityRef> killer;
    std::string yield_good_id;
    std::uint32_t yield_quantity = 0;
    OV_FIELDS(id, field_nav_seq, x, y, killer, yield_good_id, yield_quantity)
    bool operator==(const AsteroidDestroyed&) const = default;
};

struct TraderBought {
    std::uint64_t player_id = 0;
    StationId station_id;
    std::string good_id;
    std::uint32_t qty = 0;
    std::int64_t unit_cost = 0;
    std::int64_t total_cost = 0;
    OV_FIELDS(player_id, station_id, good_id, qty, unit_cost, total_cost)
    bool operator==(const TraderBought&) const = default;
};

struct TradeCompleted {
    std::uint64_t player_id = 0;
    std::uint8_t team = 0;
    StationId src_station;
    StationId dst_station;
    std::string good_id;
    std::uint32_t qty = 0;
    std::int64_t unit_price = 0;
    std::int64_t total_value = 0;
    float route_length_units = 0.0f;
    OV_FIELDS(player_id, team, src_station, dst_station, good_id, qty, unit_price, total_value, route_length_units)
    bool operator==(const TradeCompleted&) const = default;
};

struct MineralExtracted {
    std::uint64_t player_id = 0;
    std::uint8_t team = 0;
    StationId station_id;
    std::uint32_t qty = 0;
    std::int64_t total_value = 0;
    std::uint64_t source_zone = 0;
    OV_FIELDS(player_id, team, station_id, qty, total_value, source_zone)
    bool operator==(const MineralExtracted&) const = default;
};

struct ShipCargoChanged {
    std::uint64_t player_id = 0;
    std::vector<SlotData> items;
    std::int64_t total_value = 0;
    OV_FIELDS(player_id, items, total_value)
    bool operator==(const ShipCargoChanged&) const = default;
};

struct Chat {
    std::uint64_t pilot_id = 0;
    ChatChannel channel;
    std::string message;
    OV_FIELDS(pilot_id, channel, message)
    bool operator==(const Chat&) const = default;
};

struct NewsBounty {
    std::uint64_t affected_id = 0;
    std::int32_t amount = 0;
    std::uint64_t buyer_id = 0;
    std::string affected_name;
    OV_FIELDS(affected_id, amount, buyer_id, affected_name)
    bool operator==(const NewsBounty&) const = default;
};

struct NewsBroadcast {
    std::string message;
    OV_FIELDS(message)
    bool operator==(const NewsBroadcast&) const = default;
};

struct NewsStationCaptured {
    std::string name;
    std::uint8_t new_team = 0;
    std::uint8_t old_team = 0;
    std::uint64_t zone_id = 0;
    OV_FIELDS(name, new_team, old_team, zone_id)
    bool operator==(const NewsStationCaptured&) const = default;
};

struct NewsSquadBaseCreated {
    BaseId base_id;
    std::uint8_t base_level = 0;
    float x = 0.0f;
    float y = 0.0f;
    std::uint64_t zone_id = 0;
    OV_FIELDS(base_id, base_level, x, y, zone_id)
    bool operator==(const NewsSquadBaseCreated&) const = default;
};

struct NewsSquadBaseDestroyed {
    BaseId base_id;
    std::uint64_t zone_id = 0;
    OV_FIELDS(base_id, zone_id)
    bool operator==(const NewsSquadBaseDestroyed&) const = default;
};

struct NewsSquadBaseKill {
    BaseId base_id;
    std::uint64_t killer_id = 0;
    std::int32_t bounty_added = 0;
    std::uint64_t zone_id = 0;
    OV_FIELDS(base_id, killer_id, bounty_added, zone_id)
    bool operator==(const NewsSquadBaseKill&) const = default;
};

struct NewsSquadBaseUpgrade {
    BaseId base_id;
    std::uint8_t base_level = 0;
    std::int32_t value = 0;
    OV_FIELDS(base_id, base_level, value)
    bool operator==(const NewsSquadBaseUpgrade&) const = default;
};

struct NewsTransfer {
    std::uint64_t receiver_id = 0;
    std::int64_t amount = 0;
    std::uint64_t sender_id = 0;
    OV_FIELDS(receiver_id, amount, sender_id)
    bool operator==(const NewsTransfer&) const = default;
};

struct NewsNewbieBash {
    std::string location;
    std::uint64_t attacker_id = 0;
    std::uint64_t victim_id = 0;
    std::int32_t score_loss = 0;
    std::int32_t bounty_increase = 0;
    OV_FIELDS(location, attacker_id, victim_id, score_loss, bounty_increase)
    bool operator==(const NewsNewbieBash&) const = default;
};

struct TradePrices {
    StationId station_id;
    std::vector<TradeListing> listings;
    OV_FIELDS(station_id, listings)
    bool operator==(const TradePrices&) const = default;
};

struct TradeConfirm {
    std::string trade_good_id;
    std::uint32_t quantity = 0;
    std::int64_t new_funds = 0;
    OV_FIELDS(trade_good_id, quantity, new_funds)
    bool operator==(const TradeConfirm&) const = default;
};

struct CargoState {
    std::uint8_t hangar_slot = 0;
    std::vector<SlotData> cargo;
    OV_FIELDS(hangar_slot, cargo)
    bool operator==(const CargoState&) const = default;
};

struct ModuleInventoryState {
    std::string module_type;
    std::vector<std::string> inventory;
    std::int64_t new_funds = 0;
    OV_FIELDS(module_type, inventory, new_funds)
    bool operator==(const ModuleInventoryState&) const = default;
};

struct HangarModulesState {
    std::uint8_t hangar_slot = 0;
    std::string module_type;
    std::vector<std::string> entries;
    OV_FIELDS(hangar_slot, module_type, entries)
    bool operator==(const HangarModulesState&) const = default;
};

struct PriceChange {
    StationId station_id;
    std::string trade_good_id;
    bool station_selling = false;
    std::uint8_t percent_modifier = 0;
    std::uint8_t duration_minutes = 0;
    OV_FIELDS(station_id, trade_good_id, station_selling, percent_modifier, duration_minutes)
    bool operator==(const PriceChange&) const = default;
};

struct PriceChangeExpired {
    StationId station_id;
    std::string trade_good_id;
    OV_FIELDS(station_id, trade_good_id)
    bool operator==(const PriceChangeExpired&) const = default;
};

struct SaveLoadoutOk {
    OV_FIELDS()
    bool operator==(const SaveLoadoutOk&) const = default;
};

struct BuyShipOk {
    std::uint8_t hangar_slot = 0;
    ShipLoadout loadout;
    std::int64_t new_funds = 0;
    OV_FIELDS(hangar_slot, loadout, new_funds)
    bool operator==(const BuyShipOk&) const = default;
};

struct SellShipOk {
    std::uint8_t hangar_slot = 0;
    std::int64_t refund = 0;
    std::int64_t new_funds = 0;
    OV_FIELDS(hangar_slot, refund, new_funds)
    bool operator==(const SellShipOk&) const = default;
};

struct SwapShipOk {
    std::uint8_t new_active_slot = 0;
    std::int64_t cost = 0;
    std::int64_t new_funds = 0;
    OV_FIELDS(new_active_slot, cost, new_funds)
    bool operator==(const SwapShipOk&) const = default;
};

struct CargoDropped {
    FireId fire_id;
    std::string def_id;
    std::uint32_t quantity = 0;
    float x = 0.0f;
    float y = 0.0f;
    OV_FIELDS(fire_id, def_id, quantity, x, y)
    bool operator==(const CargoDropped&) const = default;
};

struct CargoPickedUp {
    FireId fire_id;
    std::uint64_t picker_id = 0;
    OV_FIELDS(fire_id, picker_id)
    bool operator==(const CargoPickedUp&) const = default;
};

struct CargoLost {
    std::uint64_t player_id = 0;
    std::vector<SlotData> items;
    std::int64_t total_value = 0;
    OV_FIELDS(player_id, items, total_value)
    bool operator==(const CargoLost&) const = default;
};

struct SquadBaseInfo {
    SquadBaseStatus status;
    OV_FIELDS(status)
    OV_VARIANT("SquadBaseInfo", Newtype)
    bool operator==(const SquadBaseInfo&) const = default;
};

struct SquadBaseActionOk {
    BaseId base_id;
    std::string action;
    float new_value = 0.0f;
    OV_FIELDS(base_id, action, new_value)
    bool operator==(const SquadBaseActionOk&) const = default;
};

struct SquadBaseDestroyed {
    BaseId base_id;
    OV_FIELDS(base_id)
    bool operator==(const SquadBaseDestroyed&) const = default;
};

struct DeathmatchBaseHealth {
    std::uint8_t base_no = 0;
    float damage = 0.0f;
    OV_FIELDS(base_no, damage)
    bool operator==(const DeathmatchBaseHealth&) const = default;
};

struct DeathmatchNewGame {
    std::vector<float> base_healths;
    OV_FIELDS(base_healths)
    bool operator==(const DeathmatchNewGame&) const = default;
};

struct DeathmatchEndGame {
    std::uint8_t base_killed = 0;
    std::uint64_t killer_id = 0;
    OV_FIELDS(base_killed, killer_id)
    bool operator==(const DeathmatchEndGame&) const = default;
};

struct RaceNewGame {
    std::uint32_t num_sectors = 0;
    std::vector<std::string> checkpoints;
    OV_FIELDS(num_sectors, checkpoints)
    bool operator==(const RaceNewGame&) const = default;
};

struct RaceFinished {
    std::string player_location;
    std::uint8_t player_placed = 0;
    OV_FIELDS(player_location, player_placed)
    bool operator==(const RaceFinished&) const = default;
};

struct RaceEnded {
    OV_FIELDS()
    bool operator==(const RaceEnded&) const = default;
};

struct SquadWarStarting {
    std::vector<std::string> teams;
    OV_FIELDS(teams)
    bool operator==(const SquadWarStarting&) const = default;
};

struct SquadWarBegin {
    OV_FIELDS()
    bool operator==(const SquadWarBegin&) const = default;
};

struct SquadWarModeEnded {
    OV_FIELDS()
    bool operator==(const SquadWarModeEnded&) const = default;
};

struct SquadWarInProgress {
    OV_FIELDS()
    bool operator==(const SquadWarInProgress&) const = default;
};

struct KingOfTheFlag {
    std::string sub_command;
    float x = 0.0f;
    float y = 0.0f;
    std::string player_info;
    OV_FIELDS(sub_command, x, y, player_info)
    bool operator==(const KingOfTheFlag&) const = default;
};

struct MeteorCreated {
    MeteorId meteor_id;
    float heading = 0.0f;
    std::string target_name;
    std::uint8_t meteor_type = 0;
    float life = 0.0f;
    float time_elapsed = 0.0f;
    OV_FIELDS(meteor_id, heading, target_name, meteor_type, life, time_elapsed)
    bool operator==(const MeteorCreated&) const = default;
};

struct MeteorLifeUpdate {
    MeteorId meteor_id;
    float life = 0.0f;
    OV_FIELDS(meteor_id, life)
    bool operator==(const MeteorLifeUpdate&) const = default;
};

struct MeteorDestroyed {
    MeteorId meteor_id;
    std::string killer;
    OV_FIELDS(meteor_id, killer)
    bool operator==(const MeteorDestroyed&) const = default;
};

struct PlayerLoadout {
    ShipLoadout loadout;
    OV_FIELDS(loadout)
    bool operator==(const PlayerLoadout&) const = default;
};

struct NeutralShip {
    std::string raw;
    OV_FIELDS(raw)
    bool operator==(const NeutralShip&) const = default;
};

struct StatsInfo {
    std::uint64_t player_id = 0;
    float shield_hp = 0.0f;
    float shield_max = 0.0f;
    float structure_hp = 0.0f;
    OV_FIELDS(player_id, shield_hp, shield_max, structure_hp)
    bool operator==(const StatsInfo&) const = default;
};

struct AdminMute {
    std::uint64_t player_id = 0;
    OV_FIELDS(player_id)
    bool operator==(const AdminMute&) const = default;
};

struct AdminTransfer {
    std::uint64_t player_id = 0;
    std::int64_t amount = 0;
    OV_FIELDS(player_id, amount)
    bool operator==(const AdminTransfer&) const = default;
};

struct AdminActionOk {
    std::string action;
    OV_FIELDS(action)
    bool operator==(const AdminActionOk&) const = default;
};

struct AdminActionFailed {
    std::string action;
    std::string reason;
    OV_FIELDS(action, reason)
    bool operator==(const AdminActionFailed&) const = default;
};

struct ServerStats {
    std::uint32_t tick_fps = 0;
    std::uint32_t ship_count = 0;
    std::uint32_t tick_counter = 0;
    OV_FIELDS(tick_fps, ship_count, tick_counter)
    bool operator==(const ServerStats&) const = default;
};

struct DebrisSpawned {
    std::uint64_t id = 0;
    std::uint64_t owner_id = 0;
    std::uint8_t visual_id = 0;
    std::string ship_def_id;
    float x = 0.0f;
    float y = 0.0f;
    float heading = 0.0f;
    OV_FIELDS(id, owner_id, visual_id, ship_def_id, x, y, heading)
    bool operator==(const DebrisSpawned&) const = default;
};

struct DebrisRemoved {
    std::uint64_t id = 0;
    OV_FIELDS(id)
    bool operator==(const DebrisRemoved&) const = default;
};

struct WarpGateSpinupStarted {
    std::uint64_t player_id = 0;
    std::uint32_t gate_id = 0;
    float duration_secs = 0.0f;
    OV_FIELDS(player_id, gate_id, duration_secs)
    bool operator==(const WarpGateSpinupStarted&) const = default;
};

struct WarpGateSpinupCancelled {
    std::uint64_t player_id = 0;
    std::uint32_t gate_id = 0;
    std::string reason;
    OV_FIELDS(player_id, gate_id, reason)
    bool operator==(const WarpGateSpinupCancelled&) const = default;
};

struct WarpGateSpinupComplete {
    std::uint64_t player_id = 0;
    std::uint32_t gate_id = 0;
    OV_FIELDS(player_id, gate_id)
    bool operator==(const WarpGateSpinupComplete&) const = default;
};

struct ZoneTransfer {
    std::uint64_t player_id = 0;
    std::uint64_t zone_id = 0;
    std::string ws_url;
    std::string token;
    OV_FIELDS(player_id, zone_id, ws_url, token)
    bool operator==(const ZoneTransfer&) const = default;
};

struct SecuritySnapshot {
    std::uint64_t zone_id = 0;
    std::array<std::array<float, 7>, 7> local_field{};
    std::vector<std::pair<std::uint64_t, float>> galaxy;
    OV_FIELDS(zone_id, local_field, galaxy)
    bool operator==(const SecuritySnapshot&) const = default;
};

struct StationSync {
    std::vector<StationSyncEntry> stations;
    OV_FIELDS(stations)
    bool operator==(const StationSync&) const = default;
};

}  // namespace server_msg

struct ServerMsg
    : std::variant<
          server_msg::PlayerPosition, server_msg::AiPosition, server_msg::PlayerJoined, server_msg::PlayerLeft,
          server_msg::LoginOk, server_msg::Clock, server_msg::Ping, server_msg::ErrorCheckAck, server_msg::Error,
          server_msg::PlayerList, server_msg::ZoneData, server_msg::GunFired, server_msg::MissileFired,
          server_msg::MissilePosition, server_msg::GunHit, server_msg::MissileHit, server_msg::Special,
          server_msg::JumpDrive, server_msg::JumpDriveRejected, server_msg::SpecialDeactivated,
          server_msg::SpecialRefired, server_msg::MineHit, server_msg::ShipStatusEffect, server_msg::FlareSpawned,
          server_msg::FlareDestroyed, server_msg::HostCreatedAi, server_msg::WorldSnapshot, server_msg::AiSpawnNear,
          server_msg::StationAggro, server_msg::TrackerDocked, server_msg::TrackerUndocked,
          server_msg::TrackerShipChange, server_msg::TrackerTeamChange, server_msg::TrackerScore,
          server_msg::TrackerShipDestroyed, server_msg::HangarSlotLost, server_msg::PlayerRespawnRefused,
          server_msg::TrackerBountyChange, server_msg::StationCaptured, server_msg::StationDestroyed,
          server_msg::HarassRetreatTriggered, server_msg::AsteroidSpawned, server_msg::AsteroidDestroyed,
          server_msg::TraderBought, server_msg::TradeCompleted, server_msg::MineralExtracted,
          server_msg::ShipCargoChanged, server_msg::Chat, server_msg::NewsBounty, server_msg::NewsBroadcast,
          server_msg::NewsStationCaptured, server_msg::NewsSquadBaseCreated, server_msg::NewsSquadBaseDestroyed,
          server_msg::NewsSquadBaseKill, server_msg::NewsSquadBaseUpgrade, server_msg::NewsTransfer,
          server_msg::NewsNewbieBash, server_msg::TradePrices, server_msg::TradeConfirm, server_msg::CargoState,
          server_msg::ModuleInventoryState, server_msg::HangarModulesState, server_msg::PriceChange,
          server_msg::PriceChangeExpired, server_msg::SaveLoadoutOk, server_msg::BuyShipOk, server_msg::SellShipOk,
          server_msg::SwapShipOk, server_msg::CargoDropped, server_msg::CargoPickedUp, server_msg::CargoLost,
          server_msg::SquadBaseInfo, server_msg::SquadBaseActionOk, server_msg::SquadBaseDestroyed,
          server_msg::DeathmatchBaseHealth, server_msg::DeathmatchNewGame, server_msg::DeathmatchEndGame,
          server_msg::RaceNewGame, server_msg::RaceFinished, server_msg::RaceEnded, server_msg::SquadWarStarting,
          server_msg::SquadWarBegin, server_msg::SquadWarModeEnded, server_msg::SquadWarInProgress,
          server_msg::KingOfTheFlag, server_msg::MeteorCreated, server_msg::MeteorLifeUpdate,
          server_msg::MeteorDestroyed, server_msg::PlayerLoadout, server_msg::NeutralShip, server_msg::StatsInfo,
          server_msg::AdminMute, server_msg::AdminTransfer, server_msg::AdminActionOk, server_msg::AdminActionFailed,
          server_msg::ServerStats, server_msg::DebrisSpawned, server_msg::DebrisRemoved,
          server_msg::WarpGateSpinupStarted, server_msg::WarpGateSpinupCancelled, server_msg::WarpGateSpinupComplete,
          server_msg::ZoneTransfer, server_msg::SecuritySnapshot, server_msg::StationSync> {
    using variant::variant;
    // Written out rather than defaulted: a defaulted constructor makes every value-initialised message zero the bytes
    // of its largest alternative first, on each frame decoded.
    ServerMsg() {}
};

// One message from the start of a frame's payload; bytes after it are ignored.
Result<ServerMsg, DecodeError> decode_server_msg(std::span<const std::uint8_t> frame);
// The zone server's side of the same encoding, for stand-in servers and round trips.
void encode_server_msg(const ServerMsg& msg, WireWriter& out);

}  // namespace ov
