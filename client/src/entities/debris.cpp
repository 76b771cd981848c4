/*
 * Builds a wreck in one setup call: the id is checked, the ship's scene is loaded through the
 * shared cache, instanced and attached, and its parts are then changed in place. A failure before
 * the attach warns and leaves the node placed but childless, while a missing body sprite leaves
 * the ship in full colour. No per-frame callback is bound; the optional fade is a tween.
 */
#include "entities/debris.h"

#include "entities/scene_loading.h"

namespace ov {

OV_CLASS(OvDebris);

namespace {
constexpr const char* kDesaturate = "res://resources/shaders/debris_desaturate.gdshader";
constexpr float kWreckAlpha = 0.3F;
}  // namespace

void OvDebris::bind(engine::Class<OvDebris>& c) {
    c.describe(
        "Visual representation of ship debris. Instances the same ship scene as the ship visual, applies a "
        "desaturating shader to the body sprite and hides the shield and thruster children. Loads through the "
        "resource loader, so it works in exported packs too.");
    c.script_only<&OvDebris::debris_id>("debris_id");
    c.script_only<&OvDebris::visual_id>("visual_id");
    c.script_only<&OvDebris::ship_def_id>("ship_def_id");
    c.method<&OvDebris::setup>("setup", "id", "visual", "ship_def_id", "x", "y", "heading", "fade_in");
    c.callback<&OvDebris::ready>("_ready");
}

void OvDebris::setup(std::int64_t id, std::int64_t visual, const std::string& p_ship_def_id, float x, float y,
                     float heading, bool fade_in) {
    debris_id = id;
    visual_id = visual;
    ship_def_id = p_ship_def_id;
    set_position({x, y});
    set_rotation(heading);

    std::string path = "res://scenes/ships/" + p_ship_def_id + ".tscn";
    auto not_found = [&] {
        engine::warn("Debris: ship scene not found at '" + path + "' for def_id '" + p_ship_def_id + "'");
    };
    // An id unfit for a file name has no scene, whatever the path would reach.
    if (!is_scene_id(p_ship_def_id)) return not_found();
    auto resource = load_resource(path);
    if (!resource) return not_found();
    auto scene = resource.cast<engine::PackedScene>();
    if (!scene) return engine::warn("Debris: resource at '" + path + "' is not a PackedScene");
    engine::Node made = scene->instantiate();
    if (!made) return engine::warn("Debris: PackedScene at '" + path + "' failed to instantiate");
    auto root = engine::cast<engine::Node2D>(made);
    if (!root) {
        // The instance has no parent yet, so nothing else would free it once it is turned down.
        engine::destroy(made);
        return engine::warn("Debris: instantiated scene at '" + path + "' is not a Node2D");
    }
    add_child(root);
    // Shield and thrusters are looked up below `Sprite`, relative to the scene root. A lookup that
    // finds nothing is skipped, so a hull may lack either.
    if (auto shield = root.find<engine::AnimatedSprite2D>("Sprite/Shield")) shield.hide();
    if (auto flames = root.find<engine::Node2D>("Sprite/Thrusters")) flames.queue_free();
    auto body = root.find<engine::Sprite2D>("Sprite");
    if (!body) return engine::warn("Debris: scene at '" + path + "' has no `Sprite` child; rendering coloured ship");
    if (auto shader = load_resource(kDesaturate).cast<engine::Shader>()) {
        // A new material for each wreck, around the one cached shader, goes on this instance only,
        // so living ships made from the same scene keep their colours.
        auto material = engine::make<engine::ShaderMaterial>();
        material->set_shader(shader);
        body.set_material(material);
    }
    // Sets the alpha the tween starts from: with fade_in it goes from 0 to 0.3 within one second,
    // otherwise it is 0.3 at once.
    body.set_modulate({1.0F, 1.0F, 1.0F, fade_in ? 0.0F : kWreckAlpha});
    if (fade_in) {
        if (auto tween = create_tween()) tween->tween_property(body, "modulate:a", double{kWreckAlpha}, 1.0);
    }
}

}  // namespace ov
