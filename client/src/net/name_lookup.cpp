#include "net/name_lookup.h"

#include <boost/asio/error.hpp>
#include <boost/asio/execution/context.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/query.hpp>

#include <atomic>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace ov::net {

namespace asio = boost::asio;
using boost::system::error_code;

namespace detail {

// What a lookup's thread shares with the wait for it. The thread touches nothing else.
struct LookupJob {
    std::mutex mutex;
    asio::any_io_executor executor;
    std::optional<ResolveHandler> waiter;  // empty once answered, cancelled or released
    std::atomic<bool> finished{false};     // the thread has only to return
};

}  // namespace detail

namespace {

using detail::LookupJob;

struct LookupThread {
    std::thread thread;
    std::shared_ptr<LookupJob> job;
};

struct Lookups {
    std::mutex mutex;
    std::vector<LookupThread> threads;
};

// Made once and never destroyed: a thread in a lookup may outlive every static of the library. It lives in the
// library's own storage, not on the heap, so that a library unloaded with no lookup running leaves nothing behind.
Lookups& lookups() {
    alignas(Lookups) static unsigned char storage[sizeof(Lookups)];
    static auto* all = new (storage) Lookups;
    return *all;
}

// On the executor the lookup was started from: the task's strand, where its waiter runs.
void complete(ResolveHandler handler, const asio::any_io_executor& ex, error_code ec, ResolveResults results) {
    asio::post(ex, [h = std::move(handler), ec, r = std::move(results)]() mutable { std::move(h)(ec, std::move(r)); });
}

void run_lookup(LookupJob& job, const std::string& host, const std::string& port) {
    error_code ec;
    ResolveResults results;
    {
        // The resolver wants a context, though a blocking lookup runs nothing on it.
        asio::io_context own;
        asio::ip::tcp::resolver resolver(own);
        results = resolver.resolve(host, port, ec);
    }
    {
        // Handed on under the lock, so that a shutdown that releases the wait cannot lose the runtime in between.
        std::lock_guard lock(job.mutex);
        if (job.waiter) {
            ResolveHandler waiter = std::move(*job.waiter);
            job.waiter.reset();
            complete(std::move(waiter), job.executor, ec, std::move(results));
        }
    }
    job.finished.store(true, std::memory_order_release);
}

// Joins the threads that have finished; the caller holds the lock.
void join_finished(Lookups& all) {
    std::erase_if(all.threads, [](LookupThread& t) {
        if (!t.job->finished.load(std::memory_order_acquire)) return false;
        t.thread.join();
        return true;
    });
}

// From here on the engine's unload leaves the library mapped until the process ends.
void keep_library_loaded() {
#ifdef _WIN32
    HMODULE self = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                       reinterpret_cast<LPCWSTR>(&keep_library_loaded), &self);
#else
    Dl_info self{};
    if (dladdr(reinterpret_cast<void*>(&keep_library_loaded), &self) != 0 && self.dli_fname != nullptr)
        (void)dlopen(self.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}

}  // namespace

void NameLookup::start(ResolveHandler handler, std::string host, std::string port) {
    cancel();
    auto job = std::make_shared<LookupJob>();
    job->executor = executor_;
    job->waiter.emplace(std::move(handler));
    auto& all = lookups();
    std::lock_guard lock(all.mutex);
    join_finished(all);
    try {
        std::thread thread([job, host = std::move(host), port = std::move(port)] { run_lookup(*job, host, port); });
        all.threads.push_back({std::move(thread), job});
    } catch (const std::system_error&) {
        ResolveHandler waiter = std::move(*job->waiter);
        job->waiter.reset();
        complete(std::move(waiter), executor_, asio::error::no_memory, {});
        return;
    }
    job_ = std::move(job);
}

void NameLookup::cancel() {
    if (!job_) return;
    std::optional<ResolveHandler> waiter;
    {
        std::lock_guard lock(job_->mutex);
        waiter.swap(job_->waiter);
    }
    job_.reset();
    if (waiter) complete(std::move(*waiter), executor_, asio::error::operation_aborted, {});
}

void release_lookups(asio::execution_context& context) {
    std::vector<ResolveHandler> released;
    bool running = false;
    {
        auto& all = lookups();
        std::lock_guard lock(all.mutex);
        for (auto& t : all.threads) {
            std::lock_guard job_lock(t.job->mutex);
            if (!t.job->executor || &asio::query(t.job->executor, asio::execution::context) != &context) continue;
            if (t.job->waiter) {
                released.push_back(std::move(*t.job->waiter));
                t.job->waiter.reset();
            }
            // The executor goes with its runtime: a job outlives it, and freeing the executor later would touch the
            // runtime's freed services.
            t.job->executor = nullptr;
        }
        join_finished(all);
        running = !all.threads.empty();
        if (!running) std::vector<LookupThread>().swap(all.threads);
    }
    if (running) keep_library_loaded();
    // Destroyed here, with no lock held: each holds a task of the runtime, which may cancel its own lookup as it goes.
}

}  // namespace ov::net
