// The corked layer under the game link, over a real socket pair on 127.0.0.1.

#include "net/corked_stream.h"

#include <gtest/gtest.h>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>

#include <memory>
#include <string>

namespace ov {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using boost::system::error_code;

// A link that goes while its layer still has a write in flight: the write's completion is already queued when the
// owner lets go of the socket. Both writes still reach the peer, and then the socket closes.
TEST(CorkedStream, ALayerDroppedWithWritesInFlightFinishesThemAndThenClosesTheSocket) {
    asio::io_context io;  // run by this thread alone, so that the test decides when completions run
    tcp::acceptor acceptor(io, {asio::ip::address_v4::loopback(), 0});
    auto socket = std::make_shared<tcp::socket>(io);
    socket->connect(acceptor.local_endpoint());
    tcp::socket peer = acceptor.accept();

    int completed = 0;
    {
        net::CorkedStream<tcp::socket> layer(socket);
        // Uncorked: the first goes on at once (its write completes at once, and its completion waits in the queue),
        // the second waits behind it.
        layer.async_write_some(asio::buffer(std::string_view("first ")), [&](error_code ec, std::size_t) {
            EXPECT_FALSE(ec);
            ++completed;
        });
        layer.async_write_some(asio::buffer(std::string_view("second")), [&](error_code ec, std::size_t) {
            EXPECT_FALSE(ec);
            ++completed;
        });
        socket.reset();
    }
    io.run();
    EXPECT_EQ(completed, 2);

    std::string got;
    error_code ec;
    asio::read(peer, asio::dynamic_buffer(got), ec);
    EXPECT_EQ(ec, asio::error::eof);
    EXPECT_EQ(got, "first second");
}

}  // namespace
}  // namespace ov
