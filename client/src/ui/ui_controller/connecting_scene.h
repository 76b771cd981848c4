#pragma once
// The wait between an automatic login and the game: it asks once for the docked or the flight phase as soon as the
// zone server has confirmed the login, however long that takes.
#include "ui/ui_controller/ui_scene.h"

namespace ov {

class ConnectingScene : public UiScene {
public:
    void enter(engine::Node owner, OvWorld& world) override;
    void exit(engine::Node owner) override;
    PhaseRequest update(OvWorld& world, float dt) override;
    bool is_in_game() const override { return true; }

    bool transitioned = false;
};

}  // namespace ov
