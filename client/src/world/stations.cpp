// The zone's stations between snapshots: captures, destructions, kill-on-sight lists and the server's periodic
// sync, applied to the world and passed on to the station nodes.
#include "world/warning_tally.h"
#include "world/world.h"

namespace ov {

OV_METHODS(OvWorld, stations) {
    c.method<&OvWorld::update_station_aggro>("update_station_aggro", "station_packed_id", "kos_ids");
    c.method<&OvWorld::station_count>("station_count");
    c.method<&OvWorld::station_id_at>("station_id_at", "idx");
    c.method<&OvWorld::station_x>("station_x", "station_id");
    c.method<&OvWorld::station_y>("station_y", "station_id");
    c.method<&OvWorld::station_team>("station_team", "station_id");
}

// Ids arrive as signed 64-bit integers and are reinterpreted, not range-checked: -1 becomes
// 18446744073709551615 here and turns back into -1 when the spawner packs the list for the node.
// World and node get the same list.
void OvWorld::update_station_aggro(std::int64_t station_packed_id, const engine::PackedInt64Array& kos_ids) {
    std::vector<std::uint64_t> ids;
    ids.reserve(static_cast<std::size_t>(kos_ids.size()));
    for (std::int64_t id : kos_ids.to_vector()) ids.push_back(static_cast<std::uint64_t>(id));
    apply_station_aggro(world, station_packed_id, ids);
    station_spawner.on_kill_on_sight_changed(static_cast<std::uint64_t>(station_packed_id), ids);
}

std::int64_t OvWorld::station_count() const { return static_cast<std::int64_t>(world.stations.size()); }

// The index is a position in `world.stations` and may mean another station once a snapshot has
// replaced the world; the packed id returned is what the getters below take.
std::int64_t OvWorld::station_id_at(std::int64_t idx) const {
    const auto i = static_cast<std::uint64_t>(idx);
    return i < world.stations.size() ? packed_station_id(world.stations[i]) : -1;
}

// An unknown id gives 0, which is also a valid coordinate, so the result cannot tell a caller
// whether the station exists.
float OvWorld::station_x(std::int64_t station_id) const {
    const Station* s = station_by_packed_id(world.stations, station_id);
    return s != nullptr ? s->x : 0.0F;
}

float OvWorld::station_y(std::int64_t station_id) const {
    const Station* s = station_by_packed_id(world.stations, station_id);
    return s != nullptr ? s->y : 0.0F;
}

std::int64_t OvWorld::station_team(std::int64_t station_id) const {
    const Station* s = station_by_packed_id(world.stations, station_id);
    return s != nullptr ? std::int64_t{s->team} : 0;
}

// Entries that match a station are applied even if others do not; the sequence numbers that found
// none come back and are only warned about. The refresh then covers every station of the world,
// not just those in the message, and must come after the world has changed because it reads its
// values from there.
void OvWorld::on_station_sync(const std::vector<StationSyncEntry>& stations) {
    world::WarningTally warnings;
    for (std::uint32_t seq : apply_station_sync(world, stations)) {
        warnings.add("no station", [seq] {
            return "[station_sync] no station with seq " + std::to_string(seq) + " in world.stations; skipping";
        });
    }
    warnings.flush();
    sync_station_visuals();
}

// The hp values go to the world only. The node fills its structure by itself and takes the world's
// numbers at the next sync_station_visuals().
void OvWorld::on_station_captured(std::int64_t station, std::uint8_t new_team, float shield_hp, float structure_hp) {
    apply_station_captured(world, station, new_team, shield_hp, structure_hp);
    station_spawner.on_captured(static_cast<std::uint64_t>(station), new_team);
}

void OvWorld::on_station_destroyed(std::int64_t station) {
    apply_station_destroyed(world, station);
    station_spawner.on_destroyed(static_cast<std::uint64_t>(station));
}

// Makes no nodes: a station without one is passed over. apply_snapshot() also relies on this, once
// the new world is installed.
void OvWorld::sync_station_visuals() {
    for (const StationRow& row : station_rows(world.stations))
        refresh_station_visual(row.packed_id, row.team, row.destroyed, row.structure_hp, row.shield_hp);
}

void OvWorld::refresh_station_visual(std::int64_t station, std::uint8_t team, bool destroyed, float structure_hp,
                                     float shield_hp) {
    OvStationVisual* node = station_spawner.visuals.find(station).get();
    if (node == nullptr) return;
    node->team = team;
    node->shield_hp = shield_hp;
    node->structure_hp = structure_hp;
    // The art is swapped only when the flag changes, so a periodic sync does not rebuild each node
    // every time. No explosion is played on this path: a station first learned to be destroyed
    // from a sync or snapshot becomes a ruin silently, and a later on_destroyed() for it then does
    // nothing.
    if (destroyed && !node->is_destroyed) {
        node->is_destroyed = true;
        node->swap_to_ruined_visual();
    } else if (!destroyed && node->is_destroyed) {
        node->is_destroyed = false;
        node->rebuild_visual();
    }
    // The node recolours itself when its counter reaches a multiple of 10: on its very next frame.
    node->color_refresh_counter = 9;
}

}  // namespace ov
