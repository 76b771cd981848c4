/*
 * Reads the shared guest password from the project settings afresh on each call, and makes random
 * guest names.
 */
#include "ui/ui_controller/guest_account.h"

#include "engine/engine.h"

namespace ov::ui {

std::optional<std::string> guest_password() {
    const auto settings = engine::ProjectSettings::singleton();
    if (!settings.has_setting(kGuestPasswordSetting)) return std::nullopt;
    const engine::Variant value = settings.get_setting(kGuestPasswordSetting);
    if (value.type() != engine::Type::String) return std::nullopt;
    std::string password = engine::as<std::string>(value);
    if (password.empty()) return std::nullopt;
    return password;
}

// Starting at 10000 keeps the number at five digits; two guests can draw the same one.
std::string guest_name() { return "GUEST" + std::to_string(engine::randi_range(10000, 99999)); }

}  // namespace ov::ui
