// Coming back after the local ship is destroyed, placing the local ship by hand, and the zone's ZoneData.
#include "common/num.h"
#include "ui/zone_queries.h"
#include "world/world.h"

namespace ov {

// Brings the local player back after the ship is lost, lets tools place or re-team the local ship,
// and resets the client when a zone's data arrives. The respawn timer runs down in tick_respawn,
// which ends in request_respawn; that call removes the ship, settles on a docked station and
// queues the report for the server. Placing and re-teaming the ship likewise change the client's
// own state first and queue an action last. Whatever acts for the local player does nothing to the
// world until local_player_id is set.
OV_METHODS(OvWorld, respawn) {
    c.method<&OvWorld::request_respawn>("request_respawn")
        .doc("Docks the local player at the respawn station and tells the zone server.");
    c.method<&OvWorld::tick_respawn>("tick_respawn", "dt")
        .doc(
            "Drains the respawn timer and asks for the respawn when it runs out. Deaths are detected in "
            "mark_ship_destroyed.");
    c.method<&OvWorld::is_respawning>("is_respawning");
    c.method<&OvWorld::set_local_ship_position>("set_local_ship_position", "x", "y", "heading")
        .doc("Test and administration tool: moves the local ship and tells the server at once.");
    c.method<&OvWorld::set_local_ship_team>("set_local_ship_team", "team")
        .doc("Changes the local player's team and sends TrackerTeamChange.");
}

void OvWorld::request_respawn() {
    if (!local.local_player_id) return;
    const std::uint64_t pid = *local.local_player_id;
    remove_ship(static_cast<std::int64_t>(pid));
    // A station the player is already docked at is kept. Otherwise the first station of the
    // world's list is taken, and with an empty list the old docked_station_id goes out unchanged.
    if (!travel.docked() && !world.stations.empty()) {
        travel.docked_station_id = static_cast<std::int64_t>(pack_id(world.stations.front().id));
    }
    queues.push(
        world::action::SendTrackerDocked{station_def_id_by_packed_id(world.stations, travel.docked_station_id), pid});
}

void OvWorld::tick_respawn(float dt) {
    // Written as a negated comparison so that a timer that is not a number stops here too, as does
    // the idle value -1.
    if (!local.local_player_id || !(travel.respawn_timer > 0.0F)) return;
    travel.respawn_timer -= dt;
    if (travel.respawn_timer <= 0.0F) {
        // The timer goes back to idle before the request, so one countdown asks once. With 0.01
        // left and a dt of 0.016 it reaches -0.006, becomes -1, and the next tick returns at the
        // guard.
        travel.respawn_timer = -1.0F;
        travel.respawning = false;
        request_respawn();
    }
}

bool OvWorld::is_respawning() const { return travel.respawning; }

void OvWorld::set_local_ship_position(float x, float y, float heading) {
    if (!local.local_player_id) return;
    // Checked before anything is written, so that a bad number reaches neither the ship, its node
    // nor the server.
    if (!all_finite(x, y, heading)) {
        engine::warn(
            fmt::format("set_local_ship_position: ({}, {}) heading {} is not a place; ignored", x, y, heading));
        return;
    }
    const std::uint64_t pid = *local.local_player_id;
    if (Ship* ship = local_ship()) {
        ship->x = x;
        ship->y = y;
        ship->heading = heading;
        ship->velocity = 0.0F;
    }
    // The node is moved apart from the ship because either may exist without the other; the
    // position is queued even when both are missing.
    if (auto* visual = ship_spawner.visuals.find(pid).get()) {
        visual->set_position({x, y});
        visual->set_rotation(heading);
    }
    client_msg::Position position{.player_id = pid, .x = x, .y = y, .heading = heading, .timestamp = server_now_ms()};
    queues.push(world::action::SendPosition{std::move(position)});
}

void OvWorld::set_local_ship_team(std::int64_t team) {
    if (!local.local_player_id) {
        engine::warn("set_local_ship_team: no local player id");
        return;
    }
    const std::uint64_t pid = *local.local_player_id;
    engine::print("[team] set_local_ship_team: pid={} team={}", pid, team);
    session.account_team = team;
    // Keeps the low eight bits only: 257 becomes 1, while session.account_team holds the full
    // number.
    const auto team_u8 = static_cast<std::uint8_t>(team);
    if (Ship* ship = local_ship()) ship->team = team_u8;
    auto [player, fresh] = world.players.try_emplace(pid);
    // An existing player record keeps its other fields; a new one is made empty and needs its id
    // filled in.
    if (fresh) player->second.id = pid;
    player->second.team = team_u8;
    queues.push(world::action::SendTrackerTeamChange{pid, team_u8});
}

void OvWorld::on_player_respawn_refused(std::uint64_t player_id) {
    if (!local.local_player_id || *local.local_player_id != player_id) return;
    queues.host_line("No active ship — pick one from the hangar.");
    queues.pending_notice = world::notice::RespawnRefused{};
}

void OvWorld::on_zone_data(std::uint64_t zone_id, float max_x, float max_y, float sector_width, float sector_height,
                           const std::vector<std::string>& flags) {
    // Clearing comes first so that the size, zone id, sectors and flags written below outlast it.
    clear_world();
    // One extent serves both axes, so the longer side wins: 8000 by 6000 gives 8000.
    set_map_size(fmax(max_x, max_y));
    session.connected_zone_id = zone_id;
    // A plain conversion of a negative or too large float to an unsigned integer is undefined in
    // C++, hence the saturating one.
    zone.sector_width = saturating_cast<std::uint64_t>(sector_width);
    zone.sector_height = saturating_cast<std::uint64_t>(sector_height);
    zone.zone_flags = flags;
}

}  // namespace ov
