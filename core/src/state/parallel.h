#pragma once
// Data-parallel work of the tick. Small batches stay on the calling thread: for a handful of ships the pool would
// cost more than the work.
#include <cstddef>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

namespace ov {

// Calls f(i) for every i in [0, n), on the worker pool once n reaches `serial_below`. Returns when all calls are
// done; an exception thrown by any call cancels the rest and is rethrown here, on the caller's thread.
template <class F>
void for_each_index(std::size_t n, std::size_t serial_below, F&& f) {
    if (n < serial_below) {
        for (std::size_t i = 0; i < n; ++i) f(i);
        return;
    }
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, n, 32), [&](const tbb::blocked_range<std::size_t>& r) {
        for (std::size_t i = r.begin(); i < r.end(); ++i) f(i);
    });
}

}  // namespace ov
