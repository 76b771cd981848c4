#pragma once
// The process-wide asynchronous runtime on which every network task runs, and the handles of those tasks.
//
// The runtime is made on first use, not at start-up, with one worker thread per processor. `shutdown_runtime` stops
// and joins it: the library's unload step calls it, and it returns promptly even while a connection hangs, since
// nothing on the runtime blocks a worker. Tasks still pending then are destroyed without running further.

#include <atomic>
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/io_context.hpp>
#include <functional>
#include <memory>

namespace ov::net {

// The runtime, made on the first call (concurrent first calls wait for one another and share it).
boost::asio::io_context& shared_runtime();

// Stops the runtime's workers, joins them and destroys every task still pending. The next network operation makes
// a new runtime. Call it from a thread that is not one of the runtime's workers.
void shutdown_runtime();

class TaskControl;

namespace detail {
boost::asio::any_io_executor new_strand();
void start(std::shared_ptr<TaskControl> control, boost::asio::awaitable<void> task);
}  // namespace detail

// A spawned task, as its starter sees it: it can ask whether the task has finished and abort it.
class TaskHandle {
public:
    TaskHandle() = default;
    explicit TaskHandle(std::shared_ptr<TaskControl> control) : control_(std::move(control)) {}

    // From any thread; safe after the task has finished. An aborted task sends nothing more.
    void abort() const;
    bool finished() const;

private:
    std::shared_ptr<TaskControl> control_;
};

// What a task knows of its own handle. Lives on the task's strand.
class TaskControl {
public:
    explicit TaskControl(boost::asio::any_io_executor strand) : strand_(std::move(strand)) {}

    const boost::asio::any_io_executor& executor() const { return strand_; }
    bool aborted() const { return aborted_.load(std::memory_order_acquire); }
    // What an abort does besides cancelling the task's current wait, such as closing its socket. Set and cleared by
    // the task itself, on its strand.
    void on_abort(std::function<void()> action) { on_abort_ = std::move(action); }

private:
    friend class TaskHandle;
    friend void detail::start(std::shared_ptr<TaskControl> control, boost::asio::awaitable<void> task);
    friend struct TaskFinisher;

    boost::asio::any_io_executor strand_;
    boost::asio::cancellation_signal cancel_;
    std::function<void()> on_abort_;
    std::atomic<bool> aborted_{false};
    std::atomic<bool> finished_{false};
};

// Spawns `make_task(control)`, an awaitable<void>, on a strand of its own on the shared runtime.
template <class F>
TaskHandle spawn(F&& make_task) {
    auto control = std::make_shared<TaskControl>(detail::new_strand());
    auto task = make_task(control);
    detail::start(control, std::move(task));
    return TaskHandle(std::move(control));
}

}  // namespace ov::net
