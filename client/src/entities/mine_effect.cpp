/*
 * Shows a mine from its placement to its burst. setup attaches the art, set_teams and
 * set_deploying only record state, and process turns that state into spin and transparency each
 * frame. detonate leaves a burst under the mine's parent and removes the mine; the burst then
 * frees itself.
 */
#include "entities/mine_effect.h"

#include <cmath>

#include "entities/effects.h"
#include "entities/scene_loading.h"

namespace ov {

OV_CLASS(OvMineEffect);

namespace {
constexpr const char* kBurstScene = "res://scenes/projectiles/pulsar3.tscn";
}

void OvMineEffect::bind(engine::Class<OvMineEffect>& c) {
    c.describe("Proximity mine — visual only. Collision/damage handled by OvWorld.");
    c.script_only<&OvMineEffect::fire_id>("fire_id");
    c.script_only<&OvMineEffect::special_def_id>("special_def_id");
    c.script_only<&OvMineEffect::team>("team");
    c.script_only<&OvMineEffect::local_team>("local_team");
    c.method<&OvMineEffect::setup>("setup", "p_fire_id", "p_special_def_id", "x", "y");
    c.method<&OvMineEffect::set_teams>("set_teams", "p_team", "p_local_team");
    c.method<&OvMineEffect::sync_transform>("sync_transform", "x", "y", "h", "v", "e1", "e2");
    c.method<&OvMineEffect::set_deploying>("set_deploying", "deploying");
    c.method<&OvMineEffect::detonate>("detonate");
    c.callback<&OvMineEffect::process>("_process");
    c.callback<&OvMineEffect::ready>("_ready");
}

void OvMineEffect::setup(std::int64_t p_fire_id, const std::string& p_special_def_id, float x, float y) {
    fire_id = p_fire_id;
    special_def_id = p_special_def_id;
    set_position({x, y});
    contained("OvMineEffect.setup", [&] {
        auto path = id_path("res://scenes/projectiles/", special_def_id);
        if (!path) return;
        auto art = instance_scene<engine::Node2D>(*path);
        if (!art) return;
        add_child(art);
        // Not reached when the id or scene yields no art; process then finds no visual and spins
        // the mine node itself.
        visual = art;
    });
}

void OvMineEffect::set_teams(std::int64_t p_team, std::int64_t p_local_team) {
    team = p_team;
    local_team = p_local_team;
    // Both teams start at 0, so equality alone would make a mine of no team friendly: 0 and 0 is
    // not, 2 and 2 is.
    is_friendly = p_team > 0 && p_team == p_local_team;
}

void OvMineEffect::sync_transform(float x, float y, float, float, float, float) { set_position({x, y}); }

void OvMineEffect::set_deploying(bool value) { deploying = value; }

void OvMineEffect::process(double wide_delta) {
    const auto delta = static_cast<float>(wide_delta);
    elapsed += delta;
    if (auto art = visual.get()) {
        art.set_rotation(art.get_rotation() + spin_speed * delta);
    } else {
        set_rotation(get_rotation() + spin_speed * delta);
    }
    float alpha = 1.0F;
    // Friendly comes first, so a mine of the player's own team stays at 0.2 and does not pulse
    // even while deploying.
    if (is_friendly) {
        alpha = 0.2F;
    } else if (deploying) {
        // Swings between 0.4 and 0.8, about 1.3 times a second.
        alpha = 0.6F + 0.2F * std::sin(8.0F * elapsed);
    }
    set_modulate({1.0F, 1.0F, 1.0F, alpha});
}

void OvMineEffect::detonate() {
    // Whatever happens to the burst, the mine itself goes: the client world has already dropped its handle.
    contained("OvMineEffect.detonate", [&] {
        auto burst = instance_scene<engine::Node2D>(kBurstScene);
        if (!burst) return;
        // The burst hangs beside the mine, since as its child it would be freed with it. Without a
        // parent it has no place to go, and being unattached it must be destroyed by hand.
        auto parent = get_parent();
        if (!parent) {
            engine::destroy(burst);
            return;
        }
        // Both nodes share a parent, so the local position can be copied as it is.
        burst.set_position(get_position());
        // Attached before the tween is made, because a tween bound to a node outside the tree does
        // not advance.
        parent.add_child(burst);
        engine::Callable done(burst, "queue_free");
        // The tween is bound to the burst, so it outlives the mine: `Bullet` grows from 0.03 to
        // 0.1 in 0.3 s, then the callback frees the burst. False means that there is no `Bullet`
        // and no callback will come, so the burst is freed here.
        if (!tween_bullet_scale(burst, burst, 0.03F, 0.1F, 0.3, &done)) burst.queue_free();
    });
    queue_free();
}

}  // namespace ov
