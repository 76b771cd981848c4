// The client's simulation step, once per physics frame, read top to bottom as the list of its passes. Remote ships
// are not simulated forward: they are drawn and hit-tested where they were `interpolation_delay_ms` ago, so what
// the player sees and what this client tests for hits are the same positions.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "common/num.h"
#include "common/seeded_hash.h"
#include "net/clock_sync/ov_clock_sync.h"
#include "state/tick.h"
#include "world/world.h"

namespace ov {

namespace {

constexpr std::int64_t kRightButton = 2;
constexpr float kPositionInterval = 0.05F;
constexpr float kNoDefinitionDockRangeSq = 200.0F * 200.0F;
constexpr float kDockRangeFactor = 2.5F;
constexpr std::uint8_t kNoTeam = 255;

std::int64_t packed(const FireId& id) { return static_cast<std::int64_t>(pack_id(id)); }

bool flies(const Projectile& p) {
    return std::holds_alternative<projectile_kind::Gun>(p.kind) ||
           std::holds_alternative<projectile_kind::Missile>(p.kind);
}

struct Seen {
    float x, y, heading, speed;
};

// Where a ship other than the local one is shown and tested: its buffered report `delay` ago, or its record.
Seen seen_at(const World& world, const Ship& ship, std::uint64_t now, std::uint64_t delay) {
    if (auto it = world.position_buffers.find(ship.id); it != world.position_buffers.end()) {
        if (auto sample = it->second.sample_delayed(now, delay)) {
            return {sample->x, sample->y, sample->heading, sample->speed};
        }
    }
    return {ship.x, ship.y, ship.heading, ship.velocity};
}

struct Hit {
    FireId fire_id;
    std::uint64_t ship_id = 0;
};

}  // namespace

OV_METHODS(OvWorld, physics) { c.callback<&OvWorld::physics_process>("_physics_process"); }

std::uint64_t OvWorld::server_now_ms() const {
    const std::uint64_t ticks = engine::Time::singleton().get_ticks_msec();
    std::int64_t offset = 0;
    if (clock_sync) {
        if (auto* sync = clock_sync->get()) offset = sync->offset_ms();
    }
    if (offset < 0) {
        const auto back = static_cast<std::uint64_t>(-(offset + 1)) + 1;
        return ticks > back ? ticks - back : 0;
    }
    return saturating_add(ticks, static_cast<std::uint64_t>(offset));
}

void OvWorld::send_position_update(std::uint64_t player_id, float x, float y, float heading, float velocity,
                                   std::string keys, std::string cloak, std::uint64_t timestamp) {
    send_via_socket(client_msg::Position{.player_id = player_id,
                                         .x = x,
                                         .y = y,
                                         .heading = heading,
                                         .velocity = velocity,
                                         .keys = std::move(keys),
                                         .cloak = std::move(cloak),
                                         .timestamp = timestamp,
                                         .old_sector_x = 0.0F,
                                         .old_sector_y = 0.0F,
                                         .error_check = 0});
}

void OvWorld::physics_process(double delta) {
    const auto dt = static_cast<float>(delta);
    const auto keys = engine::Input::singleton();
    const auto local_id = local.local_player_id;
    const auto is_local_id = [&](std::uint64_t id) { return local_id && *local_id == id; };

    // 1. Right-mouse aim; with the button up the last aim waits for the next control reading.
    if (keys.is_mouse_button_pressed(kRightButton)) {
        input.aim_angle.reset();
        if (const Ship* own = local_ship()) {
            if (auto mouse = mouse_world_position()) input.aim_angle = std::atan2(mouse->y - own->y, mouse->x - own->x);
        }
    }

    // 2. The dock key: undock, cancel a spin-up, dock at the nearest station in range, or use a warp gate.
    if (!world::is_text_input_focused() && keys.is_action_just_pressed("dock") && local_id) {
        if (travel.docked()) {
            request_undock();
        } else if (travel.warp_spinup) {
            queues.push(world::action::SendCancelWarpGateSpinup{});
        } else if (const Ship* own = local_ship()) {
            const Station* best = nullptr;
            float best_d2 = 0;
            for (const auto& station : world.stations) {
                const float dx = station.x - own->x;
                const float dy = station.y - own->y;
                const float d2 = dx * dx + dy * dy;
                float r2 = kNoDefinitionDockRangeSq;
                if (const StationDef* def = registry.find_station(station.def_id)) {
                    const float r = kDockRangeFactor * def->radius;
                    r2 = r * r;
                }
                if (d2 < r2 && (best == nullptr || d2 < best_d2)) {
                    best = &station;
                    best_d2 = d2;
                }
            }
            if (best != nullptr) {
                dock_at(static_cast<std::int64_t>(pack_id(best->id)));
            } else {
                try_use_nearest_warp_gate();
            }
        }
    }

    // 3. The server-position markers, whatever the focus.
    if (keys.is_action_just_pressed("debug_server_pos")) {
        input.debug_server_pos = !input.debug_server_pos;
        ship_spawner.set_debug(input.debug_server_pos);
    }

    // 4.
    if (const Ship* own = local_ship()) {
        local_ship_pos = engine::Vector2{own->x, own->y};
    } else {
        local_ship_pos.reset();
    }

    // 5.
    const std::uint64_t now = server_now_ms();
    world.now_ms = now;

    // 6. Only the local ship is flown from here; the rest move by their mirrored state alone.
    if (local_id) {
        ShipInput controls = read_local_controls();
        if (Ship* own = local_ship()) own->input = controls;
    }
    for (auto& ship : world.ships) {
        if (!is_local_id(ship.id)) ship.input = ShipInput{};
    }

    // The frame's buffers are taken for the frame and given back at its end, so that their room is kept from frame
    // to frame.
    world::FrameScratch scratch = std::move(frame_scratch);

    // 7.
    std::vector<std::uint64_t>& before = scratch.ships_before;
    before.clear();
    for (const auto& ship : world.ships) before.push_back(ship.id);
    std::sort(before.begin(), before.end());

    // 8.
    TickOutput out = ov::tick(world, registry, tick, dt);

    // 9. This client's own hits on computer-flown ships, tested where the player sees them. Only the local player's
    // shots and missiles can report, so those are picked out once.
    if (local_id) {
        std::vector<std::size_t> shots;
        for (std::size_t i = 0; i < world.projectiles.size(); ++i) {
            const Projectile& p = world.projectiles[i];
            if (!flies(p) || p.team == kNoTeam) continue;
            const auto* shooter = std::get_if<entity::Player>(&p.shooter);
            if (shooter != nullptr && shooter->id == *local_id) shots.push_back(i);
        }
        std::vector<Hit> hits;
        IdSet<std::int64_t> reported;
        if (!shots.empty()) {
            for (const auto& ship : world.ships) {
                if (!ship.alive() || ship.owner_kind != OwnerKind::Ai) continue;
                const Seen at = seen_at(world, ship, now, tick.interpolation_delay_ms);
                const float radius = registry.ship(ship.ship_def_id).collider_radius;
                if (ship.team == kNoTeam) continue;
                for (std::size_t i : shots) {
                    const Projectile& p = world.projectiles[i];
                    if (p.team == ship.team && p.team != 0) continue;
                    const float reach = p.collider_radius + radius;
                    const float dx = p.x - at.x;
                    const float dy = p.y - at.y;
                    if (!(reach * reach >= dx * dx + dy * dy)) continue;
                    if (!reported.insert(packed(p.fire_id)).second) continue;
                    hits.push_back({p.fire_id, ship.id});
                }
            }
        }
        for (const auto& hit : hits) {
            send_via_socket(client_msg::ConfirmHit{
                .fire_id = hit.fire_id, .target = EntityRef::from_parts(3, static_cast<std::int64_t>(hit.ship_id))});
        }
        if (!reported.empty()) {
            std::erase_if(world.projectiles, [&](const Projectile& p) { return reported.contains(packed(p.fire_id)); });
            for (auto id : reported) despawn_projectile_visual(id);
        }
    }

    // 10. Ships the tick brought in.
    for (const auto& ship : world.ships) {
        if (std::binary_search(before.begin(), before.end(), ship.id)) continue;
        const ShipDef& hull = registry.ship(ship.ship_def_id);
        ship_spawner.refresh_visual(ship.id, world::ShipVisualRecord::of(ship, hull, is_local_id(ship.id)));
    }

    // 11.
    const std::uint64_t events_now = server_now_ms();
    for (const auto& event : out.events) handle_tick_event(event, events_now);

    // 12.
    for (const auto& ship : world.ships) {
        auto* visual = ship_spawner.visuals.find(ship.id).get();
        if (visual == nullptr) continue;
        const Seen at = is_local_id(ship.id) ? Seen{ship.x, ship.y, ship.heading, ship.velocity}
                                             : seen_at(world, ship, now, tick.interpolation_delay_ms);
        const float max_structure = registry.ship(ship.ship_def_id).max_structure;
        const auto [visible, alpha] = ship.visibility_for(local_id, world.ships);
        const std::uint32_t status = (ship.cloak_active ? world::kStatusCloak : 0U) |
                                     (ship.stealth_active ? world::kStatusStealth : 0U) |
                                     (ship.detector_active ? world::kStatusDetector : 0U) |
                                     (ship.rapid_missile_active ? world::kStatusRapidMissile : 0U);
        ship_spawner.update_cloak(*visual,
                                  {.x = at.x,
                                   .y = at.y,
                                   .heading = at.heading,
                                   .speed = at.speed,
                                   .status = status,
                                   .structure_fraction = max_structure > 0 ? ship.structure_hp / max_structure : 1.0F,
                                   .render_alpha = alpha,
                                   .alive = ship.alive(),
                                   .visible = visible,
                                   .hardshield_active = ship.hardshield_time_left > 0});
    }

    // 13. One index of the world's projectiles by packed fire id serves this step, the stale nodes (16) and the
    // missing ones (18), so that no step looks a projectile up by searching. It is a sorted list, walked alongside
    // the nodes (also in fire-id order): a hash map here cost an allocation for every projectile, every frame. For a
    // repeated fire id the first projectile holds the node.
    std::vector<std::pair<std::uint64_t, std::size_t>>& by_fire_id = scratch.shots;
    by_fire_id.clear();
    for (std::size_t i = 0; i < world.projectiles.size(); ++i)
        by_fire_id.emplace_back(pack_id(world.projectiles[i].fire_id), i);
    // Shots are mostly added in firing order, often already sorted.
    if (!std::is_sorted(by_fire_id.begin(), by_fire_id.end())) std::sort(by_fire_id.begin(), by_fire_id.end());
    auto next_shot = by_fire_id.cbegin();
    std::vector<char>& has_node = scratch.has_node;
    has_node.assign(world.projectiles.size(), 0);
    std::vector<std::uint64_t>& stale = scratch.stale;
    stale.clear();
    std::vector<std::size_t>& remade = scratch.remade;  // shots whose node was made for another kind of shot
    remade.clear();
    for (auto& [id, entry] : projectile_visuals.nodes) {
        while (next_shot != by_fire_id.cend() && next_shot->first < id) ++next_shot;
        if (next_shot == by_fire_id.cend() || next_shot->first != id) {
            stale.push_back(id);
            continue;
        }
        // The node is one of ours, made as the kind kept beside it: whether it lives is the one question.
        auto node = entry.handle.get_as_made();
        if (!node) {
            // Freed behind the registry's back (by a script, or with a branch it was moved into): forgotten with the
            // stale ones, and the shot gets a new node below while it is in range.
            stale.push_back(id);
            continue;
        }
        const std::size_t index = next_shot->second;
        const Projectile& p = world.projectiles[index];
        // A node made for another kind of shot, under a fire id that the server used again: it goes with the stale
        // ones, and the shot gets its own node below.
        if (entry.kind != world::node_kind(p.kind)) {
            stale.push_back(id);
            remade.push_back(index);
            continue;
        }
        has_node[index] = 1;
        node.set_position({p.x, p.y});
        if (const auto* mine = std::get_if<projectile_kind::Mine>(&p.kind)) {
            node.call("set_deploying", mine->arming);
        } else if (flies(p) && entry.turned_to != p.rotation) {
            node.set_rotation(p.rotation);
            entry.turned_to = p.rotation;
        }
    }

    // 14. The position report; the timer is lowered by one interval whatever it reached, so a long frame is followed
    // by a short wait.
    local.position_send_accum += dt;
    if (local.position_send_accum >= kPositionInterval) {
        local.position_send_accum -= kPositionInterval;
        if (const Ship* own = local_ship(); own != nullptr && own->alive()) {
            std::string cloak = own->cloak_active ? "C" : own->stealth_active ? "S" : "";
            send_position_update(*local_id, own->x, own->y, own->heading, own->velocity,
                                 read_local_movement(own->shield_hp > 0), std::move(cloak), server_now_ms());
        }
    }

    // 15.
    out.events.clear();

    // 16. Nodes of projectiles the world no longer has (a mine is freed, not detonated), and dead handles.
    for (auto id : stale) projectile_visuals.remove(id);

    // 17.
    ship_spawner.sync_visuals(world.ships, registry, local_id);

    // 18. Shots and missiles that came within range of the local ship get their node now; a mine or pulsar ring whose
    // node was made for another kind of shot gets its own, where the old one left off.
    for (std::size_t i : remade) {
        const Projectile& p = world.projectiles[i];
        const auto id = static_cast<std::int64_t>(pack_id(p.fire_id));
        world::ProjectileRow row = world::row_of(p);
        if (std::holds_alternative<projectile_kind::Mine>(p.kind)) {
            spawn_projectile_visual(id, row);
            const Ship* own = local_ship();
            sync_mine_teams(id, p.team, own != nullptr ? own->team : kNoTeam);
        } else if (const auto* ring = std::get_if<projectile_kind::Pulse>(&p.kind)) {
            row.start_scale = ring->radius / world::kPulseArtSize;
            row.final_scale = ring->max_radius / world::kPulseArtSize;
            row.life_time = p.life_time - p.age;
            spawn_projectile_visual(id, row);
        }
    }
    if (const Ship* own = local_ship()) {
        const float lx = own->x;
        const float ly = own->y;
        for (std::size_t i = 0; i < world.projectiles.size(); ++i) {
            if (has_node[i]) continue;  // asked first: most shots have their node, and this reads no shot
            const Projectile& p = world.projectiles[i];
            if (!flies(p) || !(p.age < p.life_time)) continue;
            const auto id = pack_id(p.fire_id);
            const float dx = p.x - lx;
            const float dy = p.y - ly;
            if (!(dx * dx + dy * dy <= world::kNodeRadiusSq)) continue;
            spawn_projectile_visual(static_cast<std::int64_t>(id), world::row_of(p));
        }
    }
    frame_scratch = std::move(scratch);
}

}  // namespace ov
