/*
 * Picks one of four style resources by message_type and sets it as the panel's background, both
 * when the node becomes ready and at each set_message_type().
 */
#include "ui/message_panel.h"

#include <array>
#include <stdexcept>

#include "ui/widget_support.h"

namespace ov {

OV_CLASS(OvMessagePanel);

void OvMessagePanel::bind(engine::Class<OvMessagePanel>& c) {
    c.describe("Panel that swaps its StyleBoxTexture based on message type.");
    c.method<&OvMessagePanel::set_message_type>("set_message_type", "value");
    c.method<&OvMessagePanel::apply_style, engine::not_const>("apply_style");
    c.exported<&OvMessagePanel::message_type, &OvMessagePanel::set_message_type>("message_type", "value");
    c.callback<&OvMessagePanel::ready>("_ready");
}

void OvMessagePanel::set_message_type(std::int32_t value) {
    message_type = value;
    apply_style();
}

void OvMessagePanel::apply_style() const {
    static constexpr std::array<const char*, 4> kStyles = {
        "res://resources/art/ui/panel_message_ui.tres", "res://resources/art/ui/panel_notice_ui.tres",
        "res://resources/art/ui/panel_warning_ui.tres", "res://resources/art/ui/panel_error_ui.tres"};
    // Anything that is not a message, a notice or a warning is shown as an error.
    const std::size_t index = (message_type >= 0 && message_type <= 2) ? static_cast<std::size_t>(message_type) : 3;
    auto loaded = ui::load_optional<engine::Resource>(kStyles[index]);
    // When nothing could be loaded, the panel keeps the background it had.
    if (!loaded) return;
    auto style = loaded.cast<engine::StyleBoxTexture>();
    // A resource of the wrong kind is a content mistake, so it is reported with its path.
    if (!style) throw std::runtime_error(std::string(kStyles[index]) + " is not a StyleBoxTexture");
    set("theme_override_styles/panel", style);
}

void OvMessagePanel::ready() { apply_style(); }

}  // namespace ov
