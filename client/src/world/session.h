#pragma once
// The login session: credentials, the zone the client is entering or in, and the link's state as the interface sees
// it. The zone server and the account service own the truth; these are the client's notes of where it stands.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ov::world {

struct Session {
    std::string auth_username;
    std::string auth_password;
    std::string auth_token;              // the zone token of the latest grant; empty once the link has ended
    bool auto_login = false;             // a register result leads to a login
    bool zone_from_credentials = false;  // keep `current_zone_id` at login instead of the account's stored zone
    bool resuming_zone = false;          // the stored zone was chosen and is not 100: a denial falls back to 100
    bool account_loaded = false;         // an accepted login was applied; the main menu reads and clears it
    bool game_link_up = false;           // from the link's Connected until the link ends
    std::uint64_t current_zone_id = 200;
    std::uint64_t connected_zone_id = 0;  // the zone of the last ZoneData
    std::int64_t account_team = 1;        // narrowed to the wire's u8 where it is sent
};

// The zone to enter when none was asked for.
inline constexpr std::uint64_t kFallbackZone = 100;

// The account's stored zone as a zone number: unsigned decimal digits with at most one leading "+". Anything else
// (absent, empty, a sign alone, "-5", "3 00", "300.0", more than 64 bits) is the fallback zone.
std::uint64_t stored_zone_number(const std::optional<std::string>& last_zone);

}  // namespace ov::world
