#include "net/http_client.h"
#include "net/name_lookup.h"

#include <fmt/format.h>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <boost/url/parse.hpp>

#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <vector>

namespace ov::net {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using asio::as_tuple;
using asio::use_awaitable;
using boost::system::error_code;

// A connection to one server: kept for the next request once a reply has been read whole and the server keeps it.
// It is used by one task at a time; a task takes it from the pool, or makes it, and gives it back or drops it.
struct Connection {
    Connection(const asio::any_io_executor& ex, const HttpOptions& options, bool secure) {
        if (secure)
            tls.emplace(ex, options.tls ? *options.tls : *default_tls_context());
        else
            plain.emplace(ex);
    }
    ~Connection() { close(); }

    tcp::socket& socket() { return tls ? tls->next_layer() : *plain; }

    template <class F>
    auto with_stream(F&& f) {
        return tls ? f(*tls) : f(*plain);
    }

    void close() {
        error_code ignored;
        socket().close(ignored);
    }

    // Nothing may arrive on a connection between replies: a close, or bytes of any kind, end its use.
    bool still_open() {
        if (!socket().is_open() || buffer.size() != 0) return false;
        error_code ec;
        socket().non_blocking(true, ec);
        if (ec) return false;
        char byte = 0;
        socket().receive(asio::buffer(&byte, 1), tcp::socket::message_peek, ec);
        const bool open = ec == asio::error::would_block;
        socket().non_blocking(false, ec);
        return open && !ec;
    }

    asio::execution_context& context() { return asio::query(socket().get_executor(), asio::execution::context); }

    std::optional<tcp::socket> plain;
    std::optional<ssl::stream<tcp::socket>> tls;
    beast::flat_buffer buffer;  // bytes read past the reply so far
};

using ConnectionPtr = std::shared_ptr<Connection>;

}  // namespace

// The idle connections of one client and its copies, by scheme, host and port. A connection made on one runtime
// is dropped when that runtime goes (see PoolRegistry), since its socket cannot outlive the runtime.
class ConnectionPool : public std::enable_shared_from_this<ConnectionPool> {
public:
    explicit ConnectionPool(std::shared_ptr<const HttpOptions> options) : options_(std::move(options)) {}

    ConnectionPtr take(const HttpTarget& target, asio::execution_context& context);
    void give_back(const HttpTarget& target, ConnectionPtr c);
    void drop_all_of(asio::execution_context& context);

private:
    using Key = std::tuple<bool, std::string, std::string>;
    struct Idle {
        ConnectionPtr connection;
        std::chrono::steady_clock::time_point since;
    };
    static Key key_of(const HttpTarget& t) { return {t.secure, t.host, t.port}; }

    std::shared_ptr<const HttpOptions> options_;
    std::mutex mutex_;
    std::map<Key, std::deque<Idle>> idle_;
};

namespace {

// Lives as long as one runtime and drops the connections kept on it before the runtime's sockets go.
class PoolRegistry : public asio::execution_context::service {
public:
    static inline asio::execution_context::id id;  // NOLINT(readability-identifier-naming): the name Asio asks for
    explicit PoolRegistry(asio::execution_context& context) : service(context) {}

    void add(const std::shared_ptr<ConnectionPool>& pool) {
        std::lock_guard lock(mutex_);
        std::erase_if(pools_, [](const auto& p) { return p.expired(); });
        for (const auto& p : pools_)
            if (!p.owner_before(pool) && !pool.owner_before(p)) return;
        pools_.push_back(pool);
    }

private:
    void shutdown() override {
        std::vector<std::weak_ptr<ConnectionPool>> pools;
        {
            std::lock_guard lock(mutex_);
            pools.swap(pools_);
        }
        for (const auto& p : pools)
            if (auto pool = p.lock()) pool->drop_all_of(context());
    }

    std::mutex mutex_;
    std::vector<std::weak_ptr<ConnectionPool>> pools_;
};

}  // namespace

ConnectionPtr ConnectionPool::take(const HttpTarget& target, asio::execution_context& context) {
    std::vector<ConnectionPtr> stale;  // closed outside the lock
    ConnectionPtr found;
    {
        std::lock_guard lock(mutex_);
        auto it = idle_.find(key_of(target));
        if (it == idle_.end()) return nullptr;
        const auto now = std::chrono::steady_clock::now();
        auto& list = it->second;
        // The most recently kept first: it is the likeliest to be open still.
        while (!list.empty() && !found) {
            Idle idle = std::move(list.back());
            list.pop_back();
            if (now - idle.since <= options_->max_idle_time && &idle.connection->context() == &context &&
                idle.connection->still_open())
                found = std::move(idle.connection);
            else
                stale.push_back(std::move(idle.connection));
        }
        if (list.empty()) idle_.erase(it);
    }
    return found;
}

void ConnectionPool::give_back(const HttpTarget& target, ConnectionPtr c) {
    if (options_->max_idle_per_server == 0) return;
    asio::use_service<PoolRegistry>(c->context()).add(shared_from_this());
    ConnectionPtr surplus;  // closed outside the lock
    std::lock_guard lock(mutex_);
    auto& list = idle_[key_of(target)];
    if (list.size() >= options_->max_idle_per_server) {
        surplus = std::move(c);
        return;
    }
    list.push_back({std::move(c), std::chrono::steady_clock::now()});
}

void ConnectionPool::drop_all_of(asio::execution_context& context) {
    std::vector<ConnectionPtr> dropped;  // closed outside the lock
    std::lock_guard lock(mutex_);
    for (auto it = idle_.begin(); it != idle_.end();) {
        std::erase_if(it->second, [&](Idle& idle) {
            if (&idle.connection->context() != &context) return false;
            dropped.push_back(std::move(idle.connection));
            return true;
        });
        it = it->second.empty() ? idle_.erase(it) : std::next(it);
    }
}

namespace {

// One request, from its first byte to its reply, on a kept connection or on new ones. Everything runs on the
// task's strand; the watchdog's handler too.
struct Exchange : std::enable_shared_from_this<Exchange> {
    Exchange(const asio::any_io_executor& ex, const HttpOptions& o, ConnectionPool& p, const HttpTarget& t,
             http::verb method)
        : options(o),
          pool(p),
          target(t),
          repeatable(safe_to_repeat(method)),
          timeout(o.request_timeout),
          resolver(ex),
          watchdog(ex) {}

    // The methods whose effect is the same however often a request is carried out (RFC 9110, 9.2.2). Any other, such
    // as POST, is never sent twice on its own: the server may have carried it out and then lost the connection.
    static bool safe_to_repeat(http::verb method) {
        switch (method) {
            case http::verb::get:
            case http::verb::head:
            case http::verb::options:
            case http::verb::trace:
            case http::verb::put:
            case http::verb::delete_:
                return true;
            default:
                return false;
        }
    }

    void close() {
        resolver.cancel();
        if (connection) connection->close();
    }

    // The total timeout closes the connection, which ends whatever the request is waiting on.
    void arm() {
        armed = true;
        watchdog.expires_after(timeout);
        watchdog.async_wait([weak = weak_from_this()](error_code ec) {
            auto self = weak.lock();
            if (ec || !self || !self->armed) return;
            self->timed_out = true;
            self->close();
        });
    }
    void disarm() {
        armed = false;
        watchdog.cancel();
    }

    std::string failure(const std::string& step, const error_code& ec) const {
        if (timed_out) return fmt::format("request timed out after {} ms", timeout.count());
        return fmt::format("{}: {}", step, ec.message());
    }

    // A kept connection when there is one (none on a second try), else a new one. Returns the failure, if any.
    asio::awaitable<std::optional<std::string>> acquire(bool may_reuse) {
        const auto ex = co_await asio::this_coro::executor;
        auto& context = asio::query(ex, asio::execution::context);
        connection = may_reuse ? pool.take(target, context) : nullptr;
        reused = connection != nullptr;
        if (reused) co_return std::nullopt;
        connection = std::make_shared<Connection>(ex, options, target.secure);
        co_return co_await connect();
    }

    // Resolves, connects and, for https, verifies the server.
    asio::awaitable<std::optional<std::string>> connect() {
        auto [rec, endpoints] = co_await resolver.async_resolve(target.host, target.port, as_tuple(use_awaitable));
        if (rec || timed_out) co_return failure("resolve " + target.host, rec);
        auto& c = *connection;
        auto [cec, endpoint] = co_await asio::async_connect(c.socket(), endpoints, as_tuple(use_awaitable));
        if (cec || timed_out) co_return failure(fmt::format("connect {}:{}", target.host, target.port), cec);
        error_code ignored;
        c.socket().set_option(asio::socket_base::keep_alive(true), ignored);
        if (c.tls) {
            expect_host(c.tls->native_handle(), target.host);
            auto [hec] = co_await c.tls->async_handshake(ssl::stream_base::client, as_tuple(use_awaitable));
            if (timed_out) co_return failure("", hec);
            if (hec)
                co_return fmt::format("TLS handshake with {}: {}", target.host,
                                      describe_tls_failure(hec, c.tls->native_handle()));
        }
        co_return std::nullopt;
    }

    // A kept connection that the server had already given up on fails before any byte of the reply: no answer is
    // lost, and the request goes again on a new connection, when it is safe to repeat or none of it went out (the
    // server then cannot have seen it). Only once, and never after a timeout or an abort.
    bool try_again(const error_code& ec, bool request_out, bool reply_begun) const {
        return reused && (repeatable || !request_out) && !reply_begun && !timed_out &&
               ec != asio::error::operation_aborted;
    }

    // Writes the request on a kept connection when there is one and `may_reuse`, else on a new one; a kept one that
    // fails the write is given up for a new one when `try_again` allows it. Returns the failure, if any.
    template <class Request>
    asio::awaitable<std::optional<std::string>> write_request(Request& req, bool may_reuse) {
        for (;; may_reuse = false) {
            if (auto failed = co_await acquire(may_reuse)) co_return failed;
            auto [ec, written] = co_await connection->with_stream(
                [&](auto& stream) { return http::async_write(stream, req, as_tuple(use_awaitable)); });
            if (ec && try_again(ec, written != 0, false)) continue;
            if (ec || timed_out) co_return failure("send request", ec);
            co_return std::nullopt;
        }
    }

    const HttpOptions& options;
    ConnectionPool& pool;
    const HttpTarget& target;
    bool repeatable;
    std::chrono::milliseconds timeout;
    NameLookup resolver;
    asio::steady_timer watchdog;
    ConnectionPtr connection;
    bool reused = false;
    bool armed = false;
    bool timed_out = false;
};

bool holds_line_break(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

Result<http::request<http::string_body>, std::string> build_request(const HttpTarget& target, HttpRequest& request) {
    http::request<http::string_body> req{request.method, target.resource, 11};
    req.set(http::field::host, target.host_header);
    for (auto& [name, value] : request.headers) {
        // A line break would end the header and let the rest of the value pose as headers of its own.
        if (holds_line_break(name) || holds_line_break(value))
            return Failure{fmt::format("header {} holds a line break", holds_line_break(name) ? "name" : name)};
        req.insert(name, value);
    }
    req.body() = std::move(request.body);
    req.prepare_payload();
    return req;
}

std::string media_type(const http::fields& fields) {
    auto it = fields.find(http::field::content_type);
    return it == fields.end() ? std::string() : std::string(it->value());
}

class BodyStream final : public HttpBodyStream {
public:
    BodyStream(ConnectionPtr c, std::unique_ptr<http::response_parser<http::buffer_body>> p)
        : connection_(std::move(c)), parser_(std::move(p)) {}

    asio::awaitable<Result<std::string, std::string>> read_some() override {
        for (;;) {
            if (parser_->is_done()) co_return std::string();
            std::string piece(std::size_t{16} * 1024, '\0');
            auto& body = parser_->get().body();
            body.data = piece.data();
            body.size = piece.size();
            auto [ec, n] = co_await connection_->with_stream([&](auto& stream) {
                // Some, not all: an event must come out as soon as its bytes are in.
                return http::async_read_some(stream, connection_->buffer, *parser_, as_tuple(use_awaitable));
            });
            if (ec == http::error::need_buffer) ec = {};
            if (ec) co_return Failure{fmt::format("read stream: {}", ec.message())};
            piece.resize(piece.size() - body.size);
            if (!piece.empty()) co_return piece;
        }
    }

    void close() override { connection_->close(); }

private:
    ConnectionPtr connection_;
    std::unique_ptr<http::response_parser<http::buffer_body>> parser_;
};

}  // namespace

Result<HttpTarget, std::string> parse_http_target(const std::string& url) {
    auto parsed = boost::urls::parse_uri(url);
    if (!parsed) return Failure{fmt::format("invalid address \"{}\": {}", url, parsed.error().message())};
    HttpTarget t;
    const auto scheme = parsed->scheme_id();
    if (scheme == boost::urls::scheme::https)
        t.secure = true;
    else if (scheme != boost::urls::scheme::http)
        return Failure{fmt::format("unsupported scheme \"{}\"", std::string(parsed->scheme()))};
    if (!parsed->has_authority() || parsed->host().empty()) return Failure{fmt::format("no host in \"{}\"", url)};
    t.host = parsed->host_address();
    t.port = parsed->has_port() ? std::string(parsed->port()) : (t.secure ? "443" : "80");
    t.host_header = std::string(parsed->encoded_host_and_port());
    t.resource = std::string(parsed->encoded_target());  // the path and query: a fragment never goes on the wire
    if (t.resource.empty() || t.resource.front() != '/') t.resource.insert(0, "/");
    return t;
}

namespace {

// The roots are loaded with the client: one that could not verify a server fails where it is built, not as a task
// that ends without a word in every request.
HttpOptions with_roots(HttpOptions options) {
    if (options.tls) return options;
    try {
        options.tls = default_tls_context();
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("the HTTP client could not be built: ") + e.what());
    }
    return options;
}

}  // namespace

HttpClient::HttpClient(HttpOptions options)
    : options_(std::make_shared<const HttpOptions>(with_roots(std::move(options)))),
      pool_(std::make_shared<ConnectionPool>(options_)) {}

asio::awaitable<Result<HttpReply, std::string>> HttpClient::send(HttpRequest request) const {
    auto target = parse_http_target(request.url);
    if (!target) co_return Failure{target.error()};
    auto req = build_request(*target, request);
    if (!req) co_return Failure{req.error()};

    auto x = std::make_shared<Exchange>(co_await asio::this_coro::executor, *options_, *pool_, *target, req->method());
    x->arm();
    for (bool first_try = true;; first_try = false) {
        if (auto failed = co_await x->write_request(*req, first_try)) co_return Failure{*failed};
        auto& c = *x->connection;

        http::response_parser<http::string_body> parser;
        parser.body_limit(options_->max_body_bytes);
        auto [rec, read] = co_await c.with_stream(
            [&](auto& stream) { return http::async_read(stream, c.buffer, parser, as_tuple(use_awaitable)); });
        if (rec && x->try_again(rec, true, parser.got_some() || c.buffer.size() != 0)) continue;
        if (rec == http::error::body_limit)
            co_return Failure{fmt::format("reply body exceeds {} bytes", options_->max_body_bytes)};
        if (rec || x->timed_out) co_return Failure{x->failure("read reply", rec)};
        x->disarm();

        auto& res = parser.get();
        HttpReply reply{static_cast<std::uint16_t>(res.result_int()), media_type(res), std::move(res.body())};
        // keep_alive() is false for HTTP/1.0 without keep-alive, for "Connection: close" and for a body that ends
        // with the connection.
        if (parser.keep_alive()) pool_->give_back(*target, std::move(x->connection));
        co_return reply;
    }
}

asio::awaitable<Result<HttpStreamOpened, std::string>> HttpClient::open(HttpTarget target, HttpRequest request) const {
    auto req = build_request(target, request);
    if (!req) co_return Failure{req.error()};

    auto x = std::make_shared<Exchange>(co_await asio::this_coro::executor, *options_, *pool_, target, req->method());
    x->arm();
    for (bool first_try = true;; first_try = false) {
        if (auto failed = co_await x->write_request(*req, first_try)) co_return Failure{*failed};
        auto& c = *x->connection;

        auto parser = std::make_unique<http::response_parser<http::buffer_body>>();
        parser->body_limit(boost::none);  // events are bounded one by one as they are read
        auto [rec, read] = co_await c.with_stream(
            [&](auto& stream) { return http::async_read_header(stream, c.buffer, *parser, as_tuple(use_awaitable)); });
        if (rec && x->try_again(rec, true, parser->got_some() || c.buffer.size() != 0)) continue;
        if (rec || x->timed_out) co_return Failure{x->failure("read reply", rec)};
        // The stream is healthy for as long as the server keeps it: the timeout ends with the headers. Its
        // connection is the stream's alone and goes with it.
        x->disarm();

        const auto& res = parser->get();
        HttpReply head{static_cast<std::uint16_t>(res.result_int()), media_type(res), {}};
        co_return HttpStreamOpened{std::move(head),
                                   std::make_unique<BodyStream>(std::move(x->connection), std::move(parser))};
    }
}

}  // namespace ov::net
