/*
 * Numbers outside 1 to 255 stop before the narrowing cast.
 */
#include "ui/team_colors.h"

namespace ov {

Rgba map_team_color(std::int64_t team) {
    if (team < 1 || team > 255) return no_team_color;
    return team_color(static_cast<std::uint8_t>(team));
}

}  // namespace ov
