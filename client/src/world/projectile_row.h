#pragma once
// What a projectile node is made from: the shot's definition, where it starts, and for a pulsar its growth.
#include <cstdint>
#include <string>

namespace ov::world {

// A pulsar's art is drawn 136 units across at scale 1: a ring's scale is its radius over this.
inline constexpr float kPulseArtSize = 136.0F;

// Node kinds; a world projectile's kind has the same numbers.
enum class ProjectileNodeKind : std::uint8_t { Gun = 0, Missile = 1, Mine = 2, Pulse = 3 };

struct ProjectileRow {
    std::string def_id;
    float x = 0, y = 0;
    float heading = 0;
    float start_scale = 0, final_scale = 0, life_time = 0;
    ProjectileNodeKind kind = ProjectileNodeKind::Gun;
};

}  // namespace ov::world
