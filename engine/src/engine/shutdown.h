#pragma once
// Work for the end of the engine session. The engine unloads the library right after its last shutdown call, so
// anything that runs threads or holds engine values registers here: the work runs once, at the Scene-level shutdown,
// the last registered first, before the library's classes are unregistered and its cached engine values released.
#include <cstdint>
#include <functional>
#include <string>

namespace ov::engine {

using ShutdownId = std::uint64_t;

// Registers `work`, named for reports; safe from any thread.
ShutdownId at_shutdown(std::string name, std::function<void()> work);
// Withdraws work that is no longer needed (its owner shut down earlier). Unknown ids are ignored.
void cancel_shutdown(ShutdownId id);

// Shutdown work that every engine session needs, recorded once by a static object:
//   const engine::ShutdownStep kPool{"worker pool", &join_worker_pool};
// Steps run after the work registered with at_shutdown, the last recorded first.
struct ShutdownStep {
    ShutdownStep(const char* name, void (*work)());
};

namespace detail {
// Runs and clears the registered work; a failure in one piece is reported and the rest still run.
void run_shutdown();
}  // namespace detail

}  // namespace ov::engine
