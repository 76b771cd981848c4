// The account service's results and events, each handed to the client world on its own.
#include <exception>
#include <string>
#include <type_traits>
#include <vector>

#include "common/arms.h"
#include "common/fields.h"
#include "common/log.h"

#include "net/socket/network_socket.h"
#include "world/world.h"

namespace ov {

// The whole queue is moved into a local list first, then handled in order of arrival. From then on
// the list is the only place these events exist, so the loop relies on `dispatch_auth_event`
// catching an event's failure: an exception that got out here would lose the events behind it.
void OvNetworkSocket::drain_auth_events() {
    // Events that arrive while these are handled wait for the next frame.
    std::vector<AuthEvent> events;
    while (auto event = account_->next_event()) events.push_back(std::move(*event));
    for (AuthEvent& event : events) dispatch_auth_event(std::move(event));
}

// Asks for the world once per event. Without one, an arm still writes its log line, starts the
// event stream or relays a cross-zone message, but its world step is skipped.
void OvNetworkSocket::dispatch_auth_event(AuthEvent event) {
    namespace e = auth_event;
    namespace n = world::notice;
    try {
        OvWorld* w = world();
        const Arms arms{
            [&](e::LoggedIn& x) {
                if (w != nullptr) w->on_account_loaded(x.reply.account);
                // `std::exchange` sets the flag and returns its old value: a login that finds
                // false starts the stream, and the next finds true and starts nothing. This needs
                // no world, so it stands outside the null check.
                if (!std::exchange(event_stream_started_, true)) account_->start_event_stream();
            },
            [&](e::LoginFailed& x) {
                // Logged before the notice is made, because the notice moves the text out of the
                // event.
                engine::warn("login failed: " + x.text);
                if (w != nullptr) w->queues.pending_notice = n::LoginFailed{std::move(x.text)};
            },
            [&](e::Registered&) {
                if (w != nullptr) w->request_login();
            },
            [&](e::AlreadyRegistered&) {
                if (w != nullptr) w->request_login();
            },
            [&](e::LoginForbidden& x) {
                if (w != nullptr) w->queues.pending_notice = n::LoginForbidden{std::move(x.text)};
            },
            [&](e::PasswordChanged&) {
                if (w != nullptr) w->queues.pending_notice = n::PasswordChanged{};
            },
            [&](e::PasswordChangeFailed&) {
                if (w != nullptr) w->queues.pending_notice = n::PasswordChangeFailed{};
            },
            [&](e::ZoneToken& x) {
                if (w != nullptr) w->on_zone_token(x.token, x.zone_id);
            },
            [&](e::ZoneTokenDenied& x) {
                if (w != nullptr) w->on_zone_token_denied(x.text);
            },
            [&](e::LoginFinished&) {
                if (w != nullptr) w->request_create_account();
            },
            [&](e::Error& x) {
                engine::error("auth error: " + x.text);
                if (w != nullptr) w->queues.pending_notice = n::AuthError{std::move(x.text)};
            },
            [&](e::PresenceSnapshot& x) {
                if (w != nullptr) w->on_presence_snapshot(x.roster);
            },
            [&](e::PlayerEnteredGalaxy& x) {
                if (w != nullptr) w->on_player_entered_galaxy(x.entry);
            },
            [&](e::PlayerLeftGalaxy& x) {
                if (w != nullptr) w->on_player_left_galaxy(x.player_id);
            },
            [&](e::PlayerChangedZone& x) {
                if (w != nullptr) w->on_player_changed_zone(x.player_id, x.zone);
            },
            [&](e::CrossZone& x) { dispatch_server_msg(std::move(x.msg)); },
        };
        std::visit(
            [&](auto& x) {
                using E = std::decay_t<decltype(x)>;
                // One event is one call into the world, which holds it alone; a relayed message is held as any
                // other server message.
                static const std::string call = "the account event " + std::string(shown_name<E>);
                // `held` lives to the end of the lambda and so covers the arm. A `CrossZone` event
                // passes null because `dispatch_server_msg` takes its own hold on the same world.
                const auto held =
                    engine::hold(std::is_same_v<E, e::CrossZone> ? nullptr : w, engine::Access::Alone, call);
                arms(x);
            },
            event);
    } catch (const std::exception& failure) {
        // An arm may have moved the event's text away, but the variant keeps its alternative, so
        // the index still tells which kind failed.
        engine::warn(fmt::format("account event {} dropped: {}", event.index(), failure.what()));
    }
}

}  // namespace ov
