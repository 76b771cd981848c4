#pragma once
// The three energy modules every ship carries: a capacitor (how much energy it holds), a generator (how fast it
// refills) and a shield. Stations reuse the shield records, scaled by their own factors.
#include <cstdint>
#include <string>

namespace ov {

struct CapacitorDef {
    std::string id{};
    std::string name{};
    std::uint64_t cost = 0;
    float max_energy = 0.0F;
    // 0-based; a hull takes the module when this is at most its max_capacitor_tier.
    std::uint8_t tier = 0;
};

struct GeneratorDef {
    std::string id{};
    std::string name{};
    std::uint64_t cost = 0;
    float recharge_rate = 0.0F;  // energy per second
    std::uint8_t tier = 0;
};

struct ShieldDef {
    std::string id{};
    std::string name{};
    std::uint64_t cost = 0;
    float max_hp = 0.0F;
    float regen_rate = 0.0F;     // shield points per second while below max_hp
    float regen_energy = 0.0F;   // energy per second while regenerating
    float upkeep_energy = 0.0F;  // energy per second while full
    std::uint8_t tier = 0;
};

}  // namespace ov
