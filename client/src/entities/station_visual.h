#pragma once
// One planet or starbase on screen: its scene with shield, labels, docking ring and turrets, a reticle, the team
// colour, the explosion and the ruined look. The client world writes its state; the node only shows it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "entities/target_reticule.h"

namespace ov {

class OvStationVisual : public engine::Extension<engine::Node2D> {
public:
    static void bind(engine::Class<OvStationVisual>& c);

    // Engine methods.
    void setup(std::int64_t p_id, const std::string& p_name, const std::string& p_type, float x, float y,
               std::int64_t p_level, const std::string& visual_scene_path, float p_collider_radius,
               float p_max_structure);
    void update_kill_on_sight(const engine::PackedInt64Array& ids);
    void flash_shield();
    void destroy();
    void show_target_reticle(engine::Color color);
    void hide_target_reticle();
    void _on_explosion_finished();
    void on_turret_fired(float fire_rotation);

    // Called by the client world directly.
    void update_relationship_color();
    void rebuild_visual();
    void swap_to_ruined_visual();
    void play_explosion();

    void ready() {}
    void process(double delta);

    // Properties, in the order the engine sees them.
    std::int64_t station_id = 0;
    std::string station_name;
    std::string object_type;
    std::int64_t level = 0;
    std::int64_t team = 0;
    float collider_radius = 60.0F;
    float shield_hp = 0.0F;
    float structure_hp = 0.0F;
    float max_structure = 100000.0F;
    bool is_destroyed = false;
    std::int64_t local_player_id = -1;
    bool _is_kos = false;

    engine::Handle<engine::Node2D> scene_instance;
    engine::Handle<engine::Node2D> shield_node;
    engine::Handle<engine::Label> top_label;
    engine::Handle<engine::Label> bottom_label;
    engine::Handle<engine::Sprite2D> docking_ring;
    engine::Handle<OvTargetReticule> reticle;
    std::vector<engine::Handle<engine::Node2D>> turrets;
    std::string visual_scene_path;
    std::uint64_t turret_cursor = 0;
    float turret_show_timer = 0.0F;
    float shield_flash_timer = 0.0F;
    std::uint32_t color_refresh_counter = 0;

private:
    void bind_labels(const engine::Node2D& root, std::string_view bottom);
    void bind_scene(const engine::Node2D& root);
    void drop_scene();
    engine::Node2D add_explosion();
};

}  // namespace ov
