// The simulation's data-parallel worker pool runs threads inside the engine's process. The engine unloads the
// library right after shutting it down, so the pool's threads are joined first.
#include <new>

#include <oneapi/tbb/global_control.h>

#include "engine/log.h"
#include "engine/shutdown.h"

namespace ov {
namespace {

void join_worker_pool() {
    oneapi::tbb::task_scheduler_handle handle{oneapi::tbb::attach{}};
    if (!oneapi::tbb::finalize(handle, std::nothrow))
        engine::warn("the worker pool was still in use at shutdown; its threads may outlive the library");
}

const engine::ShutdownStep kWorkerPool{"worker pool", &join_worker_pool};

}  // namespace
}  // namespace ov
