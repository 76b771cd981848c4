/*
 * Runs two loopback listeners, a zone ticker and the account saves on one io_context. A client
 * registers and logs in over HTTP, trades its bearer for a zone token, then presents that token in
 * the first WebSocket frame, which picks the zone its later frames go to. Zones call back through
 * the ZoneHost methods, which update the presence roster and publish JSON events to the open event
 * streams. Each connection is a coroutine that shares this state without locks, so a stretch of
 * code with no co_await runs undisturbed. start() must come before run(), since it binds the ports
 * that the base addresses report.
 */
#include "service.h"

#include <fmt/format.h>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/json.hpp>
#include <charconv>
#include <deque>

#include "common/log.h"
#include "json_write.h"
#include "protocol/wire.h"

namespace ov::loopback {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using asio::awaitable;
using asio::use_awaitable;

namespace {

constexpr auto kTickInterval = std::chrono::milliseconds(50);
constexpr unsigned kTicksPerKeep = 20;  // the accounts go to the store once a second when they changed
constexpr auto kHandshakeTimeout = std::chrono::seconds(10);
// A larger request body makes the read throw, which ends that connection without a reply.
constexpr std::size_t kBodyLimit = std::size_t{64} * 1024;
constexpr std::size_t kFrameLimit = 1 << 20;

std::string json_text(const boost::json::value& v) { return boost::json::serialize(v); }

// The string members of a JSON request body, all required; none when the body is not such an object.
std::optional<std::vector<std::string>> string_fields(const std::string& body,
                                                      std::initializer_list<std::string_view> keys) {
    // Parsing with an error code turns malformed JSON into an empty result, which the callers
    // answer with 400, where the throwing overload would end the connection.
    boost::system::error_code ec;
    boost::json::value v = boost::json::parse(body, ec);
    if (ec || !v.is_object()) return std::nullopt;
    std::vector<std::string> out;
    // Values come out in the order of the keys, not of the body, so callers pick them by position:
    // for {"username", "password"}, index 0 is the username. Extra members in the body are
    // ignored.
    for (std::string_view k : keys) {
        const boost::json::value* f = v.as_object().if_contains(k);
        if (f == nullptr || !f->is_string()) return std::nullopt;
        // The explicit length keeps a string with an embedded zero character whole.
        out.emplace_back(f->as_string().c_str(), f->as_string().size());
    }
    return out;
}

// Opens a listener on the loopback address only. None of the calls takes an error code, so a port
// already in use surfaces as an exception out of start(). Port 0 lets the system choose, and the
// caller reads the choice back from the local endpoint.
tcp::acceptor listen_on(asio::io_context& io, std::uint16_t port) {
    tcp::acceptor a(io);
    const tcp::endpoint at(asio::ip::make_address_v4("127.0.0.1"), port);
    a.open(at.protocol());
    // Has to be set before bind to have an effect; it lets a restarted service take a fixed port
    // again while old connections linger in TIME_WAIT.
    a.set_option(asio::socket_base::reuse_address(true));
    a.bind(at);
    a.listen();
    return a;
}

}  // namespace

// What route() needs of an HTTP request. The target is kept exactly as sent, query string
// included, and bearer is empty unless the Authorization header starts with "Bearer ".
struct Service::Request {
    http::verb method = http::verb::get;
    std::string target;
    std::optional<std::string> bearer;
    std::string body;
};

struct Service::Reply {
    http::status status = http::status::ok;
    std::string body;
    std::string content_type = "text/plain";
};

// One open event stream: what is waiting to be written, and a timer that wakes the writer.
class EventStream {
public:
    EventStream(asio::io_context& io, std::uint64_t account_id) : wake(io), account_id(account_id) {
        // A timer that never expires serves as a signal: a wait on it ends only when push()
        // cancels it.
        wake.expires_at(std::chrono::steady_clock::time_point::max());
    }
    // Queues one event in the event-stream text format, where the blank line ends the event. If
    // the writer is busy sending, the cancel finds no wait to end, but nothing is lost, because
    // the writer empties the queue again before it next waits.
    void push(const std::string& name, const std::string& data) {
        pending.push_back(fmt::format("event: {}\ndata: {}\n\n", name, data));
        wake.cancel();
    }
    asio::steady_timer wake;
    std::uint64_t account_id;
    std::deque<std::string> pending;
};

// One zone link: frames queue up here and a writer sends them in order, each once the link's latency has passed
// since it was queued; closing flushes them first.
class WsLink final : public Link, public std::enable_shared_from_this<WsLink> {
public:
    // The timer takes its executor from the member ws, reached through this-> because the
    // parameter of the same name has already been moved from. This relies on ws being declared
    // before wake.
    WsLink(websocket::stream<beast::tcp_stream> ws, std::chrono::steady_clock::duration latency)
        : ws(std::move(ws)), wake(this->ws.get_executor()), latency(latency) {
        wake.expires_at(std::chrono::steady_clock::time_point::max());
    }
    // Encodes at once, so the caller may change or drop msg afterwards. Latency is fixed per link
    // and the clock never runs backwards, so due times never decrease along the queue and the
    // writer need look only at the front. Messages sent after close() are dropped.
    void send(const ServerMsg& msg) override {
        if (closing) return;
        WireWriter w;
        encode_server_msg(msg, w);
        pending.push_back({std::move(w).take(), std::chrono::steady_clock::now() + latency});
        wake.cancel();
    }
    // Only marks the link and wakes the writer; the writer sends the close frame once the queue is
    // empty. Calling it again does no harm.
    void close() override {
        closing = true;
        wake.cancel();
    }

    // The one place that writes to the socket after the zone handshake, as a WebSocket stream
    // allows a single write at a time. It runs detached, so it holds its own reference to the link
    // until it ends through a failed write or a completed close.
    awaitable<void> writer() {
        auto self = shared_from_this();
        while (!ended) {
            while (!pending.empty()) {
                // The wait may end early, because send() and close() cancel the same timer, so the
                // due time is checked again. With 50 ms latency, a frame queued at 0 is due at 50;
                // a second one queued at 20 wakes the writer, which finds 30 ms left and waits
                // again.
                if (pending.front().due > std::chrono::steady_clock::now()) {
                    wake.expires_at(pending.front().due);
                    boost::system::error_code ec;
                    co_await wake.async_wait(asio::redirect_error(use_awaitable, ec));
                    continue;
                }
                // The bytes move into the coroutine, where they stay alive for the whole
                // asynchronous write, while send() is free to add to the queue.
                std::vector<std::uint8_t> frame = std::move(pending.front().bytes);
                pending.pop_front();
                boost::system::error_code ec;
                co_await ws.async_write(asio::buffer(frame), asio::redirect_error(use_awaitable, ec));
                if (ec) {
                    ended = true;
                    co_return;
                }
            }
            // Reached only with an empty queue, so frames held back by latency still go out before
            // the close frame.
            if (closing) {
                boost::system::error_code ec;
                co_await ws.async_close(websocket::close_code::normal, asio::redirect_error(use_awaitable, ec));
                ended = true;
                co_return;
            }
            boost::system::error_code ec;
            // A latency wait leaves the expiry in the past; without this reset the next wait would
            // complete immediately and the loop would spin. No wake-up can slip in between the
            // checks above and this wait, since nothing suspends in between.
            wake.expires_at(std::chrono::steady_clock::time_point::max());
            co_await wake.async_wait(asio::redirect_error(use_awaitable, ec));
        }
    }

    struct Frame {
        std::vector<std::uint8_t> bytes;
        std::chrono::steady_clock::time_point due;
    };
    websocket::stream<beast::tcp_stream> ws;
    asio::steady_timer wake;
    std::chrono::steady_clock::duration latency;
    std::deque<Frame> pending;
    // closing is a request, set by close(), and also stops the read loop in accept_zones(); ended
    // is set by the writer alone, when it will write no more.
    bool closing = false;
    bool ended = false;
};

Service::Service(ServiceOptions options)
    : options_(options),
      account_acceptor_(io_),
      zone_acceptor_(io_),
      ticker_(io_),
      started_(std::chrono::steady_clock::now()),
      accounts_(registry_) {
    // Builds every zone up front, so the set of zones is fixed for the life of the service. Zones
    // are given the registry, the accounts and this host, and are declared after the first two in
    // the class, so they are destroyed before them.
    for (const ZoneLayout& layout : zone_layouts())
        zones_.emplace(layout.id, std::make_unique<Zone>(layout, registry_, accounts_, *this));
    if (options_.account_store) {
        store_.emplace(*options_.account_store);
        if (options_.reset_accounts)
            store_->reset();
        else
            store_->load(accounts_);
    }
}

Service::~Service() = default;

// Order matters: the ports are read back after binding, because port 0 is replaced by a real one,
// and the hostile stream is built after that because its address contains the zone port. Accepting
// and ticking are only armed here; their handlers run inside run().
void Service::start() {
    account_acceptor_ = listen_on(io_, options_.account_port);
    zone_acceptor_ = listen_on(io_, options_.zone_port);
    account_port_ = account_acceptor_.local_endpoint().port();
    zone_port_ = zone_acceptor_.local_endpoint().port();
    accept_accounts();
    accept_zones();
    if (options_.hostile) hostile_ = std::make_unique<HostileStream>(*options_.hostile, registry_, zone_ws_url(0));
    next_tick_ = std::chrono::steady_clock::now();
    schedule_tick();
}

std::string Service::account_base_url() const { return fmt::format("http://127.0.0.1:{}", account_port_); }
std::string Service::zone_base_url() const { return fmt::format("http://127.0.0.1:{}", zone_port_); }

// Returns once stop() has halted the loop, without waiting for open connections. The final save
// covers changes made since the last periodic one.
void Service::run() {
    io_.run();
    keep_accounts();
}

void Service::keep_accounts() {
    // Saves requested by route() restart the count too, so a registration at tick 15 saves at once
    // and the next periodic save comes 20 ticks later.
    ticks_since_kept_ = 0;
    if (store_) store_->save(accounts_);
}

void Service::stop() {
    asio::post(io_, [this] { io_.stop(); });
}

// Milliseconds since the service was constructed, not wall-clock time; it starts again near zero
// with each run.
std::uint64_t Service::now_ms() const {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started_).count());
}

// One listener serves every zone, so the address is the same for any id and the token alone
// selects the zone.
std::string Service::zone_ws_url(std::uint64_t) const { return fmt::format("ws://127.0.0.1:{}/ws/game", zone_port_); }
bool Service::serves(std::uint64_t zone_id) const { return zones_.contains(zone_id); }

// Returns null for an unknown id; the zone link handler relies on that to refuse a ticket.
Zone* Service::zone(std::uint64_t zone_id) {
    auto it = zones_.find(zone_id);
    return it == zones_.end() ? nullptr : it->second.get();
}

void Service::schedule_tick() {
    // Advances from the previous deadline rather than from now, so small delays don't add up. If a
    // step takes 70 ms, the next deadline has already passed and its tick runs at once to catch
    // up, still with dt at 0.05.
    next_tick_ += kTickInterval;
    ticker_.expires_at(next_tick_);
    ticker_.async_wait([this](boost::system::error_code ec) {
        if (ec) return;
        const float dt = std::chrono::duration<float>(kTickInterval).count();
        for (auto& [id, z] : zones_) z->step(dt);
        if (hostile_) hostile_->step(dt);
        if (++ticks_since_kept_ >= kTicksPerKeep) keep_accounts();
        schedule_tick();
    });
}

// ---- Event stream ---------------------------------------------------------------------------------------------

void Service::publish(const std::string& event_name, const std::string& data, std::uint64_t skip_zone) {
    // Streams are held weakly, so those whose connection has ended are dropped here in passing. A
    // skip_zone of 0 skips nobody, and a subscriber without a presence entry receives everything.
    for (auto it = streams_.begin(); it != streams_.end();) {
        auto stream = it->second.lock();
        if (!stream) {
            it = streams_.erase(it);
            continue;
        }
        auto at = presence_.find(stream->account_id);
        const bool in_skipped = skip_zone != 0 && at != presence_.end() && at->second.zone == skip_zone;
        if (!in_skipped) stream->push(event_name, data);
        ++it;
    }
}

std::string Service::presence_snapshot() const {
    PresenceSnapshotPayload payload;
    for (const auto& [id, entry] : presence_) payload.roster.push_back(entry);
    return json_text(to_json(Envelope<PresenceSnapshotPayload>{.type = "PresenceSnapshot", .data = payload}));
}

// Sends a zone's message to subscribers elsewhere: with from_zone 3, a pilot in zone 3 is passed
// over, while one in zone 4 or in no zone gets it.
void Service::relay(std::uint64_t from_zone, const ServerMsg& msg) {
    publish("CrossZone", json_text(to_json(Envelope<CrossZonePayload>{.type = "CrossZone", .data = {msg}})), from_zone);
}

void Service::pilot_entered(const Account& account, std::uint64_t zone_id) {
    auto [it, added] = presence_.try_emplace(account.id);
    // Must be worked out before the entry is overwritten below, or the old zone would be lost.
    // Entering the same zone again refreshes the entry but publishes nothing.
    const bool moved = !added && it->second.zone != zone_id;
    it->second = PresenceEntry{.player_id = account.id,
                               .name = account.name,
                               .team = account.team,
                               .kind = PresenceKind::Human,
                               .zone = zone_id};
    if (added) {
        publish("PlayerEnteredGalaxy", json_text(to_json(Envelope<PlayerEnteredGalaxyPayload>{
                                           .type = "PlayerEnteredGalaxy", .data = {it->second}})));
    } else if (moved) {
        publish("PlayerChangedZone",
                json_text(to_json(Envelope<PlayerChangedZonePayload>{
                    .type = "PlayerChangedZone", .data = {.player_id = account.id, .zone = zone_id}})));
    }
}

void Service::pilot_left(std::uint64_t account_id) {
    // A pilot on the way to another zone is no longer in its old one and stays in the galaxy: only a link that
    // ends inside a zone takes the pilot out of the roster.
    if (presence_.erase(account_id) == 0) return;
    publish("PlayerLeftGalaxy", json_text(to_json(Envelope<PlayerLeftGalaxyPayload>{
                                    .type = "PlayerLeftGalaxy", .data = {.player_id = account_id}})));
}

// ---- Account requests -----------------------------------------------------------------------------------------

Service::Reply Service::route(const Request& rq) {
    auto text = [](http::status s, std::string body) { return Reply{.status = s, .body = std::move(body)}; };
    auto json = [](http::status s, const boost::json::value& v) {
        return Reply{.status = s, .body = json_text(v), .content_type = "application/json"};
    };
    // Checked ahead of the path, so another method gets 405 even on an unknown path.
    if (rq.method != http::verb::post) return text(http::status::method_not_allowed, "POST only");

    if (rq.target == "/v1/auth/register") {
        auto f = string_fields(rq.body, {"username", "password", "email"});
        if (!f) return text(http::status::bad_request, "expected username, password and email");
        switch (accounts_.register_account((*f)[0], (*f)[1], (*f)[2])) {
            case RegisterResult::Created:
                // Saved before the reply rather than at the next periodic save, so the client
                // hears of success only after the save call has returned.
                keep_accounts();
                return text(http::status::created, "");
            case RegisterResult::NameTaken:
                return text(http::status::conflict, "username already taken");
            case RegisterResult::Invalid:
                return text(http::status::bad_request, "username and password required");
        }
    }
    if (rq.target == "/v1/auth/login") {
        auto f = string_fields(rq.body, {"username", "password"});
        if (!f) return text(http::status::bad_request, "expected username and password");
        auto bearer = accounts_.login((*f)[0], (*f)[1]);
        if (!bearer) return text(http::status::unauthorized, "invalid username or password");
        // Dereferenced without a check, on the rule that a name login() has just accepted can be
        // found by by_name().
        const Account& a = *accounts_.by_name((*f)[0]);
        return json(http::status::ok, to_json(LoginResp{.bearer = *bearer,
                                                        .player_id = a.id,
                                                        .account = accounts_.account_record(a),
                                                        .session_timestamp = now_ms()}));
    }

    // Everything below needs a valid bearer, so an unknown path without one is answered 401, not
    // 404.
    Account* who = rq.bearer ? accounts_.by_bearer(*rq.bearer) : nullptr;
    if (who == nullptr) return text(http::status::unauthorized, "missing or unknown bearer");

    if (rq.target == "/v1/auth/password") {
        auto f = string_fields(rq.body, {"old_password", "new_password"});
        if (!f) return text(http::status::bad_request, "expected old_password and new_password");
        if (!accounts_.change_password(who->id, (*f)[0], (*f)[1]))
            return text(http::status::forbidden, "password not changed");
        keep_accounts();
        return text(http::status::no_content, "");
    }
    constexpr std::string_view zones = "/v1/zones/", enter = "/enter";
    // The size test keeps prefix and suffix from overlapping. "/v1/zones/enter" matches both but
    // has 15 characters against 10 + 6, and the subtraction below would wrap around.
    // "/v1/zones/12/enter" has 18, which leaves the two digits "12".
    if (rq.target.starts_with(zones) && rq.target.ends_with(enter) && rq.target.size() > zones.size() + enter.size()) {
        const std::string_view digits(rq.target.data() + zones.size(), rq.target.size() - zones.size() - enter.size());
        std::uint64_t zone_id = 0;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), zone_id);
        // Rejects a sign, trailing characters such as "12x", and numbers too large for 64 bits.
        if (ec != std::errc() || end != digits.data() + digits.size())
            return text(http::status::not_found, "no such zone");
        if (!serves(zone_id)) return text(http::status::not_found, fmt::format("zone {} is not served", zone_id));
        const std::string token = accounts_.issue_zone_token(who->id, zone_id, std::nullopt);
        return json(http::status::ok, to_json(ZoneTokenResp{.token = token, .zone_id = zone_id}));
    }
    if (rq.target == "/v1/bounties" || rq.target == "/v1/transfers" || rq.target.starts_with("/v1/squads"))
        return text(http::status::not_implemented, "not offered by this service");
    return text(http::status::not_found, "no such path");
}

namespace {

// Sends the response head, then each event as one HTTP chunk, until the subscriber goes away. This
// coroutine and its caller hold the owning references to the queue; when they end, the weak entry
// in streams_ expires.
awaitable<void> serve_events(beast::tcp_stream& stream, std::shared_ptr<EventStream> events) {
    http::response<http::empty_body> head{http::status::ok, 11};
    head.set(http::field::content_type, "text/event-stream");
    head.set(http::field::cache_control, "no-cache");
    head.chunked(true);
    http::response_serializer<http::empty_body> sr{head};
    // Lifts the 30-second deadline set for reading the request, which would otherwise cut the
    // stream.
    stream.expires_never();
    co_await http::async_write_header(stream, sr, use_awaitable);
    using namespace asio::experimental::awaitable_operators;
    std::array<char, 256> sink{};
    for (;;) {
        while (!events->pending.empty()) {
            std::string chunk = std::move(events->pending.front());
            events->pending.pop_front();
            co_await asio::async_write(stream, http::make_chunk(asio::buffer(chunk)), use_awaitable);
        }
        // Wait for news, or for the subscriber to go away: it sends nothing, so a read ends only with the link.
        auto woke = co_await (events->wake.async_wait(asio::as_tuple(use_awaitable)) ||
                              stream.async_read_some(asio::buffer(sink), asio::as_tuple(use_awaitable)));
        // Index 1 means the read finished first, whether by an error or by unexpected bytes, and
        // either ends the stream. as_tuple matters here: push() cancels the timer, and the ||
        // operator would take that as a failure and keep waiting if it arrived as an exception.
        if (woke.index() == 1) co_return;
    }
}

}  // namespace

// Accepts one connection, hands it to its own coroutine and arms the next accept. Timeouts,
// disconnects and oversized bodies leave the coroutine as exceptions, which the empty completion
// handler absorbs, so they end just that connection.
void Service::accept_accounts() {
    account_acceptor_.async_accept([this](boost::system::error_code ec, tcp::socket socket) {
        if (ec) return;
        asio::co_spawn(
            io_,
            [this, socket = std::move(socket)]() mutable -> awaitable<void> {
                beast::tcp_stream stream(std::move(socket));
                // Lives outside the loop because a read may take in the start of the next request;
                // the parser is made anew each time, as it handles a single message.
                beast::flat_buffer buffer;
                for (;;) {
                    http::request_parser<http::string_body> parser;
                    parser.body_limit(kBodyLimit);
                    // One deadline covers the idle wait, the read and the reply, and is renewed
                    // for each request.
                    stream.expires_after(std::chrono::seconds(30));
                    co_await http::async_read(stream, buffer, parser, use_awaitable);
                    auto& req = parser.get();
                    Request rq{.method = req.method(), .target = std::string(req.target()), .body = req.body()};
                    const auto auth = req[http::field::authorization];
                    if (auth.starts_with("Bearer ")) rq.bearer = std::string(auth.substr(7));

                    if (rq.method == http::verb::get && rq.target == "/v1/events/stream") {
                        Account* who = rq.bearer ? accounts_.by_bearer(*rq.bearer) : nullptr;
                        if (who != nullptr) {
                            auto events = std::make_shared<EventStream>(io_, who->id);
                            // Registering the stream and queuing the snapshot happen without
                            // suspending, so the snapshot is always the first event and no roster
                            // change can fall between the two.
                            streams_[events.get()] = events;
                            events->push("PresenceSnapshot", presence_snapshot());
                            co_await serve_events(stream, events);
                            co_return;
                        }
                        // route() would answer a GET with 405; as a POST without a bearer it
                        // reaches the 401 instead.
                        rq.method = http::verb::post;  // answered below as any unauthorised request
                        rq.bearer.reset();
                        rq.target = "/v1/events/stream";
                    }
                    const Reply reply = route(rq);
                    http::response<http::string_body> res{reply.status, req.version()};
                    res.set(http::field::content_type, reply.content_type);
                    res.keep_alive(req.keep_alive());
                    res.body() = reply.body;
                    // Sets Content-Length from the body, so it has to follow the assignment of the
                    // body.
                    res.prepare_payload();
                    co_await http::async_write(stream, res, use_awaitable);
                    if (!res.keep_alive()) {
                        beast::error_code ignored;
                        stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
                        co_return;
                    }
                }
            },
            [](const std::exception_ptr&) {});
        accept_accounts();
    });
}

// ---- Zone links -----------------------------------------------------------------------------------------------

void Service::accept_zones() {
    // Runs a zone link from upgrade to departure: read the HTTP request, accept the WebSocket,
    // redeem the token, enter the zone, then pass on frames until the link ends. Exceptions during
    // the handshake end only this connection, as on the account side.
    zone_acceptor_.async_accept([this](boost::system::error_code ec, tcp::socket socket) {
        if (ec) return;
        asio::co_spawn(
            io_,
            [this, socket = std::move(socket)]() mutable -> awaitable<void> {
                beast::tcp_stream stream(std::move(socket));
                beast::flat_buffer buffer;
                http::request_parser<http::empty_body> parser;
                stream.expires_after(kHandshakeTimeout);
                co_await http::async_read(stream, buffer, parser, use_awaitable);
                auto req = parser.release();
                if (!websocket::is_upgrade(req) || req.target() != "/ws/game") {
                    http::response<http::string_body> res{http::status::not_found, req.version()};
                    res.body() = "the zone link is a WebSocket at /ws/game";
                    res.prepare_payload();
                    co_await http::async_write(stream, res, use_awaitable);
                    co_return;
                }
                // Shared because the writer coroutine and this read loop each need the link for as
                // long as they run, and either may finish first.
                auto link = std::make_shared<WsLink>(websocket::stream<beast::tcp_stream>(std::move(stream)),
                                                     std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                         std::chrono::duration<float>(options_.latency_seconds)));
                auto& ws = link->ws;
                ws.binary(true);
                // A zone server writes each message as one frame, however long; left on, the stream would split
                // one over 4 KiB into fragments.
                ws.auto_fragment(false);
                // A message above 1 MiB fails the read, which ends the link.
                ws.read_message_max(kFrameLimit);
                co_await ws.async_accept(req, use_awaitable);

                // The first frame presents the zone token; nothing else is read before it.
                beast::flat_buffer first;
                beast::get_lowest_layer(ws).expires_after(kHandshakeTimeout);
                co_await ws.async_read(first, use_awaitable);
                // From here the WebSocket layer's own timeouts take over; the deadline of the
                // socket beneath must be off, or it would cut an established link after 10
                // seconds.
                beast::get_lowest_layer(ws).expires_never();
                ws.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
                const auto* data = static_cast<const std::uint8_t*>(first.data().data());
                auto hs = decode_zone_handshake({data, first.size()});
                std::optional<ZoneTicket> ticket;
                // The token is redeemed only after the two leading bytes check out, so a malformed
                // handshake leaves it untouched.
                if (hs && hs->first_byte == 0 && hs->second_byte == 1) ticket = accounts_.redeem_zone_token(hs->token);
                // Null both when the token was refused and when the ticket names a zone that isn't
                // here, so one branch handles both.
                Zone* target = ticket ? zone(ticket->zone_id) : nullptr;
                if (target == nullptr) {
                    log_warn("[zones] link refused: {}", hs ? "unknown or used zone token" : "no zone handshake");
                    boost::system::error_code ignored;
                    co_await ws.async_close(websocket::close_code::policy_error,
                                            asio::redirect_error(use_awaitable, ignored));
                    co_return;
                }
                const std::uint64_t pilot = ticket->account_id;
                // Started before enter(), though anything queued earlier would wait in the queue.
                // From this point other code must write through send() and close(), never on ws
                // directly.
                asio::co_spawn(io_, link->writer(), asio::detached);
                // Clears the pilot out of the other zones before it enters this one; a link
                // already in the same zone is left to enter().
                for (auto& [id, other] : zones_)
                    if (other.get() != target) other->evict(pilot);
                target->enter(link, *ticket);
                // enter() may return without the pilot being in the zone, so the hostile stream is
                // told only when it is.
                if (hostile_ && target->has_pilot(pilot)) hostile_->entered(link, pilot, *target);
                for (;;) {
                    beast::flat_buffer frame;
                    boost::system::error_code rec;
                    co_await ws.async_read(frame, asio::redirect_error(use_awaitable, rec));
                    // closing may have been set by other code while the read was pending, in which
                    // case the frame just read is dropped.
                    if (rec || link->closing) break;
                    if (!ws.got_binary()) continue;
                    const auto* bytes = static_cast<const std::uint8_t*>(frame.data().data());
                    target->receive(pilot, link.get(), {bytes, frame.size()});
                }
                // The link is passed along with the pilot because the same account may by now hold
                // a newer link.
                if (hostile_) hostile_->left(link.get());
                target->leave(pilot, link.get());
                // Wakes the writer so that it can finish; otherwise it would wait on its timer
                // without end and keep the link alive.
                link->close();
            },
            [](const std::exception_ptr&) {});
        accept_zones();
    });
}

}  // namespace ov::loopback
