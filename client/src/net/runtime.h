#pragma once
// The process-wide asynchronous runtime on which every network task runs, and the handles of those tasks.
//
// The runtime is made on first use, not at start-up, with one worker thread per processor. `shutdown_runtime` stops
// and joins it: the library's unload step calls it, and it returns promptly even while a connection or a name lookup
// hangs, since nothing on the runtime blocks a worker and no lookup thread is waited for (see net/name_lookup.h).
// Tasks still pending then are destroyed without running further.

#include <atomic>
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/io_context.hpp>
#include <functional>
#include <memory>
#include <mutex>

namespace ov::net {

// Stops the runtime's workers, joins them and destroys every task still pending. The next network operation makes
// a new runtime. Call it from a thread that is not one of the runtime's workers. A task being spawned on another
// thread meanwhile is either put on the runtime before it stops, and goes with it, or starts the next one.
void shutdown_runtime();

class TaskControl;

namespace detail {
// The runtime, made on first use, kept from a shutdown for as long as this lives: a task is put on it under the
// lock, so that the context cannot go between the making of its strand and its start.
class RuntimeLock {
public:
    RuntimeLock();
    boost::asio::any_io_executor new_strand();

private:
    std::unique_lock<std::mutex> lock_;
};

void start(const std::shared_ptr<TaskControl>& control, boost::asio::awaitable<void> task);

// What a handle and its task share. The handle reaches the task only weakly: the task's control holds its strand and
// its cancellation, which must go with the runtime, while a handle may outlive the runtime.
struct TaskShared {
    std::atomic<bool> aborted{false};
    std::atomic<bool> finished{false};
    std::weak_ptr<TaskControl> control;
};
}  // namespace detail

// A spawned task, as its starter sees it: it can ask whether the task has finished and abort it.
class TaskHandle {
public:
    TaskHandle() = default;
    explicit TaskHandle(const std::shared_ptr<TaskControl>& control);

    // From any thread; safe after the task has finished, and after the runtime has been shut down. An aborted task
    // sends nothing more.
    void abort() const;
    bool finished() const;

private:
    std::shared_ptr<detail::TaskShared> shared_;
};

// What a task knows of its own handle. Lives on the task's strand and goes with the task.
class TaskControl {
public:
    explicit TaskControl(boost::asio::any_io_executor strand);

    const boost::asio::any_io_executor& executor() const { return strand_; }
    bool aborted() const { return shared_->aborted.load(std::memory_order_acquire); }
    // What an abort does besides cancelling the task's current wait, such as closing its socket. Set and cleared by
    // the task itself, on its strand.
    void on_abort(std::function<void()> action) { on_abort_ = std::move(action); }

private:
    friend class TaskHandle;
    friend void detail::start(const std::shared_ptr<TaskControl>& control, boost::asio::awaitable<void> task);
    friend struct TaskFinisher;

    boost::asio::any_io_executor strand_;
    boost::asio::cancellation_signal cancel_;
    std::function<void()> on_abort_;
    std::shared_ptr<detail::TaskShared> shared_ = std::make_shared<detail::TaskShared>();
};

// Spawns `make_task(control)`, an awaitable<void>, on a strand of its own on the shared runtime. `make_task` runs
// under the runtime's lock: it makes the task and starts nothing, and never spawns.
template <class F>
TaskHandle spawn(F&& make_task) {
    detail::RuntimeLock runtime;
    auto control = std::make_shared<TaskControl>(runtime.new_strand());
    auto task = make_task(control);
    detail::start(control, std::move(task));
    return TaskHandle(control);
}

}  // namespace ov::net
