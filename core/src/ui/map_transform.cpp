/*
 * Fits the square zone into the canvas less its margins; the callers check `sector_map_drawable`
 * before `fit` and `usable` after it.
 */
#include "ui/map_transform.h"

#include <cmath>

namespace ov {

MapTransform MapTransform::fit(Vec2 canvas_size, float map_size) noexcept {
    const float available_w = canvas_size.x - 2.0F * kMapMargin;
    const float available_h = canvas_size.y - 2.0F * kMapMargin;
    MapTransform t;
    // A 1080 by 880 canvas and a map of 8000 give min(0.125, 0.1) = 0.1, hence extent 800 and
    // origin (140, 40).
    t.scale = std::fmin(available_w / map_size, available_h / map_size);  // a NaN side gives way to the other
    t.extent = map_size * t.scale;
    t.origin = {(available_w - t.extent) * 0.5F + kMapMargin, (available_h - t.extent) * 0.5F + kMapMargin};
    return t;
}

bool MapTransform::usable() const noexcept { return scale > 0.0F && std::isfinite(scale); }

bool sector_map_drawable(float map_size) noexcept { return map_size > 0.0F && std::isfinite(map_size); }

}  // namespace ov
