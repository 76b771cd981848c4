// The link task: connects, sends the zone handshake, then runs a reader and a writer over one connection.

#include "net/corked_stream.h"
#include "net/name_lookup.h"
#include "net/runtime.h"
#include "net/zoned_ws.h"

#include <fmt/format.h>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/connect.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <boost/url/parse.hpp>
#include "common/log.h"

namespace ov {

// Opens one WebSocket connection and moves binary frames between it and the channels until either
// side ends. The URL is parsed first, and the result, good or bad, goes to `run`, which awaits
// `open` and starts the read and write loops only if `ended` is still unset. The loops share
// `ended`, `batch_in_progress` and `deferred` without locks, because they run on one strand. A
// link ends through `connect_failed` before the loops exist and through `finish` afterwards; both
// set `ended`, which code resuming from a wait checks before it acts on a result.
std::string DisconnectReason::describe() const {
    switch (kind) {
        case Kind::LocalShutdown:
            return "client closed the connection";
        case Kind::ServerClosed:
            return "server closed the connection";
        case Kind::PeerHangup:
            return "peer hangup (network drop or server crash)";
        case Kind::ReadError:
            return "read error: " + text;
        case Kind::WriteError:
            return "write error: " + text;
        case Kind::ConnectFailed:
            return "connect failed: " + text;
    }
    return {};
}

std::string DisconnectReason::debug() const {
    // Escapes the text so that a message with line breaks or quotes still takes one log line and
    // its end can be told.
    auto quoted = [](const std::string& s) {
        std::string out = "\"";
        for (char c : s) {
            switch (c) {
                case '"':
                    out += "\\\"";
                    break;
                case '\\':
                    out += "\\\\";
                    break;
                case '\n':
                    out += "\\n";
                    break;
                case '\r':
                    out += "\\r";
                    break;
                case '\t':
                    out += "\\t";
                    break;
                default:
                    if (static_cast<unsigned char>(c) < 0x20)
                        out += fmt::format("\\u{{{:x}}}", c);
                    else
                        out += c;
            }
        }
        return out + "\"";
    };
    switch (kind) {
        case Kind::LocalShutdown:
            return "LocalShutdown";
        case Kind::ServerClosed:
            return "ServerClosed";
        case Kind::PeerHangup:
            return "PeerHangup";
        case Kind::ReadError:
            return "ReadError(" + quoted(text) + ")";
        case Kind::WriteError:
            return "WriteError(" + quoted(text) + ")";
        case Kind::ConnectFailed:
            return "ConnectFailed(" + quoted(text) + ")";
    }
    return {};
}

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using asio::as_tuple;
using asio::use_awaitable;
using boost::system::error_code;

struct Target {
    bool secure = false;
    std::string host;  // without brackets, for resolving and for the certificate check
    std::string port;
    std::string host_header;
    std::string path;
};

std::optional<Target> parse_target(const std::string& url, std::string& why) {
    auto parsed = boost::urls::parse_uri(url);
    if (!parsed) {
        why = parsed.error().message();
        return std::nullopt;
    }
    Target t;
    const auto scheme = parsed->scheme_id();
    if (scheme == boost::urls::scheme::wss)
        t.secure = true;
    else if (scheme != boost::urls::scheme::ws) {
        why = fmt::format("unsupported scheme \"{}\"", std::string(parsed->scheme()));
        return std::nullopt;
    }
    if (!parsed->has_authority() || parsed->host().empty()) {
        why = "no host";
        return std::nullopt;
    }
    t.host = parsed->host_address();
    t.port = parsed->has_port() ? std::string(parsed->port()) : (t.secure ? "443" : "80");
    t.host_header = std::string(parsed->encoded_host_and_port());
    t.path = std::string(parsed->encoded_target());  // the path and query: a fragment never goes on the wire
    if (t.path.empty() || t.path.front() != '/') t.path.insert(0, "/");
    return t;
}

// Compares categories rather than values, so it holds for the WebSocket layer's other error codes
// as well as `closed`, and not for socket or TLS errors.
bool is_websocket_error(const error_code& ec) {
    return ec.category() == make_error_code(websocket::error::closed).category();
}

// One connection and its two loops. Everything runs on the link's strand.
template <bool Secure>
struct Link : std::enable_shared_from_this<Link<Secure>> {
    using Corked = net::CorkedStream<tcp::socket>;
    using Layer = std::conditional_t<Secure, ssl::stream<Corked>, Corked>;

    // Members are initialised in the order of their declaration: `socket` has to stay declared
    // before `ws`, which is built on it. `make_ws` is given the parameter `o` because `options` is
    // not yet set at that point.
    Link(const asio::any_io_executor& ex, LinkEnds e, const LinkOptions& o)
        : resolver(ex),
          socket(std::make_shared<tcp::socket>(ex)),
          watchdog(ex),
          ws(make_ws(socket, o)),
          ends(std::move(e)),
          options(o) {}

    static websocket::stream<Layer> make_ws(const std::shared_ptr<tcp::socket>& s, const LinkOptions& o) {
        if constexpr (Secure)
            return websocket::stream<Layer>(Corked(s), o.tls ? *o.tls : *net::default_tls_context());
        else
            return websocket::stream<Layer>(Corked(s));
    }

    // With TLS the layers are WebSocket, TLS, corked stream, so the corked one is two steps down;
    // without TLS it is one.
    Corked& cork() {
        if constexpr (Secure)
            return ws.next_layer().next_layer();
        else
            return ws.next_layer();
    }

    // Makes pending lookups and socket operations complete with an error, which is how waiting
    // coroutines are woken. It acts below the WebSocket and TLS layers, so neither sends a closing
    // message of its own.
    void close_socket() {
        error_code ignored;
        resolver.cancel();
        socket->close(ignored);
    }

    // The first caller decides the reason and later calls do nothing. That is needed because
    // closing the socket makes the other loop fail too, and its error would only be an echo. An
    // empty reason ends the link without an event.
    void finish(std::optional<DisconnectReason> reason) {
        if (ended) return;
        ended = true;
        if (reason && reason->kind == DisconnectReason::Kind::ReadError)
            log_warn("zoned WS read error: {}", reason->text);
        if (reason) ends.events.send(transport_event::Disconnected{std::move(*reason)});
        close_socket();
        // The writer may be waiting on the outbound channel rather than the socket, and closing
        // the socket would not wake it there.
        stop_writer.emit(asio::cancellation_type::terminal);
    }

    // Connecting and every handshake share one bound; then the two loops take over.
    static asio::awaitable<void> run(std::shared_ptr<Link> self, std::string url, std::optional<Target> target,
                                     std::string why, Bytes handshake) {
        log_info("connecting to zoned WS url={}", url);
        if (!target) co_return self->connect_failed(fmt::format("connect {}: {}", url, why));
        co_await self->open(url, *target, handshake);
        if (self->ended) co_return;
        // Sent before either loop starts, so that no frame and no Disconnected from the loops can
        // come ahead of it.
        self->ends.events.send(transport_event::Connected{});
        auto ex = co_await asio::this_coro::executor;
        asio::co_spawn(ex, read_loop(self), asio::detached);
        asio::co_spawn(ex, write_loop(self), asio::bind_cancellation_slot(self->stop_writer.slot(), asio::detached));
    }

    // Used while no loop is running, so there is no writer to stop. Cancelling the watchdog also
    // releases the reference to the link that its handler holds, which would otherwise keep the
    // link alive until the timeout.
    void connect_failed(std::string text) {
        ended = true;
        watchdog.cancel();
        close_socket();
        ends.events.send(transport_event::Disconnected{DisconnectReason::connect_failed(std::move(text))});
    }

    std::string describe(const error_code& ec) {
        // Checked first because the error code says little after a timeout: the watchdog's close
        // shows up as an aborted operation, or the code may even report success.
        if (timed_out) return fmt::format("timed out after {} ms", options.connect_timeout.count());
        if constexpr (Secure)
            return net::describe_tls_failure(ec, ws.next_layer().native_handle());
        else
            return ec.message();
    }

    asio::awaitable<void> open(const std::string& url, const Target& target, const Bytes& handshake) {
        watchdog.expires_after(options.connect_timeout);
        watchdog.async_wait([self = this->shared_from_this()](error_code ec) {
            // An expiry already queued when the handshake went out must not close the link that is now up.
            if (ec || !self->opening) return;
            self->timed_out = true;
            self->close_socket();
        });
        auto failed = [&](const error_code& ec) { connect_failed(fmt::format("connect {}: {}", url, describe(ec))); };

        auto [rec, endpoints] = co_await resolver.async_resolve(target.host, target.port, as_tuple(use_awaitable));
        // The flag is tested beside the error here and after each later step: an operation can
        // succeed just before the watchdog fires, and its coroutine then resumes without an error
        // on a socket already closed.
        if (rec || timed_out) co_return failed(rec);
        auto [cec, endpoint] = co_await asio::async_connect(*socket, endpoints, as_tuple(use_awaitable));
        if (cec || timed_out) co_return failed(cec);
        if constexpr (Secure) {
            // Has to come before the handshake, since the certificate is checked during it.
            net::expect_host(ws.next_layer().native_handle(), target.host);
            auto [hec] = co_await ws.next_layer().async_handshake(ssl::stream_base::client, as_tuple(use_awaitable));
            if (hec || timed_out) co_return failed(hec);
        }
        // The RFC 6455 request and nothing more: no agent, no subprotocol, no extension, no credentials.
        ws.set_option(websocket::stream_base::decorator(
            [](websocket::request_type& req) { req.erase(beast::http::field::user_agent); }));
        // A longer incoming message makes the read fail, which ends the link. The default of 64 <<
        // 20 is 67,108,864 bytes.
        ws.read_message_max(options.max_message_bytes);
        // The zone link carries one message per binary frame, however long the message.
        ws.auto_fragment(false);
        auto [wec] = co_await ws.async_handshake(target.host_header, target.path, as_tuple(use_awaitable));
        if (wec || timed_out) co_return failed(wec);

        // Streams send text frames by default. The setting stays in force for the writes in
        // `write_batches`.
        ws.binary(true);
        auto [sec, sent] = co_await ws.async_write(asio::buffer(handshake), as_tuple(use_awaitable));
        // Flushing only after a successful write keeps the first error as the one reported.
        if (!sec) std::tie(sec) = co_await cork().async_flush(as_tuple(use_awaitable));
        if (sec || timed_out) co_return connect_failed(fmt::format("send handshake: {}", describe(sec)));
        opening = false;
        watchdog.cancel();
    }

    static asio::awaitable<void> read_loop(std::shared_ptr<Link> self) {
        beast::flat_buffer buffer;
        for (;;) {
            auto [ec, n] = co_await self->ws.async_read(buffer, as_tuple(use_awaitable));
            // Once the link has ended, this result merely follows from the closed socket and must
            // not be reported as a cause.
            if (self->ended) co_return;
            if (ec) co_return self->read_ended(ec);
            // Text messages are read and dropped without ending the link.
            if (self->ws.got_binary()) {
                const auto* data = static_cast<const std::uint8_t*>(buffer.data().data());
                // The transport is gone when the frame cannot be handed over: end at once, with no event.
                if (self->ends.inbound.send(Bytes(data, data + buffer.size()))) co_return self->finish(std::nullopt);
            }
            // Reads append to the buffer. Without this, a 20-byte frame after a 100-byte one would
            // be handed over as 120 bytes.
            buffer.consume(buffer.size());
        }
    }

    // A WebSocket close counts as the server's decision; a plain end of stream, or a TLS stream
    // cut off without its closing message, counts as a hangup. Anything else, such as a connection
    // reset, is a read error.
    void read_ended(const error_code& ec) {
        DisconnectReason reason;
        if (ec == websocket::error::closed) {
            reason = DisconnectReason::server_closed();
        } else if (ec == asio::error::eof || ec == ssl::error::stream_truncated) {
            reason = DisconnectReason::peer_hangup();
        } else {
            reason = DisconnectReason::read_error(ec.message());
        }
        // A broken connection fails the batch being written too; the writer reports it, as the nearer cause, and
        // passes this reason on when its batch went out after all.
        if (batch_in_progress && reason.kind != DisconnectReason::Kind::ServerClosed && !is_websocket_error(ec)) {
            // The read loop ends here but the link does not: from now on `write_batches` has to
            // end it, on either path out of its batch.
            deferred = std::move(reason);
            return;
        }
        finish(std::move(reason));
    }

    static asio::awaitable<void> write_loop(std::shared_ptr<Link> self) {
        try {
            co_await self->write_batches();
        } catch (const boost::system::system_error&) {
            // Cancelled: the link has already ended.
        }
    }

    // Waits for one message, then takes whatever else is already queued without waiting, and
    // flushes the lot together. Three queued messages go out as three frames with one flush, and
    // add 1 to the counter.
    asio::awaitable<void> write_batches() {
        for (;;) {
            auto first = co_await ends.outbound.recv();
            if (ended) co_return;
            // An empty result is taken as the client having closed its end.
            if (!first) co_return finish(DisconnectReason::local_shutdown());
            // Set before the first write can suspend, so that a read failing meanwhile is
            // deferred.
            batch_in_progress = true;
            cork().cork();
            auto [ec, n] = co_await ws.async_write(asio::buffer(*first), as_tuple(use_awaitable));
            // `ended` can change during a write, for example when the server closes the
            // connection, and no more messages should then be taken.
            while (!ec && !ended) {
                auto next = ends.outbound.try_recv();
                if (!next) break;
                std::tie(ec, n) = co_await ws.async_write(asio::buffer(*next.item), as_tuple(use_awaitable));
            }
            if (!ec) std::tie(ec) = co_await cork().async_flush(as_tuple(use_awaitable));
            batch_in_progress = false;
            if (ended) co_return;
            if (ec) co_return finish(DisconnectReason::write_error(ec.message()));
            // Relaxed order is enough for a bare count, as no other data is published through it.
            // A batch that went out is counted even if a deferred read failure ends the link next.
            ends.flush_count->fetch_add(1, std::memory_order_relaxed);
            if (deferred) co_return finish(std::move(*deferred));
        }
    }

    net::NameLookup resolver;
    std::shared_ptr<tcp::socket> socket;  // shared with the corked layer's writes, which may outlive the link
    asio::steady_timer watchdog;
    websocket::stream<Layer> ws;
    LinkEnds ends;
    LinkOptions options;
    asio::cancellation_signal stop_writer;
    // Never reset: a link is used for one connection only.
    bool ended = false;
    bool opening = true;
    bool timed_out = false;
    bool batch_in_progress = false;
    std::optional<DisconnectReason> deferred;
};

}  // namespace

void spawn_zoned_link(std::string url, Bytes handshake, LinkEnds ends, LinkOptions options) {
    std::string why;
    auto target = parse_target(url, why);
    // The lambda refers to this function's locals, so it has to be called before the function
    // returns. `run` takes its arguments by value, so its coroutine does not depend on them.
    net::spawn([&](const std::shared_ptr<net::TaskControl>& control) -> asio::awaitable<void> {
        if (target && target->secure) {
            auto link = std::make_shared<Link<true>>(control->executor(), std::move(ends), options);
            return Link<true>::run(link, std::move(url), std::move(target), std::move(why), std::move(handshake));
        }
        // A URL that did not parse also comes here. `run` then reports `why` as an event before
        // touching the network, so callers have one way to learn of failures.
        auto link = std::make_shared<Link<false>>(control->executor(), std::move(ends), options);
        return Link<false>::run(link, std::move(url), std::move(target), std::move(why), std::move(handshake));
    });
}

}  // namespace ov
