// What the frame's tick reported, turned into projectile nodes, effects on ship and station nodes, and the client
// messages through which the zone server learns of the local player's shots and of the hits this client found.
// Damage is never applied here: the server confirms hits and the client takes its values then.
#include <utility>

#include "common/fields.h"
#include "entities/gun_projectile.h"
#include "entities/mine_effect.h"
#include "entities/missile_projectile.h"
#include "entities/special_effect.h"
#include "world/world.h"

namespace ov {

namespace {

// The signed form of the packed id is what `own_fire_ids` holds and what the projectile functions
// below take; they cast it back to unsigned for the registry's key.
std::int64_t packed(const FireId& id) { return static_cast<std::int64_t>(pack_id(id)); }

// Players and AI are the two kinds of shooter or target that are ships. For anything else the
// result is empty, and callers then test for a station.
std::optional<std::uint64_t> ship_id_of(const EntityRef& ref) {
    if (const auto* p = std::get_if<entity::Player>(&ref)) return p->id;
    if (const auto* a = std::get_if<entity::Ai>(&ref)) return a->id;
    return std::nullopt;
}

// Specials that are switched on and held rather than launched: they leave nothing in flight, so their fire id is
// never echoed and is not recorded (a recorded id would hold back the server's report that the cloak is up).
bool is_held_special(SpecialKind kind) {
    // A kind not listed counts as launched: its fire id is recorded, and an effect is played at
    // the shooter. A new held kind must therefore be added here.
    switch (kind) {
        case SpecialKind::Cloak:
        case SpecialKind::Detector:
        case SpecialKind::Stealth:
        case SpecialKind::RapidMissile:
        case SpecialKind::JumpDrive:
            return true;
        default:
            return false;
    }
}

}  // namespace

void OvWorld::send_gun_fired(std::uint64_t player_id, float x, float y, float velocity, float rotation,
                             std::string gun_type, FireId fire_id, std::uint64_t timestamp, bool is_turret) {
    send_via_socket(client_msg::GunFired{.player_id = player_id,
                                         .x = x,
                                         .y = y,
                                         .velocity = velocity,
                                         .rotation = rotation,
                                         .gun_type = std::move(gun_type),
                                         .fire_id = fire_id,
                                         .timestamp = timestamp,
                                         .is_turret = is_turret});
}

// An event takes at most one branch, and a type without a branch is ignored. For the local
// player's launched shots the order is the same throughout: note the fire id, make the node, send
// the message. Shots of others only get their node and effects. `now` stamps the gun and missile
// messages; the other messages carry no time.
void OvWorld::handle_tick_event(const WorldEvent& event, std::uint64_t now) {
    // False whenever there is no local player. The branches below depend on that: they dereference
    // `local.local_player_id` under `mine` without testing it again.
    const auto is_local = [&](const EntityRef& shooter) {
        const auto* p = std::get_if<entity::Player>(&shooter);
        return p != nullptr && local.local_player_id && p->id == *local.local_player_id;
    };
    // Decides which hits this client reports: those it fired and those that struck its own ship.
    // With local id 7, a shot by player 7 at a station counts, and so does an AI's shot at ship 7;
    // an AI's shot at ship 9 does not.
    const auto involved = [&](const EntityRef& shooter, const EntityRef& target) {
        if (!local.local_player_id) return false;
        if (is_local(shooter)) return true;
        const auto id = ship_id_of(target);
        return id && *id == *local.local_player_id;
    };
    // The target is split into the position of its alternative within EntityRef and its packed id,
    // then rebuilt by from_parts(). Reordering the alternatives therefore changes the kind number
    // passed here.
    const auto confirm = [&](const FireId& fire_id, const EntityRef& target) {
        const auto kind = static_cast<std::int64_t>(target.index());
        send_via_socket(client_msg::ConfirmHit{
            .fire_id = fire_id, .target = EntityRef::from_parts(kind, static_cast<std::int64_t>(target.to_packed()))});
    };
    // Shared by held and launched specials, which send the same message from different points of
    // their branch.
    const auto send_activation = [&](const event::SpecialActivated& e) {
        send_via_socket(client_msg::SpecialActivation{.shooter = e.shooter,
                                                      .special_type = e.special_type,
                                                      .fire_id = e.fire_id,
                                                      .x = e.x,
                                                      .y = e.y,
                                                      .velocity = e.velocity,
                                                      .rotation = e.rotation});
    };

    if (const auto* e = std::get_if<event::GunFired>(&event)) {
        const bool mine = is_local(e->shooter);
        // Noted as ours before the server is told of the shot, so the id is already known when its
        // echo arrives. A snapshot empties this set.
        if (mine) local.own_fire_ids.insert(packed(e->fire_id));
        spawn_projectile_visual(packed(e->fire_id), {.def_id = e->gun_type,
                                                     .x = e->x,
                                                     .y = e->y,
                                                     .heading = e->rotation,
                                                     .kind = world::ProjectileNodeKind::Gun});
        // Only turret shots are passed on to the shooter's node. A shooter may be a ship or a
        // station, and station nodes are looked up by the packed form of their id.
        if (e->is_turret) {
            if (auto ship = ship_id_of(e->shooter)) {
                ship_spawner.on_fired(*ship, e->rotation);
            } else if (const auto* station = std::get_if<entity::Station>(&e->shooter)) {
                station_spawner.on_turret_fired(pack_id(station->id), e->rotation);
            }
        }
        // Sent whether or not a node was made: spawn_projectile_visual() may decline a distant
        // shot, but the server must still hear of it.
        if (mine) {
            send_gun_fired(*local.local_player_id, e->x, e->y, e->velocity, e->rotation, e->gun_type, e->fire_id, now,
                           e->is_turret);
        }
    } else if (const auto* e = std::get_if<event::MissileFired>(&event)) {
        const bool mine = is_local(e->shooter);
        if (mine) local.own_fire_ids.insert(packed(e->fire_id));
        spawn_projectile_visual(packed(e->fire_id), {.def_id = e->missile_type,
                                                     .x = e->x,
                                                     .y = e->y,
                                                     .heading = e->rotation,
                                                     .kind = world::ProjectileNodeKind::Missile});
        if (mine) {
            send_via_socket(client_msg::MissileFired{.player_id = *local.local_player_id,
                                                     .x = e->x,
                                                     .y = e->y,
                                                     .velocity = e->velocity,
                                                     .rotation = e->rotation,
                                                     .missile_type = e->missile_type,
                                                     .fire_id = e->fire_id,
                                                     .timestamp = now,
                                                     .target = e->target_id});
        }
    } else if (const auto* e = std::get_if<event::SpecialActivated>(&event)) {
        const SpecialDef& def = registry.special(e->special_type);
        const bool mine = is_local(e->shooter);
        // Leaves before the fire id is recorded and before any node or effect is made. A held
        // special of another ship has no result here at all.
        if (is_held_special(def.kind)) {
            if (mine) send_activation(*e);
            return;
        }
        if (mine) local.own_fire_ids.insert(packed(e->fire_id));
        if (def.kind == SpecialKind::Pulsar) {
            // The scales are the pulse's radii measured in units of the art's size: a radius of
            // half kPulseArtSize gives 0.5, one of twice that size gives 2. apply_snapshot() fills
            // in the same three values, so a ring looks alike whichever way it was learned of.
            spawn_projectile_visual(packed(e->fire_id), {.def_id = e->special_type,
                                                         .x = e->x,
                                                         .y = e->y,
                                                         .heading = e->rotation,
                                                         .start_scale = def.radius / world::kPulseArtSize,
                                                         .final_scale = def.final_radius / world::kPulseArtSize,
                                                         .life_time = def.life_time,
                                                         .kind = world::ProjectileNodeKind::Pulse});
        } else if (def.kind == SpecialKind::Mines) {
            spawn_projectile_visual(packed(e->fire_id), {.def_id = e->special_type,
                                                         .x = e->x,
                                                         .y = e->y,
                                                         .heading = e->rotation,
                                                         .kind = world::ProjectileNodeKind::Mine});
            // The event does not give the team, so it is read from the projectile with the same
            // fire id in the world. If none is found, 255 stays, the same fallback as for a viewer
            // without a ship.
            std::uint8_t mine_team = 255;
            for (const auto& p : world.projectiles) {
                if (p.fire_id == e->fire_id) {
                    mine_team = p.team;
                    break;
                }
            }
            const Ship* own = local_ship();
            // Must follow the spawn above, since it finds the mine's node through the registry.
            sync_mine_teams(packed(e->fire_id), mine_team, own != nullptr ? own->team : std::uint8_t{255});
        }
        // Played for every launched special and every shooter, in addition to any pulse or mine
        // node made above.
        ship_spawner.play_special_effect(e->shooter.to_packed(), e->special_type, std::string(enum_name(def.kind)),
                                         packed(e->fire_id), e->x, e->y);
        if (mine) send_activation(*e);
    } else if (const auto* e = std::get_if<event::GunHit>(&event)) {
        // The node goes at every hit, but only hits that involve the local player are reported.
        // The same holds for missiles and mines below.
        if (involved(e->shooter, e->target)) confirm(e->fire_id, e->target);
        despawn_projectile_visual(packed(e->fire_id));
    } else if (const auto* e = std::get_if<event::MissileHit>(&event)) {
        if (involved(e->shooter, e->target)) confirm(e->fire_id, e->target);
        despawn_projectile_visual(packed(e->fire_id));
    } else if (const auto* e = std::get_if<event::MineHit>(&event)) {
        if (involved(e->shooter, e->target)) confirm(e->fire_id, e->target);
        // A mine's hit flashes the target's shield at once, without waiting for the server. Only
        // the look changes; the hp stays as it was.
        if (auto ship = ship_id_of(e->target)) {
            ship_spawner.flash_shield(*ship);
        } else if (const auto* station = std::get_if<entity::Station>(&e->target)) {
            station_spawner.on_shield_hit(pack_id(station->id));
        }
        despawn_projectile_visual(packed(e->fire_id));
    } else if (const auto* e = std::get_if<event::ShipStatusEffect>(&event)) {
        // A pulsar ring reaching a ship: the ring goes on to reach others, so its node stays.
        if (involved(e->shooter, e->ship)) confirm(e->fire_id, e->ship);
    } else if (const auto* e = std::get_if<event::StationAggro>(&event)) {
        // Only the node is told here; unlike update_station_aggro(), this path does not write the
        // list to the world.
        station_spawner.on_kill_on_sight_changed(pack_id(e->station_id), e->kill_on_sight);
    } else if (const auto* e = std::get_if<event::ShipRespawned>(&event)) {
        const ShipDef& hull = registry.ship(e->ship_def_id);
        ship_spawner.reactivate_visual(e->ship.to_packed(), e->x, e->y, world::HullLook::of(hull));
    }
}

// May be called again for the same shot without harm to the registry, as the first node made for a
// fire id is kept. A call can also end with no node at all, so callers must not count on one.
void OvWorld::spawn_projectile_visual(std::int64_t fire_id, const world::ProjectileRow& row) {
    const auto key = static_cast<std::uint64_t>(fire_id);
    // Checked before a node is created, so a repeated event cannot replace the entry and leave the
    // first node without an owner. The existing node may be of another kind, which is why
    // sync_mine_teams() tests the kind.
    if (projectile_visuals.nodes.contains(key)) return;
    // Mines and pulses get a node at any distance. While the local ship's position is unknown,
    // nothing is held back and guns and missiles get theirs too.
    const bool flying = row.kind == world::ProjectileNodeKind::Gun || row.kind == world::ProjectileNodeKind::Missile;
    if (flying && local_ship_pos) {
        const float dx = row.x - local_ship_pos->x;
        const float dy = row.y - local_ship_pos->y;
        // Compares squares and so needs no root: dx 300 and dy 400 give 250000, the square of a
        // distance of 500. A shot exactly on the radius still gets its node.
        if (dx * dx + dy * dy > world::kNodeRadiusSq) return;
    }
    // The four classes share one registry, so each node is held by its Node2D base. The handle no
    // longer tells the class, and the kind is stored beside it for that reason.
    engine::Handle<engine::Node2D> handle;
    switch (row.kind) {
        case world::ProjectileNodeKind::Gun: {
            auto* node = engine::make<OvGunProjectile>();
            node->setup(fire_id, row.def_id, row.x, row.y, row.heading);
            handle = engine::Handle<engine::Node2D>(static_cast<const engine::Node2D&>(*node));
            break;
        }
        case world::ProjectileNodeKind::Missile: {
            auto* node = engine::make<OvMissileProjectile>();
            node->setup(fire_id, row.def_id, -1, row.x, row.y, row.heading);
            handle = engine::Handle<engine::Node2D>(static_cast<const engine::Node2D&>(*node));
            break;
        }
        case world::ProjectileNodeKind::Mine: {
            auto* node = engine::make<OvMineEffect>();
            node->setup(fire_id, row.def_id, row.x, row.y);
            handle = engine::Handle<engine::Node2D>(static_cast<const engine::Node2D&>(*node));
            break;
        }
        case world::ProjectileNodeKind::Pulse: {
            auto* node = engine::make<OvSpecialEffect>();
            node->setup(fire_id, row.def_id, row.x, row.y, row.start_scale, row.final_scale, row.life_time);
            handle = engine::Handle<engine::Node2D>(static_cast<const engine::Node2D&>(*node));
            break;
        }
    }
    if (auto node = handle.get()) projectile_visuals.adopt(node);
    projectile_visuals.put(key, {.handle = handle, .kind = row.kind});
}

// An unknown id is an ordinary case, not an error: a shot fired too far away never had a node, and
// a hit may name a shot whose node has already gone.
void OvWorld::despawn_projectile_visual(std::int64_t fire_id) {
    const auto key = static_cast<std::uint64_t>(fire_id);
    auto it = projectile_visuals.nodes.find(key);
    if (it == projectile_visuals.nodes.end()) return;
    // Copied out first, because erasing the entry invalidates `it`. The entry is gone before the
    // node is touched, so whatever the burst or the release sets off finds the fire id free.
    const auto handle = it->second.handle;
    projectile_visuals.nodes.erase(it);
    auto node = handle.get();
    // Freed behind the registry's back (by a script, or with a branch it was moved into): there is nothing left to
    // free, and forgetting it is all that is owed.
    if (!node) return;
    // A mine plays its burst and frees itself; a mine that never got a parent has nowhere to play it.
    if (node.has_method("detonate") && node.get_parent()) {
        node.call("detonate");
    } else {
        world::release_node(node);
    }
}

// Tells a mine's node its own team and the viewer's. It does nothing when the id has no node, so
// call it after spawn_projectile_visual().
void OvWorld::sync_mine_teams(std::int64_t fire_id, std::uint8_t mine_team, std::uint8_t viewer_team) {
    const auto it = projectile_visuals.nodes.find(static_cast<std::uint64_t>(fire_id));
    if (it == projectile_visuals.nodes.end()) return;
    auto node = it->second.handle.get();
    // Freed behind the registry's back: forgetting it is all that is owed, and the caller goes on.
    if (!node) {
        projectile_visuals.nodes.erase(it);
        return;
    }
    // A node made for another shot under a fire id that the server used again: the physics frame replaces it.
    if (it->second.kind != world::ProjectileNodeKind::Mine) return;
    // Called by name because the handle is typed as Node2D; the kind test above ensures that the
    // node is an OvMineEffect. The teams are widened to the 64-bit integer that script calls use.
    node.call("set_teams", static_cast<std::int64_t>(mine_team), static_cast<std::int64_t>(viewer_team));
}

}  // namespace ov
