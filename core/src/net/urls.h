#pragma once
// The service addresses: the account service, its event stream, and each zone's server and game link.
//
// Each is rebuilt at every call from the environment variables OV_AUTHD_BASE_URL and OV_ZONED_BASE_URL, falling back
// to the production addresses built in. Development mode sets the variables while network tasks read them, so both
// go through the one lock below, never through the environment directly.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ov {

enum class AddressVariable : std::uint8_t { AuthdBaseUrl, ZonedBaseUrl };

// The variable's name in the environment.
const char* address_variable_name(AddressVariable var);

// The variable's value when it is set and valid UTF-8 (an empty value counts as set).
std::optional<std::string> address_variable(AddressVariable var);

// Sets the variable in the process environment; the next address built uses it.
void set_address_variable(AddressVariable var, std::string_view value);

// The account service's base address; request paths beginning with "/" are appended to it.
std::string authd_base_url();
std::string authd_events_url();

// The zone server's base address. A configured base without a port gets the zone's own port after its host.
std::string zoned_base_url(std::uint64_t zone_id);
// The zone's game link: the base with http(s) turned into ws(s), then "/ws/game".
std::string zoned_ws_url(std::uint64_t zone_id);

}  // namespace ov
