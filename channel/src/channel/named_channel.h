#pragma once
// A named, unbounded channel between network tasks and the main thread.
//
// Producers never block and never fail for lack of room. Instead of back-pressure the channel warns each time its
// backlog reaches a threshold that doubles at every crossing (1000, 2000, 4000 ...), so a consumer that stopped
// draining shows up in the log rather than as silent memory growth. One receiver per channel: it polls with
// `try_recv` on the main thread or waits with `recv` inside a task on the asynchronous runtime.

#include <atomic>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>

namespace ov {

namespace channel_detail {

// Logs the crossing of a backlog threshold; one call per crossing, from whichever sender won it.
void warn_depth(std::string_view name, std::uint64_t depth);

// Where a waiting receiver parks: a timer on the receiver's executor that a sender expires to wake it.
struct WaitSlot {
    explicit WaitSlot(const boost::asio::any_io_executor& ex) : timer(ex) {}
    boost::asio::steady_timer timer;
};

template <class T>
struct State {
    explicit State(const char* channel_name) : name(channel_name) {}

    const char* const name;
    std::atomic<std::uint64_t> depth{0};
    std::atomic<std::uint64_t> threshold{1000};

    std::mutex mutex;
    std::deque<T> queue;
    std::size_t senders = 1;
    bool receiver_alive = true;
    // Set while the receiver waits in `recv`: its executor and its slot. A sender takes it and posts the wake-up.
    std::optional<boost::asio::any_io_executor> waiter_executor;
    std::weak_ptr<WaitSlot> waiter;

    // Takes the waiter (under the lock) so that the caller can wake it after releasing the lock.
    std::pair<std::optional<boost::asio::any_io_executor>, std::weak_ptr<WaitSlot>> take_waiter() {
        auto ex = std::exchange(waiter_executor, std::nullopt);
        return {std::move(ex), std::exchange(waiter, {})};
    }
};

inline void wake(std::optional<boost::asio::any_io_executor> ex, std::weak_ptr<WaitSlot> slot) {
    if (!ex) return;
    // The timer belongs to the receiver's task: touch it only on that task's executor.
    boost::asio::post(*ex, [slot = std::move(slot)] {
        if (auto s = slot.lock()) s->timer.expires_at(boost::asio::steady_timer::time_point::min());
    });
}

}  // namespace channel_detail

template <class T>
class Receiver;

// The sending handle. Copies send into the same queue and share its counters.
template <class T>
class Sender {
public:
    Sender(const Sender& other) : state_(other.state_) {
        if (state_) {
            std::lock_guard lock(state_->mutex);
            ++state_->senders;
        }
    }
    Sender(Sender&& other) noexcept : state_(std::move(other.state_)) {}
    Sender& operator=(Sender other) noexcept {
        std::swap(state_, other.state_);
        return *this;
    }
    ~Sender() { release(); }  // NOLINT(bugprone-exception-escape): only a lock or post out of memory throws

    // Queues `item`. Never blocks. Returns the item back when the receiver is gone.
    std::optional<T> send(T item) {
        auto& s = *state_;
        const std::uint64_t d = s.depth.fetch_add(1, std::memory_order_relaxed) + 1;
        std::uint64_t t = s.threshold.load(std::memory_order_relaxed);
        if (d >= t) {
            std::uint64_t n = t;
            while (n <= d && n != UINT64_MAX) n = n > UINT64_MAX / 2 ? UINT64_MAX : n * 2;
            if (s.threshold.compare_exchange_strong(t, n, std::memory_order_relaxed))
                channel_detail::warn_depth(s.name, d);
        }
        std::unique_lock lock(s.mutex);
        if (!s.receiver_alive) {
            lock.unlock();
            s.depth.fetch_sub(1, std::memory_order_relaxed);
            return item;
        }
        s.queue.push_back(std::move(item));
        auto [ex, slot] = s.take_waiter();
        lock.unlock();
        channel_detail::wake(std::move(ex), std::move(slot));
        return std::nullopt;
    }

    std::uint64_t depth() const { return state_->depth.load(std::memory_order_relaxed); }

private:
    template <class U>
    friend std::pair<Sender<U>, Receiver<U>> unbounded(const char* name);
    explicit Sender(std::shared_ptr<channel_detail::State<T>> state) : state_(std::move(state)) {}

    void release() {
        if (!state_) return;
        std::unique_lock lock(state_->mutex);
        const bool last = --state_->senders == 0;
        auto [ex, slot] = last ? state_->take_waiter() : decltype(state_->take_waiter()){};
        lock.unlock();
        channel_detail::wake(std::move(ex), std::move(slot));
        state_.reset();
    }

    std::shared_ptr<channel_detail::State<T>> state_;
};

// What `try_recv` found: an item, or nothing yet, or nothing ever again.
template <class T>
struct TryRecv {
    std::optional<T> item;
    bool closed = false;  // no item queued and every sender gone
    explicit operator bool() const { return item.has_value(); }
};

// The one receiving handle. Dropping it closes the channel: later sends fail and queued items go with it.
template <class T>
class Receiver {
public:
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;
    Receiver(Receiver&& other) noexcept = default;
    Receiver& operator=(Receiver&& other) noexcept {
        if (this != &other) {
            close();
            state_ = std::move(other.state_);
            slot_ = std::move(other.slot_);
        }
        return *this;
    }
    ~Receiver() { close(); }

    // Never blocks.
    TryRecv<T> try_recv() {
        std::lock_guard lock(state_->mutex);
        return take_locked();
    }

    // Waits for the next item; none once the queue is empty and every sender is gone. Runs inside a task whose
    // executor is a strand (or a single thread): the wake-up is posted there. Cancelling the task ends the wait with
    // the cancellation's error.
    boost::asio::awaitable<std::optional<T>> recv() {
        namespace asio = boost::asio;
        auto ex = co_await asio::this_coro::executor;
        for (;;) {
            {
                std::lock_guard lock(state_->mutex);
                auto got = take_locked();
                if (got.item || got.closed) co_return std::move(got.item);
                if (!slot_) slot_ = std::make_shared<channel_detail::WaitSlot>(ex);
                slot_->timer.expires_at(asio::steady_timer::time_point::max());
                state_->waiter_executor = ex;
                state_->waiter = slot_;
            }
            // Woken or cancelled, the wait ends with "aborted"; the cancellation state tells the two apart.
            (void)co_await slot_->timer.async_wait(asio::as_tuple(asio::use_awaitable));
            asio::cancellation_state cs = co_await asio::this_coro::cancellation_state;
            if (cs.cancelled() != asio::cancellation_type::none) {
                forget_waiter();
                throw boost::system::system_error(asio::error::operation_aborted);
            }
        }
    }

    std::uint64_t depth() const { return state_->depth.load(std::memory_order_relaxed); }

private:
    template <class U>
    friend std::pair<Sender<U>, Receiver<U>> unbounded(const char* name);
    explicit Receiver(std::shared_ptr<channel_detail::State<T>> state) : state_(std::move(state)) {}

    TryRecv<T> take_locked() {
        auto& s = *state_;
        if (!s.queue.empty()) {
            TryRecv<T> got{std::move(s.queue.front()), false};
            s.queue.pop_front();
            s.depth.fetch_sub(1, std::memory_order_relaxed);
            return got;
        }
        return TryRecv<T>{std::nullopt, s.senders == 0};
    }

    void forget_waiter() {
        std::lock_guard lock(state_->mutex);
        state_->take_waiter();
    }

    void close() {
        if (!state_) return;
        std::deque<T> dropped;  // destroyed outside the lock; items still queued stay counted in depth
        {
            std::lock_guard lock(state_->mutex);
            state_->receiver_alive = false;
            state_->take_waiter();
            dropped.swap(state_->queue);
        }
        state_.reset();
    }

    std::shared_ptr<channel_detail::State<T>> state_;
    std::shared_ptr<channel_detail::WaitSlot> slot_;
};

// A new channel. `name` is a static text, shown only in the backlog warning.
template <class T>
std::pair<Sender<T>, Receiver<T>> unbounded(const char* name) {
    auto state = std::make_shared<channel_detail::State<T>>(name);
    return {Sender<T>(state), Receiver<T>(state)};
}

}  // namespace ov
