// The library's shutdown joins the simulation's worker pool, since the engine unloads the library right after.
#include <oneapi/tbb/parallel_for.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "stage.h"

namespace ov::world_test {
namespace {

bool warns_of_the_pool(const std::vector<std::string>& warnings) {
    return std::any_of(warnings.begin(), warnings.end(), [](const std::string& w) {
        return w.find("the worker pool was still in use at shutdown") != std::string::npos;
    });
}

// A pool that another thread still has at work cannot be joined: the shutdown says so, and returns.
TEST(LibraryShutdown, APoolStillAtWorkIsLeftRunningWithAWarning) {
    Stage stage;
    std::atomic<bool> working{false}, done{false};
    std::thread user([&] {
        oneapi::tbb::parallel_for(0, 4, [&](int) {
            working = true;
            while (!done) std::this_thread::yield();
        });
    });
    while (!working) std::this_thread::yield();
    EXPECT_EQ(stage.finish(), 0);
    done = true;
    user.join();
    EXPECT_TRUE(warns_of_the_pool(stage.warnings()));
}

}  // namespace
}  // namespace ov::world_test
