#pragma once
// The whole mutable state of one zone as the simulation sees it. Every record lists its fields in declared order,
// which is also the order of the world snapshot on the wire: do not reorder fields, and keep the ones that only
// the zone server uses, since the snapshot carries them.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "common/fields.h"
#include "common/seeded_hash.h"
#include "def/special_kind.h"
#include "state/ids.h"
#include "state/loadout.h"

namespace ov {

// ---- Ship -------------------------------------------------------------------------------------------------------

// Who flies a ship, as this client sees it.
OV_ENUM(OwnerKind, Local, Remote, Ai)
// Life state of a ship; only Dead matters to the client.
OV_ENUM(AiState, Idle, Engage, Evade, Dead)
// Carried for the zone server's pilots; 0 whenever a ship is built, launched or reset.
OV_ENUM(DroneMode, Mode0, Mode1, Mode2)
// The lone unit value closing the third kind of pilot anchor.
OV_ENUM(AnchorTag, Only)

struct GunSlot {
    std::string def_id;
    float mount_x = 0, mount_y = 0;  // in the hull's frame
    float since_fire = 0;            // seconds since the slot last fired
    float refire_interval = 0;       // seconds between shots, set at each shot
    OV_FIELDS(def_id, mount_x, mount_y, since_fire, refire_interval)
};

struct MissileBank {
    std::string def_id;
    std::uint32_t count = 0;  // missiles left
    float since_launch = 0;
    float launch_interval = 0;  // reload time, set at each launch
    OV_FIELDS(def_id, count, since_launch, launch_interval)
};

struct SpecialSlot {
    std::string def_id;
    SpecialKind kind = SpecialKind::Flare;
    std::uint32_t count = 0;      // uses left
    std::uint32_t max_count = 0;  // uses when full
    float since_use = 0;
    float cooldown = 0;  // reload time, set at each use
    OV_FIELDS(def_id, kind, count, max_count, since_use, cooldown)
};

// The pilot's controls for the next step.
struct ShipInput {
    float steer = 0;   // -1 left, +1 right
    float thrust = 0;  // +1 accelerates, -1 brakes
    bool fire_guns = false;
    bool fire_missile = false;
    std::optional<std::uint32_t> activate_special;  // slot index to use in the next step
    bool afterburners = false;
    std::int8_t cycle_target = 0;  // one raw byte: above 0 next target, below 0 previous
    std::optional<float> turret_aim;
    std::optional<std::uint32_t> select_target;  // a combat id; 0 clears the target
    OV_FIELDS(steer, thrust, fire_guns, fire_missile, activate_special, afterburners, cycle_target, turret_aim,
              select_target)
};

// The zone server's pilot orders and anchors: carried, never acted on here.
namespace pilot_order {
struct Order0 {
    std::uint32_t value = 0;
    OV_FIELDS(value)
    OV_VARIANT("Order0", Newtype)
};
struct Order1 {
    std::string value;
    OV_FIELDS(value)
    OV_VARIANT("Order1", Newtype)
};
struct Order2 {
    std::uint32_t value = 0;
    OV_FIELDS(value)
    OV_VARIANT("Order2", Newtype)
};
}  // namespace pilot_order
using PilotOrder = std::variant<pilot_order::Order0, pilot_order::Order1, pilot_order::Order2>;

namespace pilot_anchor {
struct Point {
    float x = 0, y = 0;
    OV_FIELDS(x, y)
    OV_VARIANT("Point", Tuple)
};
struct Pair {
    float a = 0, b = 0;
    OV_FIELDS(a, b)
    OV_VARIANT("Pair", Tuple)
};
struct Triple {
    float a = 0, b = 0, c = 0;
    AnchorTag tag = AnchorTag::Only;
    OV_FIELDS(a, b, c, tag)
    OV_VARIANT("Triple", Tuple)
};
}  // namespace pilot_anchor
using PilotAnchor = std::variant<pilot_anchor::Point, pilot_anchor::Pair, pilot_anchor::Triple>;

// The state of the server's pilot of computer-controlled ships; all carried but `state`.
struct AiBrain {
    AiState state = AiState::Idle;
    std::optional<EntityRef> target;
    float wait_timer = 3.0F;
    float value_a = 0, value_b = 0, value_c = 0;
    float turn_direction = 1.0F;
    float factor = 1.0F;
    std::uint32_t counter = 0;
    float timer = 0;
    bool flag = false;
    std::optional<PilotOrder> order;
    std::optional<PilotAnchor> anchor;
    OV_FIELDS(state, target, wait_timer, value_a, value_b, value_c, turn_direction, factor, counter, timer, flag, order,
              anchor)
};

// What controls a ship.
namespace controller {
struct Player {
    OV_FIELDS()
    OV_VARIANT("Player", Unit)
};
struct Ai {
    OV_FIELDS()
    OV_VARIANT("Ai", Unit)
};
struct Drone {
    std::uint64_t owner_id = 0;  // the ship that launched it
    OV_FIELDS(owner_id)
    OV_VARIANT("Drone", Record)
};
}  // namespace controller
using Controller = std::variant<controller::Player, controller::Ai, controller::Drone>;

struct Ship {
    std::uint64_t id = 0;  // a player's id, or 1 to 99999 for computer-controlled ships (drones 50000 and up)
    OwnerKind owner_kind = OwnerKind::Remote;
    std::string name;
    std::uint8_t team = 0;  // 0 no team (hostile to all), 255 neutral (hostile to none)
    std::string ship_def_id;
    std::string shield_id;
    std::string capacitor_id;
    std::string generator_id;
    float x = 0, y = 0;
    float heading = 0;   // radians; travel is along (cos, sin)
    float velocity = 0;  // speed along the heading
    float shield_hp = 0;
    float structure_hp = 0;
    float energy = 0;
    std::vector<GunSlot> guns;
    std::vector<GunSlot> turrets;
    std::vector<MissileBank> missiles;
    std::vector<SpecialSlot> specials;
    std::optional<std::string> cloak_def_id;  // the cloak or stealth special that is up
    bool stealth_active = false;
    bool cloak_active = false;
    bool detector_active = false;
    bool rapid_missile_active = false;
    float cloak_period_left = 0;
    float cloak_time_left = 0;  // 0: no limit
    float cloak_period = 0;
    float detector_period_left = 0;
    float detector_period = 0;
    float rapid_missile_period_left = 0;
    float rapid_missile_period = 0;
    bool decloak_pending = false;
    float hardshield_time_left = 0;
    std::optional<std::uint32_t> cloak_slot;
    std::optional<std::uint32_t> detector_slot;
    std::optional<std::uint32_t> rapid_missile_slot;
    std::optional<std::uint32_t> target;  // a combat id
    float frozen_timer = 0;
    float disabled_timer = 0;
    float invuln_timer = 0;
    bool missile_fire_held = false;
    std::uint8_t next_missile_bank = 0;
    float hit_timer = 0;
    AiBrain ai;
    Controller controller = controller::Player{};
    std::optional<EntityRef> drone_owner;
    bool drone_computer = false;
    DroneMode drone_mode = DroneMode::Mode0;
    float orbit_phase = 0;
    std::uint8_t drone_index = 0;
    std::uint8_t drone_count = 1;
    float death_timer = 0;
    std::optional<EntityRef> last_attacker;
    std::uint32_t fire_seq = 0;
    ShipInput input;
    std::string label;
    std::optional<std::pair<std::uint32_t, float>> aux_pair;
    std::optional<std::pair<float, float>> jump_point;
    OV_FIELDS(id, owner_kind, name, team, ship_def_id, shield_id, capacitor_id, generator_id, x, y, heading, velocity,
              shield_hp, structure_hp, energy, guns, turrets, missiles, specials, cloak_def_id, stealth_active,
              cloak_active, detector_active, rapid_missile_active, cloak_period_left, cloak_time_left, cloak_period,
              detector_period_left, detector_period, rapid_missile_period_left, rapid_missile_period, decloak_pending,
              hardshield_time_left, cloak_slot, detector_slot, rapid_missile_slot, target, frozen_timer, disabled_timer,
              invuln_timer, missile_fire_held, next_missile_bank, hit_timer, ai, controller, drone_owner,
              drone_computer, drone_mode, orbit_phase, drone_index, drone_count, death_timer, last_attacker, fire_seq,
              input, label, aux_pair, jump_point)

    // In play: not marked dead and with structure left. Every pass looking for live ships uses this test.
    bool alive() const noexcept { return ai.state != AiState::Dead && structure_hp > 0; }

    // Whether the viewer (looked up in `ships`) sees this ship, and how opaque it is drawn. Only the cloak hides.
    std::pair<bool, float> visibility_for(std::optional<std::uint64_t> viewer, const std::vector<Ship>& ships) const;
};

// ---- Position history of remote ships -----------------------------------------------------------------------

struct PositionSample {
    float x = 0, y = 0;
    float heading = 0;
    float speed = 0;
    std::uint64_t time_ms = 0;  // the server's clock
    OV_FIELDS(x, y, heading, speed, time_ms)
};

// The result of reading a buffer at a moment.
struct SampledPosition {
    std::uint64_t time_ms = 0;
    float x = 0, y = 0;
    float heading = 0;
    float speed = 0;
};

// A ring of the last 64 reports of one remote ship.
struct PositionBuffer {
    static constexpr std::size_t kCapacity = 64;
    std::vector<PositionSample> samples;
    std::uint64_t head = 0;   // index of the newest sample
    std::uint64_t count = 0;  // samples held, at most 64
    OV_FIELDS(samples, head, count)

    // Empty, with room for 64 samples.
    static PositionBuffer create();
    // Adds the newest sample, overwriting the oldest once full; returns the new count.
    std::uint64_t push(const PositionSample& s);
    // The state at server time t: interpolated between the reports around it, extrapolated past the newest.
    std::optional<SampledPosition> sample(std::uint64_t t) const noexcept;
    // The state `delay` before `now`; a ship seen for less than the delay stands at its first report.
    std::optional<SampledPosition> sample_delayed(std::uint64_t now, std::uint64_t delay) const noexcept;
};

// ---- Other entities ---------------------------------------------------------------------------------------------

struct HitterEntry {
    std::uint32_t hits = 0;  // in the current window
    float since = 0;         // station clock at the window's start
    OV_FIELDS(hits, since)
};

struct Station {
    StationId id;
    std::string def_id;  // also shown as its name
    std::string shield_id;
    std::string label;
    std::uint8_t team = 255;
    float x = 0, y = 0;
    float shield_hp = 0;
    float structure_hp = 0;
    std::vector<GunSlot> turrets;
    std::vector<MissileBank> missile_banks;
    bool unlimited_missiles = false;
    float missile_timer = 0;
    std::vector<std::uint64_t> kill_on_sight;
    IdMap<std::uint64_t, HitterEntry> hitters;
    float clock = 0;
    std::uint32_t next_fire_seq = 0;
    std::optional<float> ruin_timer;  // present while destroyed: seconds until it comes back
    std::optional<std::uint8_t> capture_team;
    std::optional<EntityRef> last_attacker;
    float hit_timer = 0;
    OV_FIELDS(id, def_id, shield_id, label, team, x, y, shield_hp, structure_hp, turrets, missile_banks,
              unlimited_missiles, missile_timer, kill_on_sight, hitters, clock, next_fire_seq, ruin_timer, capture_team,
              last_attacker, hit_timer)
};

struct RecentHit {
    EntityRef target;
    float time = 0;  // world clock in seconds when last hit
    OV_FIELDS(target, time)
};

namespace projectile_kind {
struct Gun {
    OV_FIELDS()
    OV_VARIANT("Gun", Unit)
};
struct Missile {
    std::optional<EntityRef> target;  // the lock; none flies straight
    float turn_rate = 0;              // radians per second
    OV_FIELDS(target, turn_rate)
    OV_VARIANT("Missile", Record)
};
struct Mine {
    bool arming = true;
    float arm_time_left = 1.0F;
    OV_FIELDS(arming, arm_time_left)
    OV_VARIANT("Mine", Record)
};
struct Pulse {
    float radius = 0;
    float growth_rate = 0;
    float max_radius = 0;
    std::vector<EntityRef> struck;
    OV_FIELDS(radius, growth_rate, max_radius, struck)
    OV_VARIANT("Pulse", Record)
};
}  // namespace projectile_kind
using ProjectileKind =
    std::variant<projectile_kind::Gun, projectile_kind::Missile, projectile_kind::Mine, projectile_kind::Pulse>;

struct Projectile {
    // An age of exactly this value marks a projectile for removal: every pass skips it.
    static constexpr float kDeadAge = 3.4028235e38F;

    FireId fire_id;
    std::string def_id;  // a gun, a missile, or for mines and pulses a special
    EntityRef shooter;
    std::uint8_t team = 0;  // the shooter's team when fired; 255 takes part in no hit
    float x = 0, y = 0;
    float rotation = 0;
    float velocity = 0;
    float age = 0;
    float life_time = 0;
    float collider_radius = 0;
    float shield_damage = 0;     // to shields only
    float structure_damage = 0;  // to structure, once the shields are down
    float piercing_damage = 0;   // to structure, ignoring shields
    float overflow_damage = 0;   // shields first, the rest into structure
    ProjectileKind kind;
    bool consumed_on_hit = true;
    float rehit_interval = 0;  // infinite: each target at most once
    std::vector<RecentHit> recent_hits;
    OV_FIELDS(fire_id, def_id, shooter, team, x, y, rotation, velocity, age, life_time, collider_radius, shield_damage,
              structure_damage, piercing_damage, overflow_damage, kind, consumed_on_hit, rehit_interval, recent_hits)

    bool dead() const noexcept { return age == kDeadAge; }
};

struct Flare {
    FireId fire_id;
    std::string def_id;
    float x = 0, y = 0;
    float shield_hp = 0;
    float structure_hp = 0;
    float max_hp = 0;
    float collider_radius = 0;
    std::uint8_t owner_team = 255;  // 255: never struck
    EntityRef owner;
    float life_time = 0;  // seconds left
    float hit_timer = 0;
    std::optional<EntityRef> last_attacker;
    OV_FIELDS(fire_id, def_id, x, y, shield_hp, structure_hp, max_hp, collider_radius, owner_team, owner, life_time,
              hit_timer, last_attacker)
};

struct Asteroid {
    std::uint32_t id = 0;  // never 0; also its key in the world's map
    std::uint32_t field_nav_seq = 0;
    std::string def_id;
    float x = 0, y = 0;
    float shield_hp = 0;
    float structure_hp = 0;
    float max_hp = 0;
    float collider_radius = 0;
    float hit_timer = 0;
    std::optional<EntityRef> last_attacker;
    OV_FIELDS(id, field_nav_seq, def_id, x, y, shield_hp, structure_hp, max_hp, collider_radius, hit_timer,
              last_attacker)
};

struct CargoDropRecord {
    FireId fire_id;
    std::string def_id;  // a trade good
    std::uint32_t quantity = 0;
    float x = 0, y = 0;
    float pickup_radius = 80.0F;
    float age = 0;
    OV_FIELDS(fire_id, def_id, quantity, x, y, pickup_radius, age)
};

struct DebrisRecord {
    std::uint64_t id = 0;
    std::uint8_t visual_id = 0;  // which of four wreck looks
    std::string ship_def_id;
    float x = 0, y = 0;
    float heading = 0;
    std::uint64_t created_ms = 0;
    OV_FIELDS(id, visual_id, ship_def_id, x, y, heading, created_ms)
};

// Spawning bookkeeping of one asteroid field; only the zone server's spawner uses it.
struct AsteroidFieldState {
    std::uint32_t field_seq = 0;
    std::uint64_t zone_key = 0;
    float center_x = 0, center_y = 0;
    float radius = 0;
    std::uint32_t max_asteroids = 0;
    std::uint32_t respawn_ticks = 0;
    std::uint64_t last_spawn_tick = 0;
    std::vector<std::string> pool;  // asteroid kind ids
    OV_FIELDS(field_seq, zone_key, center_x, center_y, radius, max_asteroids, respawn_ticks, last_spawn_tick, pool)

    // What the spawner has warned of, kept beside the record and never sent. The field's pool is the cause of each
    // warning and holds while the field lasts, so each is written once, not on every tick that tries to spawn.
    struct Told {
        bool empty_pool = false;
        IdSet<std::string> unknown_kinds;  // kinds a server names: a seeded hash
    };
    Told told;
};

// ---- Players and the world --------------------------------------------------------------------------------------

struct Player {
    std::uint64_t id = 0;
    std::string name;
    std::uint8_t team = 0;
    std::int32_t score = 0;
    std::int32_t bounty = 0;
    std::int32_t kills = 0;
    std::int32_t deaths = 0;
    std::int64_t balance = 0;
    std::vector<std::optional<ShipLoadout>> hangar;
    std::uint8_t selected_slot = 0;
    IdMap<std::string, std::vector<std::string>> modules;
    std::optional<std::string> text_1, text_2, text_3, text_4, text_5;
    std::uint64_t extra = 0;
    OV_FIELDS(id, name, team, score, bounty, kills, deaths, balance, hangar, selected_slot, modules, text_1, text_2,
              text_3, text_4, text_5, extra)
};

struct World {
    IdMap<std::uint64_t, Player> players;
    std::vector<Ship> ships;  // order matters: lookups take the first match
    std::vector<Projectile> projectiles;
    std::vector<Station> stations;
    IdMap<std::uint64_t, PositionBuffer> position_buffers;  // by ship id
    std::vector<DebrisRecord> debris;
    std::uint64_t next_debris_id = 0;
    std::uint64_t tick = 0;
    std::uint64_t now_ms = 0;
    IdMap<std::uint32_t, std::uint64_t> aux_map;
    std::map<std::pair<std::uint64_t, std::uint32_t>, AsteroidFieldState> asteroid_fields;
    IdMap<std::uint32_t, Asteroid> asteroids;
    std::uint32_t next_asteroid_id = 1;
    std::vector<CargoDropRecord> cargo_drops;
    std::uint32_t next_cargo_seq = 1;
    std::vector<Flare> flares;
    OV_FIELDS(players, ships, projectiles, stations, position_buffers, debris, next_debris_id, tick, now_ms, aux_map,
              asteroid_fields, asteroids, next_asteroid_id, cargo_drops, next_cargo_seq, flares)

    // The first ship with this id.
    Ship* ship(std::uint64_t id) noexcept;
    const Ship* ship(std::uint64_t id) const noexcept;
    // The first station with this sequence number; the owner part of its id is not compared.
    Station* station(std::uint32_t seq) noexcept;
    const Station* station(std::uint32_t seq) const noexcept;
    Player* player(std::uint64_t id) noexcept;
    const Player* player(std::uint64_t id) const noexcept;
    // Swap-remove: the last ship takes the removed one's place.
    std::optional<Ship> remove_ship(std::uint64_t id);
    std::optional<Player> remove_player(std::uint64_t id);
};

// What the client world keeps beside its world: not part of the snapshot.
struct LocalPlayerState {
    std::optional<std::uint64_t> local_player_id;  // once the zone server has confirmed the login
    IdSet<std::int64_t> own_fire_ids;              // packed fire ids of our own shots and missiles
    std::int64_t selected_target = -1;             // the interface's target encoding; -1 none
    std::uint64_t refire_fx_count = 0;
    float position_send_accum = 0;  // seconds since the local ship's position was last sent
};

// One entry of the hostile-contact enumeration.
struct Contact {
    std::uint32_t id = 0;  // combat encoding: a station's seq with bit 31 set, a ship's low 32 bits
    float x = 0, y = 0;
    float vx = 0, vy = 0;
    std::uint8_t team = 0;
};

}  // namespace ov
