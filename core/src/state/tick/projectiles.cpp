// Projectile flight: shots and missiles move, homing missiles steer, mines arm and pulses grow. Nothing is created
// or removed here; removal is the driver's, after the collision passes.
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "common/num.h"
#include "state/entity_hash.h"
#include "state/rules.h"
#include "state/tick/passes.h"

namespace ov {

namespace {

// What a homing missile needs of a live ship or standing station.
struct Homing {
    float x = 0, y = 0;
    bool concealed = false;
    bool detector = false;  // ships only
    bool is_ship = false;
};

void steer(Projectile& p, projectile_kind::Missile& m, const std::unordered_map<EntityRef, Homing, EntityRefHash>& t,
           float dt) {
    if (!m.target) return;
    auto it = t.find(*m.target);
    bool lock = it != t.end() && !it->second.concealed;
    if (!lock) {
        auto sh = t.find(p.shooter);
        lock = sh != t.end() && sh->second.is_ship && sh->second.detector;
    }
    if (!lock) {
        m.target.reset();
        return;
    }
    if (it == t.end()) return;
    const float desired = std::atan2(it->second.y - p.y, it->second.x - p.x);
    const float diff = wrap_angle(desired - p.rotation);
    // A turn rate from the wire that is negative or NaN turns nothing.
    const float rate = m.turn_rate > 0 ? m.turn_rate : 0.0F;
    const float max_turn = rate * dt;
    const float turn = max_turn >= 0 ? std::clamp(diff, -max_turn, max_turn) : 0.0F;
    p.rotation = wrap_angle(p.rotation + (std::isnan(turn) ? 0.0F : turn));
}

}  // namespace

void advance_projectiles(World& world, float dt) {
    std::unordered_map<EntityRef, Homing, EntityRefHash> targets;
    bool any_missile = false;
    for (const Projectile& p : world.projectiles)
        any_missile = any_missile || std::holds_alternative<projectile_kind::Missile>(p.kind);
    if (any_missile) {
        targets.reserve(world.ships.size() + world.stations.size());
        for (const Ship& s : world.ships) {
            if (!s.alive()) continue;
            targets[ship_ref(s)] = Homing{.x = s.x,
                                          .y = s.y,
                                          .concealed = s.stealth_active || s.cloak_active,
                                          .detector = s.detector_active,
                                          .is_ship = true};
        }
        for (const Station& st : world.stations) {
            if (!(st.structure_hp > 0)) continue;
            targets[entity::Station{st.id}] = Homing{.x = st.x, .y = st.y};
        }
    }
    for (Projectile& p : world.projectiles) {
        if (p.dead()) continue;
        std::visit(
            [&](auto& k) {
                using K = std::decay_t<decltype(k)>;
                if constexpr (std::is_same_v<K, projectile_kind::Gun> || std::is_same_v<K, projectile_kind::Missile>) {
                    if constexpr (std::is_same_v<K, projectile_kind::Missile>) steer(p, k, targets, dt);
                    p.x += p.velocity * dt * std::cos(p.rotation);
                    p.y += p.velocity * dt * std::sin(p.rotation);
                    p.age += dt;
                } else if constexpr (std::is_same_v<K, projectile_kind::Mine>) {
                    p.age += dt;
                    if (k.arming) {
                        k.arm_time_left -= dt;
                        if (k.arm_time_left <= 0) k.arming = false;
                    }
                } else {
                    p.age += dt;
                    k.radius = fmin(k.radius + k.growth_rate * dt, k.max_radius);
                    p.collider_radius = k.radius;
                }
            },
            p.kind);
    }
}

void expire_projectiles(std::vector<Projectile>& projectiles) {
    std::erase_if(projectiles, [](const Projectile& p) { return p.dead() || p.age >= p.life_time; });
}

std::vector<LiveProjectile> collect_live_projectiles(const World& world) {
    std::vector<LiveProjectile> live;
    live.reserve(world.projectiles.size());
    for (std::size_t i = 0; i < world.projectiles.size(); ++i) {
        const Projectile& p = world.projectiles[i];
        if (p.dead()) continue;
        live.push_back(LiveProjectile{.index = i,
                                      .fire_id = p.fire_id,
                                      .shooter = p.shooter,
                                      .kind = p.kind,
                                      .x = p.x,
                                      .y = p.y,
                                      .collider_radius = p.collider_radius,
                                      .team = p.team});
    }
    return live;
}

}  // namespace ov
