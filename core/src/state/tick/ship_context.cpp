// What every ship knows before the ship steps begin: the hostile projectiles near it, what it may target, where the
// local player sees it. Worked out from a world that nobody changes meanwhile, on the worker pool for large worlds.
#include <algorithm>
#include <cmath>

#include "common/log.h"
#include "state/missing_defs.h"
#include "state/parallel.h"
#include "state/rules.h"
#include "state/tick/passes.h"

namespace ov {

ShipPassView make_ship_pass_view(const World& world, const TickContext& ctx) {
    ShipPassView view;
    view.ships.reserve(world.ships.size());
    view.entities.reserve(world.ships.size() + world.stations.size());
    for (const Ship& s : world.ships) {
        view.ships.push_back(sighting_of(world, s, ctx.interpolation_delay_ms));
        if (s.cloak_active || s.stealth_active) view.concealed_ids.push_back(ship_combat_id(s.id));
        if (!s.alive()) continue;
        // Each ship's own map leaves itself out; keep the last entry of another id too, for ships that share the
        // low 32 bits of their ids.
        auto& e = view.entities[ship_combat_id(s.id)];
        if (e.last_is_ship && e.last_ship_id != s.id) e.other = e.last;
        e.last = ship_ref(s);
        e.last_ship_id = s.id;
        e.last_is_ship = true;
    }
    for (const Station& st : world.stations) {
        if (!(st.structure_hp > 0)) continue;
        auto& e = view.entities[station_combat_id(st.id)];
        e.last = entity::Station{st.id};
        e.last_is_ship = false;
    }
    std::sort(view.concealed_ids.begin(), view.concealed_ids.end());
    return view;
}

std::optional<EntityRef> ShipContext::entity_by_id(std::uint32_t combat_id) const {
    auto it = view->entities.find(combat_id);
    if (it == view->entities.end()) return std::nullopt;
    const auto& e = it->second;
    if (e.last_is_ship && e.last_ship_id == view->ships[index].id) return e.other;
    return e.last;
}

// Built on first use: most steps never cycle targets or lock missiles.
const std::vector<Contact>& ShipContext::contacts() const {
    if (!contacts_) {
        contacts_.emplace();
        hostile_contacts(view->ships, world->stations, view->ships[index], *contacts_);
    }
    return *contacts_;
}

std::optional<Contact> ShipContext::contact(std::uint32_t combat_id) const {
    if (contacts_) {
        for (const Contact& c : *contacts_)
            if (c.id == combat_id) return c;
        return std::nullopt;
    }
    return hostile_contact(view->ships, world->stations, view->ships[index], combat_id);
}

void collect_threats(const World& world, const Ship& ship, const std::vector<std::uint32_t>& candidates,
                     std::vector<std::uint32_t>& threats) {
    const EntityRef self = ship_ref(ship);
    for (std::uint32_t i : candidates) {
        if (i >= world.projectiles.size()) continue;
        const Projectile& p = world.projectiles[i];
        if (p.dead()) continue;
        if (!std::holds_alternative<projectile_kind::Gun>(p.kind) &&
            !std::holds_alternative<projectile_kind::Missile>(p.kind))
            continue;
        if (!teams_hostile(p.team, ship.team)) continue;
        if (p.shooter == self) continue;
        threats.push_back(i);
    }
}

std::optional<ShipContext> compute_ship_context(const World& world, const Registry& registry, const TickContext& ctx,
                                                const SpatialGrid& projectile_grid, const ShipPassView& view,
                                                std::size_t index) {
    if (index >= world.ships.size()) throw std::out_of_range("ship index past the list");
    const Ship& ship = world.ships[index];
    if (!ship.alive()) {
        // The side that flies drones says which it skips; the client steps no computer ship, dead or alive.
        if (!ctx.client && std::holds_alternative<controller::Drone>(ship.controller)) {
            log_warn(
                "[compute-ship-context] drone not alive — skipping tick_single_ship drone_id={} ai_state={} "
                "structure_hp={}",
                ship.id, enum_name(ship.ai.state), ship.structure_hp);
        }
        return std::nullopt;
    }
    if (ctx.client && ship.owner_kind == OwnerKind::Ai) return std::nullopt;
    ShipContext c;
    c.world = &world;
    c.view = &view;
    c.index = index;
    // A hull the registry lacks has no size to be struck at: such a ship has no threats, but keeps the rest.
    if (const ShipDef* hull = require_def(registry.find_ship(ship.ship_def_id), "ships", ship.ship_def_id)) {
        thread_local std::vector<std::uint32_t> candidates;
        projectile_grid.query(ship.x, ship.y, hull->collider_radius + 5.0F, candidates);
        collect_threats(world, ship, candidates, c.threats);
    }

    // The pass's sighting of the ship was read from its history with the same delay, over the same world.
    if (const ShipSighting& seen = view.ships[index]; ctx.local_player_id && seen.sampled) {
        c.seen_pos = std::pair{seen.seen.x, seen.seen.y};
    }
    if (!ship.detector_active && ship.target) {
        c.target_hidden = std::binary_search(view.concealed_ids.begin(), view.concealed_ids.end(), *ship.target);
    }
    return c;
}

std::vector<std::optional<ShipContext>> collect_ship_contexts(const World& world, const Registry& registry,
                                                              const TickContext& ctx,
                                                              const SpatialGrid& projectile_grid,
                                                              const ShipPassView& view) {
    const std::size_t n = world.ships.size();
    std::vector<std::optional<ShipContext>> out(n);
    for_each_index(n, kParallelShipThreshold, [&](std::size_t i) {
        out[i] = compute_ship_context(world, registry, ctx, projectile_grid, view, i);
    });
    return out;
}

}  // namespace ov
