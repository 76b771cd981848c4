// The zone server's whole world, adopted as ours: the snapshot replaces the mirror, and every node that shows a
// mirrored object is made again from it.
#include <algorithm>
#include <utility>
#include <vector>

#include "common/log.h"
#include "common/num.h"
#include "protocol/snapshot.h"
#include "protocol/wire.h"
#include "world/warning_tally.h"
#include "world/world.h"

namespace ov {

OV_METHODS(OvWorld, snapshot) { c.method<&OvWorld::apply_snapshot_bytes>("apply_snapshot", "world_data"); }

namespace {

struct ShipRow {
    std::uint64_t id = 0;
    world::ShipVisualRecord record;
};

struct ProjectileNodeRow {
    std::int64_t fire_id = 0;
    world::ProjectileRow row;
    std::uint8_t team = 0;
};

template <class T>
std::vector<std::int64_t> packed_fire_ids(const std::vector<T>& list) {
    std::vector<std::int64_t> ids;
    ids.reserve(list.size());
    for (const T& e : list) ids.push_back(static_cast<std::int64_t>(pack_id(e.fire_id)));
    return ids;
}

}  // namespace

void OvWorld::apply_snapshot_bytes(const engine::PackedByteArray& world_data) {
    const std::vector<std::uint8_t> bytes = world_data.to_vector();
    apply_snapshot(bytes);
}

void OvWorld::apply_snapshot(std::span<const std::uint8_t> world_data) {
    auto decoded = decode_world_snapshot(world_data);
    if (!decoded) {
        log_warn("failed to deserialize World snapshot: {}", describe(decoded.error()));
        return;
    }
    World fresh = std::move(decoded).value();

    // What the old world showed, collected while it is still installed.
    std::vector<std::uint64_t> old_ships;
    for (const Ship& s : world.ships) old_ships.push_back(s.id);
    const std::vector<std::int64_t> old_projectiles = packed_fire_ids(world.projectiles);
    const std::vector<std::int64_t> old_cargo = packed_fire_ids(world.cargo_drops);
    const std::vector<std::int64_t> old_flares = packed_fire_ids(world.flares);
    std::vector<std::uint64_t> old_asteroids;
    for (const auto& [id, node] : asteroid_visuals.nodes) old_asteroids.push_back(id);

    // A ship or pulsar the registry cannot describe stays out of our world; the rest of the snapshot is applied.
    world::WarningTally warnings;
    std::erase_if(fresh.ships, [&](const Ship& s) {
        if (registry.find_ship(s.ship_def_id) != nullptr) return false;
        warnings.add("unknown hull", [&] {
            return fmt::format("snapshot: ship {} has unknown hull '{}'; left out", s.id, s.ship_def_id);
        });
        return true;
    });
    std::erase_if(fresh.projectiles, [&](const Projectile& p) {
        if (!std::holds_alternative<projectile_kind::Pulse>(p.kind) || registry.find_special(p.def_id) != nullptr)
            return false;
        warnings.add("unknown special", [&] {
            return fmt::format("snapshot: projectile {} names unknown special '{}'; left out", pack_id(p.fire_id),
                               p.def_id);
        });
        return true;
    });

    // A ship placed nowhere, or a history with a sample that is no number, would take the ship out of every hit test,
    // target list and drawing: the ship is left out, the history dropped (the next report starts a new one).
    std::erase_if(fresh.ships, [&](const Ship& s) {
        if (all_finite(s.x, s.y, s.heading, s.velocity)) return false;
        warnings.add("placed nowhere", [&] {
            return fmt::format("snapshot: ship {} placed at ({}, {}) heading {} speed {}; left out", s.id, s.x, s.y,
                               s.heading, s.velocity);
        });
        return true;
    });
    warnings.flush();
    std::erase_if(fresh.position_buffers, [](const auto& entry) {
        return std::any_of(entry.second.samples.begin(), entry.second.samples.end(),
                           [](const PositionSample& p) { return !all_finite(p.x, p.y, p.heading, p.speed); });
    });

    for (Ship& s : fresh.ships) s.owner_kind = owner_for(s.id, s.owner_kind);

    std::vector<ShipRow> ships;
    for (const Ship& s : fresh.ships) {
        const bool is_local = local.local_player_id && *local.local_player_id == s.id;
        ships.push_back({s.id, world::ShipVisualRecord::of(s, registry.ship(s.ship_def_id), is_local)});
    }
    std::vector<ProjectileNodeRow> projectiles;
    for (const Projectile& p : fresh.projectiles) {
        world::ProjectileRow row = world::row_of(p);
        if (std::holds_alternative<projectile_kind::Pulse>(p.kind)) {
            const SpecialDef& def = registry.special(p.def_id);
            row.start_scale = def.radius / world::kPulseArtSize;
            row.final_scale = def.final_radius / world::kPulseArtSize;
            row.life_time = def.life_time;
        }
        projectiles.push_back({static_cast<std::int64_t>(pack_id(p.fire_id)), std::move(row), p.team});
    }

    world = std::move(fresh);
    local.own_fire_ids.clear();
    sync_station_visuals();

    for (std::uint64_t id : old_ships) ship_spawner.visuals.remove(id);
    for (std::int64_t id : old_projectiles) despawn_projectile_visual(id);

    // Our own ship first: the others are made only near it.
    local_ship_pos.reset();
    if (local.local_player_id) {
        auto mine = std::find_if(ships.begin(), ships.end(), [&](const ShipRow& r) { return r.record.is_local; });
        if (mine != ships.end()) {
            const ShipRow row = *mine;
            ships.erase(mine);
            ship_spawner.refresh_visual(row.id, row.record);
        }
        if (const Ship* s = local_ship()) local_ship_pos = engine::Vector2{s->x, s->y};
    }
    for (const ShipRow& row : ships) ship_spawner.refresh_visual(row.id, row.record);

    const Ship* own = local_ship();
    const std::uint8_t viewer_team = own != nullptr ? own->team : std::uint8_t{255};
    for (const ProjectileNodeRow& p : projectiles) {
        spawn_projectile_visual(p.fire_id, p.row);
        if (p.row.kind == world::ProjectileNodeKind::Mine) sync_mine_teams(p.fire_id, p.team, viewer_team);
    }

    // The old world's wrecks go with it; those of the new one are shown at once, without fading in.
    debris_visuals.clear();
    for (const DebrisRecord& d : world.debris)
        spawn_debris_node(d.id, d.visual_id, d.ship_def_id, d.x, d.y, d.heading, false);

    for (std::uint64_t id : old_asteroids) asteroid_visuals.remove(id);
    // In the order of their keys, not the map's seeded one, so that overlapping rocks stack alike on every run.
    std::vector<std::pair<std::uint32_t, const Asteroid*>> rocks;
    rocks.reserve(world.asteroids.size());
    for (const auto& [id, a] : world.asteroids) rocks.emplace_back(id, &a);
    std::sort(rocks.begin(), rocks.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [id, a] : rocks) {
        const AsteroidDef* def = registry.find_asteroid(a->def_id);
        spawn_asteroid_visual(id, a->def_id, a->x, a->y, def != nullptr ? def->max_hp : 100.0F);
    }

    for (std::int64_t id : old_cargo) cargo_drop_nodes.remove(static_cast<std::uint64_t>(id));
    for (const CargoDropRecord& c : world.cargo_drops)
        spawn_cargo_drop_node(static_cast<std::int64_t>(pack_id(c.fire_id)), c.def_id, c.quantity, c.x, c.y);

    for (std::int64_t id : old_flares) flare_visuals.remove(static_cast<std::uint64_t>(id));
    for (const Flare& f : world.flares)
        spawn_flare_node(static_cast<std::int64_t>(pack_id(f.fire_id)), f.def_id, f.x, f.y);
}

}  // namespace ov
