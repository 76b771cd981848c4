/*
 * Keeps two lists behind one mutex: work, whose entries are removed as they run, and steps, which
 * stay for later sessions. Shutdown drains the work newest first, then runs the steps in reverse
 * order of recording. Each piece runs with the lock released and its exceptions turned into
 * reports, so a failure does not stop the pieces after it.
 */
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
    std::vector<std::pair<const char*, void (*)()>> steps;
    ShutdownId next = 1;
};
// Built on first use, so a static ShutdownStep in another source file can record itself whatever
// the order of static initialization.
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

ShutdownStep::ShutdownStep(const char* name, void (*work)()) {
    auto& r = registry();
    std::lock_guard guard(r.lock);
    r.steps.emplace_back(name, work);
}

namespace detail {
namespace {
void run_one(const std::string& name, const std::function<void()>& work) {
    try {
        work();
    } catch (const std::exception& failure) {
        report_failure("shutdown: " + name, failure.what());
    } catch (...) {
        report_failure("shutdown: " + name, "unknown failure");
    }
}
}  // namespace

void run_shutdown() {
    auto& r = registry();
    for (;;) {
        // If A and then B are registered and B registers C while it runs, the order is B, C, A.
        Work next;
        {
            // One at a time, so that shutdown work may itself register or cancel work.
            std::lock_guard guard(r.lock);
            if (r.work.empty()) break;
            next = std::move(r.work.back());
            r.work.pop_back();
        }
        run_one(next.name, next.run);
    }
    std::vector<std::pair<const char*, void (*)()>> steps;
    {
        std::lock_guard guard(r.lock);
        // Copied, not moved out: the steps must still be there for the next session.
        steps = r.steps;
    }
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) run_one(step->first, step->second);
}
}  // namespace detail

}  // namespace ov::engine
