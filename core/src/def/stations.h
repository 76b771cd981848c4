#pragma once
// Station kinds, trade goods and asteroid kinds.
#include "def/hulls.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ov {

struct StationDef {
    std::string id{};
    std::string name{};
    // Content data: the station pass reads the shield id that the station record itself carries, not this one.
    std::string shield_id{};
    std::vector<std::string> missile_ids{};
    std::vector<Mount> turret_mounts{};
    std::uint64_t cost = 0;
    float shield_capacity_factor = 0.0F;  // times the shield's max_hp
    float shield_regen_factor = 0.0F;     // times the shield's regen_rate; station shields spend no energy
    float extra_a = 0.0F;                 // carried, never read here
    float max_structure = 0.0F;
    float extra_b = 0.0F;     // carried, never read here
    std::uint32_t value = 0;  // reported when the station is destroyed
    float radius = 0.0F;
    // Carried, never read here; the fourth is the number of turret mounts.
    std::array<std::uint8_t, 5> extra_bytes{};
};

struct TradeGoodDef {
    std::string id{};
    std::string name{};
    std::uint64_t base_cost = 0;
};

struct AsteroidDef {
    std::string id{};
    std::string name{};
    std::string yield_good_id{};  // dropped when one is destroyed
    float max_hp = 0.0F;
    float collider_radius = 0.0F;
    std::uint32_t yield_quantity = 0;
    float size_factor = 0.0F;  // carried, never read here
};

}  // namespace ov
