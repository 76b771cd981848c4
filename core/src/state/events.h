#pragma once
// What one tick reports: the context it runs in, its result, and the 27 kinds of event it can produce. The client
// world dispatches on the event's variant number, so the order of the variants is fixed.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "state/ids.h"
#include "state/loadout.h"
#include "state/reasons.h"
#include "state/world.h"

namespace ov {

struct TickContext {
    std::optional<std::uint64_t> local_player_id;  // shots of this player are tested where the player sees targets
    std::uint64_t interpolation_delay_ms = 200;    // how far in the past remote ships are seen
    float zone_extent = 5000.0F;                   // side of the square zone
    float death_delay = 5.0F;                      // seconds a destroyed ship stays before removal
    bool client = true;                            // client mode: overlaps become events, hit points stay
};

namespace event {
struct GunFired {
    FireId fire_id;
    std::string gun_type;
    EntityRef shooter;
    float x = 0, y = 0, velocity = 0, rotation = 0;
    bool is_turret = false;
};
// Also the shape of MissileHit and MineHit.
struct GunHit {
    FireId fire_id;
    EntityRef target;
    EntityRef shooter;
    float shield_hp = 0, structure_hp = 0;  // the target's values after the hit; 0 in client mode
    float impact_offset_x = 0, impact_offset_y = 0;
    bool hit_shield = false;
};
struct MissileFired {
    FireId fire_id;
    std::string missile_type;
    EntityRef shooter;
    std::optional<EntityRef> target_id;
    float x = 0, y = 0, velocity = 0, rotation = 0;
};
struct MissileHit : GunHit {};
struct SpecialActivated {
    FireId fire_id;
    std::string special_type;
    EntityRef shooter;
    float x = 0, y = 0, velocity = 0, rotation = 0;
};
struct SpecialDeactivated {
    std::string special_type;
    EntityRef ship;
    std::uint8_t reason = 0;  // DeactivateReason
};
struct SpecialRefired {
    std::string special_type;
    EntityRef ship;
};
struct ShipDestroyed {
    EntityRef ship;
    std::optional<EntityRef> killer;
    std::int32_t bounty = 0;
};
struct StationAggro {
    StationId station_id;
    std::vector<std::uint64_t> kill_on_sight;
};
struct FlareSpawned {
    FireId fire_id;
    std::string def_id;
    EntityRef owner;
    float x = 0, y = 0;
    float max_hp = 0, collider_radius = 0, life_time = 0;
    std::uint8_t owner_team = 0;
};
struct FlareDestroyed {
    FireId fire_id;
};
struct MineHit : GunHit {};
struct ShipStatusEffect {
    FireId fire_id;
    EntityRef ship;
    EntityRef shooter;
    float seconds = 0;
    std::uint8_t kind = 0;  // 0 freeze, 1 disable
};
struct ShipRespawned {
    std::string ship_def_id;
    EntityRef ship;
    float x = 0, y = 0;
};
struct DebrisSpawned {
    std::string ship_def_id;
    std::uint64_t id = 0;
    std::uint64_t owner_id = 0;
    float x = 0, y = 0, heading = 0;
    std::uint8_t visual_id = 0;
};
struct DebrisRemoved {
    std::uint64_t id = 0;
};
struct StationCaptured {
    StationId station_id;
    std::string def_id;
    float x = 0, y = 0, shield_hp = 0, structure_hp = 0;
    std::uint8_t new_team = 0, old_team = 0;
};
struct StationDestroyed {
    StationId station_id;
    std::string def_id;
    EntityRef killer;
    float x = 0, y = 0;
    std::uint32_t value = 0;
    std::uint8_t destroyer_team = 0, old_team = 0;
};
struct Reserved18 {};
struct AsteroidSpawned {
    std::string def_id;
    std::uint32_t id = 0;
    std::uint32_t field_nav_seq = 0;
    float x = 0, y = 0;
};
struct AsteroidDestroyed {
    std::string yield_good_id;
    std::optional<EntityRef> killer;
    std::uint32_t id = 0;
    std::uint32_t field_nav_seq = 0;
    float x = 0, y = 0;
    std::uint32_t yield_quantity = 0;
};
struct CargoDropped {
    FireId fire_id;
    std::string def_id;
    std::uint32_t quantity = 0;
    float x = 0, y = 0;
};
struct CargoPickedUp {
    FireId fire_id;
    std::string def_id;
    std::uint64_t picker_id = 0;
    std::uint32_t quantity = 0;
};
struct CargoLost {
    std::vector<SlotData> items;
    std::uint64_t player_id = 0;
    std::int64_t total_value = 0;
};
struct HangarSlotLost {
    std::string ship_def_id;
    std::uint64_t player_id = 0;
    std::uint8_t slot = 0;
};
struct JumpDrive {
    FireId fire_id;
    EntityRef shooter;
    float origin_x = 0, origin_y = 0, dest_x = 0, dest_y = 0;
};
struct JumpDriveRejected {
    EntityRef ship;
    std::uint8_t reason = 0;  // JumpRejectReason
};
}  // namespace event

using WorldEvent =
    std::variant<event::GunFired, event::GunHit, event::MissileFired, event::MissileHit, event::SpecialActivated,
                 event::SpecialDeactivated, event::SpecialRefired, event::ShipDestroyed, event::StationAggro,
                 event::FlareSpawned, event::FlareDestroyed, event::MineHit, event::ShipStatusEffect,
                 event::ShipRespawned, event::DebrisSpawned, event::DebrisRemoved, event::StationCaptured,
                 event::StationDestroyed, event::Reserved18, event::AsteroidSpawned, event::AsteroidDestroyed,
                 event::CargoDropped, event::CargoPickedUp, event::CargoLost, event::HangarSlotLost, event::JumpDrive,
                 event::JumpDriveRejected>;
static_assert(std::variant_size_v<WorldEvent> == 27);

struct TickOutput {
    std::vector<WorldEvent> events;
    std::vector<std::uint64_t> removed_ids;  // computer-controlled ships dead after the tick; empty in client mode
};

std::string_view to_string(JumpRejectReason reason) noexcept;

// The hit event that a projectile of this kind makes: MissileHit, MineHit, or GunHit for guns and pulses.
void push_hit_event(std::vector<WorldEvent>& events, const ProjectileKind& kind, const event::GunHit& hit);

}  // namespace ov
