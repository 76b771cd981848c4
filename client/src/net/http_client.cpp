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

#include <optional>
#include <stdexcept>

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

// One connection of one request. Everything runs on the task's strand; the watchdog's handler too.
struct Connection : std::enable_shared_from_this<Connection> {
    Connection(const asio::any_io_executor& ex, const HttpOptions& options, const HttpTarget& t)
        : target(t), timeout(options.request_timeout), resolver(ex), watchdog(ex) {
        if (t.secure)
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
        resolver.cancel();
        socket().close(ignored);
    }

    // The total timeout closes the socket, which ends whatever the request is waiting on.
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

    // Resolves, connects and, for https, verifies the server. Returns the failure, if any.
    asio::awaitable<std::optional<std::string>> connect() {
        auto [rec, endpoints] = co_await resolver.async_resolve(target.host, target.port, as_tuple(use_awaitable));
        if (rec || timed_out) co_return failure("resolve " + target.host, rec);
        auto [cec, endpoint] = co_await asio::async_connect(socket(), endpoints, as_tuple(use_awaitable));
        if (cec || timed_out) co_return failure(fmt::format("connect {}:{}", target.host, target.port), cec);
        error_code ignored;
        socket().set_option(asio::socket_base::keep_alive(true), ignored);
        if (tls) {
            expect_host(tls->native_handle(), target.host);
            auto [hec] = co_await tls->async_handshake(ssl::stream_base::client, as_tuple(use_awaitable));
            if (timed_out) co_return failure("", hec);
            if (hec)
                co_return fmt::format("TLS handshake with {}: {}", target.host,
                                      describe_tls_failure(hec, tls->native_handle()));
        }
        co_return std::nullopt;
    }

    HttpTarget target;
    std::chrono::milliseconds timeout;
    NameLookup resolver;
    std::optional<tcp::socket> plain;
    std::optional<ssl::stream<tcp::socket>> tls;
    asio::steady_timer watchdog;
    beast::flat_buffer buffer;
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
    BodyStream(std::shared_ptr<Connection> c, std::unique_ptr<http::response_parser<http::buffer_body>> p)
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
            if (ec) co_return Failure{connection_->failure("read stream", ec)};
            piece.resize(piece.size() - body.size);
            if (!piece.empty()) co_return piece;
        }
    }

    void close() override { connection_->close(); }

private:
    std::shared_ptr<Connection> connection_;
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
    : options_(std::make_shared<const HttpOptions>(with_roots(std::move(options)))) {}

asio::awaitable<Result<HttpReply, std::string>> HttpClient::send(HttpRequest request) const {
    auto target = parse_http_target(request.url);
    if (!target) co_return Failure{target.error()};
    auto req = build_request(*target, request);
    if (!req) co_return Failure{req.error()};

    auto c = std::make_shared<Connection>(co_await asio::this_coro::executor, *options_, *target);
    c->arm();
    if (auto failed = co_await c->connect()) co_return Failure{*failed};
    auto [wec, written] =
        co_await c->with_stream([&](auto& stream) { return http::async_write(stream, *req, as_tuple(use_awaitable)); });
    if (wec || c->timed_out) co_return Failure{c->failure("send request", wec)};

    http::response_parser<http::string_body> parser;
    parser.body_limit(options_->max_body_bytes);
    auto [rec, read] = co_await c->with_stream(
        [&](auto& stream) { return http::async_read(stream, c->buffer, parser, as_tuple(use_awaitable)); });
    if (rec == http::error::body_limit)
        co_return Failure{fmt::format("reply body exceeds {} bytes", options_->max_body_bytes)};
    if (rec || c->timed_out) co_return Failure{c->failure("read reply", rec)};
    c->disarm();

    auto& res = parser.get();
    co_return HttpReply{static_cast<std::uint16_t>(res.result_int()), media_type(res), std::move(res.body())};
}

asio::awaitable<Result<HttpStreamOpened, std::string>> HttpClient::open(HttpTarget target, HttpRequest request) const {
    auto req = build_request(target, request);
    if (!req) co_return Failure{req.error()};

    auto c = std::make_shared<Connection>(co_await asio::this_coro::executor, *options_, target);
    c->arm();
    if (auto failed = co_await c->connect()) co_return Failure{*failed};
    auto [wec, written] =
        co_await c->with_stream([&](auto& stream) { return http::async_write(stream, *req, as_tuple(use_awaitable)); });
    if (wec || c->timed_out) co_return Failure{c->failure("send request", wec)};

    auto parser = std::make_unique<http::response_parser<http::buffer_body>>();
    parser->body_limit(boost::none);  // events are bounded one by one as they are read
    auto [rec, read] = co_await c->with_stream(
        [&](auto& stream) { return http::async_read_header(stream, c->buffer, *parser, as_tuple(use_awaitable)); });
    if (rec || c->timed_out) co_return Failure{c->failure("read reply", rec)};
    // The stream is healthy for as long as the server keeps it: the timeout ends with the headers.
    c->disarm();

    const auto& res = parser->get();
    HttpReply head{static_cast<std::uint16_t>(res.result_int()), media_type(res), {}};
    co_return HttpStreamOpened{std::move(head), std::make_unique<BodyStream>(std::move(c), std::move(parser))};
}

}  // namespace ov::net
