#pragma once
// Guns, missiles and the hit effect that every weapon and special carries.
#include <cstdint>
#include <string>
#include <variant>

namespace ov {

// What a hit takes from a target's shield S and structure H, in this order:
//   S1 = S - min(S, shield_damage); absorbed = min(S1, overflow_damage); S' = S1 - absorbed;
//   H1 = H - piercing_damage - (overflow_damage - absorbed); H' = S' > 0 ? H1 : H1 - structure_damage; H' >= 0.
struct DamageProfile {
    float shield_damage = 0.0F;     // shield only, never passes on
    float structure_damage = 0.0F;  // structure, only once the shield is down
    float piercing_damage = 0.0F;   // structure, whatever the shield
    float overflow_damage = 0.0F;   // shield first, the rest to the structure
};

// The payloads of a hit effect. The variant's index is the effect's tag.
namespace effect {
struct None {};
using Damage = DamageProfile;
struct Disrupt {
    float seconds = 0.0F;
};
struct Emp {
    float seconds = 0.0F;
};
struct Repair {
    float shield_per_energy = 0.0F;
    float structure_per_energy = 0.0F;
};
struct HardShield {
    float seconds = 0.0F;
};
struct ReloadBoost {
    float multiplier = 1.0F;  // missile reload speed while the booster is up
};
}  // namespace effect

using HitEffect = std::variant<effect::None, effect::Damage, effect::Disrupt, effect::Emp, effect::Repair,
                               effect::HardShield, effect::ReloadBoost>;

// The damage a weapon carries: its Damage payload, or nothing at all for any other effect.
inline DamageProfile damage_of(const HitEffect& e) noexcept {
    const auto* d = std::get_if<effect::Damage>(&e);
    return d != nullptr ? *d : DamageProfile{};
}

struct GunDef {
    std::string id{};
    std::string name{};
    std::uint64_t cost = 0;
    HitEffect effect{};
    float energy_per_shot = 0.0F;  // a slot fires only with at least this much energy
    float life_time = 0.0F;        // seconds a shot flies
    float refire_delay = 0.0F;     // seconds between shots of one slot
    float speed = 0.0F;            // added to the firing ship's own speed
    float collider_radius = 0.0F;
    std::uint8_t tier = 0;
};

struct MissileDef {
    std::string id{};
    std::string name{};
    std::uint64_t cost = 0;
    HitEffect effect{};
    float speed = 0.0F;
    float turn_rate = 0.0F;  // radians per second; 0 flies straight
    float life_time = 0.0F;
    float reload_time = 0.0F;  // seconds the bank waits after launching it
    float collider_radius = 0.0F;
    bool homing = false;  // takes the launcher's current target along
};

// How far a weapon reaches: its speed times its life.
inline float reach_of(const GunDef& g) noexcept { return g.speed * g.life_time; }
inline float reach_of(const MissileDef& m) noexcept { return m.speed * m.life_time; }

}  // namespace ov
