#pragma once
// Specials: the devices of a ship's special slots.
#include "def/special_kind.h"
#include "def/weapons.h"

#include <cstdint>
#include <string>

namespace ov {

// What one activation costs: a flat amount, or a fraction of the fitted capacitor's max_energy.
struct EnergyCost {
    enum class Kind : std::uint8_t { Flat, CapacityFraction };
    Kind kind = Kind::Flat;
    float amount = 0.0F;

    static constexpr EnergyCost flat(float energy) noexcept { return {Kind::Flat, energy}; }
    static constexpr EnergyCost capacity_fraction(float fraction) noexcept {
        return {Kind::CapacityFraction, fraction};
    }

    float with_capacity(float max_energy) const noexcept { return kind == Kind::Flat ? amount : amount * max_energy; }
};

struct SpecialDef {
    std::string id{};
    std::string name{};
    // Held specials (cloak, stealth, detector, rapid missile) need this much at hand to start and at the end of
    // every refire_interval, and drain energy_cost / max(refire_interval, 0.01) per second while up.
    EnergyCost energy_cost{};
    std::uint64_t cost = 0;
    HitEffect effect{};
    float hold_chance = 0.0F;   // a cloak or stealth field stays up when a roll in [0, 1) is below this
    float radius = 0.0F;        // flare and mine collision radius, a pulsar ring's starting radius
    float final_radius = 0.0F;  // a pulsar ring's radius at the end of its life
    float life_time = 0.0F;     // 0 on a held field means no limit
    float cooldown = 0.0F;
    float refire_interval = 0.0F;
    float max_hp = 0.0F;            // a flare's hit points
    float mass_lock_radius = 0.0F;  // no jump starts or ends this close to a station
    bool purchasable = true;        // every built-in special is on sale
    SpecialKind kind = SpecialKind::Flare;
    // Uses a slot starts with when fitted without a count, 0 meaning unlimited; drones per activation for drones.
    std::uint8_t charges = 0;
};

}  // namespace ov
