#pragma once
// The ship visuals of the zone, keyed by ship id, under the world's "Ships" container.
//
// Handlers never touch a ship node themselves: they go through the spawner, which creates visuals, refreshes them
// from ship records, applies each frame's state (remote ships glide, the local one is placed exactly), keeps visuals
// only near the local ship, and forwards one-off effects. Every operation on an id without a visual does nothing.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/sorted_id_map.h"
#include "def/registry.h"
#include "entities/ship_visual.h"
#include "state/world.h"
#include "world/scene_nodes.h"

namespace ov::world {

// What a ship visual is built from: the ship's record and its hull.
struct ShipVisualRecord {
    std::string name;
    std::string ship_def_id;
    std::int64_t team = 0;
    float x = 0, y = 0;
    float invuln_timer = 0;  // seconds; above 0 shows the undock shield for that long
    float max_speed = 0, max_structure = 0, collider_radius = 0;
    std::uint8_t turret_slots = 0;
    bool is_local = false;

    static ShipVisualRecord of(const Ship& ship, const ShipDef& hull, bool is_local);
};

// Bits of ShipVisualFrame::status.
inline constexpr std::uint32_t kStatusCloak = 1U << 0;
inline constexpr std::uint32_t kStatusStealth = 1U << 1;
inline constexpr std::uint32_t kStatusDetector = 1U << 2;
inline constexpr std::uint32_t kStatusRapidMissile = 1U << 3;

// One ship's state for one physics frame: the record's own for the local ship, the delayed sample for the rest.
struct ShipVisualFrame {
    float x = 0, y = 0, heading = 0, speed = 0;
    std::uint32_t status = 0;
    float structure_fraction = 1.0F;  // structure over the hull's maximum
    float render_alpha = 1.0F;
    bool alive = true;
    bool visible = true;
    bool hardshield_active = false;
};

// The hull values a visual carries, for a hull change in place.
struct HullLook {
    std::string ship_def_id;
    float max_speed = 0, max_structure = 0, collider_radius = 0;
    std::uint8_t turret_slots = 0;

    static HullLook of(const ShipDef& hull);
};

// Visuals are made within the node radius of the local ship and kept until beyond the despawn distance, so that a
// ship on the edge does not blink in and out.
inline constexpr float kDespawnRadiusSq = 2000.0F * 2000.0F;

struct GodotShipSpawner {
    // In one array in id order: every frame looks each ship's visual up, and walks them all.
    NodeRegistry<OvShipVisual, std::uint64_t, engine::Handle<OvShipVisual>,
                 SortedIdMap<std::uint64_t, engine::Handle<OvShipVisual>>>
        visuals;
    bool debug = false;  // shows the server position on every ship visual

    // Updates the ship's visual from its record, or makes one when the ship is near enough (or there is no local
    // visual to measure from).
    void refresh_visual(std::uint64_t id, const ShipVisualRecord& record);
    // Makes the ship's visual whatever the distance; a ship that has one already keeps it, with a warning.
    void spawn_unconditional(std::uint64_t id, const ShipVisualRecord& record);
    // Once a frame: makes the visuals of live ships that came within the spawn radius of the local ship and frees
    // the remote ones beyond the despawn radius. Nothing without a local ship.
    void sync_visuals(const std::vector<Ship>& ships, const Registry& registry, std::optional<std::uint64_t> local_id);
    // Once a ship and frame: position, heading, flags, structure, visibility and the end of the hard shield.
    void update_cloak(OvShipVisual& visual, const ShipVisualFrame& frame);
    // Points every visual at the local one (or at none).
    void refresh_local_ship_refs();
    // The ship re-enters play with its existing visual, at (x, y), with the hull rebuilt when it changed.
    void reactivate_visual(std::uint64_t id, float x, float y, const HullLook& hull);
    // A new hull, rebuilt whether or not it changed; structure shows full.
    void rebuild_visual(std::uint64_t id, const HullLook& hull);
    void set_team(std::uint64_t id, std::int64_t team);
    void flash_shield(std::uint64_t id);
    void on_fired(std::uint64_t id, float rotation);
    // `kind` is the special kind's name; the fire id and position are not used by any effect.
    void play_special_effect(std::uint64_t id, const std::string& special_def_id, const std::string& kind,
                             std::int64_t fire_id, float x, float y);
    void play_jump_effect(std::uint64_t id, float origin_x, float origin_y, float dest_x, float dest_y);
    // True when the ship has a visual to show it on.
    bool play_refire_effect(std::uint64_t id, const std::string& kind);
    // The server-position marker on every visual, now and for visuals made later.
    void set_debug(bool on);
    // Frees every visual.
    void clear() { visuals.clear(); }
};

}  // namespace ov::world
