/*
 * Checks the channel through its public handles: backlog warnings, closing from either end, item
 * order, and waiting in recv. The warning tests read the shared log through a LogCapture, which
 * has to exist before the sends it should see. The waiting tests run a receiving task on an
 * io_context and either feed it from a second thread or cancel it.
 */
#include "channel/named_channel.h"

#include "log_capture.h"

#include <gtest/gtest.h>
#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/strand.hpp>

#include <string>
#include <thread>
#include <vector>

namespace ov {
namespace {

using test::LogCapture;

// Has to match the start of the text in warn_depth, since the first test compares a whole line.
constexpr auto kWarning = "unbounded channel depth crossed threshold";

// Keeps the warn-level lines in the order they were written, whichever channel they came from.
std::vector<std::string> warnings(const LogCapture& log) {
    std::vector<std::string> out;
    for (auto& l : log.lines())
        if (l.level == spdlog::level::warn) out.push_back(l.text);
    return out;
}

TEST(NamedChannel, WarnsAtEachDoublingOfTheBacklog) {
    LogCapture log;
    auto [tx, rx] = unbounded<int>("test-a");
    // Leaves the depth at 999, one short of the first threshold; the next send makes it 1000,
    // warns and moves the threshold to 2000.
    for (int i = 0; i < 999; ++i) tx.send(i);
    EXPECT_TRUE(warnings(log).empty());
    tx.send(999);
    ASSERT_EQ(warnings(log), std::vector<std::string>{std::string(kWarning) + " channel=test-a depth=1000"});
    for (int i = 1000; i < 4000; ++i) tx.send(i);
    auto w = warnings(log);
    ASSERT_EQ(w.size(), 3u);
    EXPECT_NE(w[1].find("depth=2000"), std::string::npos);
    EXPECT_NE(w[2].find("depth=4000"), std::string::npos);
    EXPECT_EQ(rx.depth(), 4000u);
}

TEST(NamedChannel, ThresholdNeverFallsBackAndIsPerChannel) {
    LogCapture log;
    auto [tx, rx] = unbounded<int>("test-b");
    auto [other_tx, other_rx] = unbounded<int>("test-c");
    for (int i = 0; i < 1000; ++i) tx.send(i);
    // Receiving lowers the depth from 1000 to 400 but leaves the threshold at 2000.
    for (int i = 0; i < 600; ++i) ASSERT_TRUE(rx.try_recv());
    EXPECT_EQ(tx.depth(), 400u);
    // Brings the depth to 400 + 1599 = 1999, so the single send after the check is the one that
    // reaches 2000.
    for (int i = 0; i < 1599; ++i) tx.send(i);
    EXPECT_EQ(warnings(log).size(), 1u);  // passing 1000 again says nothing
    tx.send(0);
    auto w = warnings(log);
    ASSERT_EQ(w.size(), 2u);
    EXPECT_NE(w[1].find("depth=2000"), std::string::npos);
    // The other channel still warns at its own first threshold.
    for (int i = 0; i < 1000; ++i) other_tx.send(i);
    w = warnings(log);
    ASSERT_EQ(w.size(), 3u);
    EXPECT_NE(w[2].find("channel=test-c depth=1000"), std::string::npos);
}

TEST(NamedChannel, SendAfterReceiverDropHandsTheItemBack) {
    auto [tx, rx] = unbounded<std::string>("test-d");
    tx.send("queued");
    { auto gone = std::move(rx); }
    // Raises the depth to 2, finds the receiver gone and takes its own count back, which leaves 1.
    auto back = tx.send("late");
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, "late");
    EXPECT_EQ(tx.depth(), 1u);  // the item that was queued when the receiver went stays counted
}

TEST(NamedChannel, TryRecvTellsEmptyFromClosedAndKeepsOrder) {
    auto [tx, rx] = unbounded<int>("test-e");
    auto got = rx.try_recv();
    EXPECT_FALSE(got);
    EXPECT_FALSE(got.closed);
    // A copy counts as a second sender, so the channel closes only after both handles are gone.
    auto clone = tx;
    tx.send(1);
    clone.send(2);
    tx.send(3);
    {
        // Moving both handles into this scope destroys the senders at its end, before the items
        // are read. The emptied tx and clone hold no state, so their own destructors do not lower
        // the count again.
        auto a = std::move(tx);
        auto b = std::move(clone);
    }
    std::vector<int> seen;
    for (auto r = rx.try_recv(); r; r = rx.try_recv()) seen.push_back(*r.item);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    // Closed is reported only now: while items are queued, try_recv hands them out with closed
    // false, even with no sender left.
    EXPECT_TRUE(rx.try_recv().closed);
    EXPECT_EQ(rx.depth(), 0u);
}

// A task waiting in recv is woken by sends from another thread, in order, and sees the end once every sender is gone.
TEST(NamedChannel, RecvWakesOnSendsFromAnotherThreadAndEnds) {
    namespace asio = boost::asio;
    asio::io_context io;
    auto [tx, rx] = unbounded<int>("test-f");
    std::vector<int> seen;
    bool ended = false;
    asio::co_spawn(
        asio::make_strand(io),
        [&rx = rx, &seen, &ended]() -> asio::awaitable<void> {
            while (auto item = co_await rx.recv()) seen.push_back(*item);
            ended = true;
        },
        asio::detached);
    // The thread owns the only sender, so its end drops the count to zero and wakes recv with
    // nothing. Were tx left in the test's scope, the task would wait on and io.run would not
    // return.
    std::thread producer([tx = std::move(tx)]() mutable {
        for (int i = 0; i < 10000; ++i) tx.send(i);
    });
    io.run();  // returns once the task has seen the end
    producer.join();
    ASSERT_TRUE(ended);
    ASSERT_EQ(seen.size(), 10000u);
    for (int i = 0; i < 10000; ++i) ASSERT_EQ(seen[static_cast<std::size_t>(i)], i);
}

TEST(NamedChannel, CancellingAWaitingRecvEndsIt) {
    namespace asio = boost::asio;
    asio::io_context io;
    auto [tx, rx] = unbounded<int>("test-g");
    asio::cancellation_signal stop;
    bool aborted = false;
    asio::co_spawn(
        io, [&rx = rx]() -> asio::awaitable<void> { (void)co_await rx.recv(); },
        asio::bind_cancellation_slot(stop.slot(), [&](const std::exception_ptr& e) { aborted = e != nullptr; }));
    // Runs the task until it parks in recv, without blocking. The pending wait counts as work, so
    // the context is not stopped and run can continue it below.
    io.poll();
    // Ends the timer wait; recv then sees the cancelled state, withdraws its waiter and throws,
    // and the completion handler receives that exception.
    stop.emit(asio::cancellation_type::terminal);
    io.run();
    EXPECT_TRUE(aborted);
    EXPECT_FALSE(tx.send(1).has_value());  // the channel is still open and usable
}

}  // namespace
}  // namespace ov
