/*
 * Keeps the values reported for a meteor and draws the same disc whatever they are. setup fills
 * every field, on_life_update replaces one, and on_destroyed removes the node. The heading is only
 * stored: neither position nor rotation is set here.
 */
#include "entities/meteor.h"

namespace ov {

OV_CLASS(OvMeteor);

void OvMeteor::bind(engine::Class<OvMeteor>& c) {
    c.describe("Destructible meteor. Placeholder visual.");
    c.script_only<&OvMeteor::meteor_id>("meteor_id");
    c.script_only<&OvMeteor::heading>("heading");
    c.script_only<&OvMeteor::target_name>("target_name");
    c.script_only<&OvMeteor::meteor_type>("meteor_type");
    c.script_only<&OvMeteor::life>("life");
    c.script_only<&OvMeteor::time_elapsed>("time_elapsed");
    c.method<&OvMeteor::setup>("setup", "p_id", "p_heading", "p_target", "p_type", "p_life", "p_elapsed");
    c.method<&OvMeteor::on_life_update>("on_life_update", "p_life");
    c.method<&OvMeteor::on_destroyed>("on_destroyed", "killer");
    c.callback<&OvMeteor::draw>("_draw");
    c.callback<&OvMeteor::ready>("_ready");
}

void OvMeteor::setup(const std::string& p_id, float p_heading, const std::string& p_target, std::int64_t p_type,
                     float p_life, float p_elapsed) {
    meteor_id = p_id;
    heading = p_heading;
    target_name = p_target;
    meteor_type = p_type;
    life = p_life;
    time_elapsed = p_elapsed;
    queue_redraw();
}

// Needs no redraw, as the disc does not depend on life. A value of zero does not remove the meteor
// either; that takes on_destroyed.
void OvMeteor::on_life_update(float p_life) { life = p_life; }

// The killer is ignored. Deletion is deferred, so the node still exists when this call returns.
void OvMeteor::on_destroyed(const std::string&) { queue_free(); }

void OvMeteor::draw() { draw_circle({}, 5.0, {0.55F, 0.27F, 0.07F, 1.0F}, true, -1.0, false); }

}  // namespace ov
