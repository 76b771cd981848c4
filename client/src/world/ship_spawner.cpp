/*
 * Makes, moves and frees the nodes that show ships. sync_visuals adds nodes for living ships near
 * the local one and drops those too far away or already freed, update_cloak brings one node up to
 * date with a frame, and the smaller calls pass single events on to a node. All share the visuals
 * registry, keyed by ship id. Its handles can outlive their nodes, so get() is tested before each
 * use, and an event for a ship without a node is dropped.
 */
#include "world/ship_spawner.h"

#include <cmath>
#include <utility>

#include "common/num.h"
#include "entities/scene_loading.h"

namespace ov::world {

namespace {

// A remote ship further than this from its reported place is put there at once, so a jump does not
// show as a long slide.
constexpr float kSnapDistance = 100.0F;
// Closer than this, the node is set exactly on its target; smoothing alone would only ever
// approach it.
constexpr float kSettleDistance = 0.01F;
constexpr float kSmoothingRate = 15.0F;
constexpr float kHeadingTolerance = 0.001F;
constexpr std::int64_t kLocalShipZ = 15;

// Leaves out the square root, so the result may only be compared with a squared radius.
float distance_sq(engine::Vector2 a, float x, float y) {
    const float dx = a.x - x;
    const float dy = a.y - y;
    return dx * dx + dy * dy;
}

// The share of the way a remote visual closes on its target in one frame.
float smoothing_factor(double delta) {
    // The exponential makes the pace independent of the frame rate. A frame of 1/60 s closes 1 -
    // exp(-0.25), about 0.22 of the gap; two of them leave about 0.61 of it, the same as one frame
    // of 1/30 s.
    const float dt = static_cast<float>(delta);
    return fmin(fmax(1.0F - std::exp(-kSmoothingRate * dt), 0.0F), 1.0F);
}

// Switches a node to another hull. All the figures are set before the sprite is rebuilt, and the
// structure goes to full, so a damaged ship shows as whole until the next frame's fraction is
// applied.
void apply_hull(OvShipVisual& visual, const HullLook& hull) {
    visual.ship_def_id = hull.ship_def_id;
    visual.max_velocity = hull.max_speed;
    visual.max_structure = hull.max_structure;
    visual.collider_radius = hull.collider_radius;
    visual.turret_slots = hull.turret_slots;
    visual.structure_hp = hull.max_structure;
    // A broken hull scene costs this ship its sprite, as in setup, and not the caller the rest of its work.
    contained("OvShipVisual.rebuild_sprite", [&] { visual.rebuild_sprite(); });
}

}  // namespace

// The hull id comes from the ship and the limits from the definition, so the caller must pass the
// definition that the ship names. Whether the ship is the local one is for the caller to say.
ShipVisualRecord ShipVisualRecord::of(const Ship& ship, const ShipDef& hull, bool is_local) {
    return {.name = ship.name,
            .ship_def_id = ship.ship_def_id,
            .team = ship.team,
            .x = ship.x,
            .y = ship.y,
            .invuln_timer = ship.invuln_timer,
            .max_speed = hull.max_velocity,
            .max_structure = hull.max_structure,
            .collider_radius = hull.collider_radius,
            .turret_slots = hull.turret_slots,
            .is_local = is_local};
}

HullLook HullLook::of(const ShipDef& hull) {
    return {.ship_def_id = hull.id,
            .max_speed = hull.max_velocity,
            .max_structure = hull.max_structure,
            .collider_radius = hull.collider_radius,
            .turret_slots = hull.turret_slots};
}

// Brings an existing node into line with the record wherever it stands, or makes one if the ship
// is near enough to the local node.
void GodotShipSpawner::refresh_visual(std::uint64_t id, const ShipVisualRecord& record) {
    if (auto* visual = visuals.find(id).get()) {
        visual->player_name = record.name;
        visual->team = record.team;
        // Done only for a different hull, because apply_hull rebuilds the sprite and fills the
        // structure up.
        if (visual->ship_def_id != record.ship_def_id) {
            apply_hull(*visual, {.ship_def_id = record.ship_def_id,
                                 .max_speed = record.max_speed,
                                 .max_structure = record.max_structure,
                                 .collider_radius = record.collider_radius,
                                 .turret_slots = record.turret_slots});
        }
        // Set directly, without smoothing, and with the speed at zero: the record gives a new
        // starting place, not the next step of a flight.
        visual->set_position({record.x, record.y});
        visual->current_velocity = 0.0F;
        visual->is_docked = false;
        if (record.invuln_timer > 0) visual->activate_undock_shield(record.invuln_timer);
        return;
    }
    if (!record.is_local) {
        // Distance is measured from the local ship's node. If no living local node is found the
        // loop simply ends, and the ship is spawned however far away it is.
        for (const auto& [other, handle] : visuals.nodes) {
            auto* local = handle.get();
            if (local == nullptr || !local->is_local) continue;
            // At 1,600 units the square is 2,560,000, over the limit of 2,250,000, so no node is
            // made; sync_visuals can make it once the ship comes closer.
            if (distance_sq(local->get_position(), record.x, record.y) > kNodeRadiusSq) return;
            break;
        }
    }
    spawn_unconditional(id, record);
}

void GodotShipSpawner::spawn_unconditional(std::uint64_t id, const ShipVisualRecord& record) {
    // Tests the node and not the entry: an entry whose node was freed passes, and put replaces it
    // below.
    if (visuals.find(id).alive()) {
        engine::warn(fmt::format("spawn_unconditional called for ship id={} that already has a visual", id));
        return;
    }
    auto* visual = engine::make<OvShipVisual>();
    // Before the container is set this does nothing, and the node is registered without a parent.
    visuals.adopt(*visual);
    visual->setup(static_cast<std::int64_t>(id), record.name, record.team, record.ship_def_id, record.x, record.y,
                  record.is_local, record.max_speed, record.max_structure, record.collider_radius, record.turret_slots);
    if (record.is_local) {
        // With relative z off, the local ship's layer does not depend on its parent's z index.
        visual->set_z_as_relative(false);
        visual->set_z_index(kLocalShipZ);
    }
    if (record.invuln_timer > 0) visual->activate_undock_shield(record.invuln_timer);
    // set_debug reaches only nodes that exist at the time, so a new one has to take the present
    // setting here.
    visual->show_server_marker = debug;
    visuals.put(id, visual);
}

void GodotShipSpawner::sync_visuals(const std::vector<Ship>& ships, const Registry& registry,
                                    std::optional<std::uint64_t> local_id) {
    if (!local_id) return;
    const Ship* local = nullptr;
    for (const auto& ship : ships) {
        if (ship.id == *local_id) {
            local = &ship;
            break;
        }
    }
    // Without a local ship there is no centre to measure from, so nodes are neither made nor
    // removed in this call.
    if (local == nullptr) return;
    const float lx = local->x;
    const float ly = local->y;

    std::vector<std::pair<const Ship*, ShipVisualRecord>> fresh;
    for (const auto& ship : ships) {
        // A visual freed behind the spawner's back counts as none, and the ship gets a new one.
        if (!ship.alive() || visuals.find(ship.id).alive()) continue;
        const float dx = ship.x - lx;
        const float dy = ship.y - ly;
        // The negated form also skips a ship whose position is not a number, since that comparison
        // is false.
        if (!(dx * dx + dy * dy <= kNodeRadiusSq)) continue;
        fresh.emplace_back(&ship, ShipVisualRecord::of(ship, registry.ship(ship.ship_def_id), ship.id == *local_id));
    }
    for (const auto& [ship, record] : fresh) {
        spawn_unconditional(ship->id, record);
        auto* visual = visuals.find(ship->id).get();
        if (visual == nullptr) continue;
        // setup takes a place but no heading, speed or status. They are filled in here so that the
        // new node does not show default values until its first frame update.
        visual->set_rotation(ship->heading);
        visual->current_velocity = ship->velocity;
        // The structure is held between 0 and the hull's maximum, so 130 on a hull of 100 shows as
        // 100. A hull without a maximum keeps what setup gave it.
        if (visual->max_structure > 0)
            visual->structure_hp = fmin(fmax(ship->structure_hp, 0.0F), visual->max_structure);
        visual->stealth_active = ship->stealth_active;
        visual->cloak_active = ship->cloak_active;
        visual->detector_active = ship->detector_active;
        visual->rapid_missile_active = ship->rapid_missile_active;
    }

    // Ids are gathered first and removed afterwards, because remove erases from the very map this
    // loop walks.
    std::vector<std::uint64_t> far;
    for (const auto& [id, handle] : visuals.nodes) {
        auto* visual = handle.get();
        if (visual == nullptr) {
            far.push_back(id);  // freed elsewhere: only the entry is left to forget
            continue;
        }
        // The local ship and docked ones stay at any distance.
        if (visual->is_local || visual->is_docked) continue;
        if (distance_sq(visual->get_position(), lx, ly) > kDespawnRadiusSq) far.push_back(id);
    }
    for (auto id : far) visuals.remove(id);
}

// Applies a whole frame to one node, not only the cloak: place, heading, speed, status bits,
// structure and opacity.
void GodotShipSpawner::update_cloak(OvShipVisual& node, const ShipVisualFrame& frame) {
    OvShipVisual* visual = &node;

    // A sample that is not a number (a broken report, a buffer read past its ends) would leave the node nowhere;
    // it keeps its last place instead.
    const bool placed = all_finite(frame.x, frame.y, frame.heading);
    // The local ship takes its place exactly, as smoothing would make it trail behind the player's
    // own controls; remote ships glide in the branch below.
    if (placed && visual->is_local) {
        visual->set_position({frame.x, frame.y});
        visual->set_rotation(frame.heading);
    } else if (placed) {
        const engine::Vector2 at = visual->get_position();
        const float dx = frame.x - at.x;
        const float dy = frame.y - at.y;
        const float d = std::sqrt(dx * dx + dy * dy);
        const float f = smoothing_factor(visual->get_process_delta_time());
        // With the node at x 0 and a share of 0.22, a target at 10 moves it to 2.2, while a target
        // at 150 is past the snap distance and is taken at once.
        if (d > kSnapDistance || d < kSettleDistance) {
            visual->set_position({frame.x, frame.y});
        } else {
            visual->set_position({at.x + dx * f, at.y + dy * f});
        }
        const float rotation = visual->get_rotation();
        // Wrapping picks the shorter turn. From 3.1 to -3.1 the plain difference is -6.2, nearly a
        // full circle, but wrapped it is about 0.08.
        const float e = wrap_angle(frame.heading - rotation);
        visual->set_rotation(std::fabs(e) > kHeadingTolerance ? rotation + e * f : frame.heading);
        // Keeps the reported place without smoothing, beside the smoothed one the node is drawn
        // at.
        visual->server_position = {frame.x, frame.y};
    }

    visual->current_velocity = frame.speed;
    visual->cloak_active = (frame.status & kStatusCloak) != 0;
    visual->stealth_active = (frame.status & kStatusStealth) != 0;
    visual->detector_active = (frame.status & kStatusDetector) != 0;
    visual->rapid_missile_active = (frame.status & kStatusRapidMissile) != 0;
    // "C" for a cloak (which wins over stealth), "S" for stealth, empty for neither.
    visual->_remote_cloak_status.clear();
    if (visual->cloak_active || visual->stealth_active)
        visual->_remote_cloak_status.push_back(visual->cloak_active ? 'C' : 'S');
    // Frames carry a fraction, so the hull's own maximum turns it into points: 0.4 of 250 is 100.
    visual->structure_hp = frame.structure_fraction * visual->max_structure;
    if (frame.alive) {
        visual->set_visible(frame.visible);
        // Every step, so that a modulate a game script gave the hull scene is put back.
        if (auto scene = visual->ship_scene.get_as_made()) scene.set_modulate({1.0F, 1.0F, 1.0F, frame.render_alpha});
    }
    // Comes after the flags and the status letter, so that it works from this frame's values.
    visual->update_cloak_visual();
    // A dead ship keeps its last visibility and opacity. The docked mark also spares its node from
    // the distance check in sync_visuals, and refresh_visual takes the mark off again.
    if (!frame.alive) visual->is_docked = true;
    // Frames can only end the hard shield; it is started by play_special_effect.
    if (!frame.hardshield_active && visual->hardshield_active) visual->_deactivate_hardshield();
}

// Finds the local node first, then hands its handle to each living node, the local one included.
// When there is no local node the empty handle overwrites the old references.
void GodotShipSpawner::refresh_local_ship_refs() {
    engine::Handle<engine::Node2D> local;
    for (const auto& [id, handle] : visuals.nodes) {
        if (auto* visual = handle.get(); visual != nullptr && visual->is_local) {
            local = engine::Handle<engine::Node2D>(static_cast<const engine::Node2D&>(*visual));
            break;
        }
    }
    for (const auto& [id, handle] : visuals.nodes) {
        if (auto* visual = handle.get()) visual->_local_ship_ref = local;
    }
}

// Brings back a node that still exists; it does not make one, so a ship without a node has to wait
// for a spawn.
void GodotShipSpawner::reactivate_visual(std::uint64_t id, float x, float y, const HullLook& hull) {
    auto* visual = visuals.find(id).get();
    if (visual == nullptr) return;
    visual->reappear_at(x, y);
    visual->set_visible(true);
    if (visual->ship_def_id != hull.ship_def_id) apply_hull(*visual, hull);
}

void GodotShipSpawner::rebuild_visual(std::uint64_t id, const HullLook& hull) {
    // Rebuilds even when the hull id is unchanged, unlike reactivate_visual.
    if (auto* visual = visuals.find(id).get()) apply_hull(*visual, hull);
}

void GodotShipSpawner::set_team(std::uint64_t id, std::int64_t team) {
    if (auto* visual = visuals.find(id).get()) visual->team = team;
}

void GodotShipSpawner::flash_shield(std::uint64_t id) {
    if (auto* visual = visuals.find(id).get()) visual->flash_shield();
}

void GodotShipSpawner::on_fired(std::uint64_t id, float rotation) {
    if (auto* visual = visuals.find(id).get()) visual->on_turret_fired(rotation);
}

void GodotShipSpawner::play_special_effect(std::uint64_t id, const std::string& special_def_id, const std::string& kind,
                                           std::int64_t /*fire_id*/, float /*x*/, float /*y*/) {
    auto* visual = visuals.find(id).get();
    if (visual == nullptr) return;
    // Kinds are matched by exact spelling, and one that is not listed here is passed over without
    // a warning.
    if (kind == "Cloak" || kind == "Stealth" || kind == "Detector" || kind == "RapidMissile") {
        visual->on_toggle_special_activated(kind);
    } else if (kind == "HardShield") {
        visual->on_hardshield(special_def_id);
    } else if (kind == "RechargeShield" || kind == "RechargeStructure") {
        visual->on_reshield_or_restruct(kind);
    }
}

void GodotShipSpawner::play_jump_effect(std::uint64_t id, float origin_x, float origin_y, float dest_x, float dest_y) {
    if (auto* visual = visuals.find(id).get()) visual->on_jump_drive(origin_x, origin_y, dest_x, dest_y);
}

// The result tells whether a living node took the effect, not whether the kind was known to it.
bool GodotShipSpawner::play_refire_effect(std::uint64_t id, const std::string& kind) {
    auto* visual = visuals.find(id).get();
    if (visual == nullptr) return false;
    visual->on_special_refired(kind);
    return true;
}

void GodotShipSpawner::set_debug(bool on) {
    // Stored as well as applied, for the nodes that are spawned later.
    debug = on;
    for (const auto& [id, handle] : visuals.nodes) {
        if (auto* visual = handle.get()) visual->show_server_marker = on;
    }
}

}  // namespace ov::world
