/*
 * Converts special kinds to their text names and back through one array indexed by enum value.
 */
#include "def/specials.h"

#include <array>

namespace ov {

namespace {

// Order must follow the SpecialKind enumerators, because position is the kind: Mines is 4 in both.
constexpr std::array<std::string_view, special_kind_count> special_kind_names = {
    "Flare",        "Pulsar",    "RechargeShield", "RechargeStructure", "Mines", "Cloak", "Detector",
    "Stealth",      "RapidMissile", "HardShield",  "JumpDrive",         "Drone", "DroneComputer",
};

}  // namespace

std::string_view to_string(SpecialKind kind) noexcept {
    const auto i = static_cast<std::size_t>(kind);
    // A value past the table gives an empty view instead of an out-of-range read.
    return i < special_kind_names.size() ? special_kind_names[i] : std::string_view{};
}

std::optional<SpecialKind> special_kind_from_name(std::string_view name) noexcept {
    for (std::size_t i = 0; i < special_kind_names.size(); ++i)
        if (special_kind_names[i] == name) return static_cast<SpecialKind>(i);
    return std::nullopt;
}

}  // namespace ov
