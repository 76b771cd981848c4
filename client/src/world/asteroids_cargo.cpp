// Asteroids and floating cargo: each lives twice, as a world record that the local tick collides with and as a node
// on screen. Every method here touches only the side it names.
#include <algorithm>

#include "entities/asteroid_visual.h"
#include "entities/scene_loading.h"
#include "state/rules.h"
#include "world/world.h"

namespace ov {

OV_METHODS(OvWorld, asteroids_cargo) {
    c.method<&OvWorld::spawn_cargo>("spawn_cargo", "fire_id", "def_id", "quantity", "x", "y");
    c.method<&OvWorld::remove_cargo>("remove_cargo", "fire_id");
    c.method<&OvWorld::spawn_asteroid_visual>("spawn_asteroid_visual", "id", "def_id", "x", "y", "max_hp");
    c.method<&OvWorld::flash_asteroid_visual>("flash_asteroid_visual", "id", "hp_after");
    c.method<&OvWorld::despawn_asteroid_visual>("despawn_asteroid_visual", "id");
    c.method<&OvWorld::mirror_asteroid_spawned>("mirror_asteroid_spawned", "id", "field_nav_seq", "def_id", "x", "y");
    c.method<&OvWorld::mirror_asteroid_destroyed>("mirror_asteroid_destroyed", "id");
    c.method<&OvWorld::def_asteroid_max_hp>("def_asteroid_max_hp", "def_id");
    c.method<&OvWorld::asteroid_count>("asteroid_count");
    c.method<&OvWorld::find_nearest_asteroid_pos>("find_nearest_asteroid_pos", "from_x", "from_y");
    c.method<&OvWorld::cargo_count>("cargo_count");
    c.method<&OvWorld::find_nearest_cargo_pos>("find_nearest_cargo_pos", "from_x", "from_y");
}

namespace {

// What an asteroid kind the registry lacks gets: the server may know kinds this client does not.
constexpr float kFallbackAsteroidHp = 100.0F;
constexpr float kFallbackAsteroidRadius = 40.0F;
constexpr float kCargoPickupRadius = 80.0F;

// The node nearest to the point, by its position in the container; the first visited wins a tie.
template <class Map>
engine::Vector2 nearest_node(const Map& nodes, float from_x, float from_y) {
    std::optional<engine::Vector2> best;
    float best_d2 = 0.0F;
    for (const auto& [key, handle] : nodes) {
        auto node = handle.get();
        if (!node) continue;
        const engine::Vector2 p = node->get_position();
        const float dx = p.x - from_x;
        const float dy = p.y - from_y;
        const float d2 = dx * dx + dy * dy;
        if (!best || d2 < best_d2) {
            best = p;
            best_d2 = d2;
        }
    }
    return best.value_or(engine::Vector2{});
}

}  // namespace

void OvWorld::spawn_cargo(std::int64_t fire_id, const std::string& def_id, std::int64_t quantity, float x, float y) {
    // The node keeps the full quantity; the record below takes its low 32 bits.
    if (!cargo_drop_nodes.nodes.contains(static_cast<std::uint64_t>(fire_id)))
        spawn_cargo_drop_node(fire_id, def_id, quantity, x, y);
    const auto id = unpack_id<FireId>(static_cast<std::uint64_t>(fire_id));
    auto& drops = world.cargo_drops;
    if (std::any_of(drops.begin(), drops.end(), [&](const CargoDropRecord& d) { return same_id(d.fire_id, id); }))
        return;
    drops.push_back(CargoDropRecord{.fire_id = id,
                                    .def_id = def_id,
                                    .quantity = static_cast<std::uint32_t>(quantity),
                                    .x = x,
                                    .y = y,
                                    .pickup_radius = kCargoPickupRadius,
                                    .age = 0.0F});
}

void OvWorld::remove_cargo(std::int64_t fire_id) {
    despawn_cargo_drop_node(fire_id);
    const auto id = unpack_id<FireId>(static_cast<std::uint64_t>(fire_id));
    std::erase_if(world.cargo_drops, [&](const CargoDropRecord& d) { return same_id(d.fire_id, id); });
}

void OvWorld::despawn_cargo_drop_node(std::int64_t fire_id) {
    cargo_drop_nodes.remove(static_cast<std::uint64_t>(fire_id));
}

void OvWorld::spawn_asteroid_visual(std::int64_t id, const std::string& def_id, float x, float y, float max_hp) {
    const auto key = static_cast<std::uint64_t>(id);
    if (asteroid_visuals.nodes.contains(key)) return;
    // The kind comes from the server: one that cannot name a file gets no art rather than another scene.
    const std::string path = id_path("res://scenes/asteroids/", def_id).value_or("");
    const AsteroidDef* def = registry.find_asteroid(def_id);
    const float radius = def != nullptr ? def->collider_radius : kFallbackAsteroidRadius;
    OvAsteroidVisual* node = engine::make<OvAsteroidVisual>();
    const engine::Handle<engine::Node2D> handle(*node);
    // Stored before it is set up, so that a broken art scene cannot leave the node unowned.
    asteroid_visuals.put(key, handle);
    if (asteroid_visuals.container) {
        asteroid_visuals.adopt(*node);
    } else {
        add_child(*node);
    }
    node->setup(id, x, y, max_hp, radius, path);
}

void OvWorld::flash_asteroid_visual(std::int64_t id, float hp_after) {
    if (auto node = asteroid_visuals.find(static_cast<std::uint64_t>(id)).get()) node.call("on_hit", hp_after);
}

void OvWorld::despawn_asteroid_visual(std::int64_t id) { asteroid_visuals.remove(static_cast<std::uint64_t>(id)); }

void OvWorld::mirror_asteroid_spawned(std::int64_t id, std::int64_t field_nav_seq, const std::string& def_id, float x,
                                      float y) {
    const AsteroidDef* def = registry.find_asteroid(def_id);
    const float hp = def != nullptr ? def->max_hp : kFallbackAsteroidHp;
    const auto key = static_cast<std::uint32_t>(id);
    // A repeated spawn replaces the record whole: the asteroid is back at full strength.
    world.asteroids.insert_or_assign(
        key, Asteroid{.id = key,
                      .field_nav_seq = static_cast<std::uint32_t>(field_nav_seq),
                      .def_id = def_id,
                      .x = x,
                      .y = y,
                      .shield_hp = 0.0F,
                      .structure_hp = hp,
                      .max_hp = hp,
                      .collider_radius = def != nullptr ? def->collider_radius : kFallbackAsteroidRadius,
                      .hit_timer = 0.0F,
                      .last_attacker = std::nullopt});
}

void OvWorld::mirror_asteroid_destroyed(std::int64_t id) { world.asteroids.erase(static_cast<std::uint32_t>(id)); }

float OvWorld::def_asteroid_max_hp(const std::string& def_id) const {
    const AsteroidDef* def = registry.find_asteroid(def_id);
    return def != nullptr ? def->max_hp : kFallbackAsteroidHp;
}

std::int64_t OvWorld::asteroid_count() const { return static_cast<std::int64_t>(asteroid_visuals.nodes.size()); }

engine::Vector2 OvWorld::find_nearest_asteroid_pos(float from_x, float from_y) const {
    return nearest_node(asteroid_visuals.nodes, from_x, from_y);
}

std::int64_t OvWorld::cargo_count() const { return static_cast<std::int64_t>(cargo_drop_nodes.nodes.size()); }

engine::Vector2 OvWorld::find_nearest_cargo_pos(float from_x, float from_y) const {
    return nearest_node(cargo_drop_nodes.nodes, from_x, from_y);
}

}  // namespace ov
