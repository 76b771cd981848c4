/*
 * Holds the team records and answers lookups by team id. The record list is rebuilt at each
 * request, while the colours are drawn from it once and then shared by all TeamColors objects,
 * which have no state of their own. Colour lookups that find nothing end in no_team_color.
 */
#include "def/teams.h"

namespace ov {

std::vector<TeamDef> team_table() {
    // Ids are not row positions (the fourth row is 9), so look teams up by id.
    return {
        {.id = 1,
         .name = "Alpha",
         .color = {0.2F, 0.6F, 1.0F},
         .home_zone = 100,
         .hull_ids = {"human_scout", "human_frigate", "human_hornet", "human_freighter", "light_destroyer"},
         .id_range = {1, 10'000},
         .unlisted = false,
         .extra_flag = false},
        {.id = 2,
         .name = "Bravo",
         .color = {1.0F, 0.3F, 0.2F},
         .home_zone = 500,
         .hull_ids = {"feral_raider", "feral_marauder", "feral_assaulter", "feral_freighter", "light_destroyer"},
         .id_range = {10'000, 20'000},
         .unlisted = false,
         .extra_flag = false},
        {.id = 3,
         .name = "Charlie",
         .color = {0.25F, 0.8F, 0.35F},
         .home_zone = 700,
         .hull_ids = {"alkari_runner", "alkari_chaser", "alkari_death_wing", "alkari_hauler", "light_destroyer"},
         .id_range = {20'000, 30'000},
         .unlisted = false,
         .extra_flag = false},
        {.id = 9,
         .name = "Bandits",
         .color = {0.7F, 0.2F, 0.8F},
         .home_zone = 300,
         .hull_ids = {"tuskan_scout", "tuskan_interceptor", "tuskan_avenger", "tuskan_freighter", "light_destroyer"},
         .id_range = {40'000, 50'000},
         .unlisted = true,
         .extra_flag = true},
    };
}

std::optional<TeamDef> team_by_id(std::uint8_t id) {
    // The list is a temporary that dies with the loop, hence the returned copy; its text views
    // point at literals and stay valid.
    for (const TeamDef& team : team_table())
        if (team.id == id) return team;
    return std::nullopt;
}

const std::unordered_map<std::uint8_t, Rgba>& TeamColors::map() const {
    static const std::unordered_map<std::uint8_t, Rgba> colors = [] {
        std::unordered_map<std::uint8_t, Rgba> out;
        // Were an id repeated, the last row would win here but the first in team_by_id.
        for (const TeamDef& team : team_table()) out[team.id] = {team.color.r, team.color.g, team.color.b, 1.0F};
        return out;
    }();
    return colors;
}

std::optional<Rgba> TeamColors::find(std::uint8_t team) const {
    const auto& colors = map();
    auto it = colors.find(team);
    if (it == colors.end()) return std::nullopt;
    return it->second;
}

std::size_t TeamColors::size() const { return map().size(); }

Rgba team_color(std::uint8_t team) {
    if (team == 0) return no_team_color;
    return TEAM_COLORS.find(team).value_or(no_team_color);
}

}  // namespace ov
