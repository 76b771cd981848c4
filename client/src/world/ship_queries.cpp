// What scripts, the flight display and the maps ask about the local ship and the other ships of the zone.
#include <cmath>

#include "entities/scene_loading.h"
#include "world/world.h"

namespace ov {

// Answers questions about ships from the client's own copy of the zone: the ship list, the
// definitions in the registry and the ship nodes. Most queries find a ship, by id or as the local
// one, and give a neutral value when there is none, such as zero, an empty string, -1 or an empty
// optional. A zero can therefore be a true reading or a missing ship, and ship_exists tells the
// two apart. Module limits take a second step, from the id on the ship to its definition. A few
// calls write instead: they set or clear the local jump point and the pending target.
OV_METHODS(OvWorld, ship_queries) {
    c.method<&OvWorld::local_has_jump_drive>("local_has_jump_drive");
    c.method<&OvWorld::local_jump_exclusion_radius>("local_jump_exclusion_radius");
    c.method<&OvWorld::local_has_jump_point>("local_has_jump_point");
    c.method<&OvWorld::local_jump_point>("local_jump_point");
    c.method<&OvWorld::set_local_jump_point>("set_local_jump_point", "x", "y");
    c.method<&OvWorld::clear_local_jump_point>("clear_local_jump_point");
    c.method<&OvWorld::local_ship_energy>("local_ship_energy");
    c.method<&OvWorld::ship_exists>("ship_exists", "id");
    c.method<&OvWorld::ship_node_count>("ship_node_count");
    c.method<&OvWorld::projectile_node_count>("projectile_node_count");
    c.method<&OvWorld::get_local_ship_node>("get_local_ship_node");
    c.method<&OvWorld::set_pending_target>("set_pending_target", "target_id");
    c.method<&OvWorld::ship_max_energy>("ship_max_energy", "id");
    c.method<&OvWorld::ship_max_shield>("ship_max_shield", "id");
    c.method<&OvWorld::projectile_count>("projectile_count");
    c.method<&OvWorld::map_size>("map_size");
    c.method<&OvWorld::local_ship_current_target>("local_ship_current_target");
    c.method<&OvWorld::is_hostile_target>("is_hostile_target", "target_id");
    c.method<&OvWorld::distance_to_target>("distance_to_target", "target_x", "target_y");
    c.method<&OvWorld::local_ship_def_id>("local_ship_def_id");
    c.method<&OvWorld::local_ship_x>("local_ship_x");
    c.method<&OvWorld::local_ship_y>("local_ship_y");

    c.method<&OvWorld::local_ship_cloak_active>("local_ship_cloak_active");
    c.method<&OvWorld::local_refire_fx_count>("local_refire_fx_count");
    c.method<&OvWorld::local_special_active>("local_special_active", "slot");
    c.method<&OvWorld::local_special_cooldown_remaining>("local_special_cooldown_remaining", "slot");
    c.method<&OvWorld::local_ship_render_alpha>("local_ship_render_alpha");
    c.method<&OvWorld::local_ship_team>("local_ship_team");
    c.method<&OvWorld::ship_team_id>("ship_team_id", "id");
    c.method<&OvWorld::ship_count>("ship_count");
    c.method<&OvWorld::ship_special_count>("ship_special_count", "player_id");
    c.method<&OvWorld::ship_special_cooldown_remaining>("ship_special_cooldown_remaining", "player_id", "slot");
    c.method<&OvWorld::flying_ship_ids>("flying_ship_ids");
    c.method<&OvWorld::ship_x>("ship_x", "id");
    c.method<&OvWorld::ship_y>("ship_y", "id");
    c.method<&OvWorld::ship_name>("ship_name", "id");
    c.method<&OvWorld::ship_shield_hp>("ship_shield_hp", "id");
    c.method<&OvWorld::ship_structure_hp>("ship_structure_hp", "id");
    c.method<&OvWorld::ship_gun_def_at>("ship_gun_def_at", "id", "gun_slot");
    c.method<&OvWorld::ship_gun_count>("ship_gun_count", "id");
    c.method<&OvWorld::ship_shield_id>("ship_shield_id", "id");
    c.method<&OvWorld::ship_capacitor_id>("ship_capacitor_id", "id");
    c.method<&OvWorld::ship_generator_id>("ship_generator_id", "id");
}

namespace {

// Takes the first match in slot order, so a second jump drive has no effect on the queries below.
// The pointer leads into the ship's own list and must not be kept once that list may change.
const SpecialSlot* first_jump_drive(const Ship& ship) {
    for (const SpecialSlot& slot : ship.specials)
        if (slot.kind == SpecialKind::JumpDrive) return &slot;
    return nullptr;
}

}  // namespace

// ---- The local ship, jump point and targeting ----

bool OvWorld::local_has_jump_drive() const {
    const Ship* ship = local_ship();
    return ship != nullptr && first_jump_drive(*ship) != nullptr;
}

// The radius comes from the definition of the first drive. No ship, no drive and a drive the
// registry does not know all give 0, the same as a drive with no exclusion at all.
float OvWorld::local_jump_exclusion_radius() const {
    const Ship* ship = local_ship();
    if (ship == nullptr) return 0.0F;
    const SpecialSlot* drive = first_jump_drive(*ship);
    const SpecialDef* def = drive != nullptr ? registry.find_special(drive->def_id) : nullptr;
    return def != nullptr ? def->mass_lock_radius : 0.0F;
}

bool OvWorld::local_has_jump_point() const {
    const Ship* ship = local_ship();
    return ship != nullptr && ship->jump_point.has_value();
}

engine::Vector2 OvWorld::local_jump_point() const {
    const Ship* ship = local_ship();
    // Without a point the answer is a default vector, which a caller could take for a real place;
    // local_has_jump_point settles which it is.
    if (ship == nullptr || !ship->jump_point) return {};
    return {ship->jump_point->first, ship->jump_point->second};
}

// Display state only: the sector map tells the server itself.
void OvWorld::set_local_jump_point(float x, float y) {
    // The point is kept on the ship object, so without a local ship the call is dropped and
    // nothing is remembered for the next ship.
    if (Ship* ship = local_ship()) ship->jump_point = std::pair{x, y};
}

void OvWorld::clear_local_jump_point() {
    if (Ship* ship = local_ship()) ship->jump_point.reset();
}

float OvWorld::local_ship_energy() const {
    const Ship* ship = local_ship();
    return ship != nullptr ? ship->energy : 0.0F;
}

bool OvWorld::ship_exists(std::int64_t id) const { return world.ship(ship_id_of(id)) != nullptr; }

// Counts registry entries, not living nodes: a node freed elsewhere is still counted until
// sync_visuals forgets its entry.
std::int64_t OvWorld::ship_node_count() const { return static_cast<std::int64_t>(ship_spawner.visuals.nodes.size()); }

std::int64_t OvWorld::projectile_node_count() const {
    return static_cast<std::int64_t>(projectile_visuals.nodes.size());
}

engine::Node2D OvWorld::get_local_ship_node() const {
    // Two things can be missing, the registry entry and the node behind its handle; either way the
    // caller gets an empty node and has to test for it.
    if (auto visual = local_ship_visual())
        if (OvShipVisual* node = visual->get()) return static_cast<const engine::Node2D&>(*node);
    return engine::Node2D();
}

// Taken by the local controls on the next physics frame: negative asks nothing, 0 clears, else selects.
void OvWorld::set_pending_target(std::int64_t target_id) { input.pending_target = target_id; }

float OvWorld::ship_max_energy(std::int64_t id) const {
    // A snapshot's ship may name a module this client does not know: the query answers as for no ship.
    const Ship* ship = world.ship(ship_id_of(id));
    const CapacitorDef* capacitor = ship != nullptr ? registry.find_capacitor(ship->capacitor_id) : nullptr;
    return capacitor != nullptr ? capacitor->max_energy : 0.0F;
}

// The limit of the fitted module, not the present charge, which is ship_shield_hp. A shield id
// that the registry does not know gives 0, as for no ship.
float OvWorld::ship_max_shield(std::int64_t id) const {
    const Ship* ship = world.ship(ship_id_of(id));
    const ShieldDef* shield = ship != nullptr ? registry.find_shield(ship->shield_id) : nullptr;
    return shield != nullptr ? shield->max_hp : 0.0F;
}

// Counts the shots in the world's list. projectile_node_count can be lower, since nodes are made
// only near the local ship.
std::int64_t OvWorld::projectile_count() const { return static_cast<std::int64_t>(world.projectiles.size()); }

float OvWorld::map_size() const { return tick.zone_extent; }

std::int64_t OvWorld::local_ship_current_target() const {
    const Ship* ship = local_ship();
    // -1 covers both no local ship and a ship with nothing selected.
    if (ship == nullptr || !ship->target) return -1;
    return static_cast<std::int64_t>(*ship->target);  // zero-extended: a station's code stays positive
}

bool OvWorld::is_hostile_target(std::int64_t target_id) const {
    // The ov:: prefix is needed: inside the class the bare name would find this member rather than
    // the free function. The same holds for the other forwarding queries below.
    return ov::is_hostile_target(world, local.local_player_id, target_id);
}

float OvWorld::distance_to_target(float target_x, float target_y) const {
    const Ship* ship = local_ship();
    // With no local ship the distance reads 0, as if the ship sat on the target, so a range check
    // should first make sure there is a ship.
    if (ship == nullptr) return 0.0F;
    const float dx = target_x - ship->x;
    const float dy = target_y - ship->y;
    return std::sqrt(dx * dx + dy * dy);
}

std::string OvWorld::local_ship_def_id() const {
    const Ship* ship = local_ship();
    return ship != nullptr ? ship->ship_def_id : std::string();
}

float OvWorld::local_ship_x() const {
    const Ship* ship = local_ship();
    return ship != nullptr ? ship->x : 0.0F;
}

float OvWorld::local_ship_y() const {
    const Ship* ship = local_ship();
    return ship != nullptr ? ship->y : 0.0F;
}

// ---- The flight display ----

std::optional<TargetSummary> OvWorld::target_info(std::int64_t target) const {
    // The free function builds the summary without a file path. The path is added here, and is
    // empty when id_path refuses the id.
    auto summary = ov::target_info(world, registry, local.local_player_id, target);
    // Hull ids come from the server: only one fit to name a file reaches the art path.
    if (summary && summary->art)
        summary->art_path = id_path(summary->art->folder, summary->art->id, summary->art->extension).value_or("");
    return summary;
}

std::optional<RadarSnapshot> OvWorld::radar_contacts() const {
    return ov::radar_contacts(world, local.local_player_id);
}

// Builds a new snapshot on each call. Since the display may ask often, the warnings found on the
// way are logged only when their cause differs from the one remembered in weapons_warning.
std::optional<WeaponsSnapshot> OvWorld::local_weapons_snapshot() const {
    const Ship* ship = local_ship();
    if (ship == nullptr) {
        // With no ship the remembered cause is dropped, so the same trouble on the next ship is
        // reported afresh.
        weapons_warning.clear();
        return std::nullopt;
    }
    std::vector<std::string> warnings;
    auto out = weapons_snapshot(*ship, registry, warnings);
    std::string cause;
    // All warnings are joined into one key, each ended by a newline, so "a" and "b" give "a\nb\n".
    // A line added, removed or moved changes the key, and then the whole set is logged again.
    for (const std::string& line : warnings) (cause += line) += '\n';
    if (warnings.empty())
        weapons_warning.clear();
    else if (weapons_warning.changed(cause))
        for (const std::string& line : warnings) engine::warn(line);
    return out;
}

std::optional<std::pair<MountPoints, MountPoints>> OvWorld::ship_def_point_lists(const std::string& hull_id) const {
    return ov::ship_def_point_lists(registry, hull_id);
}

StatMaxima OvWorld::ship_def_stat_summary(const std::string& hull_id) const {
    return ov::ship_def_stat_summary(registry, hull_id);
}

// Turns the mouse place in the viewport into world coordinates by undoing the canvas transform,
// camera movement and zoom included. The result is empty when this node is outside the tree or the
// transform cannot be undone.
std::optional<engine::Vector2> OvWorld::mouse_world_position() const {
    auto tree = get_tree();
    if (!tree) return std::nullopt;
    auto root = tree.get_root();
    if (!root) return std::nullopt;
    auto viewport = root.get_viewport();
    if (!viewport) return std::nullopt;
    const engine::Transform2D t = viewport.get_canvas_transform();
    const engine::Vector2 p = viewport.get_mouse_position();
    // The affine inverse of the canvas transform, applied to the point.
    const float det = t.x.x * t.y.y - t.x.y * t.y.x;
    // A determinant of zero means the transform flattens the plane, so many world points share one
    // screen point; the division below would have no answer.
    if (det == 0.0F) return std::nullopt;
    // The transform scales and turns first and shifts last, so the shift has to be taken off
    // before the rest is inverted.
    const float dx = p.x - t.origin.x;
    const float dy = p.y - t.origin.y;
    // With a zoom of 2 and the origin at (100, 50), the determinant is 4. A mouse at (300, 250)
    // leaves dx and dy at 200, and each axis gives 2 * 200 / 4, so the world point is (100, 100).
    return engine::Vector2{(t.y.y * dx - t.y.x * dy) / det, (t.x.x * dy - t.x.y * dx) / det};
}

// An empty optional means no player id or no registry entry. A handle that is returned may still
// point at a freed node, so callers test get() as well.
std::optional<engine::Handle<OvShipVisual>> OvWorld::local_ship_visual() const {
    if (!local.local_player_id) return std::nullopt;
    auto it = ship_spawner.visuals.nodes.find(*local.local_player_id);
    if (it == ship_spawner.visuals.nodes.end()) return std::nullopt;
    return it->second;
}

// ---- The local ship's specials and ships by id ----

bool OvWorld::local_ship_cloak_active() const {
    const Ship* ship = local_ship();
    return ship != nullptr && ship->cloak_active;
}

std::int64_t OvWorld::local_refire_fx_count() const { return static_cast<std::int64_t>(local.refire_fx_count); }

bool OvWorld::local_special_active(std::int64_t slot) const {
    const Ship* ship = local_ship();
    // A negative slot wraps in the cast: -1 turns into 4294967295, so the lookup is handed a very
    // high slot number and not a negative one.
    return ship != nullptr && special_slot_active(*ship, static_cast<std::uint32_t>(slot));
}

float OvWorld::local_special_cooldown_remaining(std::int64_t slot) const {
    const Ship* ship = local_ship();
    return ship != nullptr ? special_cooldown_remaining(*ship, static_cast<std::uint64_t>(slot)) : 0.0F;
}

// Reads back the opacity that update_cloak writes on the hull scene from the frame's render_alpha.
// A missing entry, node or scene counts as fully opaque, so the caller does not take an absent
// ship for a cloaked one.
float OvWorld::local_ship_render_alpha() const {
    auto visual = local_ship_visual();
    if (!visual) return 1.0F;
    const OvShipVisual* node = visual->get();
    if (node == nullptr) return 1.0F;
    auto scene = node->ship_scene.get();
    if (!scene) return 1.0F;
    return scene.get_modulate().a;
}

std::int64_t OvWorld::local_ship_team() const {
    const Ship* ship = local_ship();
    // Without a ship, as when docked, the team of the session answers; set_local_ship_team writes
    // both, so they agree after a change.
    return ship != nullptr ? std::int64_t{ship->team} : session.account_team;
}

std::int64_t OvWorld::ship_team_id(std::int64_t id) const {
    if (const Ship* ship = world.ship(ship_id_of(id))) return ship->team;
    // A docked or dead pilot keeps the team of the registry.
    if (const Player* player = world.player(ship_id_of(id))) return player->team;
    // Reached only when the id belongs neither to a ship nor to a known player.
    return -1;
}

std::int64_t OvWorld::ship_count() const { return static_cast<std::int64_t>(world.ships.size()); }

std::int64_t OvWorld::ship_special_count(std::int64_t player_id) const {
    const Ship* ship = world.ship(ship_id_of(player_id));
    return ship != nullptr ? static_cast<std::int64_t>(ship->specials.size()) : 0;
}

// The slot is a position in the ship's list of specials, whose length ship_special_count gives. No
// ship gives 0, which reads the same as a special that is ready.
float OvWorld::ship_special_cooldown_remaining(std::int64_t player_id, std::int64_t slot) const {
    const Ship* ship = world.ship(ship_id_of(player_id));
    return ship != nullptr ? special_cooldown_remaining(*ship, static_cast<std::uint64_t>(slot)) : 0.0F;
}

engine::PackedInt64Array OvWorld::flying_ship_ids() const {
    std::vector<std::int64_t> ids;
    ids.reserve(world.ships.size());
    // Goes through the whole list in its own order without asking whether a ship is alive, unlike
    // sync_visuals, so the number of ids equals ship_count.
    for (const Ship& ship : world.ships) ids.push_back(static_cast<std::int64_t>(ship.id));
    return engine::PackedInt64Array(ids);
}

// 0 is also a real coordinate; a caller that places something by it should ask ship_exists first.
float OvWorld::ship_x(std::int64_t id) const {
    const Ship* ship = world.ship(ship_id_of(id));
    return ship != nullptr ? ship->x : 0.0F;
}

float OvWorld::ship_y(std::int64_t id) const {
    const Ship* ship = world.ship(ship_id_of(id));
    return ship != nullptr ? ship->y : 0.0F;
}

std::string OvWorld::ship_name(std::int64_t id) const {
    const Ship* ship = world.ship(ship_id_of(id));
    return ship != nullptr ? ship->name : std::string();
}

// The present charge as the client last noted it; ship_max_shield gives the figure to divide it
// by, and that may be 0 for an unknown module.
float OvWorld::ship_shield_hp(std::int64_t id) const {
    const Ship* ship = world.ship(ship_id_of(id));
    return ship != nullptr ? ship->shield_hp : 0.0F;
}

float OvWorld::ship_structure_hp(std::int64_t id) const {
    const Ship* ship = world.ship(ship_id_of(id));
    return ship != nullptr ? ship->structure_hp : 0.0F;
}

std::string OvWorld::ship_gun_def_at(std::int64_t id, std::int64_t gun_slot) const {
    const Ship* ship = world.ship(ship_id_of(id));
    // As an unsigned number a negative slot becomes huge, so the one comparison below rejects both
    // ends: -1 turns into 18446744073709551615, past any gun list.
    const auto slot = static_cast<std::uint64_t>(gun_slot);
    // The null test has to stand first, since the size is read through the same pointer.
    if (ship == nullptr || slot >= ship->guns.size()) return {};
    return ship->guns[slot].def_id;
}

// The slots that ship_gun_def_at answers for run from 0 to one less than this count.
std::int64_t OvWorld::ship_gun_count(std::int64_t id) const {
    const Ship* ship = world.ship(ship_id_of(id));
    return ship != nullptr ? static_cast<std::int64_t>(ship->guns.size()) : 0;
}

// Hands out the id exactly as the ship carries it. It may name a module the registry lacks, in
// which case ship_max_shield gives 0 although the id here is not empty.
std::string OvWorld::ship_shield_id(std::int64_t id) const {
    const Ship* ship = world.ship(ship_id_of(id));
    return ship != nullptr ? ship->shield_id : std::string();
}

// The same id that ship_max_energy looks up in the registry; it is empty when there is no such
// ship.
std::string OvWorld::ship_capacitor_id(std::int64_t id) const {
    const Ship* ship = world.ship(ship_id_of(id));
    return ship != nullptr ? ship->capacitor_id : std::string();
}

// Read straight from the ship with no registry lookup, so a filled answer does not prove that the
// generator is known to this client.
std::string OvWorld::ship_generator_id(std::int64_t id) const {
    const Ship* ship = world.ship(ship_id_of(id));
    return ship != nullptr ? ship->generator_id : std::string();
}

}  // namespace ov
