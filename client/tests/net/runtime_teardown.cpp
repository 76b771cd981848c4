// Every test binary here stops the shared runtime before the process exits, as the library's unload step does: its
// workers must not outlive the test, or they would run while the process's own clean-up (OpenSSL's) tears down.

#include "net/runtime.h"

#include <gtest/gtest.h>

namespace ov::test {
namespace {

class RuntimeShutdown : public ::testing::Environment {
public:
    void TearDown() override { net::shutdown_runtime(); }
};

[[maybe_unused]] ::testing::Environment* const kRuntimeShutdown =
    ::testing::AddGlobalTestEnvironment(new RuntimeShutdown);

}  // namespace
}  // namespace ov::test
