// The shared runtime's shutdown, as the library's unload step runs it.

#include "net/runtime.h"
#include "support.h"

#include <gtest/gtest.h>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <atomic>
#include <future>
#include <thread>
#include <vector>

namespace ov {
namespace {

namespace asio = boost::asio;

asio::awaitable<void> wait_a_day(asio::any_io_executor ex, std::atomic<int>& started) {
    ++started;
    asio::steady_timer forever(ex, std::chrono::hours(24));
    co_await forever.async_wait(asio::as_tuple(asio::use_awaitable));
}

net::TaskHandle waiting_task(std::atomic<int>& started) {
    return net::spawn([&started](const std::shared_ptr<net::TaskControl>& control) {
        return wait_a_day(control->executor(), started);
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

// A task being made on another thread when the runtime shuts down: the shutdown waits until the task is on the
// runtime, and the task goes with it. A shutdown that went on would leave the task to start on a context that is gone.
TEST(Runtime, ATaskBeingSpawnedWhileTheRuntimeShutsDownGoesWithIt) {
    std::atomic<int> started{0};
    auto first = waiting_task(started);
    std::promise<void> making;
    std::promise<void> go;
    net::TaskHandle made;
    std::thread spawner([&] {
        made = net::spawn([&](const std::shared_ptr<net::TaskControl>& control) {
            making.set_value();
            go.get_future().wait();
            return wait_a_day(control->executor(), started);
        });
    });
    making.get_future().wait();
    auto shutdown = std::async(std::launch::async, [] { net::shutdown_runtime(); });
    // Nothing but time shows a shutdown that waits: give one that does not the chance to finish first.
    const bool overtook = shutdown.wait_for(std::chrono::milliseconds(200)) == std::future_status::ready;
    go.set_value();
    spawner.join();
    shutdown.wait();
    EXPECT_FALSE(overtook);
    EXPECT_TRUE(first.finished());
    EXPECT_TRUE(made.finished());
}

}  // namespace
}  // namespace ov
