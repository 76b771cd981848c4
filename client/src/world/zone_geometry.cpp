// The zone's fixed content from its ZoneData (warp gates, nav points, asteroid fields, planets and starbases), and
// the meteors and squad bases the server announces as they come and go.
#include "entities/meteor.h"
#include "entities/zone_object.h"
#include "world/world.h"

namespace ov {

// Turns zone objects into what the client shows and can query. add_zone_object hands planets and
// starbases to station_spawner; a nav point goes into one of the lists in `zone` and also becomes
// a node recorded in zone_object_nodes. The zone_object_* queries read that node map, while the
// nav_point_* and asteroid_field_* queries read the lists, so an index from one family means
// nothing in the other. Meteors and squad bases are kept apart, in registries keyed by the
// server's string ids, and later messages find their node there.
OV_METHODS(OvWorld, zone_geometry) {
    c.method<&OvWorld::zone_object_count>("zone_object_count");
    c.method<&OvWorld::zone_object_type_count>("zone_object_type_count", "obj_type");
    c.method<&OvWorld::zone_object_type_x>("zone_object_type_x", "obj_type", "idx");
    c.method<&OvWorld::zone_object_type_y>("zone_object_type_y", "obj_type", "idx");
    c.method<&OvWorld::nav_point_count>("nav_point_count");
    c.method<&OvWorld::nav_point_x>("nav_point_x", "idx");
    c.method<&OvWorld::nav_point_y>("nav_point_y", "idx");
    c.method<&OvWorld::nav_point_name>("nav_point_name", "idx");
    c.method<&OvWorld::asteroid_field_count>("asteroid_field_count");
    c.method<&OvWorld::asteroid_field_x>("asteroid_field_x", "idx");
    c.method<&OvWorld::asteroid_field_y>("asteroid_field_y", "idx");
    c.method<&OvWorld::asteroid_field_radius>("asteroid_field_radius", "idx");
    c.method<&OvWorld::asteroid_field_name>("asteroid_field_name", "idx");

    c.method<&OvWorld::spawn_meteor>("spawn_meteor", "meteor_id", "heading", "target_name", "meteor_type", "life",
                                     "time_elapsed");
    c.method<&OvWorld::update_meteor_life>("update_meteor_life", "meteor_id", "life");
    c.method<&OvWorld::destroy_meteor>("destroy_meteor", "meteor_id", "killer");
    c.method<&OvWorld::spawn_squad_base>("spawn_squad_base", "base_id", "x", "y");
    c.method<&OvWorld::update_squad_base_info>("update_squad_base_info", "base_id", "x", "y", "level", "structure_hp",
                                               "guns", "shield_level", "missile_ammo");
    c.method<&OvWorld::squad_base_action_ok>("squad_base_action_ok", "base_id", "action", "new_value");
    c.method<&OvWorld::destroy_squad_base>("destroy_squad_base", "base_id");
}

namespace {

// The pointer refers into `list`, so it is valid only while that vector lives and is not changed.
template <class T>
const T* at(const std::vector<T>& list, std::int64_t idx) {
    // The cast folds the check for negatives into the upper bound: -1 becomes 2^64 - 1, which
    // fails `i < list.size()`, and the caller gets nullptr.
    const auto i = static_cast<std::uint64_t>(idx);
    return i < list.size() ? &list[i] : nullptr;
}

// The kind label of a nav point, with the destination and radius its node is given.
struct NavLook {
    // Points at a string literal from nav_look, so it needs no owner and outlives the struct.
    const char* kind;
    std::string destination;
    float radius = 0.0F;
};

// Any alternative other than a gate or a field falls through to PlainNavPoint. These labels are
// stored as the entry's kind, and the zone_object_type_* queries compare against them by exact
// text.
NavLook nav_look(const NavPointWire& wire) {
    if (const auto* gate = std::get_if<nav_point::WarpGate>(&wire)) return {"WarpGate", gate->destination, 0.0F};
    if (const auto* field = std::get_if<nav_point::AsteroidField>(&wire)) return {"AsteroidField", "", field->radius};
    return {"PlainNavPoint", "", 0.0F};
}

// The points of one kind in a fixed order, whatever order the map or the message had.
std::vector<std::pair<float, float>> points_of_kind(const std::map<std::int64_t, world::ZoneObjectEntry>& nodes,
                                                    const std::string& kind) {
    std::vector<std::pair<float, float>> points;
    for (const auto& [id, entry] : nodes)
        if (entry.kind == kind) points.emplace_back(entry.x, entry.y);
    // The x and the y of a point are fetched by separate calls, and each rebuilds this list. Index
    // 2 names the same point in both only because the order is the same each time, and only while
    // the node map is unchanged between the two calls.
    sort_points_total_order(points);
    return points;
}

}  // namespace

// Called with one object at a time. The lists are appended to without looking for an earlier
// entry, whereas the node map replaces by id, so the lists have to be emptied before a zone's
// objects are added again.
void OvWorld::add_zone_object(const ZoneObject& object) {
    const auto packed = static_cast<std::int64_t>(pack_id(object.id));
    const bool planet = std::holds_alternative<zone_object_type::Planet>(object.object_type);
    if (planet || std::holds_alternative<zone_object_type::Starbase>(object.object_type)) {
        // Planets are drawn with the starbase's definition too.
        const StationDef& def = registry.station("starbase");
        station_spawner.spawn_planet_or_base_visual(
            packed,
            world::StationObjectRecord{
                .name = object.name,
                .object_type = planet ? "Planet" : "Starbase",
                .team = object.team,
                .local_player_id = local.local_player_id ? static_cast<std::int64_t>(*local.local_player_id) : -1,
                .x = object.x,
                .y = object.y,
                .level = object.level,
                .collider_radius = def.radius,
                .max_structure = def.max_structure});
        // Planets and starbases stop here: this function puts them neither in the lists of `zone`
        // nor in zone_object_nodes.
        return;
    }
    // std::get throws std::bad_variant_access if the object is not a NavPoint, so a further object
    // type needs its own branch before this line.
    const auto& wire = std::get<zone_object_type::NavPoint>(object.object_type).kind;
    if (std::holds_alternative<nav_point::WarpGate>(wire)) {
        // The gate keeps only the sequence part of the id, the form the server expects, while the
        // node below is keyed by the whole packed id.
        zone.warp_gates.push_back({.name = object.name, .gate_id = object.id.seq, .x = object.x, .y = object.y});
    } else if (const auto* field = std::get_if<nav_point::AsteroidField>(&wire)) {
        zone.asteroid_fields.push_back({.name = object.name, .x = object.x, .y = object.y, .radius = field->radius});
    } else {
        zone.nav_points.push_back({.name = object.name, .x = object.x, .y = object.y});
    }
    const NavLook look = nav_look(wire);
    spawn_zone_object_node(packed, object.name, look.kind, object.x, object.y, object.level, look.destination,
                           look.radius);
}

void OvWorld::spawn_zone_object_node(std::int64_t packed_id, const std::string& name, const std::string& kind, float x,
                                     float y, std::int64_t level, const std::string& destination, float radius) {
    OvZoneObject* node = engine::make<OvZoneObject>();
    const engine::Handle<engine::Node2D> handle(*node);
    // Recorded first: a node whose look fails to build is still the zone's, and freed with it.
    auto [it, fresh] = zone_object_nodes.try_emplace(packed_id);
    // try_emplace leaves an existing entry alone, so its handle still leads to the earlier node.
    // That node is released before the assignment below overwrites the handle; afterwards nothing
    // here could reach it.
    if (!fresh)
        if (auto earlier = it->second.node.get()) world::release_node(earlier);
    // The position is copied into the entry, so the coordinate queries answer from the map without
    // touching the node.
    it->second = world::ZoneObjectEntry{.kind = kind, .node = handle, .x = x, .y = y};
    // Two things can be absent: the container handle itself, and the node it refers to. In either
    // case the new node stays recorded but gets no parent here.
    if (zone_object_container)
        if (auto objects = zone_object_container->get()) objects.add_child(*node);
    node->setup(std::to_string(packed_id), name, kind, x, y, level, destination, radius);
}

std::int64_t OvWorld::zone_object_count() const { return static_cast<std::int64_t>(zone_object_nodes.size()); }

// Gives the bound for `idx` in zone_object_type_x and zone_object_type_y. A kind that no entry
// carries counts 0.
std::int64_t OvWorld::zone_object_type_count(const std::string& obj_type) const {
    std::int64_t count = 0;
    for (const auto& [id, entry] : zone_object_nodes)
        if (entry.kind == obj_type) ++count;
    return count;
}

// An index out of range yields 0, which is also a valid coordinate, so callers should stay below
// zone_object_type_count. Each call scans all nodes and sorts the matches.
float OvWorld::zone_object_type_x(const std::string& obj_type, std::int64_t idx) const {
    const auto points = points_of_kind(zone_object_nodes, obj_type);  // held here: `p` points into it
    const auto* p = at(points, idx);
    return p != nullptr ? p->first : 0.0F;
}

float OvWorld::zone_object_type_y(const std::string& obj_type, std::int64_t idx) const {
    const auto points = points_of_kind(zone_object_nodes, obj_type);  // held here: `p` points into it
    const auto* p = at(points, idx);
    return p != nullptr ? p->second : 0.0F;
}

// Counts plain nav points only; warp gates and asteroid fields have lists of their own.
std::int64_t OvWorld::nav_point_count() const { return static_cast<std::int64_t>(zone.nav_points.size()); }

// Indexes the list in the order the objects were added, not in the sorted order of
// zone_object_type_x with "PlainNavPoint". Points added at x = 9 and then x = 4 are read here as 9
// and 4.
float OvWorld::nav_point_x(std::int64_t idx) const {
    const auto* p = at(zone.nav_points, idx);
    return p != nullptr ? p->x : 0.0F;
}

float OvWorld::nav_point_y(std::int64_t idx) const {
    const auto* p = at(zone.nav_points, idx);
    return p != nullptr ? p->y : 0.0F;
}

std::string OvWorld::nav_point_name(std::int64_t idx) const {
    const auto* p = at(zone.nav_points, idx);
    return p != nullptr ? p->name : std::string();
}

std::int64_t OvWorld::asteroid_field_count() const { return static_cast<std::int64_t>(zone.asteroid_fields.size()); }

float OvWorld::asteroid_field_x(std::int64_t idx) const {
    const auto* f = at(zone.asteroid_fields, idx);
    return f != nullptr ? f->x : 0.0F;
}

float OvWorld::asteroid_field_y(std::int64_t idx) const {
    const auto* f = at(zone.asteroid_fields, idx);
    return f != nullptr ? f->y : 0.0F;
}

// A radius of 0 is also the answer for an index out of range; asteroid_field_count tells the two
// apart.
float OvWorld::asteroid_field_radius(std::int64_t idx) const {
    const auto* f = at(zone.asteroid_fields, idx);
    return f != nullptr ? f->radius : 0.0F;
}

std::string OvWorld::asteroid_field_name(std::int64_t idx) const {
    const auto* f = at(zone.asteroid_fields, idx);
    return f != nullptr ? f->name : std::string();
}

// ---- Meteors and squad bases ----

void OvWorld::spawn_meteor(const std::string& meteor_id, float heading, const std::string& target_name,
                           std::int64_t meteor_type, float life, float time_elapsed) {
    OvMeteor* node = engine::make<OvMeteor>();
    // The node is registered under its id before setup runs, as with the zone object nodes above.
    meteor_nodes.put(meteor_id, engine::Handle<engine::Node2D>(*node));
    meteor_nodes.adopt(*node);
    node->setup(meteor_id, heading, target_name, meteor_type, life, time_elapsed);
}

void OvWorld::update_meteor_life(const std::string& meteor_id, float life) {
    // An update for a meteor whose node is not found, for instance one already destroyed, is
    // dropped.
    if (auto node = meteor_nodes.find(meteor_id).get()) node.call("on_life_update", life);
}

// The meteor frees itself when told; the world only forgets it.
void OvWorld::destroy_meteor(const std::string& meteor_id, const std::string& killer) {
    auto it = meteor_nodes.nodes.find(meteor_id);
    if (it == meteor_nodes.nodes.end()) return;
    // The handle is copied out because erase invalidates `it`. Erasing before the call means that
    // the id is already forgotten while on_destroyed runs.
    auto handle = it->second;
    meteor_nodes.nodes.erase(it);
    if (auto node = handle.get()) node.call("on_destroyed", killer);
}

void OvWorld::spawn_squad_base(const std::string& base_id, float x, float y) {
    // The first announcement wins: a repeat for a known id changes nothing, not even the position.
    // New coordinates reach an existing base through update_squad_base_info.
    if (squad_base_nodes.nodes.contains(base_id)) return;
    OvSquadBase* node = engine::make<OvSquadBase>();
    squad_base_nodes.put(base_id, engine::Handle<OvSquadBase>(node));
    squad_base_nodes.adopt(*node);
    node->setup(base_id, x, y);
}

void OvWorld::on_news_squad_base_created(const std::string& base_id, float x, float y, std::uint64_t zone_id) {
    // News may concern any zone, and only a base in the connected one gets a node. If the base was
    // already spawned directly, the check in spawn_squad_base keeps it from being doubled.
    if (zone_id != session.connected_zone_id) return;
    spawn_squad_base(base_id, x, y);
}

void OvWorld::update_squad_base_info(const std::string& base_id, float x, float y, std::int64_t level,
                                     float structure_hp, const engine::PackedStringArray& guns,
                                     std::int64_t shield_level, std::int64_t missile_ammo) {
    // Does not create a base: without an earlier spawn_squad_base for the id, the information is
    // discarded.
    if (OvSquadBase* node = squad_base_nodes.find(base_id).get())
        node->call("on_base_info", x, y, level, structure_hp, guns, shield_level, missile_ammo);
}

void OvWorld::squad_base_action_ok(const std::string& base_id, const std::string& action, float new_value) {
    if (OvSquadBase* node = squad_base_nodes.find(base_id).get()) node->call("on_base_action_ok", action, new_value);
}

// Unlike destroy_meteor, this calls no handler on the node and takes no killer; the registry does
// the whole removal.
void OvWorld::destroy_squad_base(const std::string& base_id) { squad_base_nodes.remove(base_id); }

}  // namespace ov
