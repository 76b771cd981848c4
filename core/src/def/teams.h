#pragma once
// The four teams: three player teams and the Bandits. A team is the one byte that ships, stations, players and
// messages carry; 0 is no team.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ov {

struct Rgb {
    float r = 0.0F, g = 0.0F, b = 0.0F;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct Rgba {
    float r = 0.0F, g = 0.0F, b = 0.0F, a = 1.0F;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

struct TeamDef {
    std::uint8_t id = 0;
    std::string_view name{};
    Rgb color{};
    // The rest travels with the record; nothing here reads it.
    std::uint64_t home_zone = 0;                 // whose built-in stations carry this team
    std::array<std::string_view, 5> hull_ids{};  // its own four hulls, then "light_destroyer"
    std::pair<std::uint32_t, std::uint32_t> id_range{};
    bool unlisted = false;  // left out of the team panel's choices
    bool extra_flag = false;
};

// A fresh list of the teams, in table order.
std::vector<TeamDef> team_table();

// A copy of the team with this id, if there is one.
std::optional<TeamDef> team_by_id(std::uint8_t id);

// Readers use this for team 0 and for any team that has no colour.
inline constexpr Rgba no_team_color{1.0F, 1.0F, 0.0F, 1.0F};

// Team id to display colour (alpha 1), built from the team table on first use, safely from any thread.
class TeamColors {
public:
    std::optional<Rgba> find(std::uint8_t team) const;
    std::size_t size() const;
    const std::unordered_map<std::uint8_t, Rgba>& map() const;
};

inline constexpr TeamColors TEAM_COLORS{};

// A team's colour, or yellow for team 0 and for a team missing from TEAM_COLORS.
Rgba team_color(std::uint8_t team);

}  // namespace ov
