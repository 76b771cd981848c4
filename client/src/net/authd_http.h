#pragma once
// The account-service client: the requests of a sign-in (register, log in, password, zone entry), the posts whose
// answer nobody waits for, and the event stream of presence and relayed server messages.
//
// Every starter returns at once: the request runs as a task on the shared runtime and its result comes back later as
// one `AuthEvent` on "client-authd-events" (or none, for fire-and-forget posts and superseded attempts). Beginning a
// connection attempt aborts the register, login and zone-entry tasks started before it, and those that still finish
// drop their outcome. The tasks share with the main thread only the channel, the bearer cell, the list of tracked
// tasks and the attempt counter.
//
// No bearer, zone token or password is ever written to the log.

#include "channel/named_channel.h"
#include "net/http_client.h"
#include "net/runtime.h"
#include "protocol/account.h"
#include "protocol/server_msg.h"

#include <atomic>
#include <boost/json/value.hpp>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ov {

namespace auth_event {
struct LoggedIn {
    LoginResp reply;
    bool operator==(const LoggedIn&) const = default;
};
struct LoginFailed {
    std::string text;
    bool operator==(const LoginFailed&) const = default;
};
struct Registered {
    bool operator==(const Registered&) const = default;
};
struct AlreadyRegistered {
    bool operator==(const AlreadyRegistered&) const = default;
};
struct LoginForbidden {
    std::string text;
    bool operator==(const LoginForbidden&) const = default;
};
struct PasswordChanged {
    bool operator==(const PasswordChanged&) const = default;
};
struct PasswordChangeFailed {
    bool operator==(const PasswordChangeFailed&) const = default;
};
struct ZoneToken {
    std::string token;
    std::uint64_t zone_id = 0;
    bool operator==(const ZoneToken&) const = default;
};
struct ZoneTokenDenied {
    std::string text;
    bool operator==(const ZoneTokenDenied&) const = default;
};
struct LoginFinished {
    bool operator==(const LoginFinished&) const = default;
};
struct Error {
    std::string text;
    bool operator==(const Error&) const = default;
};
struct PresenceSnapshot {
    std::vector<PresenceEntry> roster;
    bool operator==(const PresenceSnapshot&) const = default;
};
struct PlayerEnteredGalaxy {
    PresenceEntry entry;
    bool operator==(const PlayerEnteredGalaxy&) const = default;
};
struct PlayerLeftGalaxy {
    std::uint64_t player_id = 0;
    bool operator==(const PlayerLeftGalaxy&) const = default;
};
struct PlayerChangedZone {
    std::uint64_t player_id = 0;
    std::uint64_t zone = 0;
    bool operator==(const PlayerChangedZone&) const = default;
};
struct CrossZone {
    ServerMsg msg;
    bool operator==(const CrossZone&) const = default;
};
}  // namespace auth_event

// One result or event of the account service. The order is fixed.
using AuthEvent =
    std::variant<auth_event::LoggedIn, auth_event::LoginFailed, auth_event::Registered, auth_event::AlreadyRegistered,
                 auth_event::LoginForbidden, auth_event::PasswordChanged, auth_event::PasswordChangeFailed,
                 auth_event::ZoneToken, auth_event::ZoneTokenDenied, auth_event::LoginFinished, auth_event::Error,
                 auth_event::PresenceSnapshot, auth_event::PlayerEnteredGalaxy, auth_event::PlayerLeftGalaxy,
                 auth_event::PlayerChangedZone, auth_event::CrossZone>;

// A request body: written as one compact JSON object whose keys come in ascending byte order.
using JsonBody = std::map<std::string, boost::json::value>;
std::string write_json_body(const JsonBody& body);

// `text` as one path segment: "/", "?", "#", "%" and the like are percent-encoded.
std::string path_segment(std::string_view text);

// The session credential, behind a lock; the stream task hears of each replacement.
class BearerCell {
public:
    std::optional<std::string> get() const;
    // The value and how many times it has been replaced.
    std::pair<std::optional<std::string>, std::uint64_t> get_versioned() const;
    // Refuses (false) a value holding CR or LF: it would break out of the Authorization header.
    bool set(std::string value);
    // Runs `on_replaced` after each replacement, on the replacing thread without the lock held, for as long as
    // `owner` lives.
    void watch(std::weak_ptr<void> owner, std::function<void()> on_replaced);

private:
    struct Watcher {
        std::weak_ptr<void> owner;
        std::function<void()> action;
    };
    mutable std::mutex mutex_;
    std::optional<std::string> value_;
    std::uint64_t version_ = 0;
    std::vector<Watcher> watchers_;
};

struct AuthdOptions {
    net::HttpOptions http;
    // The event stream waits this long, plus up to 999 ms of jitter when asked, before subscribing again.
    std::chrono::milliseconds reconnect_delay{3000};
    bool reconnect_jitter = true;
    std::size_t max_event_bytes = std::size_t{64} << 20;
};

// What the tasks share with the client that started them.
struct AuthdShared {
    explicit AuthdShared(AuthdOptions o) : options(std::move(o)), client(options.http) {}
    AuthdOptions options;
    net::HttpClient client;
    BearerCell bearer;
    std::atomic<std::uint64_t> attempt{0};
};

class AuthdHttp {
public:
    explicit AuthdHttp(AuthdOptions options = {});

    // A copy of the bearer.
    std::optional<std::string> bearer() const { return shared_->bearer.get(); }
    std::uint64_t attempt() const { return shared_->attempt.load(); }

    // Tracked requests: their results count only while no newer connection attempt has begun.
    void register_account(const std::string& username, const std::string& password, const std::string& email);
    void login(const std::string& username, const std::string& password);
    void enter_zone(std::uint64_t zone_id);

    // Untracked: its result arrives whatever attempt begins meanwhile.
    void change_password(const std::string& old_password, const std::string& new_password);

    // Fire and forget: posts `body` to the account service's base address followed by `path`; nothing comes back.
    void post_json(const std::string& path, const JsonBody& body);

    // Aborts every tracked request and counts one more attempt. The latest attempt supersedes all earlier ones.
    void begin_connection_attempt();

    // Starts the event stream the first time it is called; later calls do nothing. The stream reads the bearer at
    // each subscription and subscribes again whenever a login replaces it.
    void start_event_stream();

    // The next result or event, without waiting.
    TryRecv<AuthEvent> try_recv() { return events_rx_.try_recv(); }

    // The handles of tracked tasks held; finished ones are pruned as each new one starts.
    std::size_t in_flight() const;

private:
    AuthdHttp(AuthdOptions options, std::pair<Sender<AuthEvent>, Receiver<AuthEvent>> channel);
    void track(net::TaskHandle handle);

    std::shared_ptr<AuthdShared> shared_;
    Receiver<AuthEvent> events_rx_;
    Sender<AuthEvent> events_tx_;
    mutable std::mutex in_flight_mutex_;
    std::vector<net::TaskHandle> in_flight_;
    std::atomic<bool> stream_started_{false};
};

// The event stream's task, until the process ends (or at once, with a warning, when no bearer is held at its start).
boost::asio::awaitable<void> subscribe_authd_events(std::shared_ptr<AuthdShared> shared, Sender<AuthEvent> events,
                                                    std::shared_ptr<net::TaskControl> control);

// The event of one received event-stream event; none for an unknown name or an unreadable payload (logged).
std::optional<AuthEvent> parse_authd_sse_event(std::string_view name, std::string_view data);

}  // namespace ov
