#pragma once
// A point or size of the interface in f32, as the engine's Vector2 holds it.

namespace ov {

struct Vec2 {
    float x = 0.0F, y = 0.0F;
    friend constexpr bool operator==(const Vec2&, const Vec2&) = default;
};

}  // namespace ov
