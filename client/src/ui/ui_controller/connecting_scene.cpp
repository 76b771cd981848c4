/*
 * Polls the world's local player id; once it is set, a docked station id of zero or above gives
 * Docked, a negative one Undocked, and transitioned keeps later answers at Stay.
 */
#include "ui/ui_controller/connecting_scene.h"

#include "world/world.h"

namespace ov {

void ConnectingScene::enter(engine::Node, OvWorld&) { engine::print("[UI] Entered connecting phase"); }

void ConnectingScene::exit(engine::Node) { engine::print("[UI] Leaving connecting phase"); }

PhaseRequest ConnectingScene::update(OvWorld& world, float) {
    if (!world.local.local_player_id || transitioned) return PhaseRequest::Stay;
    transitioned = true;
    return world.travel.docked_station_id >= 0 ? PhaseRequest::Docked : PhaseRequest::Undocked;
}

}  // namespace ov
