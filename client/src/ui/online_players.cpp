/*
 * Turns the roster rows in players into one block of text for a rich text label. Whoever fills
 * players calls refresh(), which sorts that vector in place and rewrites the whole text; ready()
 * does the same once for rows that were set earlier.
 */
#include "ui/online_players.h"

#include <algorithm>

#include <fmt/format.h>

#include "ui/bbcode.h"

namespace ov {

OV_CLASS(OvOnlinePlayers);

void OvOnlinePlayers::bind(engine::Class<OvOnlinePlayers>& c) {
    c.describe(
        "Galaxy-wide online player list display.[br]Driven by the client world's galaxy presence roster, which the "
        "account service's event stream keeps up to date: it shows every human participant across the galaxy with "
        "their current zone, not only the players of the local zone.");
    c.callback<&OvOnlinePlayers::ready>("_ready");
}

// One row named Ada with team 2 and zone 7 gives the heading with count 1, a blank line, "Ada T:
// 2", then " Zone: 7". An empty list still gives the heading, with count 0.
std::string online_players_text(const std::vector<OnlinePlayerRow>& rows, bool markup) {
    std::string out = fmt::format("Online Players (Galaxy): {}\n\n", rows.size());
    for (const OnlinePlayerRow& row : rows)
        fmt::format_to(std::back_inserter(out), "{} T: {}\n Zone: {}\n\n",
                       markup ? escape_bbcode(shown_text(row.name)) : shown_text(row.name), row.team, row.zone);
    out += '\n';
    return out;
}

void OvOnlinePlayers::refresh() {
    if (!is_inside_tree()) return;
    // std::string compares as unsigned bytes, so this is the UTF-8 byte order.
    std::stable_sort(players.begin(), players.end(),
                     [](const OnlinePlayerRow& a, const OnlinePlayerRow& b) { return a.name < b.name; });
    // Escaping follows the label's own markup setting, so names are escaped exactly when the label
    // would parse them.
    set_text(online_players_text(players, is_using_bbcode()));
}

void OvOnlinePlayers::ready() { refresh(); }

}  // namespace ov
