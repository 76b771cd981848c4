#pragma once
// A stream layer that holds writes back while corked, so that a batch of messages leaves in one socket write.
//
// The WebSocket writer above writes each frame at once; below it this layer copies every write into a buffer. While
// corked, nothing goes out until `async_flush`; when not corked, each write is passed on straight away (as the TLS
// and WebSocket handshakes and the automatic pong need). One write to the next layer is in flight at a time.
// Everything runs on the stream's strand.
//
// The layer shares the socket with its owner: a write that the layer passes on completes on its own, after the
// write above it has been told it is done, so the owner (the link) may be gone by then.

#include <boost/asio/any_completion_handler.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/buffer.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/websocket/teardown.hpp>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace ov::net {

template <class Next>
class CorkedStream {
public:
    using next_layer_type = Next;
    using executor_type = typename next_layer_type::executor_type;
    using lowest_layer_type = typename next_layer_type::lowest_layer_type;

    explicit CorkedStream(std::shared_ptr<Next> next) : next_(std::move(next)), state_(std::make_shared<State>()) {}

    executor_type get_executor() noexcept { return next_->get_executor(); }
    next_layer_type& next_layer() noexcept { return *next_; }
    lowest_layer_type& lowest_layer() noexcept { return next_->lowest_layer(); }

    // Holds every following write back until the next flush.
    void cork() { state_->corked = true; }

    // Uncorks and completes once everything written so far has reached the next layer (or failed).
    template <class Token>
    auto async_flush(Token&& token) {
        return boost::asio::async_initiate<Token, void(boost::system::error_code)>(
            [this](auto handler) {
                auto& s = *state_;
                s.corked = false;
                if (s.error || (!s.in_flight && s.pending.empty())) {
                    post_completion(std::move(handler), s.error);
                    return;
                }
                s.flush_waiter.emplace(std::move(handler));
                kick(next_, state_);
            },
            token);
    }

    template <class MutableBuffers, class Token>
    auto async_read_some(const MutableBuffers& buffers, Token&& token) {
        return next_->async_read_some(buffers, std::forward<Token>(token));
    }

    template <class ConstBuffers, class Token>
    auto async_write_some(const ConstBuffers& buffers, Token&& token) {
        return boost::asio::async_initiate<Token, void(boost::system::error_code, std::size_t)>(
            [this](auto handler, const ConstBuffers& data) {
                auto& s = *state_;
                std::size_t n = 0;
                if (!s.error) {
                    n = boost::asio::buffer_size(data);
                    const std::size_t at = s.pending.size();
                    s.pending.resize(at + n);
                    boost::asio::buffer_copy(boost::asio::buffer(s.pending.data() + at, n), data);
                    if (!s.corked) kick(next_, state_);
                }
                auto ex = boost::asio::get_associated_executor(handler, get_executor());
                boost::asio::post(ex, [h = std::move(handler), ec = s.error, n]() mutable { std::move(h)(ec, n); });
            },
            token, buffers);
    }

private:
    struct State {
        std::vector<std::uint8_t> pending;  // written above, not yet handed on
        std::vector<std::uint8_t> writing;  // being written below
        bool in_flight = false;
        bool corked = false;
        boost::system::error_code error;  // the first failure below; every later write and flush reports it
        std::optional<boost::asio::any_completion_handler<void(boost::system::error_code)>> flush_waiter;
    };

    template <class Handler>
    void post_completion(Handler&& handler, boost::system::error_code ec) {
        auto ex = boost::asio::get_associated_executor(handler, get_executor());
        boost::asio::post(ex, [h = std::forward<Handler>(handler), ec]() mutable { std::move(h)(ec); });
    }

    // The completion handler holds the state and the socket, not this layer: a completion already queued when the
    // layer goes still finds both, and a success goes on to write what is pending.
    static void kick(const std::shared_ptr<Next>& next, const std::shared_ptr<State>& state) {
        auto& s = *state;
        if (s.in_flight || s.pending.empty() || s.error) return;
        s.in_flight = true;
        s.writing.swap(s.pending);
        s.pending.clear();
        boost::asio::async_write(*next, boost::asio::buffer(s.writing),
                                 [next, state](boost::system::error_code ec, std::size_t) {
                                     auto& st = *state;
                                     st.in_flight = false;
                                     st.writing.clear();
                                     if (ec) st.error = ec;
                                     if (!ec && !st.pending.empty() && !st.corked) {
                                         kick(next, state);
                                         return;
                                     }
                                     if (st.flush_waiter && (ec || st.pending.empty())) {
                                         auto waiter = std::move(*st.flush_waiter);
                                         st.flush_waiter.reset();
                                         std::move(waiter)(st.error);
                                     }
                                 });
    }

    std::shared_ptr<Next> next_;
    std::shared_ptr<State> state_;
};

// A link that ends closes its socket at once: neither the WebSocket closing handshake nor a TLS shutdown may keep
// a task waiting on a peer that has stopped answering.
template <class Next>
void teardown(boost::beast::role_type, CorkedStream<Next>& stream, boost::system::error_code& ec) {
    stream.next_layer().close(ec);
}

template <class Next, class Handler>
void async_teardown(boost::beast::role_type, CorkedStream<Next>& stream, Handler&& handler) {
    boost::system::error_code ec;
    stream.next_layer().close(ec);
    auto ex = boost::asio::get_associated_executor(handler, stream.get_executor());
    boost::asio::post(ex, [h = std::forward<Handler>(handler), ec]() mutable { std::move(h)(ec); });
}

template <class Next>
void teardown(boost::beast::role_type role, boost::asio::ssl::stream<CorkedStream<Next>>& stream,
              boost::system::error_code& ec) {
    teardown(role, stream.next_layer(), ec);
}

template <class Next, class Handler>
void async_teardown(boost::beast::role_type role, boost::asio::ssl::stream<CorkedStream<Next>>& stream,
                    Handler&& handler) {
    async_teardown(role, stream.next_layer(), std::forward<Handler>(handler));
}

}  // namespace ov::net
