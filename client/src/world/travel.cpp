// Where the local player is going: the search for the nearest warp gate.
#include "world/travel.h"

namespace ov::world {

std::optional<std::size_t> nearest_warp_gate(const std::vector<WarpGateInfo>& gates, float x, float y,
                                             std::optional<float> range_sq) {
    std::optional<std::size_t> best;
    float best_d = 0.0F;
    for (std::size_t i = 0; i < gates.size(); ++i) {
        const float dx = gates[i].x - x;
        const float dy = gates[i].y - y;
        const float d = dx * dx + dy * dy;
        if (range_sq && !(d <= *range_sq)) continue;
        // Only a strictly nearer gate replaces the best, so the first of equals stays.
        if (!best || best_d > d) {
            best = i;
            best_d = d;
        }
    }
    return best;
}

}  // namespace ov::world
