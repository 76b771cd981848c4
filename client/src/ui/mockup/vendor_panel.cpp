/*
 * Builds the store's list from CATALOG and runs purchases and drag sales against the `vendor`
 * model. A Buy button carries its row's catalog index into _on_buy_pressed(); a dropped cargo cell
 * is checked, sold to the model and announced with `item_sold`. In both cases the credits label is
 * redrawn first and the signal sent last, so listeners meet a store that is already up to date.
 * The hold is not touched here: moving the goods is left to the listeners.
 */
#include "ui/mockup/vendor_panel.h"

#include <string>

#include "ui/catalog.h"
#include "ui/mockup/inventory_slot.h"
#include "ui/widget_support.h"

namespace ov {

OV_CLASS(OvVendorPanel);

void OvVendorPanel::bind(engine::Class<OvVendorPanel>& c) {
    c.describe(
        "A vendor panel listing items for sale with buy buttons.[br]Dropping a cargo item onto the panel sells it.");
    c.method<&OvVendorPanel::_on_buy_pressed>("_on_buy_pressed", "index");
    c.method<&OvVendorPanel::get_credits>("get_credits");
    c.method<&OvVendorPanel::set_credits>("set_credits", "value");
    c.method<&OvVendorPanel::add_credits>("add_credits", "amount");
    c.signal<std::string>("item_purchased", "item_id");
    c.signal<std::string, std::int64_t>("item_sold", "item_id", "from_slot");
    c.callback<&OvVendorPanel::ready>("_ready");
    c.callback<&OvVendorPanel::can_drop_data>("_can_drop_data");
    c.callback<&OvVendorPanel::drop_data>("_drop_data");
}

// Stores the number as given, with no check here, while add_credits() leaves the sum to the model.
void OvVendorPanel::set_credits(std::int64_t value) {
    vendor.credits = value;
    refresh_credits();
}

void OvVendorPanel::add_credits(std::int64_t amount) {
    vendor.add_credits(amount);
    refresh_credits();
}

void OvVendorPanel::_on_buy_pressed(std::int32_t index) {
    const auto bought = vendor.buy(index);  // a row that does not exist fails the call
    // No signal is sent for a purchase the model refuses, so nothing reaches the hold.
    if (!bought) return;
    // The id is copied into a string of its own, the type the signal is declared with.
    const std::string item_id(*bought);
    refresh_credits();
    emit_signal("item_purchased", item_id);
}

// Runs during the drag to decide whether the store is a valid target; the sale itself waits for
// drop_data().
bool OvVendorPanel::can_drop_data(engine::Vector2, const engine::Variant& data) const {
    const auto fields = payload_fields(data);
    return fields && vendor_accepts_drop(*fields);
}

void OvVendorPanel::drop_data(engine::Vector2, const engine::Variant& data) {
    const auto fields = payload_fields(data);
    if (!fields) return;
    const auto drop = vendor_drop(*fields);
    // The rules are applied again on the real drop. Data that is no Dictionary, is not sellable or
    // is refused by the model ends without a signal.
    if (!drop) return;
    // The whole dragged stack is paid for; the coordinator then empties its cell.
    const auto sale = vendor.sell(*drop);
    if (!sale) return;
    refresh_credits();
    // The source cell travels with the sale, because the item id alone would not tell which stack
    // to take out.
    emit_signal("item_sold", sale->item_id, std::int64_t{sale->from_slot});
}

void OvVendorPanel::refresh_credits() const {
    // Credits changed before the panel is in the tree are kept in the model; ready() ends with a
    // refresh that shows them.
    if (!is_inside_tree()) return;
    if (auto label = find<engine::Label>("RootVBox/TitleMargin/TitleHBox/Credits"))
        label.set_text(vendor.credits_text());
}

namespace {

// Godot's enum values as integers. Pass lets a control handle the mouse and hand what it does not
// take to its parent.
constexpr std::int64_t kMouseStop = 0, kMousePass = 1, kMouseIgnore = 2, kFullRect = 15, kExpandFill = 3,
                       kShrinkCenter = 4;

template <class T>
T named(std::string_view name) {
    T node = engine::make<T>();
    node.set_name(name);
    return node;
}

// Rows and Buy buttons share this helper; only the border width of 1 is fixed.
engine::Ref<engine::StyleBoxFlat> flat_box(engine::Color background, engine::Color border, std::int64_t radius,
                                           double margin) {
    auto box = engine::make<engine::StyleBoxFlat>();
    box->set_bg_color(background);
    box->set_border_color(border);
    box->set_border_width_all(1);
    box->set_corner_radius_all(radius);
    box->set_content_margin_all(margin);
    return box;
}

}  // namespace

void OvVendorPanel::ready() {
    set_custom_minimum_size({280.0F, 400.0F});
    set_mouse_filter(kMouseStop);
    if (auto art = ui::load_optional<engine::Texture2D>("res://resources/art/ui/square-panel.svg")) {
        auto frame = engine::make<engine::StyleBoxTexture>();
        frame->set_texture(art);
        frame->set_texture_margin_all(6.0);
        set("theme_override_styles/panel", frame);
    }
    set_self_modulate({0.67F, 0.67F, 0.67F, 1.0F});

    auto root = named<engine::VBoxContainer>("RootVBox");
    root.set_anchors_preset(kFullRect, false);
    // The column covers the whole store: it lets a dropped cargo cell through to the store itself.
    root.set_mouse_filter(kMousePass);

    auto title_margin = named<engine::MarginContainer>("TitleMargin");
    title_margin.set("theme_override_constants/margin_left", 8);
    title_margin.set("theme_override_constants/margin_top", 6);
    title_margin.set("theme_override_constants/margin_right", 8);
    auto title_box = named<engine::HBoxContainer>("TitleHBox");
    auto title = named<engine::Label>("Title");
    title.set_text("STATION STORE");
    title.set_horizontal_alignment(0);
    // The title takes all spare width, which pushes the credits to the right edge.
    title.set_h_size_flags(kExpandFill);
    ui::apply_label_font(title, 12, {0.0F, 0.667F, 1.0F, 1.0F}, true);
    title_box.add_child(title);
    // Left without text here; the refresh_credits() at the end of ready() fills it through this
    // node's path.
    auto credits = named<engine::Label>("Credits");
    credits.set_horizontal_alignment(2);
    ui::apply_label_font(credits, 11, {0.0F, 1.0F, 0.0F, 1.0F}, false);
    title_box.add_child(credits);
    title_margin.add_child(title_box);
    root.add_child(title_margin);

    // The engine offers a dropped cargo cell to the control under the pointer, then to its parents up to the first
    // that stops the pointer. The line, the rows, their Buy buttons and the list's scroll bar pass it on, so that a
    // cell let go anywhere on the store reaches the store; a button or the bar still takes its own clicks and drags.
    auto separator = named<engine::HSeparator>("Sep");
    separator.set_modulate({0.3F, 0.4F, 0.5F, 0.6F});
    separator.set_mouse_filter(kMousePass);
    root.add_child(separator);

    auto scroll = named<engine::ScrollContainer>("Scroll");
    scroll.set_v_size_flags(kExpandFill);
    scroll.set_horizontal_scroll_mode(0);
    // The scroll bar is created by the container itself, so its filter has to be set through the
    // getter.
    scroll.get_v_scroll_bar().set_mouse_filter(kMousePass);
    auto list = named<engine::VBoxContainer>("ItemList");
    list.set_h_size_flags(kExpandFill);
    list.set("theme_override_constants/separation", 2);

    // Row i stands for CATALOG[i], so the order of the catalog is the order on screen.
    for (std::size_t i = 0; i < CATALOG.size(); ++i) {
        const CatalogItem& item = CATALOG[i];
        auto row = named<engine::PanelContainer>("Row" + std::to_string(i));
        row.set("theme_override_styles/panel",
                flat_box({0.06F, 0.08F, 0.12F, 0.7F}, {0.2F, 0.25F, 0.35F, 0.4F}, 2, 4.0));
        // A PanelContainer stops the mouse by default, unlike the plain box containers inside it,
        // which pass it on.
        row.set_mouse_filter(kMousePass);
        auto hbox = named<engine::HBoxContainer>("HBox");
        hbox.set("theme_override_constants/separation", 6);

        auto icon = named<engine::TextureRect>("Icon");
        icon.set_custom_minimum_size({32.0F, 32.0F});
        icon.set_expand_mode(1);
        icon.set_stretch_mode(5);
        icon.set_mouse_filter(kMouseIgnore);
        // Without art the icon stays blank but keeps its 32 by 32 space, so the names still line
        // up.
        if (auto art = ui::load_optional<engine::Texture2D>(item.icon)) icon.set_texture(art);
        hbox.add_child(icon);

        auto info = named<engine::VBoxContainer>("Info");
        info.set_h_size_flags(kExpandFill);
        info.set("theme_override_constants/separation", 0);
        auto name = named<engine::Label>("Name");
        name.set_text(item.name);
        ui::apply_label_font(name, 10, {0.85F, 0.82F, 0.72F, 1.0F}, true);
        info.add_child(name);
        auto price = named<engine::Label>("Price");
        price.set_text(price_text(item.buy_price));
        ui::apply_label_font(price, 9, {0.0F, 0.8F, 0.0F, 0.9F}, false);
        info.add_child(price);
        hbox.add_child(info);

        auto buy = named<engine::Button>("Buy");
        buy.set_text("Buy");
        buy.set_custom_minimum_size({48.0F, 28.0F});
        // Keeps the button at its own height in the middle of the row instead of stretching it.
        buy.set_v_size_flags(kShrinkCenter);
        buy.set_mouse_filter(kMousePass);
        // The three states differ in colour only. Equal borders and margins keep the button's size
        // steady as it is hovered and pressed.
        buy.set("theme_override_styles/normal", flat_box({0.0F, 0.35F, 0.12F, 0.9F}, {0.0F, 0.6F, 0.2F, 0.8F}, 3, 2.0));
        buy.set("theme_override_styles/hover", flat_box({0.0F, 0.45F, 0.15F, 1.0F}, {0.0F, 0.8F, 0.3F, 1.0F}, 3, 2.0));
        buy.set("theme_override_styles/pressed", flat_box({0.0F, 0.55F, 0.2F, 1.0F}, {0.2F, 1.0F, 0.4F, 1.0F}, 3, 2.0));
        buy.set("theme_override_font_sizes/font_size", 9);
        buy.set("theme_override_colors/font_color", engine::Color{0.7F, 1.0F, 0.7F, 1.0F});
        // `pressed` has no arguments of its own, so the bound number becomes the handler's index:
        // the third row has i = 2 and calls _on_buy_pressed(2).
        buy.connect("pressed", engine::Callable(*this, "_on_buy_pressed").bind(static_cast<std::int64_t>(i)));
        hbox.add_child(buy);

        row.add_child(hbox);
        list.add_child(row);
    }
    scroll.add_child(list);
    root.add_child(scroll);
    add_child(root);
    // Must follow add_child(), since the label is looked up by its path below this panel.
    refresh_credits();
}

}  // namespace ov
