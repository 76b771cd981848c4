/*
 * Drives a station node whose look comes from a scene loaded at run time. setup instances that
 * scene and adds a reticle beside it; bind_scene finds the named parts and keeps handles to them,
 * and later calls skip the parts a scene lacks. Replacing the scene goes through drop_scene first,
 * so no handle is left on the old one. The shield flash and the turret display are timers that
 * calls start and process counts down.
 */
#include "entities/station_visual.h"

#include <cmath>
#include <limits>

#include "entities/effects.h"
#include "entities/scene_loading.h"
#include "ui/bbcode.h"

namespace ov {

OV_CLASS(OvStationVisual);

namespace {

constexpr const char* kRuinedScene = "res://scenes/stations/ruined_base.tscn";
constexpr const char* kExplosionScene = "res://scenes/vfx/station_explosion.tscn";

// Each station recolours its own labels, so it works on copies of the scene's shared settings.
void own_settings(const engine::Label& label) {
    auto settings = label.get_label_settings();
    if (!settings) return;
    // A shallow copy is enough, because the font colour that changes later is a plain value of the
    // settings. A label without settings is left as it is, and update_relationship_color skips it
    // too.
    if (auto copy = settings->duplicate(false).cast<engine::LabelSettings>()) label.set_label_settings(copy);
}

// round(share × 100) as a 32-bit integer: halves away from zero, saturating, NaN as 0.
std::int32_t percent(float part, float whole) {
    // For example, 45000 of 100000 gives 45, and 1 of 3 gives 33. NaN, as from 0 of 0, is tested
    // first because both comparisons below are false for it and the cast would be undefined.
    float value = std::round(part / whole * 100.0F);
    if (std::isnan(value)) return 0;
    // As a float this limit is 2^31, the first value too large for the result type, so the test
    // catches each one that would not fit.
    if (value >= 2147483647.0F) return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0F) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

}  // namespace

void OvStationVisual::bind(engine::Class<OvStationVisual>& c) {
    c.describe(
        "Station visual node — handles scene loading, shield flash, turret rotation, relationship coloring, reticle, "
        "and explosion. Zero game logic.");
    c.script_only<&OvStationVisual::station_id>("station_id");
    c.script_only<&OvStationVisual::station_name>("station_name");
    c.script_only<&OvStationVisual::object_type>("object_type");
    c.script_only<&OvStationVisual::level>("level");
    c.script_only<&OvStationVisual::team>("team");
    c.script_only<&OvStationVisual::collider_radius>("collider_radius");
    c.script_only<&OvStationVisual::shield_hp>("shield_hp");
    c.script_only<&OvStationVisual::structure_hp>("structure_hp");
    c.script_only<&OvStationVisual::max_structure>("max_structure");
    c.script_only<&OvStationVisual::is_destroyed>("is_destroyed");
    c.script_only<&OvStationVisual::local_player_id>("local_player_id");
    c.script_only<&OvStationVisual::_is_kos>("_is_kos");

    c.method<&OvStationVisual::setup>("setup", "p_id", "p_name", "p_type", "x", "y", "p_level", "visual_scene_path",
                                      "p_collider_radius", "p_max_structure");
    c.method<&OvStationVisual::update_kill_on_sight>("update_kill_on_sight", "ids");
    c.method<&OvStationVisual::flash_shield>("flash_shield");
    c.method<&OvStationVisual::destroy>("destroy");
    c.method<&OvStationVisual::show_target_reticle>("show_target_reticle", "color");
    c.method<&OvStationVisual::hide_target_reticle>("hide_target_reticle");
    c.method<&OvStationVisual::_on_explosion_finished>("_on_explosion_finished");
    c.method<&OvStationVisual::on_turret_fired>("on_turret_fired", "fire_rotation");

    c.callback<&OvStationVisual::process>("_process");
    c.callback<&OvStationVisual::ready>("_ready");
}

// ---- scenes ----

// The scene's name label above the station, and the one below with `bottom`, each on settings of its own.
void OvStationVisual::bind_labels(const engine::Node2D& root, std::string_view bottom) {
    top_label = root.find<engine::Label>("TopLabel");
    if (auto label = top_label.get()) {
        own_settings(label);
        label.set_text(shown_text(station_name));
    }
    bottom_label = root.find<engine::Label>("BottomLabel");
    if (auto label = bottom_label.get()) {
        own_settings(label);
        label.set_text(bottom);
    }
}

void OvStationVisual::bind_scene(const engine::Node2D& root) {
    // Held first, so that a scene that breaks below is still the one the next rebuild or swap replaces.
    scene_instance = root;
    shield_node = root.find<engine::Node2D>("Shield");
    // Hidden until process shows it for the length of a flash.
    if (auto shield = shield_node.get()) shield.hide();
    bind_labels(root, "");
    docking_ring = root.find<engine::Sprite2D>("DockingRing");
    if (auto mounts = root.find<engine::Node2D>("Turrets")) {
        for (std::int64_t i = 0, n = mounts.get_child_count(); i < n; ++i) {
            auto turret = engine::cast<engine::Node2D>(mounts.get_child(i));
            // Parts bound before the throw stay bound: the shield, the labels, the ring and the
            // turrets already in the list.
            if (!turret) throw std::runtime_error("a child of Turrets in " + visual_scene_path + " is not a Node2D");
            turret.hide();
            turrets.emplace_back(turret);
        }
    }
}

void OvStationVisual::drop_scene() {
    // The nodes die later than this call, so the handles and the turret list are emptied now and
    // nothing reaches into a scene on its way out. turret_cursor may keep its value, since it is
    // reduced by the list's size when used.
    if (auto old = scene_instance.get()) old.queue_free();
    scene_instance.reset();
    shield_node.reset();
    top_label.reset();
    bottom_label.reset();
    docking_ring.reset();
    turrets.clear();
}

void OvStationVisual::setup(std::int64_t p_id, const std::string& p_name, const std::string& p_type, float x, float y,
                            std::int64_t p_level, const std::string& p_visual_scene_path, float p_collider_radius,
                            float p_max_structure) {
    station_id = p_id;
    station_name = p_name;
    object_type = p_type;
    level = p_level;
    set_position({x, y});
    collider_radius = p_collider_radius;
    // A station starts at full structure, so with a maximum above 0 its first HP text reads 100%.
    max_structure = structure_hp = p_max_structure;
    visual_scene_path = p_visual_scene_path;
    contained("OvStationVisual.setup", [&] {
        // If no scene comes back, the node still gets its reticle below.
        if (auto root = instance_scene<engine::Node2D>(visual_scene_path)) {
            add_child(root);
            bind_scene(root);
        }
    });
    // The size is given before add_child because the reticle works out its corner length from it
    // on entering the tree.
    auto* mark = OvTargetReticule::around(collider_radius);
    mark->set_visible(true);
    // setup takes no team, so this uses the value the field holds now; update_relationship_color
    // picks up later changes.
    mark->reticule_color = team_colour(team, kYellow);
    add_child(*mark);
    reticle = mark;
}

void OvStationVisual::rebuild_visual() {
    // The new scene comes from visual_scene_path as it stands now, with shield and turrets hidden
    // again and fresh copies of the label settings.
    drop_scene();
    contained("OvStationVisual.rebuild_visual", [&] {
        if (auto root = instance_scene<engine::Node2D>(visual_scene_path)) {
            add_child(root);
            bind_scene(root);
        }
    });
}

void OvStationVisual::swap_to_ruined_visual() {
    engine::print("[station_visual] swap_to_ruined_visual for '" + station_name + "'");
    // The ruined scene gets only its labels bound. Shield, ring and turret handles stay empty, so
    // on_turret_fired returns at once and a shield flash has nothing to show.
    drop_scene();
    contained("OvStationVisual.swap_to_ruined_visual", [&] {
        auto root = instance_scene<engine::Node2D>(kRuinedScene);
        if (!root) return;
        add_child(root);
        bind_labels(root, "(Ruined)");
        scene_instance = root;
    });
}

engine::Node2D OvStationVisual::add_explosion() {
    auto root = instance_scene<engine::Node2D>(kExplosionScene);
    if (!root) return root;
    // The blast is drawn at absolute layer 0, whatever layer the station itself is on.
    root.set_z_as_relative(false);
    root.set_z_index(0);
    add_child(root);
    return root;
}

void OvStationVisual::destroy() {
    // A repeated call must not start a second explosion.
    if (is_destroyed) return;
    is_destroyed = true;
    // Only hidden: the scene is a child and goes when the whole node is freed after the explosion.
    if (auto scene = scene_instance.get()) scene.hide();
    contained("OvStationVisual.destroy", [&] {
        auto blast = add_explosion();
        if (!blast) return;
        if (auto sprite = blast.find<engine::AnimatedSprite2D>("Explosion"))
            sprite.connect("animation_finished", engine::Callable(*this, "_on_explosion_finished"));
    });
}

// Frees the station with all its children, whereas play_explosion frees just the blast.
void OvStationVisual::_on_explosion_finished() { queue_free(); }

void OvStationVisual::play_explosion() {
    contained("OvStationVisual.play_explosion", [&] {
        auto blast = add_explosion();
        if (!blast) return;
        // The signal goes to the blast itself, so the station node outlives this explosion and
        // is_destroyed is not touched.
        if (auto sprite = blast.find<engine::AnimatedSprite2D>("Explosion"))
            sprite.connect("animation_finished", engine::Callable(blast, "queue_free"));
    });
    // Cleared even when no explosion scene was found.
    shield_hp = 0.0F;
}

// ---- colour, reticle, turrets ----

void OvStationVisual::update_relationship_color() {
    // Nine calls out of ten return here. process calls this each frame, so at 60 frames a second
    // the colours are renewed about six times a second, and a change of team shows with that small
    // delay.
    color_refresh_counter += 1;
    if (color_refresh_counter % 10 != 0) return;
    engine::Color colour = team_colour(team, kYellow);
    if (auto ring = docking_ring.get()) ring.set_modulate(colour);
    // bind_labels gave each label settings of its own, so the new colour does not spread to other
    // stations.
    for (const auto* handle : {&top_label, &bottom_label}) {
        if (auto label = handle->get()) {
            if (auto settings = label.get_label_settings()) settings->set_font_color(colour);
        }
    }
    if (auto* mark = reticle.get()) {
        mark->reticule_color = colour;
        mark->queue_redraw();
    }
}

void OvStationVisual::update_kill_on_sight(const engine::PackedInt64Array& ids) {
    // Cleared first, so an empty list or a missing local player leaves it false.
    _is_kos = false;
    // -1 is the engine's "no local player"; ids of 2^63 and above are negative in that form and still count.
    if (local_player_id != -1) {
        for (std::int64_t id : ids.to_vector()) {
            if (id == local_player_id) {
                _is_kos = true;
                break;
            }
        }
    }
    update_relationship_color();
}

// A hit during a flash restarts the 0.3 seconds instead of adding to them.
void OvStationVisual::flash_shield() { shield_flash_timer = 0.3F; }

void OvStationVisual::show_target_reticle(engine::Color color) {
    if (auto* mark = reticle.get()) mark->show_targeted(color);
}

void OvStationVisual::hide_target_reticle() {
    if (auto* mark = reticle.get()) mark->show_idle(team_colour(team, kYellow), true);
}

void OvStationVisual::on_turret_fired(float fire_rotation) {
    if (turrets.empty()) return;
    // All turrets appear on a shot, but only one is aimed.
    for (const auto& each : turrets)
        if (auto node = each.get()) node.show();
    // Turrets take turns: with three of them, cursor 4 aims turret 1. Taking the remainder here
    // keeps the index in range when a rebuild changes the number of turrets.
    if (auto turret = turrets[turret_cursor % turrets.size()].get()) {
        if (turret.has_method("set_rotation_towards")) {
            // The turret wants a point, not an angle, so one is placed 100 units away along the
            // shot: from (50, 20) at rotation 0 that is (150, 20).
            engine::Vector2 aim = turret.get_global_position() +
                                  engine::Vector2{std::cos(fire_rotation), std::sin(fire_rotation)} * 100.0F;
            turret.call("set_rotation_towards", aim);
        } else if (first_report("unaimable turret " + visual_scene_path)) {
            // The shot still shows; only the aim is missing, so the art is named once and the station goes on.
            engine::error("a turret of " + visual_scene_path + " has no set_rotation_towards: it is not aimed");
        }
    }
    turret_cursor += 1;
    // Each shot restarts the three seconds before the turrets are hidden.
    turret_show_timer = 3.0F;
}

// ---- per frame ----

void OvStationVisual::process(double wide_delta) {
    const auto delta = static_cast<float>(wide_delta);
    if (!is_destroyed) {
        update_relationship_color();
        if (auto label = bottom_label.get(); label && max_structure > 0.0F)
            label.set_text("HP: " + std::to_string(percent(structure_hp, max_structure)) + "%");
        // The outer test stops the countdown at zero, so the turrets are hidden once, in the frame
        // that crosses it.
        if (turret_show_timer > 0.0F) {
            turret_show_timer -= delta;
            if (turret_show_timer <= 0.0F)
                for (const auto& each : turrets)
                    if (auto node = each.get()) node.hide();
        }
    }
    if (auto shield = shield_node.get()) {
        // Read before the subtraction, so a flash with 0.01 seconds left still shows in this frame
        // and is hidden in the next.
        bool flashing = shield_flash_timer > 0.0F;
        if (flashing) shield_flash_timer -= delta;
        shield.set_visible(flashing);
    }
}

}  // namespace ov
