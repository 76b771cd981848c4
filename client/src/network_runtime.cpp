// The network runtime's worker threads run inside the engine's process. The engine unloads the library right after
// shutting it down, so they are stopped and joined first, and the tasks still pending are destroyed with them.
#include "engine/shutdown.h"
#include "net/runtime.h"

namespace ov {
namespace {

const engine::ShutdownStep kNetworkRuntime{"network runtime", &net::shutdown_runtime};

}  // namespace
}  // namespace ov
