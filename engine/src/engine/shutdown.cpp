#include "engine/shutdown.h"

#include <mutex>
#include <utility>
#include <vector>

#include "engine/log.h"

namespace ov::engine {
namespace {

struct Work {
    ShutdownId id;
    std::string name;
    std::function<void()> run;
};

struct Registry {
    std::mutex lock;
    std::vector<Work> work;
    ShutdownId next = 1;
};
Registry& registry() {
    static Registry instance;
    return instance;
}

}  // namespace

ShutdownId at_shutdown(std::string name, std::function<void()> work) {
    auto& r = registry();
    std::lock_guard guard(r.lock);
    ShutdownId id = r.next++;
    r.work.push_back({id, std::move(name), std::move(work)});
    return id;
}

void cancel_shutdown(ShutdownId id) {
    auto& r = registry();
    std::lock_guard guard(r.lock);
    std::erase_if(r.work, [id](const Work& w) { return w.id == id; });
}

namespace detail {
void run_shutdown() {
    auto& r = registry();
    for (;;) {
        Work next;
        {
            // One at a time, so that shutdown work may itself register or cancel work.
            std::lock_guard guard(r.lock);
            if (r.work.empty()) return;
            next = std::move(r.work.back());
            r.work.pop_back();
        }
        try {
            next.run();
        } catch (const std::exception& failure) {
            report_failure("shutdown: " + next.name, failure.what());
        } catch (...) {
            report_failure("shutdown: " + next.name, "unknown failure");
        }
    }
}
}  // namespace detail

}  // namespace ov::engine
