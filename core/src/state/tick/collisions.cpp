// Mines and pulsar pulses against ships and stations. In client mode an overlap is an event for the client to
// confirm; otherwise hits apply, except those of players' projectiles, which wait for the player's confirmation.
#include <cmath>

#include "state/hits.h"
#include "state/rules.h"
#include "state/tick/passes.h"

namespace ov {

namespace {

// Neutral 255 neither strikes nor is struck. Equal teams are spared except team 0: 3 against 3 is
// false, 0 against 0 is true.
bool may_strike(std::uint8_t projectile_team, std::uint8_t target_team) {
    if (projectile_team == 255 || target_team == 255) return false;
    return !(projectile_team == target_team && projectile_team != 0);
}

// Squared comparison in which exact contact counts as an overlap.
bool within(float reach, float dx, float dy) { return reach * reach >= dx * dx + dy * dy; }

// Describes contact only; shields are not looked at, so the shield flag stays false.
event::GunHit overlap(const Projectile& p, const EntityRef& target, float ox, float oy) {
    return event::GunHit{.fire_id = p.fire_id,
                         .target = target,
                         .shooter = p.shooter,
                         .impact_offset_x = ox,
                         .impact_offset_y = oy,
                         .hit_shield = false};
}

}  // namespace

// Each mine settles on at most one ship and one station per call, taking the first that qualifies
// in each list. Ships come first, and a mine that is finished there never gets to the stations.
void mine_collisions(World& world, const Registry& registry, const TickContext& ctx, std::vector<WorldEvent>& events,
                     const SpatialGrid& ship_grid) {
    std::vector<std::uint32_t> near;
    for (std::size_t pi = 0; pi < world.projectiles.size(); ++pi) {
        {
            // This reference ends with its block, before any hit can change the projectile list;
            // later steps reach the mine again by index.
            const Projectile& p = world.projectiles[pi];
            const auto* mine = std::get_if<projectile_kind::Mine>(&p.kind);
            if (p.dead() || mine == nullptr || mine->arming) continue;
            // The grid only narrows the candidates. The margin lets in ships whose centre lies
            // beyond the mine's own radius, and the exact test with the real hull radius follows
            // below.
            ship_grid.query(p.x, p.y, p.collider_radius + 30.0F, near);
        }
        // Outside client mode, touching a ship does not by itself finish the mine: it must also be
        // dead after the hit. Otherwise the stations are still tried.
        bool finished = false;
        bool touched_ship = false;
        for (std::uint32_t si : near) {
            // The grid hands out indices into the ship list, so each is checked against the list's
            // present length.
            if (si >= world.ships.size()) continue;
            const Ship& s = world.ships[si];
            const Projectile& p = world.projectiles[pi];
            if (!s.alive() || !may_strike(p.team, s.team)) continue;
            const ShipDef* hull = registry.find_ship(s.ship_def_id);
            if (hull == nullptr) continue;
            if (!within(hull->collider_radius + p.collider_radius, s.x - p.x, s.y - p.y)) continue;
            touched_ship = true;
            if (ctx.client) {
                events.emplace_back(event::MineHit{overlap(p, ship_ref(s), 0, 0)});
                finished = true;
            } else {
                // Only computer-controlled ships hit by mines that no player fired are settled
                // here. Other contacts change nothing, yet still end the ship search.
                if (s.owner_kind == OwnerKind::Ai && !std::holds_alternative<entity::Player>(p.shooter)) {
                    // Copied out first, as the hit is handed the whole world and the reference to
                    // the mine should not be relied on afterwards.
                    const bool consumed = p.consumed_on_hit;
                    auto out = apply_projectile_hit(world, registry, pi, entity::Ai{s.id}, events);
                    // The mine is spent only if the hit returned a result and the mine is of the
                    // kind a hit consumes.
                    if (out && consumed) world.projectiles[pi].age = Projectile::kDeadAge;
                    if (world.projectiles[pi].dead()) finished = true;
                }
            }
            break;
        }
        if (finished || (ctx.client && touched_ship)) continue;
        // Stations are not in the ship grid, so all of them are walked until one is touched.
        for (std::size_t k = 0; k < world.stations.size(); ++k) {
            const Station& st = world.stations[k];
            const Projectile& p = world.projectiles[pi];
            // A ruined station is no obstacle; the negated test also skips NaN hit points.
            if (!(st.structure_hp > 0) || !may_strike(p.team, st.team)) continue;
            const StationDef* def = registry.find_station(st.def_id);
            if (def == nullptr) continue;
            if (!within(def->radius + p.collider_radius, st.x - p.x, st.y - p.y)) continue;
            const EntityRef target = entity::Station{st.id};
            if (ctx.client) {
                events.emplace_back(event::MineHit{overlap(p, target, 0, 0)});
            } else if (!std::holds_alternative<entity::Player>(p.shooter)) {
                const bool consumed = p.consumed_on_hit;
                auto out = apply_projectile_hit(world, registry, pi, target, events);
                if (out && consumed) world.projectiles[pi].age = Projectile::kDeadAge;
            }
            break;
        }
    }
}

// Unlike a mine, a pulse goes on through every ship in reach instead of stopping at the first, and
// its reach is the radius held in its kind, not its collider radius. Stations are not tested.
void pulse_collisions(World& world, const Registry& registry, const TickContext& ctx, std::vector<WorldEvent>& events,
                      const SpatialGrid& ship_grid) {
    std::vector<std::uint32_t> near;
    // Divided as a double and narrowed last: a float has 24 bits of precision, so a large
    // millisecond count would already be rounded before the division.
    const float now_s = static_cast<float>(static_cast<double>(world.now_ms) / 1000.0);
    for (std::size_t pi = 0; pi < world.projectiles.size(); ++pi) {
        {
            const Projectile& p = world.projectiles[pi];
            const auto* pulse = std::get_if<projectile_kind::Pulse>(&p.kind);
            if (p.dead() || pulse == nullptr) continue;
            ship_grid.query(p.x, p.y, pulse->radius + 30.0F, near);
        }
        for (std::uint32_t si : near) {
            if (si >= world.ships.size()) continue;
            const Ship& s = world.ships[si];
            Projectile& p = world.projectiles[pi];
            // Read afresh for each ship, since a hit on the previous one was free to change the
            // projectile.
            const float radius = std::get<projectile_kind::Pulse>(p.kind).radius;
            if (!s.alive() || !may_strike(p.team, s.team)) continue;
            const ShipDef* hull = registry.find_ship(s.ship_def_id);
            if (hull == nullptr) continue;
            float tx = s.x, ty = s.y;
            // On the client, other ships are tested where the player sees them, at their delayed
            // position, so a pulse strikes what it appears to touch. The local ship uses its
            // record, as does a ship without history.
            if (ctx.client && !(ctx.local_player_id && *ctx.local_player_id == s.id)) {
                if (auto seen = delayed_sample(world, s.id, ctx.interpolation_delay_ms)) {
                    tx = seen->x;
                    ty = seen->y;
                }
            }
            if (!within(hull->collider_radius + radius, tx - p.x, ty - p.y)) continue;
            const EntityRef target = ship_ref(s);
            if (ctx.client) {
                // A target already among the pulse's recent hits is passed over; otherwise a pulse
                // that overlaps a ship for many ticks would report its effect on each of them.
                bool seen_before = false;
                for (const RecentHit& h : p.recent_hits) seen_before = seen_before || h.target == target;
                if (seen_before) continue;
                const SpecialDef* def = registry.find_special(p.def_id);
                if (def == nullptr) continue;
                // Pairs the status kind with its duration: 0 for Disrupt, 1 for Emp. A special
                // with neither effect leaves this empty, and nothing is reported or remembered.
                std::optional<std::pair<std::uint8_t, float>> status;
                if (const auto* d = std::get_if<effect::Disrupt>(&def->effect)) status = {0, d->seconds};
                if (const auto* e = std::get_if<effect::Emp>(&def->effect)) status = {1, e->seconds};
                if (!status) continue;
                events.emplace_back(event::ShipStatusEffect{.fire_id = p.fire_id,
                                                            .ship = target,
                                                            .shooter = p.shooter,
                                                            .seconds = status->second,
                                                            .kind = status->first});
                // Remembered only once the event is out, so a ship skipped above can still be
                // reported later.
                p.recent_hits.push_back(RecentHit{.target = target, .time = now_s});
            } else if (s.owner_kind == OwnerKind::Ai && !std::holds_alternative<entity::Player>(p.shooter)) {
                // The result is not used and the age is not touched here, so the pulse carries on
                // to the next ship.
                apply_projectile_hit(world, registry, pi, entity::Ai{s.id}, events);
            }
        }
    }
}

}  // namespace ov
