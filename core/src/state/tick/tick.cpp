// The tick: the list of passes, in the order that every side runs them.
#include "state/tick.h"

#include <algorithm>

#include "common/num.h"
#include "spatial_grid/spatial_grid.h"
#include "state/tick/passes.h"

namespace ov {

namespace {

SpatialGrid grid_over(const TickContext& ctx, const std::vector<std::pair<float, float>>& positions) {
    SpatialGrid grid = SpatialGrid::for_zone(ctx.zone_extent);
    grid.build(positions);
    return grid;
}

template <class T>
std::vector<std::pair<float, float>> positions_of(const std::vector<T>& items) {
    std::vector<std::pair<float, float>> out;
    out.reserve(items.size());
    for (const T& item : items) out.emplace_back(item.x, item.y);
    return out;
}

}  // namespace

TickOutput tick(World& world, const Registry& registry, const TickContext& context, float dt) {
    TickContext ctx = context;
    ctx.zone_extent = usable_zone_extent(context.zone_extent);
    const float extent = ctx.zone_extent;
    TickLists lists;
    TickOutput out;

    const SpatialGrid projectile_grid = grid_over(ctx, positions_of(world.projectiles));
    tick_ships(world, registry, ctx, dt, lists, projectile_grid);
    station_pass(world, registry, ctx.client, dt, lists, projectile_grid);
    if (!ctx.client) {
        restore_stations(world, registry, dt, lists.events);
        spawn_asteroids(world, registry, lists.events);
    }
    advance_projectiles(world, dt);
    const SpatialGrid ship_grid = grid_over(ctx, positions_of(world.ships));
    projectile_asteroid_collision(world, registry, ctx.client, lists.events);
    pickup_cargo_drops(world, registry, ctx.client, dt, lists.events);
    mine_collisions(world, registry, ctx, lists.events, ship_grid);
    pulse_collisions(world, registry, ctx, lists.events, ship_grid);
    projectile_flare_collision(world, registry, ctx, lists.events);
    // The client's world runs out the local pilot's own flares alone, since one that the zone refuses would otherwise
    // stay, never ended by its word; the flares of others stay until the zone says they have gone.
    expire_flares(world, registry, ctx, dt, lists.events);
    if (!ctx.client) out.removed_ids = process_deaths(world, registry, ctx, lists.events);
    expire_projectiles(world.projectiles);
    for (Projectile& p : lists.new_projectiles) world.projectiles.push_back(std::move(p));
    for (Flare& f : lists.new_flares) world.flares.push_back(std::move(f));
    record_positions(world);
    for (Ship& s : world.ships) {
        s.x = fmin(extent, fmax(0.0F, s.x));
        s.y = fmin(extent, fmax(0.0F, s.y));
    }
    world.tick += 1;
    world.now_ms = saturating_add(world.now_ms, saturating_cast<std::uint64_t>(dt * 1000.0F));
    out.events = std::move(lists.events);
    return out;
}

}  // namespace ov
