#pragma once
// The passes of one tick, in the order the driver runs them, and the work lists they share.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <boost/unordered/unordered_flat_map.hpp>

#include "def/registry.h"
#include "spatial_grid/spatial_grid.h"
#include "state/events.h"
#include "state/queries.h"
#include "state/world.h"

namespace ov {

// What one tick collects besides the world: events in order, and what is added to the world at its end.
struct TickLists {
    std::vector<WorldEvent> events;
    std::vector<Projectile> new_projectiles;
    std::vector<Flare> new_flares;
};

// ---- Ship context pass ------------------------------------------------------------------------------------------

// The world as the ship pass found it, shared by every ship's context: the pass reads this, not the ships that
// earlier steps have already moved.
struct ShipPassView {
    struct Entity {
        EntityRef last;                  // the entry a later one of the same combat id left in place
        std::uint64_t last_ship_id = 0;  // valid when `last` is a ship
        bool last_is_ship = false;
        std::optional<EntityRef> other;  // the last ship entry whose id differs from last_ship_id
    };
    std::vector<ShipSighting> ships;
    // Combat id -> entity: made anew every tick and only looked up, so an open table, one place in memory a key.
    boost::unordered_flat_map<std::uint32_t, Entity, SeededHash> entities;
    std::vector<std::uint32_t> concealed_ids;  // low 32 bits of every cloaked or stealthed ship, sorted
};

struct ShipContext {
    std::vector<std::uint32_t> threats;  // projectile indices, in grid order
    std::optional<std::pair<float, float>> seen_pos;
    bool target_hidden = false;

    // The ships and stations this ship may target, as the pass found them.
    const std::vector<Contact>& contacts() const;
    // The first contact with this combat id; no list is built for it.
    std::optional<Contact> contact(std::uint32_t combat_id) const;
    // Every other live ship and every standing station, by combat id.
    std::optional<EntityRef> entity_by_id(std::uint32_t combat_id) const;

    const World* world = nullptr;
    const ShipPassView* view = nullptr;
    std::size_t index = 0;
    mutable std::optional<std::vector<Contact>> contacts_;
};

ShipPassView make_ship_pass_view(const World& world, const TickContext& ctx);
std::optional<ShipContext> compute_ship_context(const World& world, const Registry& registry, const TickContext& ctx,
                                                const SpatialGrid& projectile_grid, const ShipPassView& view,
                                                std::size_t index);
std::vector<std::optional<ShipContext>> collect_ship_contexts(const World& world, const Registry& registry,
                                                              const TickContext& ctx,
                                                              const SpatialGrid& projectile_grid,
                                                              const ShipPassView& view);
void collect_threats(const World& world, const Ship& ship, const std::vector<std::uint32_t>& candidates,
                     std::vector<std::uint32_t>& threats);

// Ships in the pass run on the worker pool from this many on; below it the pool would cost more than it saves.
inline constexpr std::size_t kParallelShipThreshold = 256;

// ---- Ship step and what it calls --------------------------------------------------------------------------------

void tick_ships(World& world, const Registry& registry, const TickContext& ctx, float dt, TickLists& lists,
                const SpatialGrid& projectile_grid);

std::optional<std::uint32_t> sort_by_distance_sq(float x0, float y0, std::optional<std::uint32_t> current,
                                                 const std::vector<std::tuple<std::uint32_t, float, float>>& entries,
                                                 bool forward);

// Guns and missiles near one ship; true when a hit killed it (authoritative mode).
void ship_hit_test(World& world, const Registry& registry, const TickContext& ctx, std::size_t ship_index,
                   const ShipContext& c, TickLists& lists);

struct TargetTrack {
    float x = 0, y = 0, vx = 0, vy = 0;
};
bool fire_forward_guns(Ship& ship, const Registry& registry, TickLists& lists);
bool fire_turrets(Ship& ship, const Registry& registry, const std::optional<TargetTrack>& track,
                  std::optional<float> turret_aim, TickLists& lists);
bool launch_missiles(Ship& ship, const ShipContext& c, const Registry& registry, TickLists& lists);
// The first time t > 0 at which a shot at `speed` from the origin meets a target at (dx, dy) moving at (vx, vy);
// none when it cannot.
std::optional<float> lead_time(float dx, float dy, float vx, float vy, float speed) noexcept;
float turret_lead_angle(float sx, float sy, const TargetTrack& track, float speed) noexcept;
std::optional<std::uint32_t> missile_auto_lock(float x, float y, float heading, const std::vector<Contact>& contacts);

struct DroneLaunch {
    std::string name;
    std::string ship_def_id;
    EntityRef launcher;
    std::uint64_t id = 0;
    float x = 0, y = 0, heading = 0, velocity = 0;
    bool drone_computer = false;
    std::uint8_t team = 0;
    std::uint8_t count = 1;
};
// Energy a special costs this ship; none when a fraction of a capacitor the registry lacks.
std::optional<float> special_cost(const Ship& ship, const SpecialDef& special, const Registry& registry);
float special_drain_rate(const Ship& ship, const Registry& registry);
// Returns the number of drones to launch, 0 for none.
std::uint8_t activate_special_slot(Ship& ship, std::size_t slot, const Registry& registry, bool client,
                                   TickLists& lists);
void special_upkeep(Ship& ship, const Registry& registry, float dt, std::vector<WorldEvent>& events);
void spawn_drones(World& world, const Registry& registry, const DroneLaunch& launch, std::vector<Ship>& launched);
void activate_jump_drive(World& world, std::size_t ship_index, std::size_t slot, const Registry& registry,
                         const TickContext& ctx, std::vector<WorldEvent>& events);

// ---- Stations ---------------------------------------------------------------------------------------------------

void station_pass(World& world, const Registry& registry, bool client, float dt, TickLists& lists,
                  const SpatialGrid& projectile_grid);
void restore_stations(World& world, const Registry& registry, float dt, std::vector<WorldEvent>& events);

// ---- Projectiles and what they strike --------------------------------------------------------------------------

void advance_projectiles(World& world, float dt);
void expire_projectiles(std::vector<Projectile>& projectiles);

struct LiveProjectile {
    std::size_t index = 0;
    FireId fire_id;
    EntityRef shooter;
    ProjectileKind kind;
    float x = 0, y = 0;
    float collider_radius = 0;
    std::uint8_t team = 0;
};
std::vector<LiveProjectile> collect_live_projectiles(const World& world);

void spawn_asteroids(World& world, const Registry& registry, std::vector<WorldEvent>& events);
void projectile_asteroid_collision(World& world, const Registry& registry, bool client,
                                   std::vector<WorldEvent>& events);
void pickup_cargo_drops(World& world, const Registry& registry, bool client, float dt, std::vector<WorldEvent>& events);
void mine_collisions(World& world, const Registry& registry, const TickContext& ctx, std::vector<WorldEvent>& events,
                     const SpatialGrid& ship_grid);
void pulse_collisions(World& world, const Registry& registry, const TickContext& ctx, std::vector<WorldEvent>& events,
                      const SpatialGrid& ship_grid);
void projectile_flare_collision(World& world, const Registry& registry, const TickContext& ctx,
                                std::vector<WorldEvent>& events);
// In client mode only the local pilot's own flares run out here; the others are the server's to end.
void expire_flares(World& world, const Registry& registry, const TickContext& ctx, float dt,
                   std::vector<WorldEvent>& events);

// ---- Lifecycle --------------------------------------------------------------------------------------------------

std::vector<std::uint64_t> process_deaths(World& world, const Registry& registry, const TickContext& ctx,
                                          std::vector<WorldEvent>& events);
void record_positions(World& world);
// Removes, keeping order, every wreck made before `cutoff_ms`, appending its id to `removed`.
void take_expired_entries(std::vector<DebrisRecord>& records, std::uint64_t cutoff_ms,
                          std::vector<std::uint64_t>& removed);
std::uint8_t debris_visual_id(std::string_view ship_def_id) noexcept;

}  // namespace ov
