// The phase kinds the controller can switch to.
#include "ui/ui_controller/connecting_scene.h"
#include "ui/ui_controller/main_menu_scene.h"
#include "ui/ui_controller/undocked_scene.h"

namespace ov {
namespace {

// Stands in for the docked phase until it exists: in game, and it stays put. It builds nothing, so
// the lost-link rule still brings the player back to the menu.
class InGameHold : public UiScene {
public:
    explicit InGameHold(const char* what) : what_(what) {}
    void enter(engine::Node, OvWorld&) override { engine::print("[UI] Entered {}", what_); }
    void exit(engine::Node) override { engine::print("[UI] Leaving {}", what_); }
    PhaseRequest update(OvWorld&, float) override { return PhaseRequest::Stay; }
    bool is_in_game() const override { return true; }

private:
    const char* what_;
};

}  // namespace

std::unique_ptr<UiScene> make_phase(PhaseKind kind) {
    switch (kind) {
        case PhaseKind::MainMenu:
            return std::make_unique<MainMenuScene>();
        case PhaseKind::Connecting:
            return std::make_unique<ConnectingScene>();
        case PhaseKind::Undocked:
            return std::make_unique<UndockedScene>();
        case PhaseKind::Docked:
            return std::make_unique<InGameHold>("docked phase");
    }
    return std::make_unique<MainMenuScene>();
}

}  // namespace ov
