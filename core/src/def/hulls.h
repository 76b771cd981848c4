#pragma once
// Hull definitions: one record per type of ship.
#include <cstdint>
#include <string>
#include <vector>

namespace ov {

// An offset in a hull's (or station's) own frame: negative y towards the nose, positive x to the right.
// For a ship at P with heading h the mount lies at P + (-y)(cos h, sin h) + x(-sin h, cos h).
struct Mount {
    float x = 0.0F;
    float y = 0.0F;
    friend bool operator==(const Mount&, const Mount&) = default;
};

struct ShipDef {
    std::string id{};
    std::string name{};
    std::vector<std::string> restricted_specials{};  // travels with the record; nothing here reads it
    std::vector<Mount> gun_mounts{};                 // one gun slot per entry
    std::vector<Mount> turret_mounts{};              // one turret slot per entry
    // Bank k launches from mount k mod size, or from the ship's centre when empty.
    std::vector<Mount> missile_mounts{};
    std::uint64_t cost = 0;
    float acceleration = 0.0F;  // doubled forward with the afterburners on
    float afterburner_speed = 0.0F;
    // Fraction of the turn rate lost at full speed.
    float turn_speed_falloff = 0.0F;
    float max_velocity = 0.0F;
    float turn_rate = 0.0F;  // radians per second at standstill
    float max_structure = 0.0F;
    float collider_radius = 0.0F;
    std::uint16_t cargo_capacity = 0;
    bool is_capital = false;
    bool is_carrier = false;
    bool purchasable = true;
    std::uint8_t special_slots = 0;
    std::uint8_t max_capacitor_tier = 0;
    std::uint8_t max_generator_tier = 0;
    std::uint8_t max_shield_tier = 0;
    std::uint8_t max_gun_tier = 0;
    std::uint8_t missile_capacity = 0;  // all banks together
    std::uint8_t gun_slots = 0;
    std::uint8_t missile_banks = 0;
    std::uint8_t turret_slots = 0;

    // What each bank holds: the capacity shared evenly, the remainder lost.
    std::uint8_t missiles_per_bank() const noexcept {
        return missile_banks == 0 ? std::uint8_t{0} : static_cast<std::uint8_t>(missile_capacity / missile_banks);
    }
};

}  // namespace ov
