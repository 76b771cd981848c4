/*
 * Each accepted connection runs serve_http as a coroutine: a TLS handshake if there is a context,
 * then read a request, record it and await the test's handler. The handler answers through
 * HttpPeer, whose replies and chunks all go out by write(). The coroutines and the HttpServer
 * share one HttpServerState by shared_ptr, so a connection that outlives the server object still
 * has its state. The mutex guards the recorded requests and handshake failures; the connection
 * counts are atomic.
 */
#include "http_server.h"

#include <fmt/format.h>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>

namespace ov::test {

using asio::as_tuple;
using asio::use_awaitable;

std::optional<std::string> SeenRequest::field(std::string_view name) const {
    // Names match whatever their case, and a repeated field gives its first value.
    for (const auto& [k, v] : fields)
        if (boost::beast::iequals(k, name)) return v;
    return std::nullopt;
}

// Exactly one of the two streams is engaged here, and later reads and writes choose between them
// by testing tls_.
HttpPeer::HttpPeer(tcp::socket socket, const std::shared_ptr<asio::ssl::context>& tls) {
    if (tls)
        tls_.emplace(std::move(socket), *tls);
    else
        plain_.emplace(std::move(socket));
}

// The bytes are taken by value so that they live in the coroutine's frame until the write
// completes. as_tuple hands back the error as a value, so a lost connection gives false, not an
// exception.
asio::awaitable<bool> HttpPeer::write(std::string bytes) {
    auto [ec, n] = tls_ ? co_await asio::async_write(*tls_, asio::buffer(bytes), as_tuple(use_awaitable))
                        : co_await asio::async_write(*plain_, asio::buffer(bytes), as_tuple(use_awaitable));
    co_return !ec;
}

asio::awaitable<bool> HttpPeer::reply(unsigned status, std::string body, std::string content_type) {
    co_return co_await write(fmt::format("HTTP/1.1 {} Whatever\r\nContent-Type: {}\r\nContent-Length: {}\r\n{}\r\n{}",
                                         status, content_type, body.size(),
                                         keeps_connection ? "" : "Connection: close\r\n", body));
}

asio::awaitable<bool> HttpPeer::start_stream(std::string content_type) {
    co_return co_await write(
        fmt::format("HTTP/1.1 200 OK\r\nContent-Type: {}\r\nTransfer-Encoding: chunked\r\n\r\n", content_type));
}

// The size line is in hexadecimal: 26 bytes go out under "1a". An empty text makes "0" and a blank
// line, which is the chunk that ends the body.
asio::awaitable<bool> HttpPeer::chunk(const std::string& text) {
    co_return co_await write(fmt::format("{:x}\r\n{}\r\n", text.size(), text));
}

asio::awaitable<void> HttpPeer::until_closed() {
    char byte;
    for (;;) {
        auto [ec, n] = tls_ ? co_await tls_->async_read_some(asio::buffer(&byte, 1), as_tuple(use_awaitable))
                            : co_await plain_->async_read_some(asio::buffer(&byte, 1), as_tuple(use_awaitable));
        // Whatever the client still sends is dropped; end of stream arrives as an error too.
        if (ec) co_return;
    }
}

asio::awaitable<void> HttpPeer::pause(std::chrono::milliseconds d) {
    asio::steady_timer timer(co_await asio::this_coro::executor, d);
    co_await timer.async_wait(as_tuple(use_awaitable));
}

asio::awaitable<void> HttpPeer::until(const std::atomic<bool>& flag) {
    while (!flag.load()) co_await pause(std::chrono::milliseconds(2));
}

asio::awaitable<void> serve_http(std::shared_ptr<HttpServerState> s, tcp::socket socket) {
    ++s->accepted;
    // Counted once the peer, and with it the socket, is gone.
    struct Closed {
        std::atomic<std::size_t>& count;
        ~Closed() { ++count; }
    } closed{s->closed};
    // Must stay declared after `closed`: locals are destroyed in reverse order, so the socket goes
    // before the count rises.
    HttpPeer peer(std::move(socket), s->tls);
    peer.keeps_connection = s->keep_connections;
    if (peer.tls_) {
        auto [ec] = co_await peer.tls_->async_handshake(asio::ssl::stream_base::server, as_tuple(use_awaitable));
        if (ec) {
            std::lock_guard lock(s->mutex);
            s->handshake_failures.push_back(ec.message());
            co_return;
        }
    }
    for (;; ++peer.earlier_requests) {
        // Each read needs an empty message, while buffer_ is kept, since it may already hold the
        // start of the next request.
        peer.request = {};
        auto [ec, n] =
            peer.tls_ ? co_await http::async_read(*peer.tls_, peer.buffer_, peer.request, as_tuple(use_awaitable))
                      : co_await http::async_read(*peer.plain_, peer.buffer_, peer.request, as_tuple(use_awaitable));
        if (ec) co_return;
        SeenRequest seen{
            std::string(peer.request.method_string()), std::string(peer.request.target()), {}, peer.request.body()};
        for (const auto& f : peer.request) seen.fields.emplace_back(f.name_string(), f.value());
        {
            // The request is recorded before the handler runs, so a test that has its reply finds
            // it in requests(). The lock ends before the co_await, so it is not held while the
            // handler is suspended.
            std::lock_guard lock(s->mutex);
            s->seen.push_back(std::move(seen));
        }
        co_await s->handler(peer);
        if (!s->keep_connections || peer.closing) co_return;
    }
}

namespace {
std::shared_ptr<HttpServerState> make_state(HttpServerState::Handler handler, std::shared_ptr<asio::ssl::context> tls,
                                            bool keep_connections) {
    auto s = std::make_shared<HttpServerState>();
    s->handler = std::move(handler);
    s->tls = std::move(tls);
    s->keep_connections = keep_connections;
    return s;
}
}  // namespace

// The state is complete before the first connection can be accepted.
HttpServer::HttpServer(asio::io_context& io, HttpServerState::Handler handler, std::shared_ptr<asio::ssl::context> tls,
                       bool keep_connections)
    : state_(make_state(std::move(handler), std::move(tls), keep_connections)),
      tcp_(io, [s = state_](tcp::socket socket) { return serve_http(s, std::move(socket)); }) {}

std::string HttpServer::url() const { return fmt::format("{}://127.0.0.1:{}", state_->tls ? "https" : "http", port()); }

std::vector<SeenRequest> HttpServer::requests() const {
    std::lock_guard lock(state_->mutex);
    return state_->seen;
}

}  // namespace ov::test
