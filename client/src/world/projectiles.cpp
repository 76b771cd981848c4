// The server's shots, missiles, specials and flares mirrored into the world, so that the local tick flies them and
// finds their overlaps; hits applied as the server confirms them; and the wrecks the server leaves behind.
#include <algorithm>
#include <cmath>
#include <limits>

#include "common/num.h"
#include "entities/debris.h"
#include "entities/explosion_vfx.h"
#include "entities/impact_vfx.h"
#include "net/clock_sync/ov_clock_sync.h"
#include "state/rules.h"
#include "state/shots.h"
#include "world/world.h"

namespace ov {

// Each row pairs a member function with the name it is bound under and its argument names, listed
// in the same order as the C++ parameters. A changed signature needs its row changed too. Helpers
// such as record_debris and spawn_flare_node are not bound here.
OV_METHODS(OvWorld, projectiles) {
    c.method<&OvWorld::add_projectile>("add_projectile", "fire_id", "shooter_type", "shooter_id", "x", "y", "velocity",
                                       "heading", "def_id", "target_type", "target_id", "is_missile", "is_turret");
    c.method<&OvWorld::add_special_projectile>("add_special_projectile", "fire_id", "shooter_type", "shooter_id",
                                               "special_type", "x", "y", "velocity", "heading");
    c.method<&OvWorld::remove_projectile>("remove_projectile", "fire_id");
    c.method<&OvWorld::update_missile_position>("update_missile_position", "fire_id", "x", "y", "velocity", "heading");
    c.method<&OvWorld::apply_flare_spawned>("apply_flare_spawned", "fire_id", "def_id", "x", "y", "owner_type",
                                            "owner_id", "owner_team", "max_hp", "collider_radius", "life_time");
    c.method<&OvWorld::apply_flare_destroyed>("apply_flare_destroyed", "fire_id");
    c.method<&OvWorld::apply_hit>("apply_hit", "target_type", "target_id", "fire_id", "hit_shield", "shield_hp",
                                  "structure_hp", "impact_offset_x", "impact_offset_y", "is_missile");
    c.method<&OvWorld::spawn_debris>("spawn_debris", "id", "owner_id", "visual_id", "ship_def_id", "x", "y", "heading");
}

namespace {

// The shooter and owner codes of the server's messages: 0 and 1 a pilot's ship, 2 a station, 3 a computer pilot's
// ship, 4 an asteroid, anything else nobody.
EntityRef entity_of(std::int64_t code, std::int64_t id) {
    // Codes 0 and 1 both become entity kind 1, while 2 to 4 already equal their entity kind and
    // pass through unchanged.
    if (code == 0 || code == 1) return EntityRef::from_parts(1, id);
    if (code >= 2 && code <= 4) return EntityRef::from_parts(code, id);
    return entity::None{};
}

// The team a shot flies for: its shooter's, or 0 when the shooter is not in the world.
std::uint8_t team_of(const World& world, const EntityRef& shooter) {
    // Players and computer pilots are looked up in the same ship table; a station is found by its
    // sequence number alone. Asteroids, nobody, and shooters that have already left fall through
    // to 0.
    if (const auto* p = std::get_if<entity::Player>(&shooter)) {
        if (const Ship* s = world.ship(p->id)) return s->team;
    } else if (const auto* a = std::get_if<entity::Ai>(&shooter)) {
        if (const Ship* s = world.ship(a->id)) return s->team;
    } else if (const auto* st = std::get_if<entity::Station>(&shooter)) {
        if (const Station* s = world.station(st->id.seq)) return s->team;
    }
    return 0;
}

// Ids arrive as signed 64-bit numbers because the bound methods take those. The cast keeps the bit
// pattern, so a packed id with its top bit set still unpacks to the right parts.
FireId fire_id_of(std::int64_t packed) { return unpack_id<FireId>(static_cast<std::uint64_t>(packed)); }

// True for the codes whose id can be looked up with world.ship; stations (2) and asteroids (4)
// have tables of their own.
bool ship_code(std::int64_t code) { return code == 0 || code == 1 || code == 3; }

// Erases every element with this fire id, keeping the order of the rest; false when there was none.
template <class T>
bool erase_fire_id(std::vector<T>& list, const FireId& id) {
    // std::erase_if returns how many elements it removed, so the comparison turns that count into
    // the found or not found answer.
    return std::erase_if(list, [&](const T& e) { return same_id(e.fire_id, id); }) > 0;
}

}  // namespace

// Dividing by 2000 halves the round trip and turns milliseconds into seconds in one step: a mean
// of 80 ms gives 0.04 s. Without a clock sync node the lead is 0 and shots are drawn at their
// reported position.
float OvWorld::shot_lead_seconds() const {
    if (clock_sync) {
        if (auto* sync = clock_sync->get()) return static_cast<float>(sync->mean_rtt_ms()) / 2000.0F;
    }
    return 0.0F;
}

// ---- Shots, missiles and specials -------------------------------------------------------------------------------

void OvWorld::add_projectile(std::int64_t fire_id, std::int64_t shooter_type, std::int64_t shooter_id, float x, float y,
                             float velocity, float heading, const std::string& def_id, std::int64_t target_type,
                             std::int64_t target_id, bool is_missile, bool is_turret) {
    // The echo of a shot of ours: it is in the world since the frame that fired it.
    if (local.own_fire_ids.erase(fire_id) > 0) return;

    // Only the table that is_missile names is searched, so at most one of the two pointers is set.
    // Past the check below exactly one is, which is why testing missile alone is enough to choose
    // the branch and dereference gun in the other.
    const GunDef* gun = is_missile ? nullptr : registry.find_gun(def_id);
    const MissileDef* missile = is_missile ? registry.find_missile(def_id) : nullptr;
    if (gun == nullptr && missile == nullptr) {
        engine::warn(fmt::format("add_projectile: fire_id={} names unknown {} '{}'; not mirrored", fire_id,
                                 is_missile ? "missile" : "gun", def_id));
        return;
    }
    // The team is fixed when the shot is added. A shooter who is not in the world at this moment
    // leaves the shot on team 0, even if his ship appears later.
    const EntityRef shooter = entity_of(shooter_type, shooter_id);
    const std::uint8_t team = team_of(world, shooter);
    // Turret shots also report their heading to the spawner that owns the shooter's visual. This
    // comes after the definition check, so a shot that is not mirrored turns no turret either.
    if (is_turret) {
        if (ship_code(shooter_type)) {
            ship_spawner.on_fired(static_cast<std::uint64_t>(shooter_id), heading);
        } else if (shooter_type == 2) {
            station_spawner.on_turret_fired(static_cast<std::uint64_t>(shooter_id), heading);
        }
    }
    if (missile != nullptr) {
        // Only missiles carry a target; the target arguments are not used for a gun shot.
        world.projectiles.push_back(
            projectile_from(event::MissileFired{.fire_id = fire_id_of(fire_id),
                                                .missile_type = def_id,
                                                .shooter = shooter,
                                                .target_id = EntityRef::option_from_parts(target_type, target_id),
                                                .x = x,
                                                .y = y,
                                                .velocity = velocity,
                                                .rotation = heading},
                            *missile, team));
    } else {
        world.projectiles.push_back(projectile_from(event::GunFired{.fire_id = fire_id_of(fire_id),
                                                                    .gun_type = def_id,
                                                                    .shooter = shooter,
                                                                    .x = x,
                                                                    .y = y,
                                                                    .velocity = velocity,
                                                                    .rotation = heading,
                                                                    .is_turret = is_turret},
                                                    *gun, team));
    }
    // The node starts where the shot is by now, half a round trip after the server saw it; the record keeps the
    // reported position, which the server's hit test shares.
    const float lead = shot_lead_seconds();
    // The lead is distance flown along the heading. With velocity 500, heading 0 and a lead of
    // 0.04 s, the node starts 20 units further along x than the record.
    spawn_projectile_visual(fire_id, world::ProjectileRow{.def_id = def_id,
                                                          .x = x + std::cos(heading) * velocity * lead,
                                                          .y = y + std::sin(heading) * velocity * lead,
                                                          .heading = heading,
                                                          .kind = is_missile ? world::ProjectileNodeKind::Missile
                                                                             : world::ProjectileNodeKind::Gun});
}

// Adds mines and pulsars to the world as projectiles, and turns the other specials into ship
// state, a visual effect or both. As with add_projectile, the id of a shot of our own is used up
// by the first message that carries it.
void OvWorld::add_special_projectile(std::int64_t fire_id, std::int64_t shooter_type, std::int64_t shooter_id,
                                     const std::string& special_type, float x, float y, float velocity, float heading) {
    if (local.own_fire_ids.erase(fire_id) > 0) return;
    const SpecialDef* def = registry.find_special(special_type);
    if (def == nullptr) {
        engine::warn(fmt::format("add_special_projectile: fire_id={} names unknown special '{}'; ignored", fire_id,
                                 special_type));
        return;
    }
    const EntityRef shooter = entity_of(shooter_type, shooter_id);
    const std::uint8_t team = team_of(world, shooter);
    // Code 3 is left out on purpose: a computer pilot whose id number equals the local player's
    // must not count as him. The optional is tested first, so it is not dereferenced before a
    // local player is known.
    const bool from_local = local.local_player_id && (shooter_type == 0 || shooter_type == 1) &&
                            static_cast<std::uint64_t>(shooter_id) == *local.local_player_id;
    const std::string kind_name(enum_name(def->kind));
    // Captures by reference and is only called before this method returns, so the arguments it
    // refers to are still alive.
    auto effect = [&] {
        ship_spawner.play_special_effect(static_cast<std::uint64_t>(shooter_id), special_type, kind_name, fire_id, x,
                                         y);
    };

    // Each case returns by itself, and there is no default. A new kind needs a case here, or its
    // message passes without any effect.
    switch (def->kind) {
        case SpecialKind::Flare:
            return;  // flares arrive as FlareSpawned
        case SpecialKind::Pulsar:
        case SpecialKind::Mines: {
            const DamageProfile d = damage_of(def->effect);
            // A pulsar grows linearly from radius to final_radius over its life: 68 to 340 units
            // in 2 s is 136 units per second. The 0.01 floor on life_time keeps a zero in the
            // definition from dividing by zero. A mine starts unarmed, with at least 0.1 s on its
            // arming timer.
            const bool pulsar = def->kind == SpecialKind::Pulsar;
            // Built in one expression: assigning the pulse over a mine made the sanitizer build's optimiser see
            // an uninitialised vector.
            ProjectileKind kind =
                pulsar ? ProjectileKind{projectile_kind::Pulse{
                             .radius = def->radius,
                             .growth_rate = (def->final_radius - def->radius) / ov::fmax(def->life_time, 0.01F),
                             .max_radius = def->final_radius,
                             .struck = {}}}
                       : ProjectileKind{projectile_kind::Mine{.arming = true,
                                                              .arm_time_left = ov::fmax(def->refire_interval, 0.1F)}};
            // consumed_on_hit is what apply_hit reads to decide whether the projectile ends, so a
            // mine goes at its first hit and a pulsar stays. An infinite rehit interval never runs
            // out. kind is moved from here, so the code below must go on testing pulsar instead.
            world.projectiles.push_back(
                Projectile{.fire_id = fire_id_of(fire_id),
                           .def_id = special_type,
                           .shooter = shooter,
                           .team = team,
                           .x = x,
                           .y = y,
                           .rotation = heading,
                           .velocity = velocity,
                           .age = 0,
                           .life_time = def->life_time,
                           .collider_radius = def->radius,
                           .shield_damage = d.shield_damage,
                           .structure_damage = d.structure_damage,
                           .piercing_damage = d.piercing_damage,
                           .overflow_damage = d.overflow_damage,
                           .kind = std::move(kind),
                           .consumed_on_hit = !pulsar,
                           .rehit_interval = pulsar ? std::numeric_limits<float>::infinity() : 0.0F,
                           .recent_hits = {}});
            // The row starts out as a mine's, whose scales and life time stay 0; only a pulsar
            // fills them in.
            world::ProjectileRow row{
                .def_id = special_type, .x = x, .y = y, .heading = heading, .kind = world::ProjectileNodeKind::Mine};
            if (pulsar) {
                // A ring with radius 68 starts at scale 0.5, and one that ends at 340 finishes at
                // 2.5.
                row.start_scale = def->radius / world::kPulseArtSize;
                row.final_scale = def->final_radius / world::kPulseArtSize;
                row.life_time = def->life_time;
                row.kind = world::ProjectileNodeKind::Pulse;
            }
            spawn_projectile_visual(fire_id, row);
            // Done after the visual is spawned, because it refers to the mine by the same fire id.
            // Without a ship of our own the local team is passed as 0.
            if (!pulsar) {
                const Ship* mine = local_ship();
                sync_mine_teams(fire_id, team, mine != nullptr ? mine->team : std::uint8_t{0});
            }
            effect();
            return;
        }
        case SpecialKind::Cloak:
        case SpecialKind::Detector:
        case SpecialKind::Stealth:
        case SpecialKind::RapidMissile:
            // Active flags and slots are set on our own ship only. For any other shooter the
            // message just plays the effect.
            if (from_local) {
                if (Ship* ship = local_ship()) {
                    // The first slot holding this special is taken: with a flare in slot 0 and the
                    // same cloak in slots 1 and 2, the result is 1. If no slot matches, the slot
                    // stays empty but the special is still marked active.
                    auto first = std::find_if(ship->specials.begin(), ship->specials.end(),
                                              [&](const SpecialSlot& s) { return s.def_id == special_type; });
                    std::optional<std::uint32_t> slot;
                    if (first != ship->specials.end())
                        slot = static_cast<std::uint32_t>(first - ship->specials.begin());
                    // The conditional picks one of two flags as an assignable reference, so a
                    // single assignment sets the right one. Cloak and stealth share cloak_slot and
                    // cloak_def_id, so whichever started last is the one these describe.
                    if (def->kind == SpecialKind::Cloak || def->kind == SpecialKind::Stealth) {
                        (def->kind == SpecialKind::Cloak ? ship->cloak_active : ship->stealth_active) = true;
                        ship->cloak_slot = slot;
                        ship->cloak_def_id = special_type;  // the field drains energy by this id
                    } else if (def->kind == SpecialKind::Detector) {
                        ship->detector_active = true;
                        ship->detector_slot = slot;
                    } else {
                        ship->rapid_missile_active = true;
                        ship->rapid_missile_slot = slot;
                    }
                }
            }
            effect();
            return;
        case SpecialKind::HardShield:
            // Leaves before the effect as well, so for our own ship this message changes neither
            // the timer nor the visuals.
            if (from_local) return;
            // Another pilot's shield is up as long as its definition says; our tick counts the timer down, and the
            // shield comes down with it.
            if (ship_code(shooter_type)) {
                // The timer is set, not added to: a shield with 2 s left whose definition says 5
                // goes back to 5, not 7.
                if (Ship* ship = world.ship(static_cast<std::uint64_t>(shooter_id)))
                    ship->hardshield_time_left = def->life_time;
            }
            effect();
            return;
        case SpecialKind::RechargeShield:
        case SpecialKind::RechargeStructure:
        case SpecialKind::JumpDrive:
        case SpecialKind::Drone:
        case SpecialKind::DroneComputer:
            // These kinds change nothing in the mirrored world here; other pilots' uses are only
            // shown.
            if (!from_local) effect();
            return;
    }
}

// Record and node are separate and share only the fire id, so both have to go: a record left alone
// would keep flying unseen, and a node left alone would show a shot that no longer exists.
void OvWorld::remove_projectile(std::int64_t fire_id) {
    erase_fire_id(world.projectiles, fire_id_of(fire_id));
    despawn_projectile_visual(fire_id);
}

void OvWorld::update_missile_position(std::int64_t fire_id, float x, float y, float velocity, float heading) {
    const FireId id = fire_id_of(fire_id);
    auto it = std::find_if(world.projectiles.begin(), world.projectiles.end(),
                           [&](const Projectile& p) { return same_id(p.fire_id, id); });
    // A correction can arrive for a missile that has already been removed, or was never mirrored;
    // it is dropped and does not create one.
    if (it == world.projectiles.end()) return;
    it->x = x;
    it->y = y;
    it->rotation = heading;
    it->velocity = velocity;
}

// ---- Flares and cargo -------------------------------------------------------------------------------------------

void OvWorld::apply_flare_spawned(std::int64_t fire_id, const std::string& def_id, float x, float y,
                                  std::int64_t owner_type, std::int64_t owner_id, std::int64_t owner_team, float max_hp,
                                  float collider_radius, float life_time) {
    // A repeated announcement leaves the existing record alone, so damage already taken is not
    // reset to max_hp. The node call still runs, and makes a node only if no live one is held for
    // this id.
    const FireId id = fire_id_of(fire_id);
    const bool known =
        std::any_of(world.flares.begin(), world.flares.end(), [&](const Flare& f) { return same_id(f.fire_id, id); });
    if (!known) {
        world.flares.push_back(Flare{.fire_id = id,
                                     .def_id = def_id,
                                     .x = x,
                                     .y = y,
                                     .shield_hp = 0,
                                     .structure_hp = max_hp,
                                     .max_hp = max_hp,
                                     .collider_radius = collider_radius,
                                     .owner_team = static_cast<std::uint8_t>(owner_team),
                                     .owner = entity_of(owner_type, owner_id),
                                     .life_time = life_time,
                                     .hit_timer = 0,
                                     .last_attacker = std::nullopt});
    }
    spawn_flare_node(fire_id, def_id, x, y);
}

void OvWorld::apply_flare_destroyed(std::int64_t fire_id) {
    // The record and the visual are keyed by the same fire id, unpacked for the list and as a
    // plain number for the visual table.
    erase_fire_id(world.flares, fire_id_of(fire_id));
    flare_visuals.remove(static_cast<std::uint64_t>(fire_id));
}

void OvWorld::spawn_flare_node(std::int64_t fire_id, const std::string& def_id, float x, float y) {
    const auto key = static_cast<std::uint64_t>(fire_id);
    // Makes repeated calls harmless: while the node for this key is alive, nothing new is built.
    if (flare_visuals.find(key).alive()) return;
    auto* flare = engine::make<OvFlareEffect>();
    flare->setup(fire_id, def_id, x, y);
    flare_visuals.adopt(*flare);
    flare_visuals.put(key, flare);
}

void OvWorld::spawn_cargo_drop_node(std::int64_t fire_id, const std::string& def_id, std::int64_t quantity, float x,
                                    float y) {
    // Unlike a flare, a cargo drop gets no record in the world here, only a node.
    auto* drop = engine::make<OvCargoDrop>();
    drop->setup(fire_id, def_id, quantity, x, y);
    cargo_drop_nodes.adopt(*drop);
    // A drop announced again replaces its node; put frees the earlier one.
    cargo_drop_nodes.put(static_cast<std::uint64_t>(fire_id), drop);
}

// ---- Hits -------------------------------------------------------------------------------------------------------

void OvWorld::apply_hit(std::int64_t target_type, std::int64_t target_id, std::int64_t fire_id, bool hit_shield,
                        float shield_hp, float structure_hp, float impact_offset_x, float impact_offset_y,
                        bool is_missile) {
    // The server's values replace ours: the client never takes damage off on its own.
    std::optional<engine::Vector2> anchor;
    // The anchor is set only when the target is found in the world. For an unknown target no
    // impact is drawn, but the shield flash, the station's visual and the end of the shot are
    // still handled.
    if (ship_code(target_type)) {
        const auto id = static_cast<std::uint64_t>(target_id);
        if (Ship* ship = world.ship(id)) {
            ship->shield_hp = shield_hp;
            ship->structure_hp = structure_hp;
            anchor = engine::Vector2{ship->x, ship->y};
        }
        if (hit_shield) ship_spawner.flash_shield(id);
    } else if (target_type == 2) {
        // A station's id arrives packed. The world looks it up by the unpacked sequence number,
        // while the spawner calls below take the packed number as it came.
        const auto station_id = unpack_id<StationId>(static_cast<std::uint64_t>(target_id));
        if (Station* station = world.station(station_id.seq)) {
            station->shield_hp = shield_hp;
            station->structure_hp = structure_hp;
            anchor = engine::Vector2{station->x, station->y};
        }
        station_spawner.set_hp(target_id, shield_hp, structure_hp);
        if (hit_shield) station_spawner.on_shield_hit(static_cast<std::uint64_t>(target_id));
    } else if (target_type == 4) {
        // Asteroids are keyed by a 32-bit number, and the same key serves the world table and the
        // visual.
        const auto id = static_cast<std::uint32_t>(target_id);
        if (auto it = world.asteroids.find(id); it != world.asteroids.end()) {
            it->second.shield_hp = shield_hp;
            it->second.structure_hp = structure_hp;
            anchor = engine::Vector2{it->second.x, it->second.y};
        }
        flash_asteroid_visual(id, structure_hp);
    }

    // A pulsar goes on to reach other targets; every other projectile ends at its hit.
    const FireId id = fire_id_of(fire_id);
    auto shot = std::find_if(world.projectiles.begin(), world.projectiles.end(),
                             [&](const Projectile& p) { return same_id(p.fire_id, id); });
    // The end test must come first, since it guards the dereference. A shot with no record still
    // has its visual removed, because the local record may be gone before the confirmation
    // arrives. shot must not be used after the erase, which invalidates it.
    if (shot == world.projectiles.end() || shot->consumed_on_hit) {
        erase_fire_id(world.projectiles, id);
        despawn_projectile_visual(fire_id);
    }

    // The offset is relative to the target's centre as we hold it, so the impact sits on the
    // target as drawn here: a ship at (100, 50) with offset (-8, 3) gives (92, 53).
    if (anchor) spawn_impact_vfx(anchor->x + impact_offset_x, anchor->y + impact_offset_y, is_missile);
}

void OvWorld::spawn_impact_vfx(float x, float y, bool is_missile) {
    // Both the container and the node it refers to are checked before anything is made, so no
    // impact node is created without a parent to own it.
    if (!projectile_visuals.container) return;
    auto parent = projectile_visuals.container->get();
    if (!parent) return;
    auto* impact = engine::make<OvImpactVfx>();
    impact->set_position({x, y});
    parent.add_child(*impact);
    impact->setup(is_missile);
}

void OvWorld::spawn_death_vfx(float x, float y, const std::string& ship_def_id) {
    if (!ship_spawner.visuals.container) return;
    auto parent = ship_spawner.visuals.container->get();
    if (!parent) return;
    auto* explosion = engine::make<OvExplosionVfx>();
    // The position is set before add_child, so the explosion enters the tree already in place, and
    // setup runs once it is in the tree. Keep this order, which spawn_impact_vfx shares.
    explosion->set_position({x, y});
    parent.add_child(*explosion);
    explosion->setup(ship_def_id);
}

// ---- Debris -----------------------------------------------------------------------------------------------------

void OvWorld::spawn_debris(std::int64_t id, std::int64_t owner_id, std::int64_t visual_id,
                           const std::string& ship_def_id, float x, float y, float heading) {
    // The owner's sign is used only to choose the fade-in: owner 0 or above fades in, a negative
    // owner appears at once.
    record_debris(static_cast<std::uint64_t>(id), visual_id, ship_def_id, x, y, heading, owner_id >= 0);
}

void OvWorld::record_debris(std::uint64_t debris_id, std::int64_t visual_id, const std::string& ship_def_id, float x,
                            float y, float heading, bool fade_in) {
    // The creation time is the world clock at this call, so a replaced wreck also starts its age
    // again.
    DebrisRecord record{.id = debris_id,
                        .visual_id = static_cast<std::uint8_t>(visual_id),
                        .ship_def_id = ship_def_id,
                        .x = x,
                        .y = y,
                        .heading = heading,
                        .created_ms = world.now_ms};
    // One wreck per id: a repeated announcement replaces the record, and its node replaces the earlier node.
    auto same = std::find_if(world.debris.begin(), world.debris.end(),
                             [&](const DebrisRecord& d) { return d.id == debris_id; });
    if (same != world.debris.end()) {
        *same = std::move(record);
    } else {
        world.debris.push_back(std::move(record));
    }
    // Uses the arguments and not record, which has been moved from by now on either path.
    spawn_debris_node(debris_id, visual_id, ship_def_id, x, y, heading, fade_in);
}

void OvWorld::spawn_debris_node(std::uint64_t id, std::int64_t visual_id, const std::string& ship_def_id, float x,
                                float y, float heading, bool fade_in) {
    auto* debris = engine::make<OvDebris>();
    // The negative index draws wrecks beneath nodes left at the default of 0.
    debris->set_z_index(-30);
    add_child(*debris);
    debris->setup(static_cast<std::int64_t>(id), visual_id, ship_def_id, x, y, heading, fade_in);
    debris_visuals.put(id, debris);
}

// Drops the record and the node together; an id that is not in the list leaves the list as it was.
void OvWorld::remove_debris(std::uint64_t id) {
    std::erase_if(world.debris, [&](const DebrisRecord& d) { return d.id == id; });
    debris_visuals.remove(id);
}

}  // namespace ov
