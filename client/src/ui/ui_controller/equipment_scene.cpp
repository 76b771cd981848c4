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

constexpr std::int64_t kAnyTier = 255;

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

std::uint64_t module_slot_count(const OvWorld& world, std::int64_t slot, std::string_view kind) {
    std::int64_t count = 1;
    if (kind == "gun") count = world.hangar_gun_slot_count(slot);
    if (kind == "turret") count = world.hangar_turret_slot_count(slot);
    if (kind == "missile") count = world.hangar_missile_bank_count(slot);
    if (kind == "special") count = world.hangar_special_count(slot);
    return static_cast<std::uint64_t>(std::max<std::int64_t>(count, 0));
}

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
    for (const Entry& entry : entries)
        if (docked::take_press(entry.button)) return &entry;
    return nullptr;
}

}  // namespace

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
    if (slot != last_slot || signature != fit_signature) {
        dirty = true;
    } else if (funds != last_funds && (picker_target || !show_funds(world, funds))) {
        // The list shows the funds in its header alone, which is written anew; the picker's buttons follow them.
        dirty = true;
    }
    last_slot = slot;
    last_funds = funds;
    fit_signature = signature;

    if (const RowAction* row = take_first_press(row_actions)) {
        if (row->action == Action::Change) {
            picker_target.emplace(row->kind, row->module_slot);
        } else {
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
    return shown_text(id);
}

void EquipmentScene::rebuild(const OvWorld& world) {
    row_actions.clear();
    picker_entries.clear();
    back_button.reset();
    header.reset();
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
    if (ship.empty()) {
        box.add_child(docked::label("No ship in the active hangar slot."));
        return;
    }

    if (!picker_target) {
        header = title;
        box.add_child(docked::label("Click Change… to swap a slot; Remove to sell it."));
        for (const ModuleKind& k : MODULE_KINDS) {
            const std::uint64_t count = module_slot_count(world, slot, k.kind);
            for (std::uint64_t i = 0; i < count; ++i) {
                const std::string id = installed_module_id(world, slot, k.kind, i);
                auto row = docked::named<engine::HBoxContainer>({});
                row.add_child(sized_label(slot_title(k.kind, i) + ": ", 110.0F));
                row.add_child(sized_label(shown_module(k.kind, id), 220.0F));
                auto change = docked::toggle_button("Change…");
                row.add_child(change);
                row_actions.push_back({Action::Change, i, k.kind, change});
                if (!id.empty()) {
                    auto remove = docked::toggle_button("Remove");
                    row.add_child(remove);
                    row_actions.push_back({Action::Remove, i, k.kind, remove});
                }
                box.add_child(row);
            }
        }
        return;
    }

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

}  // namespace ov
