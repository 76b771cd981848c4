// The shared runtime's shutdown, as the library's unload step runs it.

#include "net/runtime.h"
#include "support.h"

#include <gtest/gtest.h>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <atomic>
#include <vector>

namespace ov {
namespace {

namespace asio = boost::asio;

net::TaskHandle waiting_task(std::atomic<int>& started) {
    return net::spawn([&started](const std::shared_ptr<net::TaskControl>& control) -> asio::awaitable<void> {
        return [](asio::any_io_executor ex, std::atomic<int>& s) -> asio::awaitable<void> {
            ++s;
            asio::steady_timer forever(ex, std::chrono::hours(24));
            co_await forever.async_wait(asio::as_tuple(asio::use_awaitable));
        }(control->executor(), started);
    });
}

TEST(Runtime, ShutdownFinishesEveryTaskWhetherItHadRunOrNot) {
    std::atomic<int> started{0};
    std::vector<net::TaskHandle> handles;
    handles.push_back(waiting_task(started));
    ASSERT_TRUE(test::eventually([&] { return started.load() == 1; }));
    for (int i = 0; i < 50; ++i) handles.push_back(waiting_task(started));  // some will not have run yet
    net::shutdown_runtime();
    for (const auto& h : handles) {
        EXPECT_TRUE(h.finished());
        h.abort();  // harmless now
    }
    // A new task makes a new runtime, and an abort ends it.
    auto next = waiting_task(started);
    EXPECT_FALSE(next.finished());
    next.abort();
    EXPECT_TRUE(test::eventually([&] { return next.finished(); }));
    net::shutdown_runtime();
}

}  // namespace
}  // namespace ov
