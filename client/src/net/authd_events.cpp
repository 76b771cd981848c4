// The event stream: one task that keeps a subscription open, subscribing again after every failure and whenever a
// login replaces the bearer, so that the stream always speaks for the account signed in last.

#include "common/log.h"
#include "common/utf8.h"
#include "net/authd_http.h"
#include "net/sse.h"
#include "net/urls.h"

#include <fmt/format.h>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/http/verb.hpp>

#include <cctype>

namespace ov {
namespace {

namespace asio = boost::asio;

// Reads the data as an envelope around Payload and lets make turn its contents into the event.
// Unreadable data is logged and gives nothing, so one bad event does not end the stream.
template <class Payload, class Make>
std::optional<AuthEvent> read_as(std::string_view name, std::string_view data, Make make) {
    auto envelope = read_envelope<Payload>(data);
    if (!envelope) {
        log_warn("authd SSE: bad {} payload: {}", name, envelope.error().to_string());
        return std::nullopt;
    }
    return make(std::move(envelope->data));
}

// "text/event-stream", whatever its parameters and the case of its letters.
bool is_event_stream(std::string_view content_type) {
    // Without a semicolon find gives npos and the whole text is kept; "Text/Event-Stream ;
    // charset=utf-8" is cut and trimmed to its first part.
    std::string_view type = content_type.substr(0, content_type.find(';'));
    while (!type.empty() && (type.back() == ' ' || type.back() == '\t')) type.remove_suffix(1);
    while (!type.empty() && (type.front() == ' ' || type.front() == '\t')) type.remove_prefix(1);
    constexpr std::string_view wanted = "text/event-stream";
    if (type.size() != wanted.size()) return false;
    // tolower is undefined for negative values, hence the cast to unsigned char.
    for (std::size_t i = 0; i < type.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(type[i])) != wanted[i]) return false;
    return true;
}

std::chrono::milliseconds jitter() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    // A clock set before the epoch would give a negative remainder, and so a negative wait.
    if (since.count() < 0) return std::chrono::milliseconds(0);
    const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() % 1'000'000'000;
    // Takes the last three digits of the nanoseconds as milliseconds, from 0 to 999: a fraction of
    // 123456789 ns gives 789 ms.
    return std::chrono::milliseconds(nanos % 1000);
}

// What a bearer replacement reaches: the stream being read and the wait between subscriptions. On the task's strand.
struct Subscription {
    explicit Subscription(const asio::any_io_executor& ex) : delay(ex) {}
    // Cuts short a read in progress or the wait before the next subscription. While a connection
    // is still being opened there is no body to close, so read_subscription checks for a stop once
    // that is done.
    void interrupt() {
        if (body) body->close();
        delay.cancel();
    }
    // Not owned: it points into the response held by read_subscription and is set only while that
    // reads.
    net::HttpBodyStream* body = nullptr;
    asio::steady_timer delay;
};

}  // namespace

std::optional<AuthEvent> parse_authd_sse_event(std::string_view name, std::string_view data) {
    if (name == "PresenceSnapshot")
        return read_as<PresenceSnapshotPayload>(
            name, data, [](auto p) { return AuthEvent(auth_event::PresenceSnapshot{std::move(p.roster)}); });
    if (name == "PlayerEnteredGalaxy")
        return read_as<PlayerEnteredGalaxyPayload>(
            name, data, [](auto p) { return AuthEvent(auth_event::PlayerEnteredGalaxy{std::move(p.entry)}); });
    if (name == "PlayerLeftGalaxy")
        return read_as<PlayerLeftGalaxyPayload>(
            name, data, [](auto p) { return AuthEvent(auth_event::PlayerLeftGalaxy{p.player_id}); });
    if (name == "PlayerChangedZone")
        return read_as<PlayerChangedZonePayload>(name, data, [](auto p) {
            return AuthEvent(auth_event::PlayerChangedZone{p.player_id, p.zone});
        });
    if (name == "CrossZone")
        return read_as<CrossZonePayload>(name, data,
                                         [](auto p) { return AuthEvent(auth_event::CrossZone{std::move(p.msg)}); });
    // An unknown event name is dropped without a log line.
    return std::nullopt;
}

namespace {

// One subscription, read until it fails, ends or `stop` holds. Returns the failure, if any.
asio::awaitable<std::optional<std::string>> read_subscription(const AuthdShared& shared, Subscription& subscription,
                                                              Sender<AuthEvent>& events, net::HttpTarget target,
                                                              net::HttpRequest request, std::function<bool()> stop) {
    // shared, subscription and events are references held across suspensions. That works because
    // the caller awaits this coroutine to its end while its own frame keeps them alive.
    const std::size_t max_event_bytes = shared.options.max_event_bytes;
    auto opened = co_await shared.client.open(std::move(target), std::move(request));
    if (!opened) co_return opened.error();
    // The bearer may have been replaced, or the task aborted, while the connection was being
    // opened.
    if (stop()) co_return std::nullopt;
    // The content type counts as much as the status: a page or JSON answer with status 200 must
    // not reach the event parser.
    if (opened->head.status != 200 || !is_event_stream(opened->head.content_type))
        co_return fmt::format("subscription rejected: HTTP {} with content-type \"{}\"", opened->head.status,
                              opened->head.content_type);

    net::HttpBodyStream& body = *opened->body;
    subscription.body = &body;
    net::SseParser parser(max_event_bytes);
    auto deliver = [&events](const net::SseEvent& e) {
        if (auto event = parse_authd_sse_event(e.name, lossy_utf8(e.data))) events.send(std::move(*event));
    };
    std::optional<std::string> error;
    for (;;) {
        auto piece = co_await body.read_some();
        // Tested before the read's result, so a read that failed because interrupt closed the body
        // is not reported as an error, and data arriving after a replacement is dropped.
        if (stop()) break;
        if (!piece) {
            error = piece.error();
            break;
        }
        // An orderly end leaves error empty; the caller then waits and subscribes again without a
        // warning.
        if (piece->empty()) break;  // the stream has ended
        // A piece need not match an event: it may hold part of one or several, so the same parser
        // is kept for the whole subscription.
        if (!parser.feed(*piece, deliver)) {
            error = fmt::format("an event exceeds {} bytes", max_event_bytes);
            break;
        }
    }
    // Each break leads here. The pointer must be cleared before the response is destroyed, or a
    // later interrupt would use a dead object.
    subscription.body = nullptr;
    co_return error;
}

}  // namespace

asio::awaitable<void> subscribe_authd_events(std::shared_ptr<AuthdShared> shared, Sender<AuthEvent> events,
                                             std::shared_ptr<net::TaskControl> control) {
    using asio::as_tuple;
    using asio::use_awaitable;
    // The task ends before it registers its watch, so a later login does not revive it; it has to
    // be started once a bearer is set.
    if (!shared->bearer.get()) {
        log_warn("authd SSE: no bearer, skipping subscribe");
        co_return;
    }

    const auto ex = control->executor();
    auto subscription = std::make_shared<Subscription>(ex);
    // The callback posts to the task's executor because Subscription has no lock of its own. It
    // holds only a weak pointer, so a replacement that comes after the task has ended does
    // nothing.
    shared->bearer.watch(subscription, [weak = std::weak_ptr<Subscription>(subscription), ex] {
        asio::post(ex, [weak] {
            if (auto s = weak.lock()) s->interrupt();
        });
    });

    for (;;) {
        // Nothing clears the bearer once a login has set it.
        const auto current = shared->bearer.get_versioned();
        // The bearer and its version are read together, so a login at any later moment makes
        // replaced() true, even before the request is sent.
        const std::uint64_t used = current.second;
        auto replaced = [shared, used] { return shared->bearer.get_versioned().second != used; };
        std::optional<std::string> error;
        const std::string url = authd_events_url();
        auto target = net::parse_http_target(url);
        if (!target) {
            // error stays empty here, so the failure is logged once; the loop still waits before
            // it tries again.
            log_warn("authd SSE build failed: {}", target.error());
        } else {
            log_info("subscribed to authd SSE");
            net::HttpRequest request;
            request.method = boost::beast::http::verb::get;
            request.url = url;
            request.headers = {{"Authorization", "Bearer " + *current.first}, {"Accept", "text/event-stream"}};
            error = co_await read_subscription(*shared, *subscription, events, std::move(*target), std::move(request),
                                               [&] { return control->aborted() || replaced(); });
        }
        // Checked before the replacement, so an aborted task does not subscribe again even if the
        // bearer changed too.
        if (control->aborted()) co_return;
        if (replaced()) {
            log_info("authd SSE: the bearer was replaced, subscribing again");
            // Skips the delay: a new login is no failure and is subscribed for at once.
            continue;
        }
        if (error) log_warn("authd SSE error: {}, reconnecting", *error);
        const auto& o = shared->options;
        // Nothing suspends between the replaced() test and the wait, so an interrupt posted in
        // between runs once the wait has begun and cancels it. as_tuple returns that cancellation
        // as a value instead of throwing, and it is ignored because the loop goes round either
        // way.
        subscription->delay.expires_after(o.reconnect_delay +
                                          (o.reconnect_jitter ? jitter() : std::chrono::milliseconds(0)));
        (void)co_await subscription->delay.async_wait(as_tuple(use_awaitable));
    }
}

}  // namespace ov
