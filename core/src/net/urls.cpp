/*
 * Builds service addresses from two overridable variables. Each builder asks address_variable,
 * which prefers the value set in this process to the environment's, and falls back to the build's
 * production host if it gets none. The game link is derived from the zone's base address, so port
 * handling happens in one place.
 */
#include "net/urls.h"

#include "common/utf8.h"
#include "zones/zones.h"

#include <cstdlib>
#include <mutex>

#ifndef OV_AUTHD_HOST
#error "OV_AUTHD_HOST (the production account-service host) is a build setting"
#endif
#ifndef OV_ZONED_DOMAIN
#error "OV_ZONED_DOMAIN (the production zone-server domain) is a build setting"
#endif

namespace ov {
namespace {

// What this process set, by variable; read and written under the lock.
std::mutex set_values_mutex;
std::optional<std::string> set_values[2];

// Returns a reference into the shared array, so the caller must hold set_values_mutex for as long
// as it uses it.
std::optional<std::string>& set_value(AddressVariable var) {
    return set_values[var == AddressVariable::AuthdBaseUrl ? 0 : 1];
}

bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

const char* address_variable_name(AddressVariable var) {
    return var == AddressVariable::AuthdBaseUrl ? "OV_AUTHD_BASE_URL" : "OV_ZONED_BASE_URL";
}

std::optional<std::string> address_variable(AddressVariable var) {
    std::optional<std::string> value;
    {
        std::lock_guard lock(set_values_mutex);
        value = set_value(var);
    }
    if (!value) {
        // Read, never written, by the library: concurrent readers are safe.
        const char* from_environment = std::getenv(address_variable_name(var));  // NOLINT(concurrency-mt-unsafe)
        if (!from_environment) return std::nullopt;
        value.emplace(from_environment);
    }
    // Checked after the source is chosen: a malformed value set in this process hides the
    // environment's and leads to the production address.
    if (!is_valid_utf8(*value)) return std::nullopt;
    return value;
}

void set_address_variable(AddressVariable var, std::optional<std::string_view> value) {
    std::optional<std::string> v;
    // Copied before locking, which keeps the allocation outside the lock.
    if (value) v.emplace(*value);
    std::lock_guard lock(set_values_mutex);
    set_value(var) = std::move(v);
}

std::string authd_base_url() {
    if (auto v = address_variable(AddressVariable::AuthdBaseUrl)) return *v;
    return std::string("https://") + OV_AUTHD_HOST;
}

std::string authd_events_url() { return authd_base_url() + "/v1/events/stream"; }

std::string zoned_base_url(std::uint64_t zone_id) {
    auto configured = address_variable(AddressVariable::ZonedBaseUrl);
    if (!configured) return "https://" + std::to_string(zone_id) + "." + OV_ZONED_DOMAIN;
    std::string v = std::move(*configured);
    std::size_t host_begin = 0;
    if (starts_with(v, "https://"))
        host_begin = 8;
    else if (starts_with(v, "http://"))
        host_begin = 7;
    const std::size_t slash = v.find('/', host_begin);
    const std::size_t host_end = slash == std::string::npos ? v.size() : slash;
    if (v.find(':', host_begin) < host_end) return v;  // names a port already
    // A zone absent from the table leaves the base without a port.
    for (const auto& zone : zone_table()) {
        if (zone.id != zone_id) continue;
        // After the host, so that a path or a trailing "/" stays behind the port.
        v.insert(host_end, ":" + std::to_string(zone.port));
        break;
    }
    return v;
}

std::string zoned_ws_url(std::uint64_t zone_id) {
    std::string b = zoned_base_url(zone_id);
    if (starts_with(b, "https://"))
        b.replace(0, 8, "wss://");
    else if (starts_with(b, "http://"))
        b.replace(0, 7, "ws://");
    return b + "/ws/game";
}

}  // namespace ov
