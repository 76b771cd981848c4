#pragma once
// Team colours on the maps.
#include <cstdint>

#include "ui/color.h"

namespace ov {

// The colour of a team as the world reports it (a 64-bit number, -1 when unknown): its `TEAM_COLORS` colour for
// 1 to 255, yellow for team 0, for numbers outside that range and for teams without a colour.
Rgba map_team_color(std::int64_t team);

}  // namespace ov
