#include "net/runtime.h"

#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include "common/log.h"
#include "net/name_lookup.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace ov::net {
namespace {

namespace asio = boost::asio;

struct Runtime {
    Runtime() : work(asio::make_work_guard(io)) {
        const unsigned n = std::max(1u, std::thread::hardware_concurrency());
        threads.reserve(n);
        try {
            for (unsigned i = 0; i < n; ++i) threads.emplace_back([this] { io.run(); });
        } catch (...) {
            // The destructor does not run for a half-made runtime: join the workers already started, or their
            // threads would end the process as they go.
            stop();
            throw;
        }
    }
    ~Runtime() { stop(); }
    void stop() {
        work.reset();
        io.stop();
        for (auto& t : threads) t.join();
        threads.clear();
    }
    asio::io_context io;
    asio::executor_work_guard<asio::io_context::executor_type> work;
    std::vector<std::thread> threads;
};

std::mutex runtime_mutex;
std::unique_ptr<Runtime> runtime;

}  // namespace

void shutdown_runtime() {
    std::unique_ptr<Runtime> stopping;
    {
        std::lock_guard lock(runtime_mutex);
        stopping = std::move(runtime);
    }
    if (!stopping) return;
    // Joins the workers, lets go of the tasks waiting for a lookup, then destroys the pending tasks (and with them
    // their sockets and channel handles).
    stopping->stop();
    release_lookups(stopping->io);
    stopping.reset();
}

// Marks the task finished when its frame goes, whether it ran to the end or was destroyed by a shutdown, even one
// that came before the task first ran: it is a parameter of the frame, made with it.
struct TaskFinisher {
    explicit TaskFinisher(std::shared_ptr<TaskControl> c) : control(std::move(c)) {}
    TaskFinisher(TaskFinisher&&) noexcept = default;
    TaskFinisher& operator=(TaskFinisher&&) = delete;
    ~TaskFinisher() {
        if (!control) return;
        control->on_abort_ = nullptr;
        control->shared_->finished.store(true, std::memory_order_release);
    }
    std::shared_ptr<TaskControl> control;
};

TaskControl::TaskControl(asio::any_io_executor strand) : strand_(std::move(strand)) {}

TaskHandle::TaskHandle(const std::shared_ptr<TaskControl>& control) : shared_(control->shared_) {
    shared_->control = control;
}

void TaskHandle::abort() const {
    if (!shared_ || shared_->finished.load(std::memory_order_acquire)) return;
    auto control = shared_->control.lock();
    if (!control) return;  // gone with a shutdown
    shared_->aborted.store(true, std::memory_order_release);
    const auto strand = control->strand_;
    asio::post(strand, [c = std::move(control)] {
        if (c->shared_->finished.load(std::memory_order_acquire)) return;
        c->cancel_.emit(asio::cancellation_type::terminal);
        if (c->on_abort_) c->on_abort_();
    });
}

bool TaskHandle::finished() const { return !shared_ || shared_->finished.load(std::memory_order_acquire); }

namespace detail {

RuntimeLock::RuntimeLock() : lock_(runtime_mutex) {
    if (runtime) return;
    try {
        runtime = std::make_unique<Runtime>();
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("the network runtime could not be created: ") + e.what());
    }
}

asio::any_io_executor RuntimeLock::new_strand() { return asio::make_strand(runtime->io); }

void start(const std::shared_ptr<TaskControl>& control, asio::awaitable<void> task) {
    auto body = []([[maybe_unused]] TaskFinisher finisher, asio::awaitable<void> t) -> asio::awaitable<void> {
        co_await std::move(t);
    };
    auto& slot_owner = *control;
    asio::co_spawn(control->strand_, body(TaskFinisher(control), std::move(task)),
                   // The handler keeps the control alive: the cancellation signal must outlive the bound slot.
                   asio::bind_cancellation_slot(slot_owner.cancel_.slot(), [control](const std::exception_ptr& e) {
                       if (!e) return;
                       try {
                           std::rethrow_exception(e);
                       } catch (const boost::system::system_error& err) {
                           if (err.code() != asio::error::operation_aborted)
                               log_warn("network task failed: {}", err.what());
                       } catch (const std::exception& err) {
                           log_warn("network task failed: {}", err.what());
                       }
                   }));
}

}  // namespace detail
}  // namespace ov::net
