/*
 * Draws one ship by turning plain fields and timers into changes on child nodes. setup stores the
 * ship's data, and build then instances the hull art and adds a reticle and up to four hidden
 * sparks. Afterwards callers write fields such as current_velocity and structure_hp, or call
 * effect methods that start timers or spawn scenes, and step applies the result on each physics
 * tick. Nodes are kept as handles and looked up before use, because a rebuild or a script can free
 * them. Signals from the hull scene mark the cached flame and shield state stale, and the next
 * step sets it again.
 */
#include "entities/ship_visual.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "entities/effects.h"
#include "entities/scene_loading.h"

namespace ov {

OV_CLASS(OvShipVisual);

namespace {

constexpr const char* kSparkScene = "res://scenes/projectiles/damage_spark.tscn";
constexpr const char* kHardshieldScene = "res://scenes/projectiles/hardshield.tscn";
constexpr const char* kEngagePing = "res://scenes/projectiles/cloak_engage_ping.tscn";
constexpr const char* kDisengagePing = "res://scenes/projectiles/cloak_disengage_ping.tscn";
constexpr const char* kDetectorPing = "res://scenes/projectiles/detector_ping.tscn";
constexpr const char* kReshield = "res://scenes/projectiles/reshield.tscn";
constexpr const char* kRestruct = "res://scenes/projectiles/restruct.tscn";
constexpr const char* kCloakShader = "res://resources/shaders/cloak_shimmer.gdshader";
constexpr float kTau = 6.2831855F;

constexpr engine::Color kUndockShield{0.3F, 0.5F, 1.0F, 1.0F};

// The colour of a hard shield by its device; the html forms are the designers' own.
engine::Color hardshield_colour(const std::string& def_id) {
    // Scales a 0 to 255 channel to the 0 to 1 range of the engine's colours: 0xbf is 191, which
    // gives about 0.749.
    auto byte = [](int v) { return static_cast<float>(v) / 255.0F; };
    if (def_id == "hardshield1") return {0.2F, 0.9F, 0.3F, 1.0F};
    if (def_id == "hardshield2") return {byte(0xff), byte(0xbf), byte(0x6b), 1.0F};
    if (def_id == "hardshield3") return {byte(0xff), byte(0xe9), byte(0xd1), 1.0F};
    // Every other id ends here, so a device without its own entry still gets a colour.
    return {byte(0xff), byte(0xf0), byte(0x6b), 1.0F};
}

// The integer part of a non-negative frame index, saturating.
std::int64_t frame_index(float value) {
    // Written as a negated test so that NaN also gives 0: it fails every comparison, and
    // converting it to an integer is undefined.
    if (!(value > 0.0F)) return 0;
    // As a float the largest int64 rounds up to 2^63, the first value the cast below could not
    // hold, so this catches that value, larger ones and infinity.
    if (value >= static_cast<float>(std::numeric_limits<std::int64_t>::max()))
        return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(value);
}

// Marks the node's own writes into its hull scene for as long as it lives.
class Writing {
public:
    explicit Writing(bool& flag) : flag_(flag) { flag_ = true; }
    // A copy would clear the flag at its own end while the original was still writing.
    Writing(const Writing&) = delete;
    Writing& operator=(const Writing&) = delete;
    // Sets false rather than the earlier value, so two guards on one flag must not nest: the end
    // of the inner one would expose the remaining writes of the outer.
    ~Writing() { flag_ = false; }

private:
    bool& flag_;
};

}  // namespace

void OvShipVisual::bind(engine::Class<OvShipVisual>& c) {
    c.describe(
        "Ship visual node — hull sprite, thrusters, shield flash, damage sparks, reticle, turret visuals and the "
        "hard-shield effect. Zero game logic: the client world's ship spawner creates it and drives it through typed "
        "methods.");
    c.script_only<&OvShipVisual::player_id>("player_id");
    c.script_only<&OvShipVisual::player_name>("player_name");
    c.script_only<&OvShipVisual::team>("team");
    c.script_only<&OvShipVisual::ship_def_id>("ship_def_id");
    c.script_only<&OvShipVisual::is_local>("is_local");
    c.script_only<&OvShipVisual::max_velocity>("max_velocity");
    c.script_only<&OvShipVisual::max_structure>("max_structure");
    c.script_only<&OvShipVisual::collider_radius>("collider_radius");
    c.script_only<&OvShipVisual::current_velocity>("current_velocity");
    c.script_only<&OvShipVisual::shield_hp>("shield_hp");
    c.script_only<&OvShipVisual::structure_hp>("structure_hp");
    c.script_only<&OvShipVisual::is_docked>("is_docked");
    c.script_only<&OvShipVisual::stealth_active>("stealth_active");
    c.script_only<&OvShipVisual::cloak_active>("cloak_active");
    c.script_only<&OvShipVisual::_remote_cloak_status>("_remote_cloak_status");
    c.script_only<&OvShipVisual::detector_active>("detector_active");
    c.script_only<&OvShipVisual::rapid_missile_active>("rapid_missile_active");
    c.script_only<&OvShipVisual::_local_ship_ref>("_local_ship_ref");
    c.script_only<&OvShipVisual::hardshield_active>("hardshield_active");
    c.script_only<&OvShipVisual::current_target_id>("current_target_id");

    // The strings after the first name the parameters in order, so a changed signature has to be
    // changed here too.
    c.method<&OvShipVisual::setup>("setup", "p_id", "p_name", "p_team", "p_ship_def_id", "x", "y", "p_is_local",
                                   "p_max_velocity", "p_max_structure", "p_collider_radius", "p_turret_slots");
    c.method<&OvShipVisual::flash_shield>("flash_shield");
    c.method<&OvShipVisual::show_target_reticle>("show_target_reticle", "color");
    c.method<&OvShipVisual::hide_target_reticle>("hide_target_reticle");
    c.method<&OvShipVisual::on_hardshield>("on_hardshield", "def_id");
    c.method<&OvShipVisual::_deactivate_hardshield>("_deactivate_hardshield");
    c.method<&OvShipVisual::activate_undock_shield>("activate_undock_shield", "duration");
    c.method<&OvShipVisual::on_jump_drive>("on_jump_drive", "origin_x", "origin_y", "dest_x", "dest_y");
    c.method<&OvShipVisual::on_reshield_or_restruct>("on_reshield_or_restruct", "special_type_name");
    c.method<&OvShipVisual::on_toggle_special_activated>("on_toggle_special_activated", "special_type");
    c.method<&OvShipVisual::sync_status_flags>("sync_status_flags", "cloak_status", "detector_on", "rapid_on");
    c.method<&OvShipVisual::on_turret_fired>("on_turret_fired", "fire_rotation");

    c.callback<&OvShipVisual::ready>("_ready");
    c.callback<&OvShipVisual::physics_process>("_physics_process");
    c.callback<&OvShipVisual::draw>("_draw");
}

// ---- setup and the hull scene ----

void OvShipVisual::setup(std::int64_t p_id, const std::string& p_name, std::int64_t p_team,
                         const std::string& p_ship_def_id, float x, float y, bool p_is_local, float p_max_velocity,
                         float p_max_structure, float p_collider_radius, std::int32_t p_turret_slots) {
    player_id = p_id;
    player_name = p_name;
    team = p_team;
    ship_def_id = p_ship_def_id;
    is_local = p_is_local;
    max_velocity = p_max_velocity;
    max_structure = p_max_structure;
    collider_radius = p_collider_radius;
    // Starts the ship at full structure, so step draws no damage sparks until a lower value is
    // written.
    structure_hp = p_max_structure;
    turret_slots = p_turret_slots;
    // Every field is stored before this call because build reads ship_def_id, turret_slots,
    // collider_radius and is_local. If an art scene throws, the fault is reported and the ship
    // keeps its data and whatever children it had by then.
    contained("OvShipVisual.setup", [&] { build(x, y); });
}

void OvShipVisual::build(float x, float y) {
    set_position({x, y});
    // Goes first, so a hull scene that throws leaves build before the reticle and sparks of an
    // earlier setup are touched.
    rebuild_sprite();

    // A second setup replaces the reticle and the sparks instead of piling up more of them.
    if (auto old = reticle.get()) old->queue_free();
    for (const auto& spark : damage_sparks)
        if (auto node = spark.get()) node.queue_free();
    // queue_free deletes only at the end of the frame, so the old handles could still resolve;
    // emptying the list keeps step from driving sparks that are on their way out.
    damage_sparks.clear();

    auto* mark = OvTargetReticule::around(collider_radius);
    mark->set_visible(!is_local);
    add_child(*mark);
    // The tree owns the mark once it is a child; this handle only finds it again.
    reticle = mark;

    spark_lifetimes.fill(0.0F);
    for (std::size_t i = 0; i < kSparks; ++i) {
        auto spark = instance_scene<engine::Node2D>(kSparkScene);
        // A missing spark scene leaves the list shorter than kSparks, or empty. Lifetimes go by
        // position in that list, not by this loop's index, so the two still match.
        if (!spark) continue;
        spark.hide();
        add_child(spark);
        damage_sparks.emplace_back(spark);
    }
    // The first wait is random within the 0.3 to 1.2 s range that step uses later, so ships
    // damaged together do not spark in unison.
    next_spark_timer = static_cast<float>(engine::randf_range(0.3, 1.2));
}

// Forgets everything tied to the old hull before looking for the new one, so an id without a scene
// leaves a ship with no hull art rather than handles into a dying scene. The reticle, sparks and
// shield effects are children of the ship, not of the hull, and stay.
void OvShipVisual::rebuild_sprite() {
    if (auto old = ship_scene.get()) old.queue_free();
    ship_scene.reset();
    shield_sprite.reset();
    thrusters.reset();
    flames.clear();
    watched.clear();
    // An empty optional compares unequal to any speed pair, which forces the next step to set the
    // new hull's flames even at an unchanged speed.
    flames_set_for.reset();
    flames_stale = shield_stale = false;
    shield_shown = false;
    sprite.reset();
    // The material sits on the old hull's sprite. Dropping it makes the next update_cloak_visual
    // with cloak_active set create one for the new sprite.
    cloak_material.reset();
    turrets.clear();

    auto path = id_path("res://scenes/ships/", ship_def_id);
    if (!path) return;
    auto scene = load_packed_scene(*path);
    if (!scene) return;
    auto root = instance_as<engine::Node2D>(scene, *path);
    add_child(root);
    // Held at once, so that a scene that breaks below is still the one the next rebuild replaces.
    ship_scene = root;

    shield_sprite = root.find<engine::AnimatedSprite2D>("Sprite/Shield");
    thrusters = root.find<engine::Node2D>("Sprite/Thrusters");
    sprite = root.find<engine::Sprite2D>("Sprite");
    if (auto shield = shield_sprite.get()) {
        // Hidden before the signal is connected, so that this write does not mark the shield
        // stale.
        shield.hide();
        watch(shield, "visibility_changed", false);
    }
    if (auto holder = thrusters.get()) {
        for (std::int64_t i = 0, n = holder.get_child_count(); i < n; ++i) {
            if (auto flame = engine::cast<engine::AnimatedSprite2D>(holder.get_child(i))) {
                // The step picks the frame from the speed. An animation left playing would change
                // frames by itself, and each change would mark the flames stale.
                flame.stop();
                flame.set_frame(0);
            }
        }
        watch(holder, "child_order_changed", true);
        read_flames();
    }
    // The slot count only decides whether turrets are collected at all: one slot on a hull with
    // three mounts still gives three turrets.
    if (turret_slots > 0) {
        if (auto mounts = root.find<engine::Node2D>("Sprite/Turrets")) {
            for (std::int64_t i = 0, n = mounts.get_child_count(); i < n; ++i) {
                // A node of another kind among the turrets (a label, say) is no turret: passed over, as the
                // thrusters' walk passes over what is not a flame.
                auto turret = engine::cast<engine::Node2D>(mounts.get_child(i));
                if (!turret) continue;
                // Turrets stay out of sight until on_turret_fired shows them.
                turret.hide();
                turrets.emplace_back(turret);
            }
        }
    }
}

void OvShipVisual::watch(const engine::Object& node, std::string_view signal, bool flames) {
    const std::uint64_t id = instance_id();
    // The callback holds the ship's id instead of a pointer, so a signal arriving after the ship
    // is gone finds nothing and returns. It only sets a flag, so many signals between two steps
    // cost a single reread.
    node.connect(signal, engine::Callable::from(*this, "OvShipVisual.watch", [id, flames] {
                     auto* self = engine::Handle<OvShipVisual>::from_id(id).get();
                     // Signals are delivered during the write that causes them, while the Writing
                     // guard is alive. Without this test each set_frame by the step would mark the
                     // flames stale and force a reread on the next one.
                     if (self == nullptr || self->writing) return;
                     (flames ? self->flames_stale : self->shield_stale) = true;
                 }));
}

void OvShipVisual::read_flames() {
    flames.clear();
    flames_set_for.reset();
    auto holder = thrusters.get();
    if (!holder) return;
    for (std::int64_t i = 0, n = holder.get_child_count(); i < n; ++i) {
        auto flame = engine::cast<engine::AnimatedSprite2D>(holder.get_child(i));
        if (!flame) continue;
        // The id list survives rereads, so a flame is never connected twice. Connecting comes
        // before the frame checks below because a flame with unusable frames may be given good
        // ones later, and sprite_frames_changed must then lead back here.
        if (std::find(watched.begin(), watched.end(), flame.instance_id()) == watched.end()) {
            watched.push_back(flame.instance_id());
            watch(flame, "frame_changed", true);
            watch(flame, "sprite_frames_changed", true);
        }
        auto frames = flame.get_sprite_frames();
        if (!frames || !frames->has_animation("default")) continue;
        // With fewer than two frames there is nothing to choose between. The minimum of two also
        // keeps the step's count - 2 from going negative.
        const std::int64_t count = frames->get_frame_count("default");
        // The frame it shows is not known: the first step sets it.
        if (count >= 2) flames.push_back({.node = flame, .frames = count, .shown = -1});
    }
}

// Has to be called after cloak_active changes, since the step does not read that flag. The shader
// is loaded at the first cloak, so ships that never cloak never need it; later calls only switch
// cloak_amount between 1 and 0.
void OvShipVisual::update_cloak_visual() {
    if (!cloak_material && !cloak_active) return;
    if (!cloak_material) {
        auto picture = sprite.get();
        if (!picture) return;
        auto resource = load_resource(kCloakShader);
        if (!resource) {
            engine::warn(std::string("ShipVisual: cloak shader missing at ") + kCloakShader);
            return;
        }
        auto shader = resource.cast<engine::Shader>();
        if (!shader) {
            engine::warn(std::string("ShipVisual: ") + kCloakShader + " is not a Shader");
            return;
        }
        auto material = engine::make<engine::ShaderMaterial>();
        material->set_shader(shader);
        picture.set_material(material);
        // Kept only once it is on the sprite. Each early return above leaves it empty, so the next
        // call while cloaked tries again.
        cloak_material = material;
    }
    cloak_material->set_shader_parameter("cloak_amount", cloak_active ? 1.0 : 0.0);
}

// Clearing is_docked lets the step run again. The cloak flags are only data here: a shimmer
// already on the sprite changes at the next update_cloak_visual.
void OvShipVisual::reappear_at(float x, float y) {
    is_docked = false;
    _remote_cloak_status.clear();
    stealth_active = cloak_active = detector_active = rapid_missile_active = false;
    set_position({x, y});
}

void OvShipVisual::sync_status_flags(const std::string&, bool, bool) {}

// ---- reticle ----

void OvShipVisual::show_target_reticle(engine::Color color) {
    if (auto* mark = reticle.get()) mark->show_targeted(color);
}

// Puts the mark back in its idle state instead of removing it, in a colour that depends on the
// local ship's team.
void OvShipVisual::hide_target_reticle() {
    engine::Color colour = kYellow;
    if (auto local = _local_ship_ref.get()) {
        auto theirs = engine::as<std::int64_t>(local.get("team"));
        // Yellow stands unless both teams are positive. For a viewer of team 1, a ship of team 1
        // is green, one of team 2 red and one of team 0 yellow.
        if (theirs > 0 && team > 0) colour = theirs == team ? engine::Color{0, 1, 0, 1} : engine::Color{1, 0, 0, 1};
    }
    if (auto* mark = reticle.get()) mark->show_idle(colour, !is_local);
}

// ---- effects ----

void OvShipVisual::flash_shield() { shield_flash_timer = 0.3F; }

engine::Handle<engine::Node2D> OvShipVisual::spawn_hardshield_fx(engine::Color colour) {
    auto scene = load_packed_scene(kHardshieldScene);
    if (!scene) return {};
    // Instanced by hand because a scene that yields nothing is tolerated here, whereas
    // instance_scene would throw.
    engine::Node made = scene->instantiate();
    if (!made) return {};
    auto root = engine::cast<engine::Node2D>(made);
    if (!root) {
        // The class name is read first because the node is gone after destroy.
        std::string what = made.get_class();
        engine::destroy(made);
        throw std::runtime_error(std::string("the root of ") + kHardshieldScene + " is a " + what);
    }
    // By name, as for any root the scene may have; one without the property keeps the scene's own colouring.
    root.set("shield_color", engine::Variant(colour));
    add_child(root);
    return root;
}

void OvShipVisual::on_hardshield(const std::string& def_id) {
    // A second activation is ignored whatever its device, so the first colour stays until
    // _deactivate_hardshield.
    if (hardshield_active) return;
    engine::Color colour = hardshield_colour(def_id);
    // Set before the spawn, so a missing or broken effect scene still leaves the ship marked as
    // shielded.
    hardshield_active = true;
    contained("OvShipVisual.on_hardshield", [&] { hardshield_fx = spawn_hardshield_fx(colour); });
}

void OvShipVisual::_deactivate_hardshield() {
    hardshield_active = false;
    if (auto fx = hardshield_fx.get()) fx.queue_free();
    hardshield_fx.reset();
}

// A new call replaces the running shield and its remaining time, and a duration of zero or less
// just removes it.
void OvShipVisual::activate_undock_shield(float duration) {
    if (auto fx = undock_shield_fx.get()) fx.queue_free();
    undock_shield_fx.reset();
    undock_shield_timer = duration;
    if (duration > 0.0F)
        contained("OvShipVisual.activate_undock_shield",
                  [&] { undock_shield_fx = spawn_hardshield_fx(kUndockShield); });
}

void OvShipVisual::spawn_effect_scene(const std::string& path) {
    contained("OvShipVisual.spawn_effect_scene", [&] {
        auto effect = instance_scene<engine::Node2D>(path);
        if (!effect) return;
        // The effect becomes a sibling of the ship, so the ship's local position is already in the
        // right space, and the ping stays where it began while the ship flies on.
        effect.set_position(get_position());
        auto parent = get_parent();
        if (!parent) {
            // Nothing would ever own it: a ship outside the tree shows no effect.
            engine::destroy(effect);
            return;
        }
        parent.add_child(effect);
        // Passed to the tween so that the effect frees itself when its growth is over.
        engine::Callable done(effect, "queue_free");
        if (tween_bullet_scale(effect, effect, std::nullopt, 1.2F, 0.5, &done)) return;
        // Without its "Bullet" nothing would ever free the ping.
        effect.queue_free();
        if (first_report("bulletless effect " + path))
            engine::error("the effect " + path + " has no Node2D \"Bullet\"");
    });
}

// spawn_effect_scene takes the place from the ship's current position, so the ship is moved before
// each ping: one appears at the origin, the other at the destination, where the ship stays.
void OvShipVisual::on_jump_drive(float origin_x, float origin_y, float dest_x, float dest_y) {
    set_position({origin_x, origin_y});
    spawn_effect_scene(kEngagePing);
    set_position({dest_x, dest_y});
    spawn_effect_scene(kDisengagePing);
}

void OvShipVisual::on_reshield_or_restruct(const std::string& special_type_name) {
    // Any name other than "RechargeShield" gets the restruct effect.
    spawn_effect_scene(special_type_name == "RechargeShield" ? kReshield : kRestruct);
}

void OvShipVisual::on_toggle_special_activated(const std::string& special_type) {
    if (special_type == "Detector") {
        // Looks at the state from before the toggle: the ping marks switching on only. A caller
        // that updated detector_active or _remote_cloak_status first would lose it.
        if (!detector_active) spawn_effect_scene(kDetectorPing);
    } else if (special_type == "Stealth") {
        if (_remote_cloak_status != "S") spawn_effect_scene(kEngagePing);
    } else if (special_type == "Cloak") {
        if (_remote_cloak_status != "C") spawn_effect_scene(kEngagePing);
    }
}

void OvShipVisual::on_special_refired(const std::string& special_type) {
    // Unlike the toggle above, this ignores the current status, so firing again while already
    // hidden still pings.
    if (special_type == "Cloak" || special_type == "Stealth") spawn_effect_scene(kEngagePing);
}

void OvShipVisual::on_turret_fired(float fire_rotation) {
    if (turrets.empty()) return;
    // Turrets take turns: with three of them, cursors 0, 1, 2, 3 pick turrets 0, 1, 2, 0. The
    // emptiness test above also keeps this from dividing by zero.
    auto turret = turrets[turret_cursor % turrets.size()].get();
    if (turret) {
        engine::Vector2 from = turret.get_global_position();
        // A point 100 units along the firing angle, since set_rotation_towards is given a point
        // and not an angle. An angle of 0 aims at from + (100, 0).
        engine::Vector2 aim = from + engine::Vector2{std::cos(fire_rotation), std::sin(fire_rotation)} * 100.0F;
        if (turret.has_method("set_rotation_towards")) {
            turret.call("set_rotation_towards", aim);
        } else {
            turret.set_global_rotation(std::atan2(aim.y - from.y, aim.x - from.x));
        }
    }
    // Advances even when the chosen turret has been freed, so a lost one misses its turn without
    // blocking the others.
    turret_cursor += 1;
    for (const auto& each : turrets)
        if (auto node = each.get()) node.show();
    // Each shot restarts the 3 s, so turrets stay visible through steady fire.
    turret_show_timer = 3.0F;
}

// ---- per step ----

void OvShipVisual::physics_process(double delta) { step(static_cast<float>(delta)); }

void OvShipVisual::step(float delta) {
    // Docking freezes every timer below; they go on from the same values when the ship undocks.
    if (is_docked) return;

    if (turret_show_timer > 0.0F) {
        turret_show_timer -= delta;
        // Reached once, on the step where the timer crosses zero; after that the outer test fails.
        if (turret_show_timer <= 0.0F)
            for (const auto& each : turrets)
                if (auto node = each.get()) node.hide();
    }

    if (undock_shield_timer > 0.0F) {
        undock_shield_timer -= delta;
        if (undock_shield_timer <= 0.0F) {
            if (auto fx = undock_shield_fx.get()) fx.queue_free();
            undock_shield_fx.reset();
        }
    }

    if (!is_local) {
        reticle_refresh_counter += 1;
        // `team` is a plain field that announces no change, so the colour is read again every
        // tenth step.
        if (reticle_refresh_counter % 10 == 0) {
            if (auto* mark = reticle.get()) {
                mark->reticule_color = team_colour(team, kYellow);
                mark->queue_redraw();
            }
        }
    }

    // read_flames also empties flames_set_for, so the block below sets the frames again within
    // this same step.
    if (flames_stale) {
        flames_stale = false;
        read_flames();
    }
    if (flames_set_for != std::pair{current_velocity, max_velocity}) {
        const Writing own(writing);
        for (Flame& flame : flames) {
            const std::int64_t count = flame.frames;
            std::int64_t frame = 0;
            // With six frames and a top speed of 200, a speed of 0 gives frame 0, 100 gives 4 *
            // 0.5 = 2, 200 gives 4, and 250 gives the last frame, 5.
            if (current_velocity > max_velocity) {
                frame = count - 1;
            } else if (current_velocity > 0.0F) {
                // n - 2: the last frame is kept for speeds above the top speed.
                float share = std::clamp(current_velocity / max_velocity, 0.0F, 1.0F);
                // The speed is above zero and not above the top speed here, so the division had no
                // zero divisor. The result is cut, not rounded: at 90 of 200 with six frames, 4 *
                // 0.45 = 1.8 gives frame 1.
                frame = frame_index(static_cast<float>(count - 2) * share);
            }
            if (frame == flame.shown) continue;
            if (auto node = flame.node.get_as_made()) node.set_frame(frame);
            flame.shown = frame;
        }
        flames_set_for = std::pair{current_velocity, max_velocity};
    }

    // The shield is shown or hidden when the flash starts or ends, and put back when a script changed it.
    const bool flashing = shield_flash_timer > 0.0F;
    if (flashing || shield_shown || shield_stale) {
        if (auto shield = shield_sprite.get_as_made()) {
            // `flashing` was taken before this subtraction, so the shield is hidden one step after
            // the timer runs out: with 0.2 s steps, a 0.3 s flash shows for two steps and ends on
            // the third. The timer waits while there is no shield sprite.
            if (flashing) shield_flash_timer -= delta;
            if (flashing != shield_shown || shield_stale) {
                const Writing own(writing);
                shield.set_visible(flashing);
            }
            shield_shown = flashing;
            shield_stale = false;
        }
    }

    // The loops below use one index for both containers, and the list could outgrow the fixed
    // array; this turns a read past its end into an error.
    if (spark_lifetimes.size() < damage_sparks.size()) throw std::logic_error("a damage spark has no lifetime");
    for (std::size_t i = 0; i < damage_sparks.size(); ++i) {
        if (!(spark_lifetimes[i] > 0.0F)) continue;
        // Counts down even if the node has been freed, so the slot still becomes idle.
        spark_lifetimes[i] -= delta;
        auto spark = damage_sparks[i].get();
        if (!spark) continue;
        if (spark_lifetimes[i] <= 0.0F) {
            spark.hide();
        } else {
            // Tilts the spark the other way every 0.05 s: with 0.32 s left the remainder is 0.02,
            // giving -0.4, and with 0.26 s left it is 0.06, giving 0.4.
            spark.set_rotation(std::fmod(spark_lifetimes[i], 0.1F) < 0.05F ? -0.4 : 0.4);
        }
    }

    // The floor of 1 keeps a zero maximum from dividing by zero.
    float health = structure_hp / std::max(max_structure, 1.0F);
    // A ship at half structure or more, or with none left, starts no new sparks, and the timer
    // holds its value meanwhile.
    if (health > 0.0F && health < 0.5F) {
        next_spark_timer -= delta;
        if (next_spark_timer <= 0.0F) {
            // 1.2 s at half structure, down to 0.3 s near none.
            next_spark_timer = 1.2F - 0.9F * (1.0F - 2.0F * health);
            // Lights the first idle spark and stops, so each interval starts at most one. At a
            // quarter structure the interval just set is 1.2 - 0.9 * 0.5 = 0.75 s.
            for (std::size_t i = 0; i < damage_sparks.size(); ++i) {
                if (spark_lifetimes[i] > 0.0F) continue;
                auto spark = damage_sparks[i].get();
                if (!spark) continue;
                spark_lifetimes[i] = 0.4F;
                // Draw order is part of the look: angle, then distance, then the flicker phase.
                float angle = static_cast<float>(engine::randf()) * kTau;
                // Keeps the spark within 80% of the collider, so within 8 units for a radius of
                // 10.
                float reach = collider_radius * static_cast<float>(engine::randf()) * 0.8F;
                spark.set_position({std::cos(angle) * reach, std::sin(angle) * reach});
                spark.set_rotation(engine::randf() < 0.5 ? -0.4 : 0.4);
                spark.show();
                break;
            }
        }
    }

    // The server-position marker follows the ship while it is shown, and is drawn away once more when it is hidden.
    if (!is_local && (show_server_marker || marker_drawn)) queue_redraw();
}

void OvShipVisual::draw() {
    // Remembered for the step: after the marker is switched off it asks for one more redraw, which
    // draws nothing, clears this flag and so ends the requests.
    marker_drawn = show_server_marker && !is_local;
    if (!marker_drawn) return;
    // Drawing uses the node's own space, hence to_local on the server's position. The minimum
    // radius of 8 keeps a small ship's marker visible.
    draw_circle(to_local(server_position), std::max(collider_radius, 8.0F), {0.0F, 1.0F, 0.0F, 0.4F}, true, -1.0,
                false);
}

}  // namespace ov
