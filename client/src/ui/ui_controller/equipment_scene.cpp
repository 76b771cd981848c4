/*
 * Shows the active ship's module slots as a list and, for one chosen slot, the modules that can go
 * into it. The two views share one box: picker_target is empty for the list and names the slot for
 * the picker. An update marks the screen dirty when the world's data or a pressed button calls for
 * it, and rebuild then makes the current view anew. A long list gets only as many rows as the view
 * needs; follow_scroll gives these rows new slots as the list scrolls, while two spacers take up
 * the height of the others. Whenever rows change their slots, row_actions must be filled again, as
 * the presses are read from it.
 */
#include "ui/ui_controller/equipment_scene.h"

#include <fmt/format.h>

#include <algorithm>
#include <string_view>

#include "ui/bbcode.h"
#include "ui/number_text.h"
#include "ui/ui_controller/docked_controls.h"
#include "world/world.h"

namespace ov {

namespace {

// The limit for a kind whose tier the ship does not restrict: missiles and specials.
constexpr std::int64_t kAnyTier = 255;
// A row's least height for the window's arithmetic, until the rows themselves measure taller (in the engine a row of
// the default theme measures 31 pixels; a control that measures nothing must not make the window endless).
constexpr float kRowHeightFloor = 24.0F;
constexpr std::int64_t kMouseFilterIgnore = 2;

std::vector<std::string> dump_of(const OvWorld& world, std::string_view kind) {
    engine::PackedStringArray dump;
    if (kind == "shield") dump = world.shield_defs_dump();
    if (kind == "capacitor") dump = world.capacitor_defs_dump();
    if (kind == "generator") dump = world.generator_defs_dump();
    if (kind == "gun" || kind == "turret") dump = world.gun_defs_dump();  // turrets are fitted with guns
    if (kind == "missile") dump = world.missile_defs_dump();
    if (kind == "special") dump = world.special_defs_dump();
    return dump.to_vector();
}

// Kinds not named here have a single slot. A negative count becomes 0 before the cast, as -1 would
// otherwise turn into the largest unsigned number and the list into an endless one.
std::uint64_t module_slot_count(const OvWorld& world, std::int64_t slot, std::string_view kind) {
    std::int64_t count = 1;
    if (kind == "gun") count = world.hangar_gun_slot_count(slot);
    if (kind == "turret") count = world.hangar_turret_slot_count(slot);
    if (kind == "missile") count = world.hangar_missile_bank_count(slot);
    if (kind == "special") count = world.hangar_special_count(slot);
    return static_cast<std::uint64_t>(std::max<std::int64_t>(count, 0));
}

// The single-slot kinds ignore the index. A missile bank's text goes through missile_bank_def
// first, so that the result can be compared with the ids of the offers. An empty id means an empty
// slot to the callers.
std::string installed_module_id(const OvWorld& world, std::int64_t slot, std::string_view kind, std::uint64_t i) {
    const auto at = static_cast<std::int64_t>(i);
    if (kind == "shield") return world.hangar_shield_at(slot);
    if (kind == "capacitor") return world.hangar_capacitor_at(slot);
    if (kind == "generator") return world.hangar_generator_at(slot);
    if (kind == "gun") return world.hangar_gun_at(slot, at);
    if (kind == "turret") return world.hangar_turret_at(slot, at);
    if (kind == "special") return world.hangar_special_at(slot, at);
    if (kind == "missile") return std::string(missile_bank_def(world.hangar_missile_bank_at(slot, at)));
    return {};
}

std::int64_t max_tier(const OvWorld& world, std::int64_t slot, std::string_view kind) {
    if (kind == "gun" || kind == "turret") return world.hangar_ship_max_gun_tier(slot);
    if (kind == "shield") return world.hangar_ship_max_shield_tier(slot);
    if (kind == "capacitor") return world.hangar_ship_max_capacitor_tier(slot);
    if (kind == "generator") return world.hangar_ship_max_generator_tier(slot);
    return kAnyTier;
}

// Slots count from 0 inside and from 1 on the screen: index 0 of a kind with several slots reads
// as its label and "1". A kind with one slot shows the label alone.
std::string slot_title(std::string_view kind, std::uint64_t i) {
    for (const ModuleKind& k : MODULE_KINDS)
        if (kind == k.kind) return k.several ? fmt::format("{} {}", k.label, i + 1) : std::string(k.label);
    return std::string(kind);
}

engine::Label sized_label(std::string_view text, float width) {
    auto out = docked::label(text);
    out.set_custom_minimum_size({width, 0.0F});
    return out;
}

// The first pressed button of the list, released; none when no button is pressed.
template <class Entry>
const Entry* take_first_press(const std::vector<Entry>& entries) {
    // The result points into the list, so the caller has to finish with it before a rebuild clears
    // that list.
    for (const Entry& entry : entries)
        if (docked::take_press(entry.button)) return &entry;
    return nullptr;
}

// The list view's row `index`: its kind and its module slot within the kind.
std::pair<const ModuleKind*, std::uint64_t> row_at(const std::array<std::uint64_t, std::size(MODULE_KINDS)>& counts,
                                                   std::uint64_t index) {
    // With counts that begin 1, 1, 1, 4, row 5 loses 1 three times and is slot 2 of the fourth
    // kind. A kind with no slots is passed over, and an index past the last row gives a null kind,
    // which the callers check.
    for (std::size_t k = 0; k < counts.size(); ++k) {
        if (index < counts[k]) return {&MODULE_KINDS[k], index};
        index -= counts[k];
    }
    return {nullptr, 0};
}

engine::Control spacer() {
    auto out = docked::named<engine::Control>({});
    out.set_mouse_filter(kMouseFilterIgnore);
    out.hide();
    return out;
}

void show_spacer(const engine::Handle<engine::Control>& handle, float height) {
    auto node = handle.get();
    if (!node) return;
    node.set_custom_minimum_size({0.0F, height});
    // A box puts its separation beside visible children only, so a spacer of no height is hidden;
    // left visible it would still push the rows down by one separation.
    node.set_visible(height > 0.0F);
}

}  // namespace

EquipmentScene::EquipmentScene() : row_height(kRowHeightFloor) {}

// Runs on entry and replaces each kind's offers whole. The picker and the names in the list read
// from this copy and not from the world.
void EquipmentScene::load_catalog(const OvWorld& world) {
    for (const ModuleKind& k : MODULE_KINDS) {
        ModuleOffers offers = module_offers(dump_of(world, k.kind));
        for (const std::string& warning : offers.warnings) engine::warn(warning);
        catalog[k.kind] = std::move(offers.offers);
    }
}

void EquipmentScene::enter(engine::Node container, OvWorld& world) {
    engine::print("[UI] Entered equipment sub-scene");
    load_catalog(world);
    auto panel = docked::named<engine::PanelContainer>("EquipmentPanel");
    panel.set_position({160.0F, 40.0F});
    panel.set_custom_minimum_size({600.0F, 510.0F});
    auto scroll = docked::named<engine::ScrollContainer>("Scroll");
    scroll.set_custom_minimum_size({600.0F, 510.0F});
    scroll.add_child(docked::named<engine::VBoxContainer>("VBox"));
    panel.add_child(scroll);
    container.add_child(panel);
    root = panel;
    dirty = true;
}

void EquipmentScene::exit(engine::Node) {
    row_actions.clear();
    picker_entries.clear();
    back_button.reset();
    if (auto panel = root.get()) docked::discard(panel);
    root.reset();
    engine::print("[UI] Leaving equipment sub-scene");
}

PhaseRequest EquipmentScene::update(OvWorld& world, float) {
    const std::int64_t slot = world.account_selected_slot();
    const std::int64_t funds = world.account_funds();
    // The fitting as a key, every frame: a server's lists may be long, and a text of them would cost a piece a row.
    const std::uint64_t signature = slot < 0 ? 0 : world.hangar.fitting_key(static_cast<std::size_t>(slot));
    // A condition with an effect: show_funds writes the header itself and answers whether it
    // could. It is not called while the picker is open, and without a kept header its false leads
    // to a full rebuild.
    if (slot != last_slot || signature != fit_signature) {
        dirty = true;
    } else if (funds != last_funds && (picker_target || !show_funds(world, funds))) {
        // The list shows the funds in its header alone, which is written anew; the picker's buttons follow them.
        dirty = true;
    }
    last_slot = slot;
    last_funds = funds;
    fit_signature = signature;

    // In the list view the picker's entries and "Back" are empty, in the picker view the row
    // actions are, so the presses of just one view can be found here.
    if (const RowAction* row = take_first_press(row_actions)) {
        if (row->action == Action::Change) {
            picker_target.emplace(row->kind, row->module_slot);
        } else {
            // The rebuild below shows what the world knows at this moment. When the fitting
            // changes later, its key differs from the stored one and the list is made again.
            world.uninstall_module(slot, row->kind, static_cast<std::int64_t>(row->module_slot));
            picker_target.reset();
        }
        dirty = true;
    } else {
        if (docked::take_press(back_button)) {
            picker_target.reset();
            dirty = true;
        }
        if (const PickerEntry* entry = take_first_press(picker_entries)) {
            world.install_module(slot, entry->kind, static_cast<std::int64_t>(entry->module_slot), entry->def_id);
            picker_target.reset();
            dirty = true;
        }
    }

    if (dirty) {
        rebuild(world);
        dirty = false;
    } else if (!picker_target) {
        // Scrolling marks nothing dirty, so the list looks at the scroll position in every other
        // update. A rebuild needs no such call, as build_rows makes its own.
        follow_scroll(world, false);
    }
    return PhaseRequest::Stay;
}

std::string EquipmentScene::header_text(const OvWorld& world, std::int64_t funds) const {
    return fmt::format("Equipment — {}  (Funds: ${})",
                       shown_text(world.hangar_ship_name_at(world.account_selected_slot())), format_thousands(funds));
}

bool EquipmentScene::show_funds(const OvWorld& world, std::int64_t funds) {
    auto label = header.get();
    if (!label) return false;
    label.set_text(header_text(world, funds));
    return true;
}

std::string EquipmentScene::shown_module(const std::string& kind, const std::string& id) const {
    if (id.empty()) return "[ empty ]";
    const auto offers = catalog.find(kind);
    if (offers != catalog.end())
        for (const ModuleOffer& offer : offers->second)
            if (offer.id == id) return offer.name;
    // An id the catalog lacks is shown as it is, so that a fitted slot does not look empty.
    return shown_text(id);
}

void EquipmentScene::rebuild(const OvWorld& world) {
    // All handles into the box are dropped before its children are, so that no early return below
    // leaves a button or a row of the old view to be polled.
    row_actions.clear();
    picker_entries.clear();
    back_button.reset();
    header.reset();
    list_rows.clear();
    above.reset();
    below.reset();
    row_count = 0;
    auto panel = root.get();
    if (!panel) return;
    auto box = panel.find<engine::VBoxContainer>("Scroll/VBox");
    if (!box) return;
    docked::discard_children(box);

    const std::int64_t slot = world.account_selected_slot();
    const std::int64_t funds = world.account_funds();
    const std::string ship = world.hangar_ship_name_at(slot);
    auto title = docked::label(header_text(world, funds));
    box.add_child(title);
    // No header is kept on this path, so a change of the funds rebuilds the screen.
    if (ship.empty()) {
        box.add_child(docked::label("No ship in the active hangar slot."));
        return;
    }

    if (!picker_target) {
        header = title;
        box.add_child(docked::label("Click Change… to swap a slot; Remove to sell it."));
        build_rows(world, box, slot);
        return;
    }

    // These are references into picker_target, which must not be reset before the loop is done.
    const auto& [kind, i] = *picker_target;
    const std::string current = installed_module_id(world, slot, kind, i);
    const std::int64_t limit = max_tier(world, slot, kind);
    box.add_child(docked::label(fmt::format("{}: currently {}", slot_title(kind, i), shown_module(kind, current))));
    auto back = docked::toggle_button("< Back");
    box.add_child(back);
    back_button = back;
    const auto offers = catalog.find(kind);
    if (offers == catalog.end()) return;
    for (const ModuleOffer& offer : offers->second) {
        // A module above the ship's limit is left out altogether: with a limit of 3, tier 4 does
        // not appear. One that costs too much is listed with its button disabled, and funds equal
        // to the cost are enough.
        if (offer.tier > limit) continue;
        auto row = docked::named<engine::HBoxContainer>({});
        row.add_child(sized_label(fmt::format("{} (tier {})", offer.name, offer.tier), 220.0F));
        row.add_child(sized_label("$" + format_thousands(offer.cost), 100.0F));
        const bool fitted = offer.id == current;
        auto install = docked::toggle_button(fitted ? "Installed" : "Install");
        install.set_disabled(fitted || funds < offer.cost);
        row.add_child(install);
        box.add_child(row);
        picker_entries.push_back({offer.id, kind, install, i});
    }
}

// The labels start empty and label_row fills them, since the same row is given other slots later.
// The caller adds the row to the box.
EquipmentScene::ListRow EquipmentScene::make_row(const OvWorld& world, std::int64_t slot, std::uint64_t index) {
    ListRow out;
    auto row = docked::named<engine::HBoxContainer>({});
    auto title = sized_label({}, 110.0F);
    auto shown = sized_label({}, 220.0F);
    auto change = docked::toggle_button("Change…");
    row.add_child(title);
    row.add_child(shown);
    row.add_child(change);
    out.row = row;
    out.title = title;
    out.shown = shown;
    out.change = change;
    label_row(world, slot, out, index);
    return out;
}

// Turns an existing row into the row of another slot. It may add or discard the "Remove" button,
// so row_actions is out of date after it until follow_scroll fills it again.
void EquipmentScene::label_row(const OvWorld& world, std::int64_t slot, ListRow& row, std::uint64_t index) {
    const auto [kind, i] = row_at(slot_counts, index);
    auto node = row.row.get();
    if (!kind || !node) return;
    const std::string id = installed_module_id(world, slot, kind->kind, i);
    if (auto title = row.title.get()) title.set_text(slot_title(kind->kind, i) + ": ");
    if (auto shown = row.shown.get()) shown.set_text(shown_module(kind->kind, id));
    // "Remove" is offered for a fitted slot alone; the row has no such button otherwise.
    auto remove = row.remove.get();
    if (!id.empty() && !remove) {
        remove = docked::toggle_button("Remove");
        node.add_child(remove);
        row.remove = remove;
    } else if (id.empty() && remove) {
        docked::discard(remove);
        row.remove.reset();
    }
}

void EquipmentScene::build_rows(const OvWorld& world, const engine::VBoxContainer& box, std::int64_t slot) {
    row_count = 0;
    for (std::size_t k = 0; k < slot_counts.size(); ++k) {
        slot_counts[k] = module_slot_count(world, slot, MODULE_KINDS[k].kind);
        row_count += slot_counts[k];
    }
    const float separation = static_cast<float>(std::max<std::int64_t>(box.get_theme_constant("separation"), 0));
    std::uint64_t built = row_count;
    if (auto panel = root.get())
        if (auto scroll = panel.find<engine::ScrollContainer>("Scroll")) {
            // Before the first layout the container may have no size yet; its minimum height of
            // 510 then stands for the view, so that enough rows are made.
            const float view = std::max(scroll.get_size().y, scroll.get_custom_minimum_size().y);
            built = std::min<std::uint64_t>(row_count, rows_for_view(view, row_height + separation));
        }
    const bool windowed = built < row_count;
    if (windowed) {
        // The order in the box is title, hint, spacer, rows, spacer. follow_scroll relies on the
        // first two children being the lines above the list.
        auto spacer_above = spacer();
        box.add_child(spacer_above);
        above = spacer_above;
    }
    for (std::uint64_t index = 0; index < built; ++index) {
        ListRow row = make_row(world, slot, index);
        box.add_child(row.row.get());
        list_rows.push_back(std::move(row));
    }
    if (windowed) {
        auto spacer_below = spacer();
        box.add_child(spacer_below);
        below = spacer_below;
    }
    // Set before the call below, which reads window.first even when every row was built and no
    // window is worked out.
    window = {.first = 0, .count = built};
    follow_scroll(world, true);
}

// Brings the rows in line with the scroll position. With force it does so even if the window has
// not moved, which a fresh list needs to get its heights, spacers and actions.
void EquipmentScene::follow_scroll(const OvWorld& world, bool force) {
    // The upper spacer exists only for a list longer than its rows, so its handle tells whether
    // there is a window to move.
    if (above.get()) {
        auto panel = root.get();
        if (!panel) return;
        auto box = panel.find<engine::VBoxContainer>("Scroll/VBox");
        auto scroll = panel.find<engine::ScrollContainer>("Scroll");
        if (!box || !scroll) return;
        const std::int64_t slot = world.account_selected_slot();
        const float separation = static_cast<float>(std::max<std::int64_t>(box.get_theme_constant("separation"), 0));
        // What stands above the rows: the title and the line under it.
        list_top = 0.0F;
        // Two lines of 23 pixels with a separation of 4 make a list_top of 54.
        for (std::int64_t i = 0; i < 2 && i < box.get_child_count(); ++i)
            if (auto line = engine::cast<engine::Control>(box.get_child(i)))
                list_top += line.get_combined_minimum_size().y + separation;
        const auto scrolled = static_cast<double>(scroll.get_v_scroll());
        // Worked out by a call, because row_height may change below and the window then has to be
        // computed again from the new height.
        const auto window_at = [&] {
            return row_window(row_count, list_rows.size(), scrolled, list_top, row_height + separation, separation);
        };
        RowWindow next = window_at();
        if (!force && next == window) return;
        const auto label_rows = [&] {
            for (std::size_t k = 0; k < list_rows.size(); ++k) label_row(world, slot, list_rows[k], next.first + k);
        };
        // The texts come before the measuring, as a row's height depends on them.
        label_rows();
        // A text may make a row taller than any before: every row then takes that height, so that the window's
        // arithmetic stays the layout's. Heights only grow, so a second labelling settles it.
        float tallest = row_height;
        for (const ListRow& row : list_rows)
            if (auto node = row.row.get()) tallest = std::max(tallest, node.get_combined_minimum_size().y);
        if (tallest > row_height) {
            row_height = tallest;
            // Taller rows put the same scroll position at an earlier row: 700 pixels are 25 rows
            // of 28 but 20 rows of 35. label_rows reads next by reference, so the second call uses
            // the new window.
            const RowWindow moved = std::exchange(next, window_at());
            if (moved.first != next.first) label_rows();
        }
        for (const ListRow& row : list_rows)
            if (auto node = row.row.get()) node.set_custom_minimum_size({0.0F, row_height});
        show_spacer(above, next.above);
        show_spacer(below, next.below);
        window = next;
    } else if (!force) {
        return;
    }
    // The same button may now belong to another slot: with window.first at 40, the third row's
    // "Change…" acts on row 42. Entries left from the former position would swap or sell the wrong
    // module.
    row_actions.clear();
    for (std::size_t k = 0; k < list_rows.size(); ++k) {
        const auto [kind, i] = row_at(slot_counts, window.first + k);
        if (!kind) continue;
        row_actions.push_back({Action::Change, i, kind->kind, list_rows[k].change});
        if (list_rows[k].remove.get()) row_actions.push_back({Action::Remove, i, kind->kind, list_rows[k].remove});
    }
}

}  // namespace ov
