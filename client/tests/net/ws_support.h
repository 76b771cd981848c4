/*
 * Gives the link tests a server half made of coroutines: accept answers the upgrade on a Beast
 * stream, read_frame then takes one message at a time, and a Seen carries what arrived over to the
 * test's thread. The coroutines run on the server's thread while the test polls, so Seen's
 * contents are guarded by its mutex. accept has to finish before read_frame is called on the same
 * stream.
 */
#pragma once
// The server's side of a WebSocket link, for the link's tests.

#include "net/zoned_ws.h"

#include <boost/asio/awaitable.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace ov::test {

inline Bytes bytes(std::string_view s) { return Bytes(s.begin(), s.end()); }

inline std::string ws_url(std::uint16_t port, const std::string& host = "127.0.0.1", const char* scheme = "ws") {
    return std::string(scheme) + "://" + host + ":" + std::to_string(port) + "/ws/game";
}

// What a test server saw, shared with the test's thread.
struct Seen {
    std::mutex mutex;
    std::vector<Bytes> frames;
    std::vector<std::string> request_fields;
    std::string target;  // of the upgrade request
    void add(Bytes b) {
        std::lock_guard lock(mutex);
        frames.push_back(std::move(b));
    }
    std::size_t count() {
        std::lock_guard lock(mutex);
        return frames.size();
    }
    // Returns a copy, so the caller can compare it without holding the mutex.
    std::vector<Bytes> all() {
        std::lock_guard lock(mutex);
        return frames;
    }
};

// Reads the upgrade request, keeps its header names and accepts it.
template <class Stream>
boost::asio::awaitable<void> accept(boost::beast::websocket::stream<Stream>& ws, Seen& seen) {
    namespace http = boost::beast::http;
    // Bytes read past the request would be lost with this buffer, but a client sends no frames
    // before it has the response.
    boost::beast::flat_buffer buffer;
    http::request<http::empty_body> req;
    co_await http::async_read(ws.next_layer(), buffer, req, boost::asio::use_awaitable);
    {
        // Released before the next co_await, so the lock is not held while the coroutine is
        // suspended.
        std::lock_guard lock(seen.mutex);
        for (auto& f : req) seen.request_fields.emplace_back(f.name_string());
        seen.target = std::string(req.target());
    }
    co_await ws.async_accept(req, boost::asio::use_awaitable);
}

template <class Stream>
boost::asio::awaitable<Bytes> read_frame(boost::beast::websocket::stream<Stream>& ws) {
    boost::beast::flat_buffer buffer;
    co_await ws.async_read(buffer, boost::asio::use_awaitable);
    auto* p = static_cast<const std::uint8_t*>(buffer.data().data());
    co_return Bytes(p, p + buffer.size());
}

}  // namespace ov::test
