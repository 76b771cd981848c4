/*
 * Shows short-lived news lines in a framed box that hides itself whenever it holds none. ready()
 * builds the frame and an empty column, push_item() adds a row and shows the box, and tick() ages,
 * fades and removes rows and places the box on screen. The column and items_ hold the same rows,
 * with items_ ordered oldest first. ready() has to run before the first push, because a line
 * pushed without the column is dropped.
 */
#include "ui/news_panel.h"

#include <algorithm>

#include "ui/chat.h"
#include "ui/widget_support.h"

namespace ov {

OV_CLASS(OvNewsPanel);

void OvNewsPanel::bind(engine::Class<OvNewsPanel>& c) {
    c.describe(
        "News box of the flight display: the latest news lines, each aging and fading out.[br]It shows the latest "
        "four lines, each for 10.5 s and fading over its last 1.5 s, and builds its children itself. The interface "
        "controller pushes the lines and ticks it every frame; it has nothing for scripts.");
    // push_item and tick are the interface controller's, called directly each frame; scripts see neither.
    c.callback<&OvNewsPanel::ready>("_ready");
}

namespace {
constexpr std::int64_t kMouseIgnore = 2;
constexpr std::int64_t kShrinkCenter = 4;
}  // namespace

// The box starts hidden because it has no rows yet; push_item() shows it. It and its children
// ignore the mouse, so clicks over the news reach whatever lies beneath.
void OvNewsPanel::ready() {
    auto frame = engine::make<engine::StyleBoxFlat>();
    frame->set_bg_color({0.05F, 0.06F, 0.09F, 0.88F});
    frame->set_border_color({0.35F, 0.4F, 0.5F, 0.9F});
    frame->set_border_width_all(1);
    frame->set_corner_radius_all(3);
    frame->set_content_margin_all(10.0);
    add_theme_stylebox_override("panel", frame);
    set_mouse_filter(kMouseIgnore);
    hide();

    auto list = engine::make<engine::VBoxContainer>();
    list.add_theme_constant_override("separation", 8);
    list.set_mouse_filter(kMouseIgnore);
    add_child(list);
    list_box_ = list;
}

void OvNewsPanel::push_item(const std::string& text, bool with_icon) {
    auto list = list_box_.get();
    if (!list) return;

    auto row = engine::make<engine::HBoxContainer>();
    row.add_theme_constant_override("separation", 10);
    row.set_mouse_filter(kMouseIgnore);
    if (with_icon) {
        // If the picture can't be loaded the row simply has no icon, but its text still takes the
        // colour chosen by with_icon.
        if (auto art = ui::load_optional<engine::Texture2D>("res://resources/art/bases/starbase1.svg")) {
            auto icon = engine::make<engine::TextureRect>();
            icon.set_texture(art);
            icon.set_custom_minimum_size({48.0F, 48.0F});
            icon.set_expand_mode(1);   // ignore size
            icon.set_stretch_mode(5);  // keep aspect, centred
            icon.set_v_size_flags(kShrinkCenter);
            icon.set_mouse_filter(kMouseIgnore);
            row.add_child(icon);
        }
    }
    auto label = engine::make<engine::Label>();
    label.set_text(line_shown_text(text));
    label.add_theme_font_size_override("font_size", 16);
    label.add_theme_color_override("font_color", ui::to_engine(news_line_color(with_icon)));
    label.set_vertical_alignment(1);  // centre
    label.set_v_size_flags(kShrinkCenter);
    label.set_mouse_filter(kMouseIgnore);
    row.add_child(label);

    list.add_child(row);
    items_.push_back({row, 0.0F});
    // New rows go to the back, so the front is the oldest. A fifth line pushes out the first even
    // if its time isn't up. queue_free() removes the node at the end of the frame, while its entry
    // leaves items_ at once.
    while (items_.size() > kRowsKept) {
        if (auto oldest = items_.front().row.get()) oldest.queue_free();
        items_.erase(items_.begin());
    }
    show();
}

void OvNewsPanel::tick(float dt) {
    // The index moves on only when a row is kept, since erasing shifts the next row into the
    // current slot.
    for (std::size_t i = 0; i < items_.size();) {
        NewsRow& item = items_[i];
        item.age += dt;
        if (item.age >= kLifetime) {
            if (auto row = item.row.get()) row.queue_free();
            items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // Opaque up to kFadeStart, then linear down to zero at kLifetime: at age 9.75 the alpha is
        // 1 - 0.75 / 1.5 = 0.5.
        const float alpha = item.age <= kFadeStart ? 1.0F : 1.0F - (item.age - kFadeStart) / (kLifetime - kFadeStart);
        if (auto row = item.row.get()) row.set_modulate({1.0F, 1.0F, 1.0F, alpha});
        ++i;
    }
    if (items_.empty()) {
        hide();
        return;
    }
    // Placed anew on each tick with rows, so it follows changes of the viewport and of its own
    // width. In a 1920 by 1080 view a 400 wide box goes to x 760, y 172.8. The left edge never
    // goes below 0, and the top stays at 96 in views up to 600 high.
    const engine::Vector2 view = get_viewport().get_visible_rect().size;
    const float width = get_size().x;
    set_position({std::max((view.x - width) * 0.5F, 0.0F), std::max(view.y * 0.16F, 96.0F)});
}

}  // namespace ov
