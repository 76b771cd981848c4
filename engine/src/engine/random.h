#pragma once
// The engine's global random source, shared with scripts: one stream for the whole game.
#include <cstdint>

namespace ov::engine {

// Uniform in [0, 1].
double randf();
// Uniform between `from` and `to`.
double randf_range(double from, double to);
// Uniform between `from` and `to`, both included.
std::int64_t randi_range(std::int64_t from, std::int64_t to);

}  // namespace ov::engine
