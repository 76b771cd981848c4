// The shared runtime: its shutdown, as the library's unload step runs it, and a machine that will not make its workers.

#include "net/runtime.h"
#include "support.h"

#include "../../../channel/tests/net/log_capture.h"

#include <gtest/gtest.h>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <sys/resource.h>

#include <atomic>
#include <future>
#include <string>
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

// A machine that will not make the runtime's workers: the spawn fails with an error, the workers already made are
// let go, and the process goes on; once the machine has room again the next spawn makes the runtime.
TEST(Runtime, AMachineThatRefusesItsWorkersFailsTheSpawnAndNothingElse) {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP()
        << "the thread checker's own memory grows with each thread: a bound on the address space stops it first";
#endif
    if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "one worker: none to refuse after the first";
    net::shutdown_runtime();
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &old), 0);
    // Room for about one worker's stack more than the process holds now.
    const rlimit tight{test::address_space() + (std::size_t{12} << 20), old.rlim_max};
    std::atomic<int> started{0};
    std::string error;
    ASSERT_EQ(setrlimit(RLIMIT_AS, &tight), 0);
    try {
        waiting_task(started);
    } catch (const std::runtime_error& e) {
        error = e.what();
    }
    ASSERT_EQ(setrlimit(RLIMIT_AS, &old), 0);
    EXPECT_TRUE(error.starts_with("the network runtime could not be created")) << error;
    EXPECT_EQ(started.load(), 0);

    auto next = waiting_task(started);
    EXPECT_TRUE(test::eventually([&] { return started.load() == 1; }));
    net::shutdown_runtime();
}

asio::awaitable<void> throwing(std::exception_ptr e) {
    std::rethrow_exception(e);
    co_return;
}

// A task that ends by throwing is reported as a warning with what it threw, save for an abort: that is how an
// aborted wait ends, and no failure.
TEST(Runtime, ATaskThatThrowsIsReportedUnlessItWasAborted) {
    using boost::system::system_error;
    struct Case {
        std::exception_ptr thrown;
        std::string warning;  // empty: none
    };
    const Case cases[] = {
        {std::make_exception_ptr(std::runtime_error("out of parts")), "network task failed: out of parts"},
        {std::make_exception_ptr(system_error(asio::error::connection_reset)), "network task failed: "},
        {std::make_exception_ptr(system_error(asio::error::operation_aborted)), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.warning);
        test::LogCapture log;
        auto task = net::spawn([&](const std::shared_ptr<net::TaskControl>&) { return throwing(c.thrown); });
        if (!c.warning.empty()) {
            EXPECT_TRUE(test::eventually([&] { return log.count(spdlog::level::warn, c.warning) == 1; }));
        }
        ASSERT_TRUE(test::eventually([&] { return task.finished(); }));
        net::shutdown_runtime();
        if (c.warning.empty()) {
            EXPECT_EQ(log.lines().size(), 0u);
        }
    }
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
