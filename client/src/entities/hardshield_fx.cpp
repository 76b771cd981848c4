/*
 * Spins each Node2D child at a speed of its own. The speed is drawn in the first frame that meets
 * the child and kept as metadata on it, so the class needs no list of rings, and children added
 * later join in by themselves.
 */
#include "entities/hardshield_fx.h"

#include <algorithm>
#include <cmath>

namespace ov {

OV_CLASS(OvHardshieldFx);

namespace {
constexpr float kTau = 6.2831855F;
constexpr const char* kSpeed = "rot_speed";
}  // namespace

void OvHardshieldFx::bind(engine::Class<OvHardshieldFx>& c) {
    c.describe(
        "Hardshield visual effect — rotating gradient rings. The gradient is not rebuilt by hue (that would need "
        "colour-space work); the children rotate at random speeds instead, and the gradient texture is set up in the "
        "scene.");
    c.exported<&OvHardshieldFx::mean_speed>("mean_speed");
    c.exported<&OvHardshieldFx::std_dev>("std_dev");
    c.exported<&OvHardshieldFx::shield_color>("shield_color");
    c.exported<&OvHardshieldFx::hue_spread>("hue_spread");
    c.exported<&OvHardshieldFx::radius>("radius");
    c.callback<&OvHardshieldFx::process>("_process");
    c.callback<&OvHardshieldFx::ready>("_ready");
}

void OvHardshieldFx::process(double wide_delta) {
    const float mean = mean_speed, spread = std_dev;
    const auto delta = static_cast<float>(wide_delta);
    for (std::int64_t i = 0, n = get_child_count(); i < n; ++i) {
        auto ring = engine::cast<engine::Node2D>(get_child(i));
        if (!ring) continue;
        // The metadata also marks a ring as started: later changes to mean_speed or std_dev reach
        // only rings that do not carry it yet.
        if (!ring.has_meta(kSpeed)) {
            ring.set_rotation(static_cast<float>(engine::randf()) * kTau);
            auto u1 = static_cast<float>(engine::randf());
            auto u2 = static_cast<float>(engine::randf());
            // Box–Muller; the floor keeps the logarithm finite.
            float z = std::sqrt(-2.0F * std::log(std::max(u1, 0.0001F))) * std::cos(kTau * u2);
            // z is normally distributed, so with the defaults 1.0 and 0.5 a z of -1 gives 0.5
            // radians a second, and a z of -3 gives -0.5, a ring turning backwards. The floor on
            // u1 holds z within about 4.3 either way.
            ring.set_meta(kSpeed, static_cast<double>(mean + spread * z));
        }
        engine::Variant stored = ring.get_meta(kSpeed);
        // Metadata can also come from a scene or a script, so its type is checked before the
        // conversion; an integer is refused too.
        if (stored.type() != engine::Type::Float)
            throw std::runtime_error("the rot_speed of a hard-shield ring is not a float");
        auto speed = static_cast<float>(engine::as<double>(stored));
        // Keeps the angle within one turn, so it does not lose float precision as the effect runs
        // on.
        ring.set_rotation(std::fmod(ring.get_rotation() + speed * delta, kTau));
    }
}

}  // namespace ov
