#include "ui/team_colors.h"

namespace ov {

Rgba map_team_color(const TeamColorLookup& lookup, std::int64_t team) {
    if (team < 1 || team > 255 || !lookup) return kNoTeamYellow;
    return lookup(static_cast<std::uint8_t>(team)).value_or(kNoTeamYellow);
}

}  // namespace ov
