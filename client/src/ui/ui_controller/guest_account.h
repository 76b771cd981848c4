#pragma once
// The account that guests and the automatic test login share. Its password is a setting of the game project
// ("ov/account/guest_password"), never built into the library and never logged.
#include <optional>
#include <string>

namespace ov::ui {

inline constexpr const char* kGuestPasswordSetting = "ov/account/guest_password";
// Sent with every guest account creation; the account service wants an address, guests have none.
inline constexpr const char* kGuestEmail = "guest@example.com";

// The guest password, or none when the project leaves the setting unset, empty or not a string.
std::optional<std::string> guest_password();

// "GUEST" and five random digits.
std::string guest_name();

}  // namespace ov::ui
