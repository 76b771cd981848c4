#pragma once
// One ship on screen: the hull scene with its shield flash, thrusters and turrets, a reticle, damage sparks, the
// cloak shimmer and the ship's effects. The client world writes its state; the node only shows it.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "entities/target_reticule.h"

namespace ov {

class OvShipVisual : public engine::Extension<engine::Node2D> {
public:
    static void bind(engine::Class<OvShipVisual>& c);

    // Engine methods.
    void setup(std::int64_t p_id, const std::string& p_name, std::int64_t p_team, const std::string& p_ship_def_id,
               float x, float y, bool p_is_local, float p_max_velocity, float p_max_structure, float p_collider_radius,
               std::int32_t p_turret_slots);
    void flash_shield();
    void show_target_reticle(engine::Color color);
    void hide_target_reticle();
    void on_hardshield(const std::string& def_id);
    void _deactivate_hardshield();
    void activate_undock_shield(float duration);
    void on_jump_drive(float origin_x, float origin_y, float dest_x, float dest_y);
    void on_reshield_or_restruct(const std::string& special_type_name);
    void on_toggle_special_activated(const std::string& special_type);
    void sync_status_flags(const std::string& cloak_status, bool detector_on, bool rapid_on);
    void on_turret_fired(float fire_rotation);

    // Called by the client world directly.
    void rebuild_sprite();
    void update_cloak_visual();
    void reappear_at(float x, float y);
    void on_special_refired(const std::string& special_type);
    void spawn_effect_scene(const std::string& path);
    engine::Handle<engine::Node2D> spawn_hardshield_fx(engine::Color colour);

    void ready() {}
    void physics_process(double delta);
    void draw();

    // Properties, in the order the engine sees them.
    std::int64_t player_id = 0;
    std::string player_name;
    std::int64_t team = 0;
    std::string ship_def_id;
    bool is_local = false;
    float max_velocity = 200.0F;
    float max_structure = 100.0F;
    float collider_radius = 10.0F;
    float current_velocity = 0.0F;
    float shield_hp = 0.0F;
    float structure_hp = 0.0F;
    bool is_docked = false;
    bool stealth_active = false;
    bool cloak_active = false;
    std::string _remote_cloak_status;
    bool detector_active = false;
    bool rapid_missile_active = false;
    engine::Handle<engine::Node2D> _local_ship_ref;
    bool hardshield_active = false;
    std::int64_t current_target_id = -1;

    // The hull scene and what the node binds in it.
    engine::Handle<engine::Node2D> ship_scene;
    engine::Handle<engine::Sprite2D> sprite;
    engine::Handle<engine::AnimatedSprite2D> shield_sprite;
    engine::Handle<engine::Node2D> thrusters;
    std::vector<engine::Handle<engine::Node2D>> turrets;
    std::int32_t turret_slots = 0;
    engine::Ref<engine::ShaderMaterial> cloak_material;
    engine::Handle<OvTargetReticule> reticle;
    static constexpr std::size_t kSparks = 4;
    std::vector<engine::Handle<engine::Node2D>> damage_sparks;  // at most kSparks
    std::array<float, kSparks> spark_lifetimes{};               // seconds each spark has left, in the node itself
    float next_spark_timer = 0.0F;
    std::uint32_t reticle_refresh_counter = 0;
    engine::Vector2 server_position{};
    bool show_server_marker = false;

    // Effects.
    engine::Handle<engine::Node2D> hardshield_fx;
    engine::Handle<engine::Node2D> undock_shield_fx;
    float undock_shield_timer = 0.0F;
    float shield_flash_timer = 0.0F;
    std::uint64_t turret_cursor = 0;
    float turret_show_timer = 0.0F;

private:
    // A thruster flame of the hull, with the frame count of its animation and the frame it was last set to.
    struct Flame {
        engine::Handle<engine::AnimatedSprite2D> node;
        std::int64_t frames = 0;
        std::int64_t shown = 0;
    };

    void build(float x, float y);
    void step(float delta);
    // Reads the flames from the thrusters again and watches any new one.
    void read_flames();
    // Watches `node` for a script's change of what the step shows through it.
    void watch(const engine::Object& node, std::string_view signal, bool flames);

    std::vector<Flame> flames;
    std::vector<std::uint64_t> watched;  // the flames of this hull whose changes are watched
    // A game script may add, remove or move a flame, give one other frames, set its frame or show or hide the
    // shield: the hull scene's signals say so, and the next step reads and sets them again. Until then a steady
    // speed leaves the flames unwalked and no flash leaves the shield alone.
    bool flames_stale = false;
    bool shield_stale = false;
    bool writing = false;  // the node's own writes into the hull scene, whose signals are not a script's change
    // The speed and top speed the flames were last set for.
    std::optional<std::pair<float, float>> flames_set_for;
    bool shield_shown = false;  // whether the shield sprite was last shown or hidden by the flash
    bool marker_drawn = false;  // whether the last drawing showed the server-position marker
};

}  // namespace ov
