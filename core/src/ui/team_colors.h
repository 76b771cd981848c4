#pragma once
// How the interface asks for a team's colour without owning the team table: the engine side passes a lookup
// into the content's team colours. An empty result, or an empty function, means the team has no colour there.
#include <cstdint>
#include <functional>
#include <optional>

#include "ui/color.h"

namespace ov {

using TeamColorLookup = std::function<std::optional<Rgba>(std::uint8_t team)>;

inline constexpr Rgba kNoTeamYellow{1.0F, 1.0F, 0.0F, 1.0F};

// The map's colour of a team: its colour for 1 to 255 when the lookup has one, else yellow (team 0, teams outside
// that range and teams without a colour).
Rgba map_team_color(const TeamColorLookup& lookup, std::int64_t team);

}  // namespace ov
