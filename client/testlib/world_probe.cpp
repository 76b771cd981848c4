// The world tests' hand on the mirrored zone itself: ships placed and moved as the server's reports would leave
// them, and a look at the scene nodes the world keeps. Built only into the tests' copy of the library.
//
// Put it under the root beside the world, as "Probe".
//   add_ship(id, hull, x, y, team, owner)    a ship with the hull's best loadout; owner 0 Local, 1 Remote, 2 Ai
//   move_ship(id, x, y), set_heading(id, h)  the ship's record
//   push_sample(id, x, y, heading, t_ms)     one position report into the ship's buffer
//   ship_owner(id) -> int, player_name(id) -> String
//   drone_owner(id) -> int                    the pilot a drone flies for, as the engine's integer; -1 not a drone
//   ship_motion(id) -> Array                  [x, y, heading, velocity, samples of its buffer that are not finite]
//   ship_visuals() -> PackedInt64Array        the ids the ship spawner holds a visual for
//   visual_position(id) -> Vector2, visual_rotation(id) -> float
//   projectile_count() -> int, projectile_node_count() -> int
//   fill_zone_nodes() -> int                  one node of every kind the zone shows; how many were made
//   live_zone_nodes() -> int                  how many of those are still alive
//   held_zone_nodes() -> int                  entries in all of the world's zone registries
//   add_station(id, type, level, max_structure)   a station visual as the zone's data makes it
//   station_event(name, id, arg)              "captured" (arg: new team), "destroyed", "shield_hit"
//   station_state(id) -> Array                [team, structure_hp, is_destroyed, visual_scene_path, shield flash]
//   add_station_record(seq, def_id, x, y)    a station of the zone in the world (owned by zone 5), at full structure
//   ship_target(id) -> int                    the ship's selected combat id, -1 none
//   set_warp_spinup(gate)                     a spin-up at that gate under way
//   populate(ships, projectiles)             a crowded zone around a local ship 5 at the origin: remote ships
//                                            from id 100000 and gun shots, all moving, within 1400 units
//   wrap_ships(range)                         ships beyond +-range come back on the other side
//   position_reports(ships) -> Array          the encoded frames of one position report for each ship populate
//                                            made, as a busy zone sends them every frame
//   physics_frame(delta)                      one physics frame of the world with this delta, outside the engine's
//                                            fixed rate
//   add_shot(seq, pilot, team, x, y, rotation, velocity)   a pilot's laser shot in flight
//   missile_banks(id) -> int, hardshield_time(id) -> float   the ship record's banks and hard-shield timer
//   status_timers(id) -> Array                [frozen seconds, disabled seconds] of the ship record
//   set_hull(id, hull)                        the record's hull id alone, unchecked, as no server message leaves it
//   respawn(id, hull, x, y)                   the tick's ShipRespawned for the ship (the core never makes one)
//   conceal_visual(id)                        the ship's visual hidden, docked and with every status flag set
//   visual_state(id) -> Array                 [visible, is_docked, cloak, stealth, detector, rapid missiles, hull]
//   hit_points(type, id) -> Array             [shield, structure] of the mirrored target a hit names (the hit's
//                                            target codes: 0, 1, 3 a ship, 2 a station's packed id, 4 an asteroid)
//   bad_messages(count) -> Array              the encoded frames of that many server messages that each earn a
//                                            warning, of four kinds in turn (a special the client lacks, twice; an
//                                            undocked pilot with no hull; a frame that does not decode)
//   docked_frames(entries) -> Array           the encoded frames that dock pilot 7 at a station of zone 200 with a
//                                            ship whose gun, turret and missile-bank lists hold that many entries
//   security_frame(entries) -> PackedByteArray   a security snapshot of zone 200 whose galaxy list holds that many
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "def/loadout.h"
#include "def/ship_build.h"
#include "engine/engine.h"
#include "one_station_zone.h"
#include "protocol/server_msg.h"
#include "protocol/snapshot.h"
#include "protocol/wire.h"
#include "state/ids.h"
#include "world/world.h"

namespace ov::testlib {

class WorldProbe : public engine::Extension<engine::Node> {
public:
    static void bind(engine::Class<WorldProbe>& c);

    void add_ship(std::int64_t id, const std::string& hull, float x, float y, std::int64_t team, std::int64_t owner);
    void move_ship(std::int64_t id, float x, float y) {
        Ship& s = ship(id);
        s.x = x;
        s.y = y;
    }
    void set_heading(std::int64_t id, float heading) { ship(id).heading = heading; }
    void push_sample(std::int64_t id, float x, float y, float heading, std::int64_t t_ms);
    std::int64_t ship_owner(std::int64_t id) { return static_cast<std::int64_t>(ship(id).owner_kind); }
    std::int64_t drone_owner(std::int64_t id) {
        const auto* drone = std::get_if<controller::Drone>(&ship(id).controller);
        return drone ? static_cast<std::int64_t>(drone->owner_id) : -1;
    }
    std::string player_name(std::int64_t id);
    engine::Array ship_motion(std::int64_t id);
    engine::PackedInt64Array ship_visuals();
    engine::Vector2 visual_position(std::int64_t id);
    float visual_rotation(std::int64_t id);
    std::int64_t projectile_count() { return static_cast<std::int64_t>(world().world.projectiles.size()); }
    std::int64_t projectile_node_count() { return static_cast<std::int64_t>(world().projectile_visuals.nodes.size()); }
    std::int64_t fill_zone_nodes();
    std::int64_t live_zone_nodes();
    std::int64_t held_zone_nodes();
    void populate(std::int64_t ships, std::int64_t projectiles);
    void add_station(std::int64_t id, const std::string& type, std::int64_t level, float max_structure);
    void station_event(const std::string& name, std::int64_t id, std::int64_t arg);
    engine::Array station_state(std::int64_t id);
    void add_station_record(std::int64_t seq, const std::string& def_id, float x, float y) {
        Station st;
        st.id = StationId{.owner = id_owner::Zone{5}, .seq = static_cast<std::uint32_t>(seq)};
        st.def_id = def_id;
        st.x = x;
        st.y = y;
        st.structure_hp = 1000;
        world().world.stations.push_back(std::move(st));
    }
    std::int64_t ship_target(std::int64_t id) {
        const auto& target = ship(id).target;
        return target ? static_cast<std::int64_t>(*target) : -1;
    }
    void set_warp_spinup(std::int64_t gate) { world().travel.warp_spinup = static_cast<std::uint32_t>(gate); }
    void wrap_ships(float range);
    engine::Array position_reports(std::int64_t ships);
    engine::Array bad_messages(std::int64_t count);
    engine::Array docked_frames(std::int64_t entries);
    engine::PackedByteArray security_frame(std::int64_t entries);
    void physics_frame(double delta) { world().physics_process(delta); }
    void add_shot(std::int64_t seq, std::int64_t pilot, std::int64_t team, float x, float y, float rotation,
                  float velocity);
    std::int64_t missile_banks(std::int64_t id) { return static_cast<std::int64_t>(ship(id).missiles.size()); }
    float hardshield_time(std::int64_t id) { return ship(id).hardshield_time_left; }
    engine::Array status_timers(std::int64_t id) {
        const Ship& s = ship(id);
        engine::Array out;
        for (float v : {s.frozen_timer, s.disabled_timer}) out.push_back(engine::Variant(static_cast<double>(v)));
        return out;
    }
    void set_hull(std::int64_t id, const std::string& hull) { ship(id).ship_def_id = hull; }
    engine::Array hit_points(std::int64_t type, std::int64_t id);
    void respawn(std::int64_t id, const std::string& hull, float x, float y) {
        world().handle_tick_event(
            event::ShipRespawned{
                .ship_def_id = hull, .ship = entity::Player{static_cast<std::uint64_t>(id)}, .x = x, .y = y},
            0);
    }
    void conceal_visual(std::int64_t id) {
        OvShipVisual& v = visual(id);
        v.set_visible(false);
        v.is_docked = v.cloak_active = v.stealth_active = v.detector_active = v.rapid_missile_active = true;
    }
    engine::Array visual_state(std::int64_t id) {
        OvShipVisual& v = visual(id);
        engine::Array out;
        for (bool flag :
             {v.is_visible(), v.is_docked, v.cloak_active, v.stealth_active, v.detector_active, v.rapid_missile_active})
            out.push_back(engine::Variant(flag));
        out.push_back(engine::Variant(v.ship_def_id));
        return out;
    }

private:
    OvWorld& world() {
        auto* w = engine::cast<OvWorld>(get_tree().get_root().get_node_or_null("World"));
        if (w == nullptr) throw std::logic_error("no OvWorld \"World\" under the root");
        return *w;
    }
    Ship& ship(std::int64_t id) {
        Ship* s = world().world.ship(static_cast<std::uint64_t>(id));
        if (s == nullptr) throw std::invalid_argument("no ship " + std::to_string(id));
        return *s;
    }
    OvShipVisual& visual(std::int64_t id) {
        auto* v = world().ship_spawner.visuals.find(static_cast<std::uint64_t>(id)).get();
        if (v == nullptr) throw std::invalid_argument("no visual for ship " + std::to_string(id));
        return *v;
    }

    std::vector<engine::Handle<engine::Node>> made_;
};

OV_CLASS(WorldProbe);

void WorldProbe::bind(engine::Class<WorldProbe>& c) {
    c.method<&WorldProbe::add_ship>("add_ship", "id", "hull", "x", "y", "team", "owner");
    c.method<&WorldProbe::move_ship>("move_ship", "id", "x", "y");
    c.method<&WorldProbe::set_heading>("set_heading", "id", "heading");
    c.method<&WorldProbe::push_sample>("push_sample", "id", "x", "y", "heading", "t_ms");
    c.method<&WorldProbe::ship_owner>("ship_owner", "id");
    c.method<&WorldProbe::drone_owner>("drone_owner", "id");
    c.method<&WorldProbe::ship_motion>("ship_motion", "id");
    c.method<&WorldProbe::player_name>("player_name", "id");
    c.method<&WorldProbe::ship_visuals>("ship_visuals");
    c.method<&WorldProbe::visual_position>("visual_position", "id");
    c.method<&WorldProbe::visual_rotation>("visual_rotation", "id");
    c.method<&WorldProbe::projectile_count>("projectile_count");
    c.method<&WorldProbe::projectile_node_count>("projectile_node_count");
    c.method<&WorldProbe::fill_zone_nodes>("fill_zone_nodes");
    c.method<&WorldProbe::live_zone_nodes>("live_zone_nodes");
    c.method<&WorldProbe::held_zone_nodes>("held_zone_nodes");
    c.method<&WorldProbe::populate>("populate", "ships", "projectiles");
    c.method<&WorldProbe::add_station>("add_station", "id", "type", "level", "max_structure");
    c.method<&WorldProbe::station_event>("station_event", "name", "id", "arg");
    c.method<&WorldProbe::station_state>("station_state", "id");
    c.method<&WorldProbe::add_station_record>("add_station_record", "seq", "def_id", "x", "y");
    c.method<&WorldProbe::ship_target>("ship_target", "id");
    c.method<&WorldProbe::set_warp_spinup>("set_warp_spinup", "gate");
    c.method<&WorldProbe::wrap_ships>("wrap_ships", "range");
    c.method<&WorldProbe::position_reports>("position_reports", "ships");
    c.method<&WorldProbe::bad_messages>("bad_messages", "count");
    c.method<&WorldProbe::docked_frames>("docked_frames", "entries");
    c.method<&WorldProbe::security_frame>("security_frame", "entries");
    c.method<&WorldProbe::physics_frame>("physics_frame", "delta");
    c.method<&WorldProbe::add_shot>("add_shot", "seq", "pilot", "team", "x", "y", "rotation", "velocity");
    c.method<&WorldProbe::missile_banks>("missile_banks", "id");
    c.method<&WorldProbe::hardshield_time>("hardshield_time", "id");
    c.method<&WorldProbe::status_timers>("status_timers", "id");
    c.method<&WorldProbe::set_hull>("set_hull", "id", "hull");
    c.method<&WorldProbe::hit_points>("hit_points", "type", "id");
    c.method<&WorldProbe::respawn>("respawn", "id", "hull", "x", "y");
    c.method<&WorldProbe::conceal_visual>("conceal_visual", "id");
    c.method<&WorldProbe::visual_state>("visual_state", "id");
}

engine::Array WorldProbe::hit_points(std::int64_t type, std::int64_t id) {
    World& w = world().world;
    std::pair<float, float> hp;
    if (type == 2) {
        const Station* st = w.station(unpack_id<StationId>(static_cast<std::uint64_t>(id)).seq);
        if (st == nullptr) throw std::invalid_argument("no station " + std::to_string(id));
        hp = {st->shield_hp, st->structure_hp};
    } else if (type == 4) {
        const auto it = w.asteroids.find(static_cast<std::uint32_t>(id));
        if (it == w.asteroids.end()) throw std::invalid_argument("no asteroid " + std::to_string(id));
        hp = {it->second.shield_hp, it->second.structure_hp};
    } else {
        hp = {ship(id).shield_hp, ship(id).structure_hp};
    }
    engine::Array out;
    out.push_back(engine::Variant(static_cast<double>(hp.first)));
    out.push_back(engine::Variant(static_cast<double>(hp.second)));
    return out;
}

void WorldProbe::add_ship(std::int64_t id, const std::string& hull, float x, float y, std::int64_t team,
                          std::int64_t owner) {
    OvWorld& w = world();
    auto loadout = build_loadout_best(w.registry, hull);
    if (!loadout) throw std::invalid_argument("no loadout for " + hull);
    auto built = ship_from_loadout(static_cast<std::uint64_t>(id), static_cast<OwnerKind>(owner), "pilot",
                                   static_cast<std::uint8_t>(team), *loadout, x, y, w.registry);
    auto* s = std::get_if<Ship>(&built);
    if (s == nullptr) throw std::invalid_argument("cannot build a " + hull);
    if (owner == static_cast<std::int64_t>(OwnerKind::Ai)) s->controller = controller::Ai{};
    w.world.ships.push_back(std::move(*s));
}

void WorldProbe::push_sample(std::int64_t id, float x, float y, float heading, std::int64_t t_ms) {
    auto& buffers = world().world.position_buffers;
    auto it = buffers.try_emplace(static_cast<std::uint64_t>(id), PositionBuffer::create()).first;
    it->second.push({.x = x, .y = y, .heading = heading, .speed = 0, .time_ms = static_cast<std::uint64_t>(t_ms)});
}

std::string WorldProbe::player_name(std::int64_t id) {
    const Player* p = world().world.player(static_cast<std::uint64_t>(id));
    if (p == nullptr) throw std::invalid_argument("no player " + std::to_string(id));
    return p->name;
}

engine::Array WorldProbe::ship_motion(std::int64_t id) {
    const Ship& s = ship(id);
    const auto& buffers = world().world.position_buffers;
    std::int64_t broken = 0;
    if (const auto it = buffers.find(s.id); it != buffers.end()) {
        const auto held = std::min<std::uint64_t>(it->second.count, it->second.samples.size());
        for (std::uint64_t i = 0; i < held; ++i) {
            const PositionSample& p = it->second.samples[i];
            broken +=
                std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.heading) && std::isfinite(p.speed) ? 0 : 1;
        }
    }
    engine::Array out;
    for (float v : {s.x, s.y, s.heading, s.velocity}) out.push_back(engine::Variant(static_cast<double>(v)));
    out.push_back(engine::Variant(broken));
    return out;
}

engine::PackedInt64Array WorldProbe::ship_visuals() {
    engine::PackedInt64Array out;
    for (const auto& [id, handle] : world().ship_spawner.visuals.nodes) out.push_back(static_cast<std::int64_t>(id));
    return out;
}

engine::Vector2 WorldProbe::visual_position(std::int64_t id) { return visual(id).get_position(); }

float WorldProbe::visual_rotation(std::int64_t id) { return visual(id).get_rotation(); }

std::int64_t WorldProbe::fill_zone_nodes() {
    OvWorld& w = world();
    made_.clear();
    const auto keep = [&](const engine::Node& node) { made_.emplace_back(node); };

    w.ship_spawner.spawn_unconditional(250'000, {.name = "far", .ship_def_id = "human_scout", .max_structure = 100});
    keep(*w.ship_spawner.visuals.find(250'000).get());
    w.spawn_projectile_visual(1 << 20, {.def_id = "laser", .kind = world::ProjectileNodeKind::Gun});
    w.spawn_projectile_visual(2 << 20, {.def_id = "mine1", .kind = world::ProjectileNodeKind::Mine});
    for (const auto& [id, entry] : w.projectile_visuals.nodes) keep(entry.handle.get());
    w.station_spawner.spawn_planet_or_base_visual(3 << 20, {.name = "Base", .object_type = "Starbase"});
    keep(*w.station_spawner.visuals.find(3 << 20).get());

    auto* cargo = engine::make<OvCargoDrop>();
    w.cargo_drop_nodes.adopt(*cargo);
    w.cargo_drop_nodes.put(4, cargo);
    keep(*cargo);
    auto* flare = engine::make<OvFlareEffect>();
    w.flare_visuals.adopt(*flare);
    w.flare_visuals.put(5, flare);
    keep(*flare);
    auto* debris = engine::make<OvDebris>();
    w.debris_visuals.adopt(*debris);
    w.debris_visuals.put(6, debris);
    keep(*debris);
    auto* base = engine::make<OvSquadBase>();
    w.squad_base_nodes.adopt(*base);
    w.squad_base_nodes.put("7", base);
    keep(*base);
    for (auto* registry : {&w.meteor_nodes}) {
        auto node = engine::make<engine::Node2D>();
        registry->adopt(node);
        registry->put("8", node);
        keep(node);
    }
    auto asteroid = engine::make<engine::Node2D>();
    w.asteroid_visuals.adopt(asteroid);
    w.asteroid_visuals.put(9, asteroid);
    keep(asteroid);
    // A zone object whose container is gone: it never gets a parent, and must still go.
    auto gate = engine::make<engine::Node2D>();
    w.zone_object_nodes[10] = {.kind = "WarpGate", .node = gate, .x = 0, .y = 0};
    keep(gate);
    return static_cast<std::int64_t>(made_.size());
}

std::int64_t WorldProbe::live_zone_nodes() {
    std::int64_t alive = 0;
    for (const auto& handle : made_) alive += handle.alive() ? 1 : 0;
    return alive;
}

std::int64_t WorldProbe::held_zone_nodes() {
    OvWorld& w = world();
    return static_cast<std::int64_t>(w.ship_spawner.visuals.nodes.size() + w.projectile_visuals.nodes.size() +
                                     w.flare_visuals.nodes.size() + w.station_spawner.visuals.nodes.size() +
                                     w.cargo_drop_nodes.nodes.size() + w.meteor_nodes.nodes.size() +
                                     w.squad_base_nodes.nodes.size() + w.zone_object_nodes.size() +
                                     w.debris_visuals.nodes.size() + w.asteroid_visuals.nodes.size());
}

void WorldProbe::add_station(std::int64_t id, const std::string& type, std::int64_t level, float max_structure) {
    world().station_spawner.spawn_planet_or_base_visual(
        id, {.name = "Station", .object_type = type, .team = 2, .level = level, .max_structure = max_structure});
}

void WorldProbe::station_event(const std::string& name, std::int64_t id, std::int64_t arg) {
    auto& spawner = world().station_spawner;
    const auto station = static_cast<std::uint64_t>(id);
    if (name == "captured") {
        spawner.on_captured(station, static_cast<std::uint8_t>(arg));
    } else if (name == "destroyed") {
        spawner.on_destroyed(station);
    } else if (name == "shield_hit") {
        spawner.on_shield_hit(station);
    } else {
        throw std::invalid_argument("no station event " + name);
    }
}

engine::Array WorldProbe::station_state(std::int64_t id) {
    auto* v = world().station_spawner.visuals.find(id).get();
    if (v == nullptr) throw std::invalid_argument("no station visual " + std::to_string(id));
    engine::Array out;
    out.push_back(engine::Variant(v->team));
    out.push_back(engine::Variant(static_cast<double>(v->structure_hp)));
    out.push_back(engine::Variant(v->is_destroyed));
    out.push_back(engine::Variant(v->visual_scene_path));
    out.push_back(engine::Variant(static_cast<double>(v->shield_flash_timer)));
    return out;
}

void WorldProbe::populate(std::int64_t ships, std::int64_t projectiles) {
    OvWorld& w = world();
    w.set_local_player(5);
    add_ship(5, "human_scout", 0, 0, 1, static_cast<std::int64_t>(OwnerKind::Local));
    // A fixed spread, so that every run measures the same zone.
    const auto spot = [](std::int64_t i, float radius) {
        const float a = static_cast<float>(i) * 2.399963F;  // the golden angle
        const float r = radius * std::sqrt(static_cast<float>(i % 97 + 1) / 97.0F);
        return std::pair{r * std::cos(a), r * std::sin(a)};
    };
    for (std::int64_t i = 0; i < ships; ++i) {
        const auto [x, y] = spot(i, 1400.0F);
        const std::int64_t id = 100'000 + i;
        add_ship(id, i % 2 ? "human_scout" : "human_frigate", x, y, 1 + i % 3,
                 static_cast<std::int64_t>(OwnerKind::Remote));
        Ship& s = ship(id);
        s.heading = static_cast<float>(i) * 0.7F;
        s.velocity = 80.0F;
    }
    for (std::int64_t i = 0; i < projectiles; ++i) {
        const auto [x, y] = spot(i + 7, 1400.0F);
        Projectile p;
        p.fire_id = FireId{.owner = id_owner::Player{250'000}, .seq = static_cast<std::uint32_t>(i + 1)};
        p.def_id = "laser";
        p.shooter = entity::Player{250'000};
        p.team = 255;  // in flight and drawn, striking nothing: the frame keeps all of them
        p.x = x;
        p.y = y;
        p.rotation = static_cast<float>(i) * 0.3F;
        p.velocity = 20.0F;
        p.life_time = 1e9F;
        p.collider_radius = 4.0F;
        p.kind = projectile_kind::Gun{};
        w.world.projectiles.push_back(std::move(p));
    }
}

void WorldProbe::add_shot(std::int64_t seq, std::int64_t pilot, std::int64_t team, float x, float y, float rotation,
                          float velocity) {
    const GunDef& gun = world().registry.gun("laser");
    Projectile p;
    p.fire_id =
        FireId{.owner = id_owner::Player{static_cast<std::uint64_t>(pilot)}, .seq = static_cast<std::uint32_t>(seq)};
    p.def_id = gun.id;
    p.shooter = entity::Player{static_cast<std::uint64_t>(pilot)};
    p.team = static_cast<std::uint8_t>(team);
    p.x = x;
    p.y = y;
    p.rotation = rotation;
    p.velocity = velocity;
    p.life_time = 10.0F;
    p.collider_radius = 4.0F;
    p.kind = projectile_kind::Gun{};
    world().world.projectiles.push_back(std::move(p));
}

void WorldProbe::wrap_ships(float range) {
    for (Ship& s : world().world.ships) {
        if (s.x > range) s.x -= 2 * range;
        if (s.x < -range) s.x += 2 * range;
        if (s.y > range) s.y -= 2 * range;
        if (s.y < -range) s.y += 2 * range;
    }
}

engine::Array WorldProbe::position_reports(std::int64_t ships) {
    engine::Array frames;
    for (std::int64_t i = 0; i < ships; ++i) {
        WireWriter out;
        encode_server_msg(server_msg::PlayerPosition{.pilot_id = static_cast<std::uint64_t>(100'000 + i),
                                                     .x = static_cast<float>(i),
                                                     .y = 0,
                                                     .velocity = 80,
                                                     .keys = "SU"},
                          out);
        const auto bytes = std::move(out).take();
        frames.push_back(engine::PackedByteArray(std::span(bytes)));
    }
    return frames;
}

engine::Array WorldProbe::bad_messages(std::int64_t count) {
    engine::Array frames;
    for (std::int64_t i = 0; i < count; ++i) {
        const std::string id = fmt::format("no-such-special-{}", i);
        std::vector<std::uint8_t> bytes{0xff, 0xff, 0xff, 0x0f};  // a tag no message has
        if (i % 4 != 3) {
            ServerMsg msg = server_msg::SpecialDeactivated{.special_type = id};
            if (i % 4 == 1) msg = server_msg::SpecialRefired{.special_type = id};
            if (i % 4 == 2) msg = server_msg::TrackerUndocked{.player_id = static_cast<std::uint64_t>(500'000 + i)};
            WireWriter out;
            encode_server_msg(msg, out);
            bytes = std::move(out).take();
        }
        frames.push_back(engine::PackedByteArray(std::span(bytes)));
    }
    return frames;
}

namespace {

engine::PackedByteArray encoded(const ServerMsg& msg) {
    WireWriter out;
    encode_server_msg(msg, out);
    const auto bytes = std::move(out).take();
    return engine::PackedByteArray(std::span(bytes));
}

}  // namespace

engine::Array WorldProbe::docked_frames(std::int64_t entries) {
    ShipLoadout ship{.ship_def_id = "human_scout",
                     .shield_id = "shield1",
                     .capacitor_id = "capacitor1",
                     .generator_id = "generator1"};
    for (std::int64_t i = 0; i < entries; ++i) {
        ship.guns.emplace_back(i % 2 == 0 ? "laser" : "");
        ship.turrets.emplace_back("laser");
        ship.missiles.push_back(SlotData{.def_id = "torp1", .quantity = 2});
    }
    engine::Array frames;
    frames.push_back(encoded(one_station_zone()));
    frames.push_back(encoded(server_msg::BuyShipOk{.hangar_slot = 0, .loadout = ship, .new_funds = 50'000}));
    frames.push_back(encoded(server_msg::LoginOk{.player_id = 7}));
    frames.push_back(encoded(server_msg::WorldSnapshot{.world_data = encode_world_snapshot(one_station_world())}));
    frames.push_back(encoded(server_msg::TrackerDocked{.player_id = 7}));
    return frames;
}

engine::PackedByteArray WorldProbe::security_frame(std::int64_t entries) {
    server_msg::SecuritySnapshot msg{.zone_id = 200};
    // Zones the map does not show, then the shown ones at the end of the list, where a search finds them last.
    for (std::int64_t i = 0; i < entries; ++i) msg.galaxy.emplace_back(static_cast<std::uint64_t>(1'000'000 + i), 0.5F);
    for (std::uint64_t zone : {100U, 200U, 300U}) msg.galaxy.emplace_back(zone, 0.8F);
    return encoded(msg);
}

}  // namespace ov::testlib
