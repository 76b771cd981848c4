// The phase kinds the controller can switch to, and the interface scene two of them share.
#include <stdexcept>
#include <string>

#include "ui/ui_controller/connecting_scene.h"
#include "ui/ui_controller/docked_scene.h"
#include "ui/ui_controller/main_menu_scene.h"
#include "ui/ui_controller/undocked_scene.h"
#include "ui/widget_support.h"

namespace ov {

std::unique_ptr<UiScene> make_phase(PhaseKind kind) {
    switch (kind) {
        case PhaseKind::MainMenu:
            return std::make_unique<MainMenuScene>();
        case PhaseKind::Connecting:
            return std::make_unique<ConnectingScene>();
        case PhaseKind::Undocked:
            return std::make_unique<UndockedScene>();
        case PhaseKind::Docked:
            return std::make_unique<DockedScene>();
    }
    // Reached by a value outside the four enumerators, which a cast can produce. Leaving out a
    // default label lets the compiler warn when a new kind has no case.
    return std::make_unique<MainMenuScene>();
}

engine::CanvasLayer add_game_ui(const engine::Node& owner) {
    engine::Ref<engine::PackedScene> scene = ui::load_own_scene("res://scenes/ui/game_ui.tscn");
    // UndockedScene::enter tests for this empty layer and then goes without its widgets.
    if (!scene) return {};
    engine::Node instance = scene->instantiate();
    if (!instance) throw std::logic_error("game_ui.tscn does not instance");
    auto layer = engine::cast<engine::CanvasLayer>(instance);
    if (!layer) {
        // Read before the destroy, which is needed because the instance has no parent to free it.
        const std::string cls = instance.get_class();
        engine::destroy(instance);
        throw std::logic_error("the root of game_ui.tscn is a " + cls + ", not a CanvasLayer");
    }
    // From here the tree owns the layer, and the phase that asked for it must free it on exit.
    owner.add_child(layer);
    return layer;
}

}  // namespace ov
