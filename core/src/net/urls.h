#pragma once
// The service addresses: the account service, its event stream, and each zone's server and game link.
//
// Each is rebuilt at every call from the variables OV_AUTHD_BASE_URL and OV_ZONED_BASE_URL, falling back to the
// production addresses built in. A variable takes the value set in this process (development mode sets both) or else
// the environment's. Setting one never writes the process environment: network tasks read the environment without a
// lock of ours (name lookups, TLS), so no one may change it while they run.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ov {

enum class AddressVariable : std::uint8_t { AuthdBaseUrl, ZonedBaseUrl };

// The variable's name in the environment.
const char* address_variable_name(AddressVariable var);

// The variable's value when it is set and valid UTF-8 (an empty value counts as set): the one set in this process, or
// else the environment's.
std::optional<std::string> address_variable(AddressVariable var);

// Sets the variable for this process, over the environment's value, or withdraws what was set (none); the next
// address built uses it. Safe from any thread.
void set_address_variable(AddressVariable var, std::optional<std::string_view> value);

// The account service's base address; request paths beginning with "/" are appended to it.
std::string authd_base_url();
std::string authd_events_url();

// The zone server's base address. A configured base without a port gets the zone's own port after its host.
std::string zoned_base_url(std::uint64_t zone_id);
// The zone's game link: the base with http(s) turned into ws(s), then "/ws/game".
std::string zoned_ws_url(std::uint64_t zone_id);

}  // namespace ov
