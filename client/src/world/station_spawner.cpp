/*
 * Carries station events and zone data over to the station nodes held in `visuals`, whose key is
 * the packed station id as a signed integer. Each handler looks the node up first, so a station
 * must have been spawned before team, hp or ruin changes can reach it. Most changes are plain
 * field writes on the node; it is called directly where its art has to be swapped or an effect
 * started.
 */
#include "world/station_spawner.h"

namespace ov::world {

namespace {

constexpr float kShieldFlashSeconds = 0.3F;
// The visual recomputes its relationship colour when its incremented counter is a multiple of 10: 9 makes the next
// refresh do it.
constexpr std::uint32_t kRecolourNow = 9;

std::int64_t key(std::uint64_t station) { return static_cast<std::int64_t>(station); }

}  // namespace

// Levels below 2, zero and negative ones included, share the first look: "Planet" at level 0 gives
// generic_planet1.tscn, and any other type at level 5 gives generic_base2.tscn.
std::string station_scene_path(const std::string& object_type, std::int64_t level) {
    const char* look = object_type == "Planet" ? "generic_planet" : "generic_base";
    return fmt::format("res://scenes/stations/{}{}.tscn", look, level < 2 ? 1 : 2);
}

void GodotStationSpawner::on_captured(std::uint64_t station, std::uint8_t new_team) {
    auto* visual = visuals.find(key(station)).get();
    if (visual == nullptr) return;
    engine::print("[station_spawner] on_captured id={} new_team={} was_destroyed={}", key(station), new_team,
                  visual->is_destroyed);
    visual->team = new_team;
    // The event carries no hp, so the node shows full structure until set_hp or a station refresh
    // writes another value. The shield is left as it was.
    visual->structure_hp = visual->max_structure;
    if (visual->is_destroyed) {
        visual->is_destroyed = false;
        visual->rebuild_visual();
    }
    visual->color_refresh_counter = kRecolourNow;
}

void GodotStationSpawner::on_destroyed(std::uint64_t station) {
    auto* visual = visuals.find(key(station)).get();
    if (visual == nullptr) {
        engine::warn(fmt::format("[station_spawner] on_destroyed id={} — node not found!", key(station)));
        return;
    }
    // A repeated report must not play the explosion twice. A node that a station refresh has
    // already turned into a ruin stops here as well.
    if (visual->is_destroyed) return;
    engine::print("[station_spawner] on_destroyed id={} — playing explosion, swapping to ruined", key(station));
    visual->play_explosion();
    visual->team = 255;
    visual->structure_hp = 0.0F;
    visual->shield_hp = 0.0F;
    visual->is_destroyed = true;
    visual->swap_to_ruined_visual();
}

void GodotStationSpawner::on_shield_hit(std::uint64_t station) {
    if (auto* visual = visuals.find(key(station)).get()) visual->shield_flash_timer = kShieldFlashSeconds;
}

void GodotStationSpawner::on_turret_fired(std::uint64_t station, float angle) {
    if (auto* visual = visuals.find(key(station)).get()) visual->on_turret_fired(angle);
}

void GodotStationSpawner::on_kill_on_sight_changed(std::uint64_t station,
                                                   const std::vector<std::uint64_t>& kill_on_sight) {
    auto* visual = visuals.find(key(station)).get();
    if (visual == nullptr) return;
    engine::PackedInt64Array ids;
    for (auto id : kill_on_sight) ids.push_back(static_cast<std::int64_t>(id));
    visual->update_kill_on_sight(ids);
}

// Hp alone never changes the art: a structure of 0 written here leaves `is_destroyed` as it was.
void GodotStationSpawner::set_hp(std::int64_t station, float shield, float structure) {
    if (auto* visual = visuals.find(station).get()) {
        visual->shield_hp = shield;
        visual->structure_hp = structure;
    }
}

void GodotStationSpawner::spawn_planet_or_base_visual(std::int64_t station, const StationObjectRecord& object) {
    auto* visual = engine::make<OvStationVisual>();
    visuals.adopt(*visual);
    visual->setup(station, object.name, object.object_type, object.x, object.y, object.level,
                  station_scene_path(object.object_type, object.level), object.collider_radius, object.max_structure);
    // setup() takes neither team nor local player, so both are written afterwards.
    visual->team = object.team;
    visual->local_player_id = object.local_player_id;
    visuals.put(station, visual);
}

void GodotStationSpawner::set_local_player(std::int64_t id) {
    for (const auto& [station, handle] : visuals.nodes) {
        if (auto* visual = handle.get()) visual->local_player_id = id;
    }
}

}  // namespace ov::world
