/*
 * Draws one cell from its stored item, quantity, texture and hover flag, and translates mouse and
 * drag events into signals. Each change of that state ends in refresh_visual(), which sets the
 * frame, icon and badge anew. A drag starts in get_drag_data(), which packs the cell into a
 * Dictionary; the receiving control unpacks it with payload_fields() and lets the slot rules
 * decide. The cell does not alter its own contents on a drop: it reports the indices and waits for
 * its owner to call set_item() or clear_item().
 */
#include "ui/mockup/inventory_slot.h"

#include <variant>

#include "ui/widget_support.h"

namespace ov {

OV_CLASS(OvInventorySlot);

void OvInventorySlot::bind(engine::Class<OvInventorySlot>& c) {
    c.describe(
        "A single inventory grid cell. Shows an item icon and optional quantity badge. Supports Godot&#39;s built-in "
        "drag-and-drop as both source and target.");
    c.method<&OvInventorySlot::set_item>("set_item", "item_id", "quantity", "texture");
    c.method<&OvInventorySlot::clear_item>("clear_item");
    c.method<&OvInventorySlot::get_item_id>("get_item_id");
    c.method<&OvInventorySlot::get_quantity>("get_quantity");
    c.method<&OvInventorySlot::_on_mouse_entered>("_on_mouse_entered");
    c.method<&OvInventorySlot::_on_mouse_exited>("_on_mouse_exited");
    c.exported<&OvInventorySlot::slot_index>("slot_index");
    c.signal<std::int64_t>("slot_right_clicked", "slot_index");
    c.signal<std::int64_t, std::int64_t>("slot_drop_received", "source_slot", "target_slot");
    c.signal<std::string, std::int64_t>("vendor_drop_received", "item_id", "target_slot");
    c.callback<&OvInventorySlot::ready>("_ready");
    c.callback<&OvInventorySlot::get_drag_data>("_get_drag_data");
    c.callback<&OvInventorySlot::can_drop_data>("_can_drop_data");
    c.callback<&OvInventorySlot::drop_data>("_drop_data");
    c.callback<&OvInventorySlot::gui_input>("_gui_input");
}

// Dropped data may come from other controls, so nothing about its shape is assumed here. The
// vendor panel reads its drops through this function too.
std::optional<PayloadFields> payload_fields(const engine::Variant& data) {
    if (data.type() != engine::Type::Dictionary) return std::nullopt;
    const auto dict = engine::Dictionary::adopt(data);
    auto field = [&](const char* key) {
        // A missing key gives a default field, which stays distinct from a key that holds an
        // unexpected type.
        if (!dict.has(key)) return PayloadField{};
        const engine::Variant value = dict.get(key);
        switch (value.type()) {
            case engine::Type::String: {
                std::string text;
                (void)engine::Convert<std::string>::from(value, text);
                return PayloadField::string(std::move(text));
            }
            case engine::Type::Int: {
                std::int64_t number = 0;
                (void)engine::Convert<std::int64_t>::from(value, number);
                return PayloadField::integer(number);
            }
            default:
                // There is no conversion between types: a slot_index of 3.0 is a float and ends up
                // here, not as the integer 3.
                return PayloadField::other();
        }
    };
    return PayloadFields{field("source"), field("slot_index"), field("item_id"), field("quantity")};
}

namespace {

// The styles differ only in colour. Border, corners and content margin are the same, so switching
// between them does not move the icon.
engine::Ref<engine::StyleBoxFlat> make_slot_style(SlotStyle style) {
    const SlotColors colors = slot_colors(style);
    auto box = engine::make<engine::StyleBoxFlat>();
    box->set_bg_color(ui::to_engine(colors.background));
    box->set_border_color(ui::to_engine(colors.border));
    box->set_border_width_all(1);
    box->set_corner_radius_all(3);
    box->set_content_margin_all(2.0);
    return box;
}

// Godot's enum values as integers. Stop keeps a mouse event at the control; ignore makes the
// control invisible to the mouse.
constexpr std::int64_t kMouseStop = 0, kMouseIgnore = 2, kFullRect = 15, kExpandFill = 3;

}  // namespace

void OvInventorySlot::ready() {
    // The three boxes are made once per cell and then swapped by refresh_visual().
    style_empty_ = make_slot_style(SlotStyle::Empty);
    style_filled_ = make_slot_style(SlotStyle::Filled);
    style_hover_ = make_slot_style(SlotStyle::Hover);
    set_custom_minimum_size({56.0F, 56.0F});
    set_mouse_filter(kMouseStop);

    auto margin = engine::make<engine::MarginContainer>();
    margin.set_name("Margin");
    margin.set_anchors_preset(kFullRect);
    // The margin, icon and badge ignore the mouse so that hovering, clicks and drags land on the
    // cell itself.
    margin.set_mouse_filter(kMouseIgnore);
    for (const char* side : {"margin_left", "margin_top", "margin_right", "margin_bottom"})
        margin.set(std::string("theme_override_constants/") + side, 4);

    auto icon = engine::make<engine::TextureRect>();
    icon.set_name("Icon");
    icon.set_expand_mode(1);   // ignore size
    icon.set_stretch_mode(5);  // keep aspect, centred
    icon.set_mouse_filter(kMouseIgnore);
    icon.set_h_size_flags(kExpandFill);
    icon.set_v_size_flags(kExpandFill);
    margin.add_child(icon);
    add_child(margin);

    auto qty = engine::make<engine::Label>();
    qty.set_name("Qty");
    qty.set_anchors_preset(kFullRect);
    qty.set_horizontal_alignment(2);  // right
    qty.set_vertical_alignment(2);    // bottom
    qty.set_mouse_filter(kMouseIgnore);
    qty.set("theme_override_font_sizes/font_size", 9);
    qty.set("theme_override_colors/font_color", engine::Color{0.9F, 0.85F, 0.6F, 1.0F});
    qty.set("theme_override_colors/font_shadow_color", engine::Color{0.0F, 0.0F, 0.0F, 0.8F});
    if (auto font = ui::load_optional<engine::Font>("res://resources/fonts/TitilliumWeb-Bold.ttf"))
        qty.set("theme_override_fonts/font", font);
    qty.hide();
    // Added after the icon's margin, so the number is drawn over the picture.
    add_child(qty);

    connect("mouse_entered", engine::Callable(*this, "_on_mouse_entered"));
    connect("mouse_exited", engine::Callable(*this, "_on_mouse_exited"));
    // Shows an item that was set before the child nodes existed.
    refresh_visual();
}

void OvInventorySlot::set_item(const std::string& item_id, std::int32_t quantity,
                               const engine::Ref<engine::Texture2D>& texture) {
    item_id_ = item_id;
    quantity_ = quantity;
    texture_ = texture;
    refresh_visual();
}

// Leaves the hover flag alone, since the pointer may still be over the cell it empties.
void OvInventorySlot::clear_item() {
    item_id_.clear();
    quantity_ = 0;
    texture_.reset();
    refresh_visual();
}

void OvInventorySlot::_on_mouse_entered() {
    hovered_ = true;
    refresh_visual();
}

void OvInventorySlot::_on_mouse_exited() {
    hovered_ = false;
    refresh_visual();
}

void OvInventorySlot::refresh_visual() const {
    if (!is_inside_tree()) return;
    const SlotStyle style = slot_style(hovered_, item_id_);
    const auto& box = style == SlotStyle::Hover   ? style_hover_
                      : style == SlotStyle::Empty ? style_empty_
                                                  : style_filled_;
    // The boxes are null until ready() has run, and then no frame is set.
    if (box) set("theme_override_styles/panel", box);
    if (auto icon = find<engine::TextureRect>("Margin/Icon")) {
        // Without a texture the icon hides but keeps its last picture.
        if (texture_) icon.set_texture(texture_);
        icon.set_visible(static_cast<bool>(texture_));
    }
    if (auto qty = find<engine::Label>("Qty")) {
        const auto badge = quantity_badge(quantity_);
        // Without a badge the label is hidden and keeps its old text, which is replaced before it
        // is shown again.
        if (badge) qty.set_text(*badge);
        qty.set_visible(badge.has_value());
    }
}

engine::Variant OvInventorySlot::get_drag_data(engine::Vector2) {
    const auto payload = cargo_drag_payload(slot_index, item_id_, quantity_);
    // An empty Variant tells the engine that no drag starts here.
    if (!payload) return {};
    auto preview = engine::make<engine::TextureRect>();
    if (texture_) preview.set_texture(texture_);
    preview.set_custom_minimum_size({48.0F, 48.0F});
    preview.set_expand_mode(1);
    preview.set_stretch_mode(5);
    preview.set_modulate({1.0F, 1.0F, 1.0F, 0.75F});
    // The engine takes over the preview and frees it when the drag ends, so the node gets no
    // parent here.
    set_drag_preview(preview);
    engine::Dictionary out;
    // These four keys are the ones payload_fields() reads. The numbers go in as 64-bit integers,
    // so they come back as Type::Int.
    out.set("source", payload->source);
    out.set("slot_index", std::int64_t{payload->slot_index});
    out.set("item_id", payload->item_id);
    out.set("quantity", std::int64_t{payload->quantity});
    return out;
}

// Asked repeatedly while something is dragged over the cell, so it only tests the data and changes
// nothing.
bool OvInventorySlot::can_drop_data(engine::Vector2, const engine::Variant& data) const {
    const auto fields = payload_fields(data);
    return fields && slot_accepts_drop(*fields);
}

void OvInventorySlot::drop_data(engine::Vector2, const engine::Variant& data) {
    const auto fields = payload_fields(data);
    if (!fields) return;
    // Taken before the signal goes out, because the owner's handler refreshes this cell during the
    // emission.
    const std::int32_t target = slot_index;
    const SlotDrop drop = slot_drop(*fields, target);
    // Dragging cell 2 onto cell 7 makes cell 7 emit (2, 7). A drop that is neither a move nor a
    // vendor item emits nothing.
    if (const auto* move = std::get_if<SlotMove>(&drop)) {
        emit_signal("slot_drop_received", std::int64_t{move->source_slot}, std::int64_t{target});
    } else if (const auto* item = std::get_if<SlotVendorItem>(&drop)) {
        emit_signal("vendor_drop_received", item->item_id, std::int64_t{target});
    }
}

void OvInventorySlot::gui_input(const engine::Ref<engine::InputEvent>& event) {
    auto button = event.cast<engine::InputEventMouseButton>();
    // Button 2 is the right one. Only the press counts, so the release does not ask for a second
    // sale.
    if (!button || button->get_button_index() != 2 || !button->is_pressed() || item_id_.empty()) return;
    // The owner refreshes this very cell from its handler: emit a copy.
    const std::int64_t index = slot_index;
    emit_signal("slot_right_clicked", index);
}

}  // namespace ov
