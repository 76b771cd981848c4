#pragma once
// What a projectile node is made from: the shot's definition, where it starts, and for a pulsar its growth.
#include <cstdint>
#include <string>
#include <type_traits>
#include <variant>

#include "state/world.h"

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

static_assert(std::is_same_v<std::variant_alternative_t<0, ProjectileKind>, projectile_kind::Gun> &&
              std::is_same_v<std::variant_alternative_t<1, ProjectileKind>, projectile_kind::Missile> &&
              std::is_same_v<std::variant_alternative_t<2, ProjectileKind>, projectile_kind::Mine> &&
              std::is_same_v<std::variant_alternative_t<3, ProjectileKind>, projectile_kind::Pulse>);

inline ProjectileNodeKind node_kind(const ProjectileKind& kind) {
    return static_cast<ProjectileNodeKind>(kind.index());
}

// The row of a world shot's node where the shot is now; a pulsar's growth is the caller's to give.
inline ProjectileRow row_of(const Projectile& p) {
    return {.def_id = p.def_id, .x = p.x, .y = p.y, .heading = p.rotation, .kind = node_kind(p.kind)};
}

}  // namespace ov::world
