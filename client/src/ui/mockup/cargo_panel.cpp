/*
 * Builds the hold's widgets in code and keeps them in step with the `cargo` model. Cells report
 * right clicks and drops by index; the handlers here ask the model, and the grid is redrawn only
 * when the model says it changed. A sale is not carried out here: it leaves as `sell_requested`,
 * and whoever listens changes `cargo` and calls refresh_grid(). Node names given in ready() are
 * the paths refresh_grid() looks up, so both must change together.
 */
#include "ui/mockup/cargo_panel.h"

#include "ui/catalog.h"
#include "ui/mockup/inventory_slot.h"
#include "ui/widget_support.h"

namespace ov {

OV_CLASS(OvCargoPanel);

void OvCargoPanel::bind(engine::Class<OvCargoPanel>& c) {
    c.describe(
        "The ship's cargo hold: a grid of inventory slots.[br]Cells can be rearranged by dragging one onto another; "
        "a right click on a filled cell asks to sell one unit, and items bought from the vendor panel arrive here.");
    c.method<&OvCargoPanel::add_item>("add_item", "item_id")
        .doc("Called by the parent mockup scene when the vendor emits item_purchased.");
    c.method<&OvCargoPanel::remove_item_at>("remove_item_at", "slot_index")
        .doc("Remove an item from a specific slot (sell or drag-out).");
    c.method<&OvCargoPanel::clear_slot>("clear_slot", "slot_index").doc("Clear a slot entirely.");
    c.method<&OvCargoPanel::_on_slot_right_clicked>("_on_slot_right_clicked", "slot_index");
    c.method<&OvCargoPanel::_on_slot_drop>("_on_slot_drop", "source_slot", "target_slot");
    c.method<&OvCargoPanel::_on_vendor_drop>("_on_vendor_drop", "item_id", "target_slot");
    // Signal integers are 64-bit, which is why the emitting code widens its 32-bit slot index.
    c.signal<std::string, std::int64_t>("sell_requested", "item_id", "slot_index");
    c.callback<&OvCargoPanel::ready>("_ready");
}

// Returns false, with the grid left as it was, when the hold refuses the item.
bool OvCargoPanel::add_item(const std::string& item_id) {
    if (!cargo.add_item(item_id)) return false;
    refresh_grid();
    return true;
}

void OvCargoPanel::remove_item_at(std::int32_t slot_index) {
    if (cargo.remove_item_at(slot_index)) refresh_grid();
}

void OvCargoPanel::clear_slot(std::int32_t slot_index) {
    if (cargo.clear_slot(slot_index)) refresh_grid();
}

void OvCargoPanel::_on_slot_right_clicked(std::int32_t slot_index) {
    // The receiver takes the unit out and refreshes this cell from inside the emission: emit copies.
    if (const auto request = cargo.sell_request(slot_index))
        emit_signal("sell_requested", request->item_id, std::int64_t{request->slot_index});
}

// Both numbers are cell indices, as sent by the target cell; a swap the model refuses leaves the
// grid undrawn.
void OvCargoPanel::_on_slot_drop(std::int32_t source_slot, std::int32_t target_slot) {
    if (cargo.swap(source_slot, target_slot)) refresh_grid();
}

// No part of the trade screen offers store items as drag sources, so a store item dropped on a cell can only come
// from outside it; buying by drop has no rule yet, and the hold takes nothing this way.
void OvCargoPanel::_on_vendor_drop(const std::string&, std::int32_t) {}

namespace {

// These are Godot's enum values as plain integers: fill is 1 and expand is 2, so expand-and-fill
// is 3.
constexpr std::int64_t kFullRect = 15, kExpandFill = 3;

void set_margins(const engine::Control& margin, std::int64_t left, std::int64_t top, std::int64_t right) {
    margin.set("theme_override_constants/margin_left", left);
    margin.set("theme_override_constants/margin_top", top);
    margin.set("theme_override_constants/margin_right", right);
}

template <class T>
T named(std::string_view name) {
    T node = engine::make<T>();
    // The name is set before the node gets a parent, so path lookups find it from the moment it is
    // attached.
    node.set_name(name);
    return node;
}

}  // namespace

void OvCargoPanel::ready() {
    set_custom_minimum_size({320.0F, 400.0F});
    if (auto art = ui::load_optional<engine::Texture2D>("res://resources/art/ui/square-panel.svg")) {
        auto frame = engine::make<engine::StyleBoxTexture>();
        frame->set_texture(art);
        // A margin of 6 on each side keeps the frame's corners unstretched when the panel grows.
        frame->set_texture_margin_all(6.0);
        set("theme_override_styles/panel", frame);
    }
    // Self-modulate darkens the panel's own frame only; the children keep their colours.
    set_self_modulate({0.67F, 0.67F, 0.67F, 1.0F});

    auto root = named<engine::VBoxContainer>("RootVBox");
    root.set_anchors_preset(kFullRect, false);

    auto title_margin = named<engine::MarginContainer>("TitleMargin");
    set_margins(title_margin, 8, 6, 8);
    auto title = named<engine::Label>("Title");
    // A starting text for an empty hold; refresh_grid() rewrites the whole line, with the same
    // literal 20.
    title.set_text("SHIP CARGO  0 / 20");
    ui::apply_label_font(title, 12, {0.0F, 0.667F, 1.0F, 1.0F}, true);
    title_margin.add_child(title);
    root.add_child(title_margin);

    auto separator = engine::make<engine::HSeparator>();
    separator.set_modulate({0.3F, 0.4F, 0.5F, 0.6F});
    root.add_child(separator);

    auto scroll = named<engine::ScrollContainer>("Scroll");
    scroll.set_v_size_flags(kExpandFill);
    scroll.set_horizontal_scroll_mode(0);  // disabled
    auto grid_margin = named<engine::MarginContainer>("GridMargin");
    set_margins(grid_margin, 8, 6, 8);
    auto grid = named<engine::GridContainer>("Grid");
    // Five cells of 56 with four gaps of 4 make 296 pixels, or 312 with the side margins of 8.
    grid.set_columns(5);
    grid.set("theme_override_constants/h_separation", 4);
    grid.set("theme_override_constants/v_separation", 4);
    for (std::int32_t i = 0; i < kCargoSlotCount; ++i) {
        OvInventorySlot* slot = engine::make<OvInventorySlot>();
        // The index is the cell's identity: it selects the model slot in refresh_grid(), ends the
        // node name and comes back in the cell's signals.
        slot->slot_index = i;
        slot->set_name("Slot" + std::to_string(i));
        slot->connect("slot_right_clicked", engine::Callable(*this, "_on_slot_right_clicked"));
        slot->connect("slot_drop_received", engine::Callable(*this, "_on_slot_drop"));
        slot->connect("vendor_drop_received", engine::Callable(*this, "_on_vendor_drop"));
        grid.add_child(*slot);
    }
    grid_margin.add_child(grid);
    scroll.add_child(grid_margin);
    root.add_child(scroll);

    auto hint_margin = engine::make<engine::MarginContainer>();
    hint_margin.set("theme_override_constants/margin_left", 8);
    hint_margin.set("theme_override_constants/margin_bottom", 4);
    auto hint = named<engine::Label>("Hint");
    hint.set_text("Right-click to sell  |  Drag to rearrange");
    ui::apply_label_font(hint, 8, {0.5F, 0.5F, 0.5F, 0.7F}, false);
    hint_margin.add_child(hint);
    root.add_child(hint_margin);

    // The finished tree is attached in one step, after the cells have their indices and
    // connections.
    add_child(root);
}

void OvCargoPanel::refresh_grid() const {
    // Node lookups need the tree. A change made outside it stays in `cargo` until a later refresh.
    if (!is_inside_tree()) return;
    std::int32_t used = 0;
    for (std::int32_t n = 0; n < kCargoSlotCount; ++n) {
        auto* cell = find<OvInventorySlot>("RootVBox/Scroll/GridMargin/Grid/Slot" + std::to_string(n));
        if (cell == nullptr) continue;
        const CargoSlot& slot = cargo.slot(n);
        if (slot.empty()) {
            cell->clear_item();
            continue;
        }
        // An id that is not in the catalog leaves the icon null: the cell still holds the item and
        // its quantity but shows no picture.
        engine::Ref<engine::Texture2D> icon;
        if (const CatalogItem* item = find_catalog_item(slot.item_id))
            icon = ui::load_optional<engine::Texture2D>(item->icon);
        cell->set_item(slot.item_id, slot.quantity, icon);
        // Counts filled cells, not units: a stack of 5 and a single item give "SHIP CARGO  2 /
        // 20".
        ++used;
    }
    if (auto title = find<engine::Label>("RootVBox/TitleMargin/Title"))
        title.set_text("SHIP CARGO  " + std::to_string(used) + " / 20");
}

}  // namespace ov
