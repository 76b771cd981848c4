/*
 * Shows one hangar slot of the account and turns button presses into buy, sell and swap requests
 * to the world. enter builds the main panel and keeps handles to its controls; update then takes a
 * pending notice, polls the buttons of the panel that purchase_open selects, and refreshes the
 * main panel if dirty is set. Buying hides the main panel and opens a list of cards beside it; a
 * purchase or Back discards the list and shows the main panel again. viewed_slot decides both the
 * ship shown and the hulls offered, while page and ship_list tie each card to its hull.
 */
#include "ui/ui_controller/hangar_scene.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <type_traits>
#include <variant>

#include "def/loadout.h"
#include "ui/bbcode.h"
#include "ui/number_text.h"
#include "ui/ui_controller/docked_controls.h"
#include "world/world.h"

namespace ov {

namespace {

// Slots count from 0: 0 to 2 are for fighters, 3 for the capital ship. The mask of 3 in update and
// the "/3" in the slot label rest on the same numbering.
constexpr std::uint64_t kCapitalSlot = 3;
// The + 2 that rounds the page count up in update is this value less one and must follow it.
constexpr std::uint64_t kCardsPerPage = 3;
constexpr float kDegreesPerRadian = 57.29578F;
constexpr std::int64_t kCardGap = 16;

std::string whole(float value) { return format_fixed(value, 0); }

engine::Label centred_label(std::string_view name) {
    auto out = docked::named<engine::Label>(name);
    out.set_horizontal_alignment(docked::kAlignCenter);
    return out;
}

template <class Box>
Box centred_box(std::string_view name) {
    auto out = docked::named<Box>(name);
    out.set_alignment(docked::kAlignCenter);
    return out;
}

// Placeholders are filled by position, so the arguments must keep the order of the lines. Rotation
// is held in radians and shown in degrees: 2.0 becomes 114.59, which whole() writes without
// decimals.
std::string card_stats(const world::ShipDefSummary& s) {
    return fmt::format(
        "Hard Points: {}\nRotation: {} deg/s\nMax Speed: {}/sec\nAft. Speed: {}/sec\nAcceleration: {}/sec\n"
        "Max Structure: {}\nMax Cargo: {}\nTurrets: {}\nTop Weapon: {}\nMax Shield: {}\nMax Energy: {}\n"
        "Max Charge Rate: {}",
        s.hard_points, whole(s.rotation * kDegreesPerRadian), whole(s.max_speed), whole(s.aft_speed),
        whole(s.acceleration), whole(s.max_structure), s.max_cargo, s.turrets, s.top_weapon, whole(s.max_shield),
        whole(s.max_energy), whole(s.max_charge_rate));
}

}  // namespace

void HangarScene::enter(engine::Node container, OvWorld& world) {
    engine::print("[UI] Entered hangar sub-scene");
    auto panel = docked::named<engine::PanelContainer>("HangarPanel");
    panel.set_custom_minimum_size({400.0F, 500.0F});
    panel.set_position({190.0F, 40.0F});
    container.add_child(panel);
    auto box = docked::named<engine::VBoxContainer>("VBox");
    panel.add_child(box);

    auto funds = centred_label("FundsLabel");
    box.add_child(funds);
    auto nav = centred_box<engine::HBoxContainer>("Nav");
    box.add_child(nav);
    auto prev = docked::toggle_button("<", "PrevBtn");
    nav.add_child(prev);
    auto slot = centred_label("SlotLabel");
    slot.set_custom_minimum_size({120.0F, 0.0F});
    nav.add_child(slot);
    auto next = docked::toggle_button(">", "NextBtn");
    nav.add_child(next);
    auto name = centred_label("ShipName");
    box.add_child(name);
    auto active = centred_label("ActiveLabel");
    active.add_theme_color_override("font_color", {0.0F, 1.0F, 0.0F, 1.0F});
    box.add_child(active);
    auto stats = docked::named<engine::Label>("ShipStats");
    box.add_child(stats);
    auto actions = centred_box<engine::HBoxContainer>("Actions");
    box.add_child(actions);
    auto buy = docked::toggle_button("Buy Ship", "BuyBtn");
    actions.add_child(buy);
    auto sell = docked::toggle_button("Sell Ship", "SellBtn");
    actions.add_child(sell);
    auto use = docked::toggle_button("Use Ship", "SelectBtn");
    actions.add_child(use);
    auto close = docked::toggle_button("Close", "CloseBtn");
    box.add_child(close);

    root = panel;
    funds_label = funds;
    prev_button = prev;
    slot_label = slot;
    next_button = next;
    ship_name_label = name;
    active_label = active;
    ship_stats_label = stats;
    buy_button = buy;
    sell_button = sell;
    use_button = use;
    close_button = close;
    // Fills the labels and hides the buttons that do not suit the slot, so the panel is right
    // before the first update.
    refresh_hangar_panel(world);
}

// The purchase panel is a sibling of the main one, not its child, so each has to be discarded by
// itself. After Close neither is left, and both tests skip.
void HangarScene::exit(engine::Node) {
    if (auto panel = root.get()) docked::discard(panel);
    forget_main_panel();
    close_purchase_panel();
    engine::print("[UI] Leaving hangar sub-scene");
}

// Drops the handles but frees nothing: the caller discards the panel first, while root still leads
// to it.
void HangarScene::forget_main_panel() {
    root.reset();
    for (auto* label : {&slot_label, &ship_name_label, &ship_stats_label, &funds_label, &active_label}) label->reset();
    for (auto* button : {&buy_button, &sell_button, &use_button, &prev_button, &next_button, &close_button})
        button->reset();
}

// May be called with no list open: the discard is skipped and the resets change nothing. It leaves
// purchase_open alone, which back_to_main_panel clears.
void HangarScene::close_purchase_panel() {
    if (auto panel = purchase_panel.get()) docked::discard(panel);
    purchase_panel.reset();
    cards_box.reset();
    purchase_back_button.reset();
    purchase_prev_button.reset();
    purchase_next_button.reset();
}

PhaseRequest HangarScene::update(OvWorld& world, float) {
    // Taking the notice out of the queue first means a ship notice or an error is handled once;
    // the last branch puts back any other kind.
    if (auto notice = std::exchange(world.queues.pending_notice, std::nullopt)) {
        std::visit(
            [&](const auto& n) {
                using N = std::decay_t<decltype(n)>;
                if constexpr (std::is_same_v<N, world::notice::ShipBought> ||
                              std::is_same_v<N, world::notice::ShipSold> ||
                              std::is_same_v<N, world::notice::ShipSwapped>) {
                    dirty = true;
                } else if constexpr (std::is_same_v<N, world::notice::ServerError>) {
                    // Said once: the docked phase's banner shows the error to the player.
                    engine::print("[Hangar] server rejected request: {}", n.text);
                } else {
                    world.queues.pending_notice = std::move(notice);  // for the phase that shows it
                }
            },
            *notice);
    }

    // A visible action button's press; a hidden one's is left alone.
    const auto visible_press = [](const engine::Handle<engine::Button>& handle) {
        auto button = handle.get();
        return button && button.is_visible() && docked::take_press(handle);
    };

    if (!purchase_open) {
        if (docked::take_press(prev_button)) {
            // Unsigned wrap-around and the mask make a ring of four: 0 - 1 is the largest 64-bit
            // value, whose low two bits give 3. Going forward, 3 + 1 = 4 masks to 0.
            viewed_slot = (viewed_slot - 1) & 3U;
            dirty = true;
        }
        if (docked::take_press(next_button)) {
            viewed_slot = (viewed_slot + 1) & 3U;
            dirty = true;
        }
        // refresh_hangar_panel shows Buy only for an empty slot, and Sell and Use only for a
        // filled one that is not active, so the visibility test decides which requests a slot
        // allows.
        if (visible_press(buy_button)) open_purchase_list(world);
        if (visible_press(sell_button)) world.sell_hangar_ship(static_cast<std::int64_t>(viewed_slot));
        if (visible_press(use_button)) world.swap_to_hangar_slot(static_cast<std::int64_t>(viewed_slot));
        if (docked::take_press(close_button)) {
            // Nothing of the screen is left until another tab is chosen.
            if (auto panel = root.get()) docked::discard(panel);
            // A refresh later in this call then finds no controls and does nothing, since it tests
            // each handle.
            forget_main_panel();
            closed = true;
        }
    } else if (docked::take_press(purchase_back_button)) {
        back_to_main_panel();
    } else {
        // The press is taken before the page is tested, so one on the first page is used up
        // without effect.
        if (docked::take_press(purchase_prev_button) && page > 0) {
            --page;
            rebuild_ship_cards(world);
        }
        // Rounds up: 7 ships give 9 / 3 = 3 pages, 6 give 8 / 3 = 2. An empty list gives 2 / 3 =
        // 0, so Next does nothing.
        const std::uint64_t pages = (ship_list.size() + 2) / kCardsPerPage;
        if (docked::take_press(purchase_next_button) && page + 1 < pages) {
            ++page;
            rebuild_ship_cards(world);
        }
        scan_cards(world);
    }

    // Comes last so that a slot change, a ship notice or a return from the list shows in the same
    // call.
    if (dirty) {
        refresh_hangar_panel(world);
        dirty = false;
    }
    return PhaseRequest::Stay;
}

// The main panel was only hidden while the list was open, so showing it is enough; dirty makes the
// running update refill it.
void HangarScene::back_to_main_panel() {
    purchase_open = false;
    close_purchase_panel();
    if (auto panel = root.get()) panel.show();
    dirty = true;
}

// Finds the chosen hull by the card's place in the row, so it depends on how rebuild_ship_cards
// lays the row out: cards in list order from the page's first ship, each with its button as the
// last child.
void HangarScene::scan_cards(OvWorld& world) {
    auto cards = cards_box.get();
    if (!cards) return;
    auto row = cards.find<engine::HBoxContainer>("ShipCards");
    if (!row) {
        engine::print("[Hangar] purchase scan: ShipCards HBox not found in container");
        return;
    }
    for (std::int64_t i = 0; i < row.get_child_count(); ++i) {
        const engine::Node card = row.get_child(i);
        const std::int64_t children = card.get_child_count();
        if (children == 0) {
            engine::print("[Hangar] card {}: no children, skipping", i);
            continue;
        }
        const engine::Node last = card.get_child(children - 1);
        auto button = engine::cast<engine::Button>(last);
        if (!button) {
            engine::print("[Hangar] card {}: last child is not a Button (class='{}')", i, last.get_class());
            continue;
        }
        if (button.is_disabled() || !button.is_pressed()) continue;
        // Clears the toggle so that the next scan does not read the same click again.
        button.set_pressed(false);
        // On page 2 the third card has i = 2, which gives 2 * 3 + 2 = 8, the ninth ship of the
        // list.
        const std::uint64_t index = page * kCardsPerPage + static_cast<std::uint64_t>(i);
        if (index >= ship_list.size()) {
            engine::print("[Hangar] purchase click out of bounds: idx={} but only {} ships", index, ship_list.size());
            continue;
        }
        const std::string& hull = ship_list[index].ship_def_id;
        engine::print("[Hangar] purchase clicked: ship_id='{}' slot={} idx={}", hull, viewed_slot, index);
        world.request_buy_ship(hull, static_cast<std::uint8_t>(viewed_slot));
        back_to_main_panel();
        // The cards being walked have just been discarded, so the loop must not go on; this also
        // limits a scan to one purchase.
        return;
    }
}

void HangarScene::open_purchase_list(const OvWorld& world) {
    purchase_open = true;
    auto panel = root.get();
    if (!panel) return;
    panel.hide();
    // The list goes under the main panel's parent, because a child of the hidden panel would be
    // hidden with it.
    const engine::Node parent = panel.get_parent();
    close_purchase_panel();

    // Slot 3 is offered only capital ships, the other slots only the rest.
    const bool capital = viewed_slot == kCapitalSlot;
    ship_list.clear();
    for (world::ShipDefSummary& summary : world.ship_def_list())
        if ((summary.is_capital != 0) == capital) ship_list.push_back(std::move(summary));
    // Cheapest first, with hulls of equal cost left in the order the world listed them. Cards are
    // matched to hulls by index, so the order must not change while the list is open.
    std::stable_sort(ship_list.begin(), ship_list.end(),
                     [](const world::ShipDefSummary& a, const world::ShipDefSummary& b) { return a.cost < b.cost; });
    // A page kept from an earlier, longer list could lie past the end of this one.
    page = 0;

    auto purchase = docked::named<engine::PanelContainer>("PurchasePanel");
    // Beside the docked phase's column of tabs and under its status banner, as every other panel of the docked
    // screens, and ending above the chat log: the tabs stay usable and the banner and the list's header both read.
    purchase.set_custom_minimum_size({750.0F, 520.0F});
    purchase.set_position({160.0F, 40.0F});
    auto outer = docked::named<engine::VBoxContainer>("OuterVBox");
    purchase.add_child(outer);
    auto header = centred_box<engine::HBoxContainer>({});
    outer.add_child(header);
    auto prev = docked::toggle_button("< Prev", "PurchasePrev");
    header.add_child(prev);
    auto title = centred_label({});
    title.set_text(capital ? "Purchase Capital Ship" : "Purchase Fighter");
    title.set_custom_minimum_size({200.0F, 0.0F});
    header.add_child(title);
    auto next = docked::toggle_button("Next >", "PurchaseNext");
    header.add_child(next);
    auto cards = docked::named<engine::VBoxContainer>("Cards");
    outer.add_child(cards);
    auto back = docked::toggle_button("Back", "PurchaseBack");
    outer.add_child(back);
    parent.add_child(purchase);

    purchase_panel = purchase;
    cards_box = cards;
    purchase_back_button = back;
    purchase_prev_button = prev;
    purchase_next_button = next;
    rebuild_ship_cards(world);
}

// Const because it changes engine nodes through a handle and no member. The whole row is thrown
// away and built anew for each page.
void HangarScene::rebuild_ship_cards(const OvWorld& world) const {
    auto cards = cards_box.get();
    if (!cards) return;
    docked::discard_children(cards);
    const std::int64_t funds = world.account_funds();
    auto row = centred_box<engine::HBoxContainer>("ShipCards");
    // A card is as wide as its longest line (a long weapon name widens it): the gap keeps the columns apart.
    row.add_theme_constant_override("separation", kCardGap);
    // The last page may be short: with 5 ships, page 1 runs from 3 to min(5, 6) = 5 and shows two
    // cards. The explicit type lets min take size() where its type differs from the 64-bit one.
    const std::uint64_t end = std::min<std::uint64_t>(ship_list.size(), page * kCardsPerPage + kCardsPerPage);
    for (std::uint64_t j = page * kCardsPerPage; j < end; ++j) {
        const world::ShipDefSummary& s = ship_list[j];
        auto card = docked::named<engine::VBoxContainer>({});
        card.set_custom_minimum_size({230.0F, 0.0F});
        auto name = centred_label({});
        name.set_text(fmt::format("{}\nCost: {}", s.name, format_thousands(s.cost)));
        card.add_child(name);
        card.add_child(docked::label(card_stats(s)));
        auto buy = docked::toggle_button("Purchase Ship", fmt::format("Buy_{}", j));
        // A hull that costs exactly the funds can still be bought; scan_cards passes over disabled
        // buttons.
        buy.set_disabled(funds < s.cost);
        // Must stay the last child added, since scan_cards looks for the button there.
        card.add_child(buy);
        row.add_child(card);
    }
    cards.add_child(row);
}

// The controls still hold the previous slot's state, so the empty and the filled path each set the
// name, the stats and the visibility of the active label and all three action buttons.
void HangarScene::refresh_hangar_panel(const OvWorld& world) const {
    if (auto label = funds_label.get()) label.set_text("Funds: $" + format_thousands(world.account_funds()));
    if (auto label = slot_label.get())
        label.set_text(viewed_slot == kCapitalSlot ? std::string("Capital Ship")
                                                   : fmt::format("Fighter Slot {}/3", viewed_slot + 1));
    const auto set_text = [](const engine::Handle<engine::Label>& handle, const std::string& text) {
        if (auto label = handle.get()) label.set_text(text);
    };
    const auto set_shown = [](const auto& handle, bool shown) {
        if (auto control = handle.get()) control.set_visible(shown);
    };

    const auto slot = static_cast<std::int64_t>(viewed_slot);
    const std::int64_t active = world.account_selected_slot();
    const std::string hull_id = world.hangar_ship_def_at(slot);
    if (hull_id.empty()) {
        set_text(ship_name_label, "[ Empty ]");
        set_text(ship_stats_label, "");
        set_shown(active_label, false);
        set_shown(buy_button, true);
        set_shown(sell_button, false);
        set_shown(use_button, false);
        return;
    }
    // A hull the registry does not know is shown by its id without figures; its Sell and Use
    // buttons follow the same rule as for a known one.
    if (const ShipDef* hull = world.registry.find_ship(hull_id)) {
        const world::ShipDefSummary summary = world.ship_def_summary(hull_id, *hull);
        const std::optional<ShipLoadout> loadout = world.hangar_loadout(viewed_slot);
        // A slot without a loadout counts as worth 0.
        const std::uint64_t value = loadout ? loadout_value(*loadout, world.registry) : 0;
        // Clamped before the cast, as a value above the signed maximum, such as 2^63, would come
        // out negative.
        const auto shown_value = static_cast<std::int64_t>(
            std::min<std::uint64_t>(value, static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())));
        set_text(ship_name_label, summary.name);
        set_text(ship_stats_label, fmt::format("Value: ${}\nStructure: {}\nShield: {}\nGuns: {} | Turrets: {}",
                                               format_thousands(shown_value), whole(summary.max_structure),
                                               whole(summary.max_shield), summary.hard_points, summary.turrets));
    } else {
        set_text(ship_name_label, shown_text(hull_id));
        set_text(ship_stats_label, "");
    }
    // The active ship is offered neither Sell nor Use, and update ignores hidden buttons, so no
    // such request is sent for it from here.
    const bool is_active = active == slot;
    if (is_active) set_text(active_label, "* ACTIVE *");
    set_shown(active_label, is_active);
    set_shown(buy_button, false);
    set_shown(sell_button, !is_active);
    set_shown(use_button, !is_active);
}

}  // namespace ov
