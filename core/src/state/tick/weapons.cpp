// A ship's guns, turrets and missile banks: each shot is an event and a new projectile that the tick adds to the
// world at its end.
#include <algorithm>
#include <cmath>

#include "common/num.h"
#include "state/missing_defs.h"
#include "state/rules.h"
#include "state/shots.h"
#include "state/tick/passes.h"

namespace ov {

namespace {

// A mount in the hull's frame (negative y towards the nose) at the ship's position and heading.
std::pair<float, float> mount_position(const Ship& s, float mx, float my) {
    // At heading 0 the nose points along positive x, so a mount at (2, -10) lands at x + 10, y +
    // 2.
    const float c = std::cos(s.heading), sn = std::sin(s.heading);
    return {s.x - my * c - mx * sn, s.y - my * sn + mx * c};
}

// Makes its checks before it changes anything, so a refused shot costs no energy, restarts no
// cooldown and uses up no fire id.
bool shoot(Ship& s, GunSlot& g, float angle, bool is_turret, const Registry& reg, TickLists& lists) {
    const GunDef* gun = require_def(reg.find_gun(g.def_id), "guns", g.def_id);
    if (gun == nullptr) return false;
    float cost = gun->energy_per_shot, interval = gun->refire_delay;
    // Forward guns under the drone computer fire free of charge and three times as fast: a delay
    // of 0.6 becomes 0.2. The interval is stored with the shot, so a change of this state takes
    // effect from the next shot on.
    if (!is_turret && s.drone_computer) {
        cost = 0;
        interval = gun->refire_delay / 3.0F;
    }
    if (cost > s.energy) return false;
    if (cooling_down(g.since_fire, g.refire_interval)) return false;
    s.energy -= cost;
    g.since_fire = 0;
    g.refire_interval = interval;
    const auto [px, py] = mount_position(s, g.mount_x, g.mount_y);
    const float speed = gun->speed + s.velocity;
    const FireId id = next_fire_id(s);
    const event::GunFired fired{.fire_id = id,
                                .gun_type = g.def_id,
                                .shooter = ship_ref(s),
                                .x = px,
                                .y = py,
                                .velocity = speed,
                                .rotation = angle,
                                .is_turret = is_turret};
    lists.new_projectiles.push_back(projectile_from(fired, *gun, s.team));
    lists.events.emplace_back(fired);
    return true;
}

}  // namespace

bool fire_forward_guns(Ship& ship, const Registry& registry, TickLists& lists) {
    bool fired = false;
    // The call stands before the "|| fired", or the first success would keep the later guns from
    // firing. Guns share the ship's energy in list order: with 25 left and a cost of 10, the first
    // two fire and the third is refused.
    for (std::size_t k = 0; k < ship.guns.size(); ++k)
        fired = shoot(ship, ship.guns[k], ship.heading, false, registry, lists) || fired;
    return fired;
}

// A track takes precedence over the manual aim, and with neither of them the turrets hold fire.
bool fire_turrets(Ship& ship, const Registry& registry, const std::optional<TargetTrack>& track,
                  std::optional<float> turret_aim, TickLists& lists) {
    bool fired = false;
    for (std::size_t k = 0; k < ship.turrets.size(); ++k) {
        float angle = 0;
        if (track) {
            // The speed of 0 just fills in for an unknown gun; shoot looks the same gun up again
            // and decides there.
            const GunDef* gun = registry.find_gun(ship.turrets[k].def_id);
            angle = turret_lead_angle(ship.x, ship.y, *track, gun ? gun->speed : 0.0F);
        } else if (turret_aim) {
            angle = *turret_aim;
        } else {
            continue;
        }
        fired = shoot(ship, ship.turrets[k], angle, true, registry, lists) || fired;
    }
    return fired;
}

// Finds the time t at which a shot of speed s from the origin meets a target at (dx, dy) moving at
// (vx, vy), from |d + v t| = s t squared. For (300, 0), (0, 40) and s = 50: a = -900, b = 0, c =
// 90000, so t = 10, with the target at (300, 400), 500 units away.
std::optional<float> lead_time(float dx, float dy, float vx, float vy, float s) noexcept {
    const float a = vx * vx + vy * vy - s * s;
    const float b = 2.0F * (dx * vx + dy * vy);
    const float c = dx * dx + dy * dy;
    if (std::fabs(a) >= 1e-6F) {
        const float disc = b * b - 4.0F * a * c;
        // A negative value means that the shot can't catch the target. The negated test turns NaN
        // away as well.
        if (!(disc >= 0)) return std::nullopt;
        const float root = std::sqrt(disc);
        const float t1 = (root - b) / (2.0F * a), t2 = (-b - root) / (2.0F * a);
        // Two positive times occur when a target faster than the shot comes closer; the earlier
        // one counts. For (100, 0), (-20, 0) and s = 10 the times are 10 and about 3.3. The sign
        // of a decides which root is smaller, hence the min.
        if (t1 > 0 && t2 > 0) return std::min(t1, t2);
        if (t1 > 0) return t1;
        if (t2 > 0) return t2;
        return std::nullopt;
    }
    // Target and shot are about equally fast, so the square term vanishes and b t + c = 0 remains.
    // For (100, 0), (-10, 0) and s = 10, b = -2000 and c = 10000 give t = 5. A target moving away
    // has a positive b and yields no time.
    if (std::fabs(b) >= 1e-6F) {
        const float t = -c / b;
        if (t > 0) return t;
    }
    return std::nullopt;
}

float turret_lead_angle(float sx, float sy, const TargetTrack& t, float s) noexcept {
    const float dx = t.x - sx, dy = t.y - sy;
    // A closing speed that is no number takes no lead here; the shared solution would try the linear case.
    if (std::isnan(t.vx * t.vx + t.vy * t.vy - s * s)) return std::atan2(dy, dx);
    if (const auto lead = lead_time(dx, dy, t.vx, t.vy, s))
        return std::atan2(t.y + *lead * t.vy - sy, t.x + *lead * t.vx - sx);
    return std::atan2(dy, dx);
}

// Picks the nearest contact within 800 units and 30 degrees to either side of the heading. Of two
// at the same distance the earlier in the list wins.
std::optional<std::uint32_t> missile_auto_lock(float x, float y, float heading, const std::vector<Contact>& contacts) {
    std::optional<std::uint32_t> best;
    float best_d = 0;
    for (const Contact& k : contacts) {
        const float dx = k.x - x, dy = k.y - y;
        const float d2 = dx * dx + dy * dy;
        if (!(d2 <= 640000.0F)) continue;  // NaN too
        // Folds the difference into the range from -pi to pi, since fmod keeps the sign. A bearing
        // of -3.0 at heading 3.0 gives -6.0, then about 0.28, which lies inside the cone.
        float r = std::fmod(std::atan2(dy, dx) - heading, kTwoPi);
        if (r < 0) r += kTwoPi;
        if (r > kPi) r -= kTwoPi;
        if (!(std::fabs(r) <= 0.5235988F)) continue;
        if (!best || d2 < best_d) {
            best = k.id;
            best_d = d2;
        }
    }
    return best;
}

// Goes round the banks from the one after the last launch. Normally the first bank that can launch
// ends the round; in rapid mode each bank gets its try.
bool launch_missiles(Ship& ship, const ShipContext& c, const Registry& registry, TickLists& lists) {
    const std::size_t n = ship.missiles.size();
    if (n == 0) return false;
    const ShipDef* hull = registry.find_ship(ship.ship_def_id);
    // The stored index may lie beyond the present number of banks, so it is wrapped before use.
    const std::size_t start = ship.next_missile_bank >= n ? ship.next_missile_bank % n : ship.next_missile_bank;
    const bool rapid = ship.rapid_missile_active;
    std::optional<std::size_t> last_launch;
    for (std::size_t step = 0; step < n; ++step) {
        const std::size_t k = (start + step) % n;
        MissileBank& bank = ship.missiles[k];
        const MissileDef* m = require_def(registry.find_missile(bank.def_id), "missiles", bank.def_id);
        if (m == nullptr) continue;
        if (bank.count == 0 || cooling_down(bank.since_launch, bank.launch_interval)) continue;
        bank.since_launch = 0;
        bank.launch_interval = m->reload_time;
        bank.count -= 1;

        std::optional<EntityRef> target;
        if (m->homing && ship.target) target = c.entity_by_id(*ship.target);
        // Reached when the pilot's target gave no entity or the missile doesn't home. A missile
        // that can turn then takes a contact ahead of the ship.
        if (!target && m->turn_rate > 0 && !c.contacts().empty()) {
            if (auto lock = missile_auto_lock(ship.x, ship.y, ship.heading, c.contacts()))
                target = c.entity_by_id(*lock);
        }
        const float speed = m->speed + ship.velocity;
        float px = ship.x, py = ship.y;
        if (hull != nullptr && !hull->missile_mounts.empty()) {
            // Banks share the mounts in turn: with two mounts, bank 3 uses mount 1. Without a hull
            // definition or mounts the missile leaves from the ship's centre.
            const Mount& mount = hull->missile_mounts[k % hull->missile_mounts.size()];
            std::tie(px, py) = mount_position(ship, mount.x, mount.y);
        }
        const FireId id = next_fire_id(ship);
        const event::MissileFired fired{.fire_id = id,
                                        .missile_type = bank.def_id,
                                        .shooter = ship_ref(ship),
                                        .target_id = target,
                                        .x = px,
                                        .y = py,
                                        .velocity = speed,
                                        .rotation = ship.heading};
        lists.new_projectiles.push_back(projectile_from(fired, *m, ship.team));
        lists.events.emplace_back(fired);
        last_launch = k;
        if (!rapid) break;
    }
    if (!last_launch) return false;
    // A launch from the last of three banks wraps to 0. If nothing was launched, the return above
    // leaves the starting bank unchanged.
    ship.next_missile_bank = static_cast<std::uint8_t>((*last_launch + 1) % n);
    return true;
}

}  // namespace ov
