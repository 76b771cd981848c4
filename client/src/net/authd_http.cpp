// The account-service requests: one task per request, one event (or none) per task.

#include "net/authd_http.h"

#include "common/utf8.h"
#include "net/urls.h"
#include "protocol/json.h"

#include <fmt/format.h>
#include <boost/json/serialize.hpp>
#include <boost/url/encode.hpp>
#include <boost/url/rfc/unreserved_chars.hpp>

#include <algorithm>
#include <span>

namespace ov {
namespace {

namespace asio = boost::asio;
using net::HttpReply;

// Why a request did not succeed: the service's answer outside 200 to 299, or no answer at all.
struct AuthdError {
    std::optional<std::uint16_t> status;  // none: the transport failed
    std::string text;                     // the reply body, or the transport's error
    std::string display() const { return status ? fmt::format("HTTP {}: {}", *status, text) : "transport: " + text; }
};

AuthdError transport(std::string text) { return {std::nullopt, std::move(text)}; }

// Posts `body`; a reply from 200 to 299 comes back whole, any other as the error.
asio::awaitable<Result<HttpReply, AuthdError>> authd_request(const AuthdShared& shared, std::string url,
                                                             const std::optional<std::string>& bearer,
                                                             const JsonBody& body) {
    net::HttpRequest request;
    request.url = std::move(url);
    if (bearer) request.headers.emplace_back("Authorization", "Bearer " + *bearer);
    request.headers.emplace_back("content-type", "application/json");
    request.body = write_json_body(body);
    auto reply = co_await shared.client.send(std::move(request));
    if (!reply) co_return Failure{transport(reply.error())};
    if (reply->status < 200 || reply->status > 299)
        co_return Failure{AuthdError{reply->status, lossy_utf8(reply->body)}};
    co_return std::move(*reply);
}

template <class T>
Result<T, AuthdError> read_reply(const HttpReply& reply) {
    auto read = read_json_bytes<T>(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(reply.body.data()), reply.body.size()));
    if (!read) return Failure{transport(read.error().to_string())};
    return std::move(*read);
}

// A tracked task's outcome counts only while it has not been aborted and no newer attempt has begun.
bool superseded(const AuthdShared& shared, const net::TaskControl& control, std::uint64_t snapshot) {
    return control.aborted() || shared.attempt.load() != snapshot;
}

asio::awaitable<void> register_task(std::shared_ptr<AuthdShared> shared, Sender<AuthEvent> events,
                                    std::shared_ptr<net::TaskControl> control, std::uint64_t snapshot, JsonBody body) {
    auto outcome = co_await authd_request(*shared, authd_base_url() + "/v1/auth/register", std::nullopt, body);
    if (superseded(*shared, *control, snapshot)) co_return;
    if (outcome) {
        if (outcome->status == 201)
            events.send(auth_event::Registered{});
        else
            events.send(auth_event::Error{fmt::format("register: HTTP {}", outcome->status)});
    } else if (outcome.error().status == 409) {
        events.send(auth_event::AlreadyRegistered{});
    } else {
        events.send(auth_event::Error{outcome.error().display()});
    }
}

asio::awaitable<void> login_task(std::shared_ptr<AuthdShared> shared, Sender<AuthEvent> events,
                                 std::shared_ptr<net::TaskControl> control, std::uint64_t snapshot, JsonBody body) {
    auto outcome = co_await authd_request(*shared, authd_base_url() + "/v1/auth/login", std::nullopt, body);
    Result<LoginResp, AuthdError> login = outcome ? read_reply<LoginResp>(*outcome) : Failure{outcome.error()};
    if (superseded(*shared, *control, snapshot)) co_return;
    if (login) {
        // Sent as a header later on: a line break in it would let the service's reply write headers of its own.
        if (!shared->bearer.set(login->bearer)) {
            events.send(auth_event::Error{"login: the reply's bearer holds a line break"});
            co_return;
        }
        events.send(auth_event::LoggedIn{std::move(*login)});
        events.send(auth_event::LoginFinished{});
        co_return;
    }
    const auto& error = login.error();
    if (error.status == 401)
        events.send(auth_event::LoginFailed{error.text});
    else if (error.status == 403)
        events.send(auth_event::LoginForbidden{error.text});
    else
        events.send(auth_event::Error{error.display()});
}

asio::awaitable<void> zone_entry_task(std::shared_ptr<AuthdShared> shared, Sender<AuthEvent> events,
                                      std::shared_ptr<net::TaskControl> control, std::uint64_t snapshot,
                                      std::uint64_t zone_id, std::optional<std::string> bearer) {
    auto outcome = co_await authd_request(*shared, fmt::format("{}/v1/zones/{}/enter", authd_base_url(), zone_id),
                                          bearer, JsonBody{});
    Result<ZoneTokenResp, AuthdError> token = outcome ? read_reply<ZoneTokenResp>(*outcome) : Failure{outcome.error()};
    if (superseded(*shared, *control, snapshot)) co_return;
    if (token)
        events.send(auth_event::ZoneToken{std::move(token->token), token->zone_id});
    else if (token.error().status)
        events.send(auth_event::ZoneTokenDenied{token.error().text});
    else
        events.send(auth_event::Error{token.error().display()});
}

asio::awaitable<void> password_task(std::shared_ptr<AuthdShared> shared, Sender<AuthEvent> events, JsonBody body,
                                    std::optional<std::string> bearer) {
    auto outcome = co_await authd_request(*shared, authd_base_url() + "/v1/auth/password", bearer, body);
    if (outcome && outcome->status == 204)
        events.send(auth_event::PasswordChanged{});
    else
        events.send(auth_event::PasswordChangeFailed{});
}

asio::awaitable<void> post_task(std::shared_ptr<AuthdShared> shared, std::string url, JsonBody body,
                                std::optional<std::string> bearer) {
    (void)co_await authd_request(*shared, std::move(url), bearer, body);
}

bool holds_line_break(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

std::string write_json_body(const JsonBody& body) {
    boost::json::object object;
    object.reserve(body.size());
    for (const auto& [key, value] : body) object.emplace(key, value);  // in the map's ascending order
    return boost::json::serialize(object);
}

std::string path_segment(std::string_view text) { return boost::urls::encode(text, boost::urls::unreserved_chars); }

std::optional<std::string> BearerCell::get() const {
    std::lock_guard lock(mutex_);
    return value_;
}

std::pair<std::optional<std::string>, std::uint64_t> BearerCell::get_versioned() const {
    std::lock_guard lock(mutex_);
    return {value_, version_};
}

bool BearerCell::set(std::string value) {
    if (holds_line_break(value)) return false;
    std::vector<std::function<void()>> actions;
    {
        std::lock_guard lock(mutex_);
        value_ = std::move(value);
        ++version_;
        std::erase_if(watchers_, [](const Watcher& w) { return w.owner.expired(); });
        for (const auto& w : watchers_) actions.push_back(w.action);
    }
    for (auto& action : actions) action();
    return true;
}

void BearerCell::watch(std::weak_ptr<void> owner, std::function<void()> on_replaced) {
    std::lock_guard lock(mutex_);
    watchers_.push_back({std::move(owner), std::move(on_replaced)});
}

AuthdHttp::AuthdHttp(AuthdOptions options)
    : AuthdHttp(std::move(options), unbounded<AuthEvent>("client-authd-events")) {}

AuthdHttp::AuthdHttp(AuthdOptions options, std::pair<Sender<AuthEvent>, Receiver<AuthEvent>> channel)
    : shared_(std::make_shared<AuthdShared>(std::move(options))),
      events_rx_(std::move(channel.second)),
      events_tx_(std::move(channel.first)) {}

void AuthdHttp::register_account(const std::string& username, const std::string& password, const std::string& email) {
    const std::uint64_t snapshot = shared_->attempt.load();
    JsonBody body{{"email", boost::json::string(email)},
                  {"password", boost::json::string(password)},
                  {"username", boost::json::string(username)}};
    track(net::spawn([&](std::shared_ptr<net::TaskControl> control) {
        return register_task(shared_, events_tx_, std::move(control), snapshot, std::move(body));
    }));
}

void AuthdHttp::login(const std::string& username, const std::string& password) {
    const std::uint64_t snapshot = shared_->attempt.load();
    JsonBody body{{"password", boost::json::string(password)}, {"username", boost::json::string(username)}};
    track(net::spawn([&](std::shared_ptr<net::TaskControl> control) {
        return login_task(shared_, events_tx_, std::move(control), snapshot, std::move(body));
    }));
}

void AuthdHttp::enter_zone(std::uint64_t zone_id) {
    const std::uint64_t snapshot = shared_->attempt.load();
    auto bearer = shared_->bearer.get();
    track(net::spawn([&](std::shared_ptr<net::TaskControl> control) {
        return zone_entry_task(shared_, events_tx_, std::move(control), snapshot, zone_id, std::move(bearer));
    }));
}

void AuthdHttp::change_password(const std::string& old_password, const std::string& new_password) {
    JsonBody body{{"new_password", boost::json::string(new_password)},
                  {"old_password", boost::json::string(old_password)}};
    auto bearer = shared_->bearer.get();
    net::spawn([&](const std::shared_ptr<net::TaskControl>&) {
        return password_task(shared_, events_tx_, std::move(body), std::move(bearer));
    });
}

void AuthdHttp::post_json(const std::string& path, const JsonBody& body) {
    auto bearer = shared_->bearer.get();
    auto url = authd_base_url() + path;
    net::spawn([&](const std::shared_ptr<net::TaskControl>&) {
        return post_task(shared_, std::move(url), body, std::move(bearer));
    });
}

void AuthdHttp::begin_connection_attempt() {
    std::vector<net::TaskHandle> aborting;
    {
        std::lock_guard lock(in_flight_mutex_);
        aborting.swap(in_flight_);
        for (const auto& task : aborting) task.abort();
    }
    shared_->attempt.fetch_add(1);
}

void AuthdHttp::start_event_stream() {
    if (stream_started_.exchange(true)) return;
    net::spawn([&](std::shared_ptr<net::TaskControl> control) {
        return subscribe_authd_events(shared_, events_tx_, std::move(control));
    });
}

std::size_t AuthdHttp::in_flight() const {
    std::lock_guard lock(in_flight_mutex_);
    return in_flight_.size();
}

void AuthdHttp::track(net::TaskHandle handle) {
    std::lock_guard lock(in_flight_mutex_);
    std::erase_if(in_flight_, [](const net::TaskHandle& t) { return t.finished(); });
    in_flight_.push_back(std::move(handle));
}

}  // namespace ov
