#pragma once
// The docked screen that fits modules to the active ship: one row per module slot with what is fitted there,
// "Change…" for a picker of what the hull takes, "Remove" to take it out and sell it. Fitting is a request; the rows
// change when the server's confirmations change the fitted modules or the funds.
//
// A server may list thousands of guns, turrets or missile banks on one ship, and the engine lays out every control a
// list holds and the screen polls every button. A list longer than its view therefore builds only the rows the view
// can show and labels them anew as it scrolls, with a spacer above and one below standing for the rows not built, so
// that the scroll bar spans the whole list; a shorter list holds all its rows.
#include <array>
#include <cstddef>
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

    // The list view's rows when the fitting is longer than the view: the built rows, in order, and what they show.
    struct ListRow {
        engine::Handle<engine::HBoxContainer> row;
        engine::Handle<engine::Label> title, shown;
        engine::Handle<engine::Button> change, remove;
    };
    std::vector<ListRow> list_rows;
    engine::Handle<engine::Control> above, below;  // the spacers for the rows before and after the built ones
    RowWindow window;
    std::array<std::uint64_t, std::size(MODULE_KINDS)> slot_counts{};  // the fitting's rows a kind, at the rebuild
    std::uint64_t row_count = 0;
    float list_top = 0.0F;  // where the list's first row starts in the box
    float row_height;       // the tallest row seen yet, which every built row is given

    EquipmentScene();

private:
    void rebuild(const OvWorld& world);
    void build_rows(const OvWorld& world, const engine::VBoxContainer& box, std::int64_t slot);
    // Labels the built rows for the view's scroll position; `force` labels them even when the window stayed.
    void follow_scroll(const OvWorld& world, bool force);
    void label_row(const OvWorld& world, std::int64_t slot, ListRow& row, std::uint64_t index);
    ListRow make_row(const OvWorld& world, std::int64_t slot, std::uint64_t index);
    std::string header_text(const OvWorld& world, std::int64_t funds) const;
    // Writes the funds into the list view's title; false when no list view is shown.
    bool show_funds(const OvWorld& world, std::int64_t funds);
    std::string shown_module(const std::string& kind, const std::string& id) const;
};

}  // namespace ov
