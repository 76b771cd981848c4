#pragma once
// The engine's global random source, shared with scripts: one stream for the whole game.
namespace ov::engine {

// Uniform in [0, 1].
double randf();
// Uniform between `from` and `to`.
double randf_range(double from, double to);

}  // namespace ov::engine
