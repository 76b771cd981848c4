#pragma once
// A debug overlay: switching its toggle on asks for a ship to be spawned with the id in its number field, switching
// it off asks for it to be killed. It only emits the requests.
#include "engine/engine.h"

namespace ov {

class OvDebugMenu : public engine::Extension<engine::CanvasLayer> {
public:
    static void bind(engine::Class<OvDebugMenu>& c);

    void _on_spawn_state() const;
    void ready();
};

}  // namespace ov
