/*
 * Keeps five values about the player and renders them as one BBCode table in a rich text label.
 * Each setter stores its value and calls update_display, which rebuilds the whole text through
 * info_text, so a change to one value rewrites all five rows. Values set before the node is in the
 * tree are only stored, and ready draws them later.
 */
#include "ui/current_info.h"

#include <fmt/format.h>

#include "ui/bbcode.h"
#include "ui/number_text.h"

namespace ov {

OV_CLASS(OvCurrentInfo);

void OvCurrentInfo::bind(engine::Class<OvCurrentInfo>& c) {
    c.describe("Current player info panel — displays name, funds, team, bounty, score.");
    c.method<&OvCurrentInfo::set_player_name>("set_player_name", "value");
    c.method<&OvCurrentInfo::set_funds>("set_funds", "value");
    c.method<&OvCurrentInfo::set_team>("set_team", "value");
    c.method<&OvCurrentInfo::set_bounty>("set_bounty", "value");
    c.method<&OvCurrentInfo::set_score>("set_score", "value");
    c.method<&OvCurrentInfo::update_display, engine::not_const>("update_display");
    c.exported<&OvCurrentInfo::player_name, &OvCurrentInfo::set_player_name>("player_name", "value");
    c.exported<&OvCurrentInfo::funds, &OvCurrentInfo::set_funds>("funds", "value");
    c.exported<&OvCurrentInfo::team, &OvCurrentInfo::set_team>("team", "value");
    c.exported<&OvCurrentInfo::bounty, &OvCurrentInfo::set_bounty>("bounty", "value");
    c.exported<&OvCurrentInfo::score, &OvCurrentInfo::set_score>("score", "value");
    c.callback<&OvCurrentInfo::ready>("_ready");
}

// The comma operator evaluates left to right, so the new value is stored before update_display
// formats it.
void OvCurrentInfo::set_player_name(const std::string& value) { player_name = value, update_display(); }
void OvCurrentInfo::set_funds(std::int64_t value) { funds = value, update_display(); }
void OvCurrentInfo::set_team(std::int64_t value) { team = value, update_display(); }
void OvCurrentInfo::set_bounty(std::int64_t value) { bounty = value, update_display(); }
void OvCurrentInfo::set_score(std::int64_t value) { score = value, update_display(); }

// The name is the one free text in the table and is escaped, so brackets in it are not read as
// BBCode tags. The score division is on integers and drops the remainder: 149 shows as 2, and 49
// as 0.
std::string OvCurrentInfo::info_text() const {
    // The score is kept in fiftieths of the points the player sees.
    return fmt::format(
        "[table=2]\n"
        "[cell][color=#00aaff]Name:[/color][/cell][cell][color=#00aaff]{}[/color][/cell]\n"
        "[cell][color=green]Funds:[/color][/cell][cell][color=green]{}[/color][/cell]\n"
        "[cell][color=yellow]Team:[/color][/cell][cell][color=yellow]{}[/color][/cell]\n"
        "[cell][color=red]Bounty:[/color][/cell][cell][color=red]{}[/color][/cell]\n"
        "[cell][color=#00aaff]Score:[/color][/cell][cell][color=#00aaff]{}[/color][/cell]\n"
        "[/table]",
        escape_bbcode(player_name), format_thousands(funds), team, bounty, score / 50);
}

void OvCurrentInfo::update_display() const {
    // A setter may run before the node enters the tree; the stored value then waits for ready.
    if (!is_inside_tree()) return;
    if (auto label = find<engine::RichTextLabel>("%InfoText")) label.set_text(info_text());
}

void OvCurrentInfo::ready() { update_display(); }

}  // namespace ov
