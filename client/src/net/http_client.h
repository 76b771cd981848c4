#pragma once
// The HTTP/1.1 client of the account service: http and https. A connection whose reply has been read whole is kept,
// while the server keeps it, for the next request to the same server; copies of a client share the kept connections.
// A request that a kept connection drops before any byte of its reply goes again, once, on a new connection, only
// when its method is safe to repeat (GET, HEAD, OPTIONS, TRACE, PUT, DELETE) or none of it had gone out: a POST the
// server may have carried out fails rather than being carried out twice.
//
// A request is bounded by one total timeout, from resolving the host until the whole reply body has arrived. An
// event stream is bounded by it only until its reply's headers: after them it may stay open as long as the server
// keeps it, with TCP keep-alive to notice a peer that has gone. Reply bodies are bounded in size too. HTTPS verifies
// the chain and the host name (see net/tls.h); nothing turns that off.
//
// The client writes no log line: its callers decide what of a request may be shown.

#include "net/tls.h"
#include "protocol/result.h"

#include <boost/asio/awaitable.hpp>
#include <boost/beast/http/verb.hpp>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ov::net {

struct HttpOptions {
    TlsContext tls;                                     // none: the built-in roots
    std::chrono::milliseconds request_timeout{10'000};  // a request, whole; a stream, until its reply's headers
    std::size_t max_body_bytes = std::size_t{64} << 20;
    std::size_t max_idle_per_server = 4;              // connections kept for reuse, per scheme, host and port
    std::chrono::milliseconds max_idle_time{30'000};  // a kept connection idle longer is not reused
};

// Where a request goes, taken apart from an absolute http or https address.
struct HttpTarget {
    bool secure = false;
    std::string host;         // without brackets, for resolving and for the certificate check
    std::string port;         // the scheme's own when the address names none
    std::string host_header;  // the host and port as the address writes them
    std::string resource;     // the path and query, "/" at least
};

// The address taken apart, or why it cannot be used.
Result<HttpTarget, std::string> parse_http_target(const std::string& url);

struct HttpRequest {
    boost::beast::http::verb method = boost::beast::http::verb::post;
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;  // sent after Host, in this order
    std::string body;                                          // sent with its Content-Length when not empty
};

struct HttpReply {
    std::uint16_t status = 0;
    std::string content_type;
    std::string body;  // the whole body; empty for a stream, whose body is read piece by piece
};

// The body of an open stream, read piece by piece on the task that opened it.
class HttpBodyStream {
public:
    virtual ~HttpBodyStream() = default;
    // The next piece of the body, or an empty text once the body has ended, or the error text.
    virtual boost::asio::awaitable<Result<std::string, std::string>> read_some() = 0;
    // Ends the connection at once; a pending read completes with an error. Call it on the task's own executor.
    virtual void close() = 0;
};

struct HttpStreamOpened {
    HttpReply head;
    std::unique_ptr<HttpBodyStream> body;
};

class ConnectionPool;

// A handle on the one client configuration and its kept connections; copies share both. The coroutines run on the
// caller's executor, which must be a strand (every task of the shared runtime runs on one).
class HttpClient {
public:
    // Throws when the built-in roots cannot be loaded: a client that verifies nothing is not built.
    explicit HttpClient(HttpOptions options = {});

    const HttpOptions& options() const { return *options_; }

    // Sends the request and reads the whole reply. The error is one line: the address, the connection, TLS, the
    // timeout, or reading the reply.
    boost::asio::awaitable<Result<HttpReply, std::string>> send(HttpRequest request) const;

    // Sends the request and reads the reply's headers; the body stays to be read from the stream.
    boost::asio::awaitable<Result<HttpStreamOpened, std::string>> open(HttpTarget target, HttpRequest request) const;

private:
    std::shared_ptr<const HttpOptions> options_;
    std::shared_ptr<ConnectionPool> pool_;
};

}  // namespace ov::net
