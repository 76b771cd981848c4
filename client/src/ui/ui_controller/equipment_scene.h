#pragma once
// The docked screen that fits modules to the active ship: one row per module slot with what is fitted there,
// "Change…" for a picker of what the hull takes, "Remove" to take it out and sell it. Fitting is a request; the rows
// change when the server's confirmations change the fitted modules or the funds.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "ui/docked.h"
#include "ui/ui_controller/ui_scene.h"

namespace ov {

// A module kind as the screen lists it, in row order; `kind` is the module type the world's requests take.
struct ModuleKind {
    const char* kind;
    const char* label;
    bool several;
};
inline constexpr ModuleKind MODULE_KINDS[] = {
    {"shield", "Shield", false},  {"capacitor", "Capacitor", false}, {"generator", "Generator", false},
    {"gun", "Gun", true},         {"turret", "Turret", true},        {"missile", "Missile", true},
    {"special", "Special", true},
};

class EquipmentScene : public UiScene {
public:
    void enter(engine::Node container, OvWorld& world) override;
    void exit(engine::Node container) override;
    PhaseRequest update(OvWorld& world, float dt) override;
    bool is_in_game() const override { return true; }

    void load_catalog(const OvWorld& world);

    enum class Action { Change, Remove };
    struct RowAction {
        Action action = Action::Change;
        std::uint64_t module_slot = 0;
        std::string kind;
        engine::Handle<engine::Button> button;
    };
    struct PickerEntry {
        std::string def_id;
        std::string kind;
        engine::Handle<engine::Button> button;
        std::uint64_t module_slot = 0;
    };

    engine::Handle<engine::PanelContainer> root;
    engine::Handle<engine::Button> back_button;
    engine::Handle<engine::Label> header;  // the list view's title, which shows the funds
    std::uint64_t fit_signature = 0;       // the fitting's key (`HangarCache::fitting_key`)
    std::vector<RowAction> row_actions;
    std::vector<PickerEntry> picker_entries;
    std::map<std::string, std::vector<ModuleOffer>> catalog;
    std::optional<std::pair<std::string, std::uint64_t>> picker_target;
    std::int64_t last_slot = -1;
    std::int64_t last_funds = -1;
    bool dirty = true;

private:
    void rebuild(const OvWorld& world);
    std::string header_text(const OvWorld& world, std::int64_t funds) const;
    // Writes the funds into the list view's title; false when no list view is shown.
    bool show_funds(const OvWorld& world, std::int64_t funds);
    std::string shown_module(const std::string& kind, const std::string& id) const;
};

}  // namespace ov
