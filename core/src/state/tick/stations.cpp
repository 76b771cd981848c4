// Stations: shields regenerate, projectiles strike, attackers land on the kill-on-sight list, turrets lead their
// shots and missile banks launch. Ruined stations come back under their captor on the authoritative side.
#include <algorithm>
#include <cmath>

#include "common/num.h"
#include "state/hits.h"
#include "state/missing_defs.h"
#include "state/rules.h"
#include "state/shots.h"
#include "state/tick/passes.h"

namespace ov {

namespace {

// Seconds on the station's own clock, counted from the first hit of a series and not from the
// latest one.
constexpr float kAggroWindow = 5.0F;
// The square of 800 units, so that it compares with a squared distance and no root is needed.
constexpr float kKillOnSightRange2 = 640000.0F;
// The shortest time in seconds between two launches of the same station, whichever banks they come
// from.
constexpr float kMissileSpacing = 0.5F;

// A ship the station may shoot at, copied for one call of fire_weapons. The velocity is split into
// x and y for the lead, and d2 is the squared distance from the station's centre.
struct Candidate {
    EntityRef ref;
    float x, y, vx, vy, d2;
};

// Counts a hit by a ship that is still in the world; returns whether it counted, which is what provokes the station.
bool record_aggression(Station& st, const World& world, const EntityRef& shooter) {
    std::uint64_t id = 0;
    if (const auto* p = std::get_if<entity::Player>(&shooter))
        id = p->id;
    else if (const auto* a = std::get_if<entity::Ai>(&shooter))
        id = a->id;
    else
        return false;
    // A shot can outlive its shooter. Without this test the id of a ship that has gone would enter
    // the list.
    if (world.ship(id) == nullptr) return false;
    auto it = st.hitters.find(id);
    if (it == st.hitters.end()) {
        st.hitters.emplace(id, HitterEntry{.hits = 1, .since = st.clock});
        return true;
    }
    HitterEntry& h = it->second;
    // Hits at clock 10, 12 and 14.9 count 1, 2 and 3, and the third puts the ship on the list.
    // With the third at 15.1, 5.1 seconds have passed since the first, so the count starts again
    // at 1.
    if (st.clock - h.since > kAggroWindow) {
        h = HitterEntry{.hits = 1, .since = st.clock};
        return true;
    }
    h.hits += 1;
    // The count goes on past 3 while the window lasts, so the search keeps a fourth hit from
    // listing the same id twice.
    if (h.hits >= 3 && std::find(st.kill_on_sight.begin(), st.kill_on_sight.end(), id) == st.kill_on_sight.end())
        st.kill_on_sight.push_back(id);
    return true;
}

// Projectiles striking station `k`; returns whether the station was provoked.
bool take_hits(World& world, const Registry& registry, bool client, std::size_t k, float radius, TickLists& lists,
               const SpatialGrid& grid, std::vector<std::uint32_t>& near) {
    bool provoked = false;
    {
        const Station& st = world.stations[k];
        // The query gives indices into world.projectiles in the order the grid was built from. The
        // extra 5 units let in shots whose centre lies outside the station's radius but whose
        // collider may reach it.
        grid.query(st.x, st.y, radius + 5.0F, near);
    }
    for (std::uint32_t pi : near) {
        if (pi >= world.projectiles.size()) continue;
        // Both references are taken anew on each turn, because apply_projectile_hit below receives
        // the whole world to change.
        Station& st = world.stations[k];
        Projectile& p = world.projectiles[pi];
        if (p.dead()) continue;
        if (!std::holds_alternative<projectile_kind::Gun>(p.kind) &&
            !std::holds_alternative<projectile_kind::Missile>(p.kind))
            continue;
        if (const auto* own = std::get_if<entity::Station>(&p.shooter); own && same_id(own->id, st.id)) continue;
        // Team 255 neither strikes nor is struck. Equal teams spare each other, except team 0: 2
        // against 2 passes through, while 0 against 0 and 0 against 2 hit.
        if (p.team == 255 || st.team == 255 || (p.team == st.team && p.team != 0)) continue;
        const float reach = p.collider_radius + radius;
        const float dx = p.x - st.x, dy = p.y - st.y;
        // Written as a negation so that a NaN distance counts as a miss. The squares spare a root.
        if (!(reach * reach >= dx * dx + dy * dy)) continue;
        const EntityRef target = entity::Station{st.id};
        // The client reports the impact and ends the shot, but takes no damage off and counts no
        // aggression, so here the function returns false for it.
        if (client) {
            push_hit_event(lists.events, p.kind,
                           event::GunHit{.fire_id = p.fire_id,
                                         .target = target,
                                         .shooter = p.shooter,
                                         .impact_offset_x = dx,
                                         .impact_offset_y = dy,
                                         .hit_shield = false});
            p.age = Projectile::kDeadAge;
            continue;
        }
        if (record_aggression(st, world, p.shooter)) provoked = true;
        // A player's shot has been counted as provocation by now. Its damage is not applied in
        // this loop.
        if (std::holds_alternative<entity::Player>(p.shooter)) continue;
        // Read before the hit is applied. Afterwards the projectile is reached through its index
        // again and not through p.
        const bool consumed = p.consumed_on_hit;
        auto out = apply_projectile_hit(world, registry, pi, target, lists.events);
        if (out && consumed) world.projectiles[pi].age = Projectile::kDeadAge;
        // Once the station is destroyed, the remaining shots in near must not strike it again in
        // this tick.
        if (out && out->killed) break;
    }
    return provoked;
}

// Drops from the list those ids that have no living ship within 800 units. An offset of 480 by 640
// gives exactly 640000 and stays; 600 by 600 gives 720000 and goes. Returns whether the list
// changed, so that the caller can announce it.
bool prune_kill_on_sight(Station& st, const World& world) {
    std::vector<std::uint64_t> gone;
    for (std::uint64_t id : st.kill_on_sight) {
        bool stays = false;
        for (const Ship& s : world.ships) {
            if (s.id != id || !s.alive()) continue;
            const float dx = s.x - st.x, dy = s.y - st.y;
            if (dx * dx + dy * dy <= kKillOnSightRange2) {
                stays = true;
                break;
            }
        }
        if (!stays) gone.push_back(id);
    }
    if (gone.empty()) return false;
    std::erase_if(st.kill_on_sight,
                  [&](std::uint64_t id) { return std::find(gone.begin(), gone.end(), id) != gone.end(); });
    // The hit count has to go with the listing. If it stayed at 3 or more, one further hit within
    // the window would list the ship again at once.
    for (std::uint64_t id : gone) st.hitters.erase(id);
    return true;
}

// Turrets and missile banks draw from the same counter, so two shots of one station in the same
// tick get different numbers.
FireId station_fire_id(Station& st) {
    FireId id{.owner = id_owner::Zone{0}, .seq = st.next_fire_seq};
    st.next_fire_seq += 1;
    return id;
}

// Picks the targets once, nearest first, then serves the turrets and after them the missile banks
// from that same list.
void fire_weapons(Station& st, const World& world, const Registry& registry, float dt, TickLists& lists) {
    std::vector<Candidate> candidates;
    for (const Ship& s : world.ships) {
        // Hidden ships are passed over even when they are on the kill-on-sight list. They stay
        // listed and become targets again once they show.
        if (!s.alive() || s.stealth_active || s.cloak_active) continue;
        const bool listed = std::find(st.kill_on_sight.begin(), st.kill_on_sight.end(), s.id) != st.kill_on_sight.end();
        // Teams make enemies only when both are nonzero. For a station of team 1, a ship of team 2
        // is a target straight away, but one of team 0 must first be on the list.
        if (!listed && !(st.team != 0 && s.team != 0 && s.team != st.team)) continue;
        const float dx = s.x - st.x, dy = s.y - st.y;
        candidates.push_back(Candidate{ship_ref(s), s.x, s.y, s.velocity * std::cos(s.heading),
                                       s.velocity * std::sin(s.heading), dx * dx + dy * dy});
    }
    // The searches below take the first candidate in range and rely on this order to get the
    // nearest. Ships at equal distance keep their order in world.ships.
    stable_sort_by_key(candidates.begin(), candidates.end(), [](const Candidate& c) { return c.d2; });
    const EntityRef self = entity::Station{st.id};

    for (GunSlot& turret : st.turrets) {
        if (cooling_down(turret.since_fire, turret.refire_interval)) {
            turret.since_fire += dt;
            continue;
        }
        const GunDef* gun = require_def(registry.find_gun(turret.def_id), "guns", turret.def_id);
        if (gun == nullptr) continue;
        // How far a shot flies before it expires: a speed of 500 and a life of 2 seconds reach
        // 1000 units. The test uses the target's present distance, not the point of interception.
        const float range = gun->speed * gun->life_time;
        auto target = std::find_if(candidates.begin(), candidates.end(),
                                   [&](const Candidate& c) { return c.d2 <= range * range; });
        // The cooldown is left as it is, so a ready turret fires in the first tick that brings a
        // target into range.
        if (target == candidates.end()) continue;
        const float dx = target->x - st.x, dy = target->y - st.y;
        float ax = dx, ay = dy;
        // Aims where the target will be when the shot arrives. When no interception exists, ax and
        // ay keep the target's present position.
        if (auto t = lead_time(dx, dy, target->vx, target->vy, gun->speed)) {
            ax = dx + target->vx * *t;
            ay = dy + target->vy * *t;
        }
        const float angle = std::atan2(ay, ax);
        turret.since_fire = 0;
        turret.refire_interval = gun->refire_delay;
        const FireId id = station_fire_id(st);
        // The mount offset is added without any rotation, unlike on ships, where mount_position
        // turns it by the heading.
        const float px = st.x + turret.mount_x, py = st.y + turret.mount_y;
        const event::GunFired fired{.fire_id = id,
                                    .gun_type = turret.def_id,
                                    .shooter = self,
                                    .x = px,
                                    .y = py,
                                    .velocity = gun->speed,
                                    .rotation = angle,
                                    .is_turret = true};
        lists.new_projectiles.push_back(projectile_from(fired, *gun, st.team));
        lists.events.emplace_back(fired);
    }

    // Stopping at exactly 0 is what makes the equality test below work. With dt at 0.2, a spacing
    // of 0.5 runs 0.3, 0.1, 0, so the third tick after a launch may launch again.
    st.missile_timer = fmax(st.missile_timer - dt, 0.0F);
    if (st.missile_timer == 0 && !st.missile_banks.empty()) {
        const MissileDef* first = require_def(registry.find_missile(st.missile_banks.front().def_id), "missiles",
                                              st.missile_banks.front().def_id);
        const Candidate* target = nullptr;
        if (first != nullptr) {
            // The first bank's missile sets the range for the whole station, even if a later bank
            // does the launching.
            const float range = first->speed * first->life_time;
            for (const Candidate& c : candidates) {
                if (c.d2 <= range * range) {
                    target = &c;
                    break;
                }
            }
        }
        if (target != nullptr) {
            // The first bank that is ready and loaded launches and ends the loop, so earlier banks
            // have precedence and one tick sends off one missile at most.
            for (MissileBank& bank : st.missile_banks) {
                const bool ready = bank.launch_interval <= 0 || bank.since_launch >= bank.launch_interval;
                // The test for an empty bank also guards the decrement below, which must not go
                // under zero. With unlimited missiles the count is neither tested nor changed.
                if (!ready || (!st.unlimited_missiles && bank.count == 0)) continue;
                const MissileDef* m = require_def(registry.find_missile(bank.def_id), "missiles", bank.def_id);
                if (m == nullptr) break;
                if (!st.unlimited_missiles) bank.count -= 1;
                bank.since_launch = 0;
                bank.launch_interval = m->reload_time;
                st.missile_timer = kMissileSpacing;
                // Missiles leave towards the target's present position, without the lead that the
                // turrets take.
                const float angle = std::atan2(target->y - st.y, target->x - st.x);
                std::optional<EntityRef> lock;
                if (m->homing) lock = target->ref;
                const FireId id = station_fire_id(st);
                const event::MissileFired fired{.fire_id = id,
                                                .missile_type = bank.def_id,
                                                .shooter = self,
                                                .target_id = lock,
                                                .x = st.x,
                                                .y = st.y,
                                                .velocity = m->speed,
                                                .rotation = angle};
                lists.new_projectiles.push_back(projectile_from(fired, *m, st.team));
                lists.events.emplace_back(fired);
                break;
            }
        }
    }
    // Runs whether or not a target was found, so banks reload while the station is idle. It
    // follows the launch, so a bank that has just fired already gains this tick's dt.
    for (MissileBank& bank : st.missile_banks)
        if (cooling_down(bank.since_launch, bank.launch_interval)) bank.since_launch += dt;
}

}  // namespace

// Takes the stations one by one: shield, clock, incoming hits, list, then weapons. Hits thus meet
// the shield after its regeneration, and the guns see the list as this tick's hits and pruning
// left it.
void station_pass(World& world, const Registry& registry, bool client, float dt, TickLists& lists,
                  const SpatialGrid& projectile_grid) {
    std::vector<std::uint32_t> near;
    const std::size_t n = world.stations.size();
    for (std::size_t k = 0; k < n; ++k) {
        // A ruined station is left out altogether, and its clock stands still until
        // restore_stations clears the timer.
        if (world.stations[k].ruin_timer) continue;
        // Without its kind the station neither regenerates nor can be struck (both need the kind's values); its
        // clock, its grudges and its guns carry on.
        const StationDef* def =
            require_def(registry.find_station(world.stations[k].def_id), "stations", world.stations[k].def_id);
        {
            Station& st = world.stations[k];
            const ShieldDef* shield =
                def == nullptr ? nullptr : require_def(registry.find_shield(st.shield_id), "shields", st.shield_id);
            if (shield != nullptr) {
                const float regen = shield->regen_rate * def->shield_regen_factor;
                if (regen > 0) {
                    const float cap = shield->max_hp * def->shield_capacity_factor;
                    // The test keeps fmin from cutting a shield that is already above the cap.
                    // With a cap of 100, 98 plus 5 becomes 100, while 120 stays 120.
                    if (st.shield_hp < cap) st.shield_hp = fmin(st.shield_hp + regen * dt, cap);
                }
            }
            st.clock += dt;
        }
        const bool provoked =
            def != nullptr && take_hits(world, registry, client, k, def->radius, lists, projectile_grid, near);
        Station& st = world.stations[k];
        // Pruning follows the hits, so a shooter listed a moment ago from 900 units away is
        // dropped again in the same tick. It is called apart from the condition below, so that it
        // runs whether or not the station was provoked.
        const bool pruned = prune_kill_on_sight(st, world);
        if (pruned || provoked)
            lists.events.emplace_back(event::StationAggro{.station_id = st.id, .kill_on_sight = st.kill_on_sight});
        // Tested after the hits, so a station that has no structure left by then does not shoot
        // back.
        if (st.structure_hp > 0) fire_weapons(st, world, registry, dt, lists);
    }
}

// In the tick this follows station_pass, which skipped the ruins, so a restored station acts again
// from the next tick.
void restore_stations(World& world, const Registry& registry, float dt, std::vector<WorldEvent>& events) {
    for (Station& st : world.stations) {
        if (!st.ruin_timer) continue;
        const float left = *st.ruin_timer - dt;
        if (left > 0) {
            st.ruin_timer = left;
            continue;
        }
        // Without a captor just the timer is cleared; team, structure and shield stay as they
        // were.
        if (!st.capture_team) {
            st.ruin_timer.reset();
            continue;
        }
        const StationDef* def = require_def(registry.find_station(st.def_id), "stations", st.def_id);
        if (def == nullptr) {
            // Stores a value of zero or less, so the station stays a ruin and the restoration is
            // tried again in the next tick.
            st.ruin_timer = left;
            continue;
        }
        // Kept for the event, since the next line overwrites it.
        const std::uint8_t old_team = st.team;
        st.team = *st.capture_team;
        st.structure_hp = def->max_structure;
        // The structure comes back whole but the shield starts empty and has to regenerate in
        // station_pass.
        st.shield_hp = 0;
        // The old owner's grudges may name the captor's own ships, so they end with the change of
        // team.
        st.kill_on_sight.clear();
        st.hitters.clear();
        st.ruin_timer.reset();
        st.capture_team.reset();
        events.emplace_back(event::StationCaptured{.station_id = st.id,
                                                   .def_id = st.def_id,
                                                   .x = st.x,
                                                   .y = st.y,
                                                   .shield_hp = st.shield_hp,
                                                   .structure_hp = st.structure_hp,
                                                   .new_team = st.team,
                                                   .old_team = old_team});
    }
}

}  // namespace ov
