// The phase kinds the controller can switch to.
#include "ui/ui_controller/connecting_scene.h"
#include "ui/ui_controller/docked_scene.h"
#include "ui/ui_controller/main_menu_scene.h"
#include "ui/ui_controller/undocked_scene.h"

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
    return std::make_unique<MainMenuScene>();
}

}  // namespace ov
