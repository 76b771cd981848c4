#pragma once
// An HTTP server on 127.0.0.1 for the account-service tests: it reads each request, keeps it, and lets the test's
// handler answer with whatever bytes it likes, over plain TCP or TLS. It closes a connection after its first
// request, and its whole replies say so, as HTTP/1.1 asks of a server that does; unless it is made to keep
// connections: then it reads the next request once the handler has answered, until the handler closes the
// connection.

#include "support.h"

#include <boost/asio/ssl/stream.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

#include <atomic>
#include <mutex>
#include <optional>

namespace ov::test {

namespace http = boost::beast::http;

struct SeenRequest {
    std::string method;
    std::string target;
    std::vector<std::pair<std::string, std::string>> fields;
    std::string body;
    // The value of the field, or none.
    std::optional<std::string> field(std::string_view name) const;
};

// The server's side of one connection.
class HttpPeer {
public:
    HttpPeer(tcp::socket socket, const std::shared_ptr<asio::ssl::context>& tls);
    http::request<http::string_body> request;

    // Writes the bytes as they are; false once the connection has failed.
    asio::awaitable<bool> write(std::string bytes);
    // A whole reply with its length, and "Connection: close" when the server keeps no connections.
    asio::awaitable<bool> reply(unsigned status, std::string body, std::string content_type = "application/json");
    // The head of an event stream whose body comes in chunks.
    asio::awaitable<bool> start_stream(std::string content_type = "text/event-stream");
    asio::awaitable<bool> chunk(const std::string& text);
    // Waits until the client closes the connection.
    asio::awaitable<void> until_closed();
    // Waits on the server's own clock (not the test's thread).
    asio::awaitable<void> pause(std::chrono::milliseconds d);
    // Waits until `flag` is set by the test.
    asio::awaitable<void> until(const std::atomic<bool>& flag);
    // Ends the connection once the handler returns, as a server does after "Connection: close".
    void close() { closing = true; }
    // How many requests this connection had carried before this one.
    std::size_t earlier_requests = 0;
    bool closing = false;
    bool keeps_connection = false;  // whether the server reads another request on this connection

private:
    friend asio::awaitable<void> serve_http(std::shared_ptr<struct HttpServerState>, tcp::socket);
    std::optional<tcp::socket> plain_;
    std::optional<asio::ssl::stream<tcp::socket>> tls_;
    boost::beast::flat_buffer buffer_;
};

struct HttpServerState {
    using Handler = std::function<asio::awaitable<void>(HttpPeer&)>;
    Handler handler;
    std::shared_ptr<asio::ssl::context> tls;
    std::mutex mutex;
    std::vector<SeenRequest> seen;
    std::vector<std::string> handshake_failures;
    bool keep_connections = false;
    std::atomic<std::size_t> accepted{0};
    std::atomic<std::size_t> closed{0};  // connections whose socket the server has closed
};

class HttpServer {
public:
    HttpServer(asio::io_context& io, HttpServerState::Handler handler, std::shared_ptr<asio::ssl::context> tls = {},
               bool keep_connections = false);
    std::uint16_t port() const { return tcp_.port(); }
    // "http://127.0.0.1:<port>", or https with TLS.
    std::string url() const;
    std::vector<SeenRequest> requests() const;
    std::size_t count() const { return requests().size(); }
    std::size_t accepted() const { return state_->accepted.load(); }
    std::size_t closed() const { return state_->closed.load(); }

private:
    std::shared_ptr<HttpServerState> state_;
    TcpServer tcp_;
};

}  // namespace ov::test
