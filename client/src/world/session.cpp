// The login road: credentials in, the account service's results turned into the next request, and the zone that
// the client enters. Nothing here talks to the network; every step leaves as a queued action.
#include <limits>

#include "world/world.h"

namespace ov {

namespace world {

// Carries a login from its credentials to the zone connection, each result updating the session
// and queueing the next request. A loaded account chooses the zone and asks for its token, and a
// granted token leads to ConnectGame. A denial while resuming a stored zone is answered by one
// more request, for the fallback zone; other denials become a notice for the player. The stored
// zone is read digit by digit, with the overflow test made before each multiplication, so "+0042"
// gives 42 and a number past 64 bits gives the fallback.
std::uint64_t stored_zone_number(const std::optional<std::string>& last_zone) {
    if (!last_zone) return kFallbackZone;
    std::string_view text = *last_zone;
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return kFallbackZone;
    std::uint64_t zone = 0;
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    for (char c : text) {
        if (c < '0' || c > '9') return kFallbackZone;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (zone > (kMax - digit) / 10) return kFallbackZone;
        zone = zone * 10 + digit;
    }
    return zone;
}

}  // namespace world

namespace {
// The automatic sign-up has no address of its own; the service wants a well-formed one.
constexpr std::string_view kPlaceholderEmail = "pilot@players.invalid";
}  // namespace

OV_METHODS(OvWorld, session) {
    c.method<&OvWorld::get_local_player_id>("get_local_player_id");
    c.method<&OvWorld::get_auth_token>("get_auth_token").doc("Get the zone token stored during auth flow.");
    c.method<&OvWorld::set_auth_credentials>("set_auth_credentials", "username", "password", "zone_id")
        .doc("Set auth flow credentials. Called once before starting the flow.");
}

std::int64_t OvWorld::get_local_player_id() const {
    // -1 stands for no player id yet.
    return local.local_player_id ? static_cast<std::int64_t>(*local.local_player_id) : -1;
}

std::string OvWorld::get_auth_token() const { return session.auth_token; }

void OvWorld::set_auth_credentials(const std::string& username, const std::string& password, std::int64_t zone_id) {
    session.auth_username = username;
    session.auth_password = password;
    // This zone lasts through the login only when zone_from_credentials is set, which is not done
    // here; otherwise on_account_loaded replaces it with the account's stored zone.
    session.current_zone_id = static_cast<std::uint64_t>(zone_id);
}

void OvWorld::request_create_account() {
    if (!session.auto_login || session.auth_username.empty()) return;
    queues.push(
        world::action::AuthRegister{session.auth_username, session.auth_password, std::string(kPlaceholderEmail)});
}

void OvWorld::request_login() {
    if (!session.auto_login) return;
    queues.push(world::action::AuthLogin{session.auth_username, session.auth_password});
}

void OvWorld::on_account_loaded(const PlayerAccount& account) {
    hangar.fill_from_account(account);
    session.account_loaded = true;
    // From here on request_login and request_create_account return at their guards until
    // auto_login is set again.
    session.auto_login = false;
    if (!session.zone_from_credentials) {
        session.current_zone_id = world::stored_zone_number(account.last_zone);
        // Resuming the fallback zone itself is not flagged, since a denial there has nothing left
        // to fall back to. A stored "300" that is denied leads to a request for 100; a stored
        // "100" that is denied goes straight to the player.
        session.resuming_zone = session.current_zone_id != world::kFallbackZone;
    }
    queues.push(world::action::AuthRequestZoneToken{session.current_zone_id});
}

void OvWorld::on_zone_token(const std::string& token, std::uint64_t zone_id) {
    session.resuming_zone = false;
    session.auth_token = token;
    // The zone named in the grant replaces the one that was asked for, and the connection uses the
    // same pair.
    session.current_zone_id = zone_id;
    queues.push(world::action::ConnectGame{token, zone_id});
}

void OvWorld::on_zone_token_denied(const std::string& text) {
    if (!session.resuming_zone) {
        queues.pending_notice = world::notice::ZoneTokenDenied{text};
        return;
    }
    // One fallback a login: the flag is gone, so a second denial reaches the player.
    session.resuming_zone = false;
    // Must come before the assignment below, because it prints the denied zone out of
    // current_zone_id.
    engine::warn(fmt::format("resume zone {} unavailable ({}); falling back to zone {}", session.current_zone_id, text,
                             world::kFallbackZone));
    session.current_zone_id = world::kFallbackZone;
    queues.push(world::action::AuthRequestZoneToken{world::kFallbackZone});
}

void OvWorld::on_server_error(const std::string& text) {
    engine::print("[SERVER ERROR] {}", text);
    queues.last_server_error = text;
    queues.pending_notice = world::notice::ServerError{text};
}

}  // namespace ov
