/*
 * Holds the last known facts about a target and renders them as a text table, a rotated icon and
 * an arrow. Values arrive through single setters or, together, through set_info; either way they
 * are stored first, and update_display rebuilds the panel from the stored fields. The no_target
 * flag decides between the placeholder and the details: set_info clears it and clear_info sets it.
 * Outside the scene tree values are only stored, and ready draws them.
 */
#include "ui/target_info.h"

#include <cmath>

#include <fmt/format.h>

#include "common/num.h"
#include "ui/bbcode.h"
#include "ui/number_text.h"
#include "ui/widget_support.h"

namespace ov {

OV_CLASS(OvTargetInfo);

void OvTargetInfo::bind(engine::Class<OvTargetInfo>& c) {
    c.describe(
        "Target info panel — displays target name, range, bounty, shields, structure, icon, and an offscreen "
        "direction arrow.");
    c.method<&OvTargetInfo::set_target_name>("set_target_name", "value");
    c.method<&OvTargetInfo::set_target_location>("set_target_location", "value");
    c.method<&OvTargetInfo::set_current_location>("set_current_location", "value");
    c.method<&OvTargetInfo::set_target_bounty>("set_target_bounty", "value");
    c.method<&OvTargetInfo::set_is_hostile>("set_is_hostile", "value");
    c.method<&OvTargetInfo::set_target_shields>("set_target_shields", "value");
    c.method<&OvTargetInfo::set_target_structure>("set_target_structure", "value");
    c.method<&OvTargetInfo::set_no_target>("set_no_target", "value");
    c.method<&OvTargetInfo::set_target_icon>("set_target_icon", "value");
    c.method<&OvTargetInfo::set_target_team>("set_target_team", "value");
    c.method<&OvTargetInfo::set_target_heading>("set_target_heading", "value");
    // The names given here follow the parameter order of set_info and must be changed along with
    // it.
    c.method<&OvTargetInfo::set_info>("set_info", "name", "location", "cur_location", "bounty", "hostile", "shields",
                                      "structure", "team", "icon_path", "heading");
    c.method<&OvTargetInfo::clear_info>("clear_info");
    c.method<&OvTargetInfo::update_display>("update_display");
    // The properties write through their setters, so assigning one also redraws the panel.
    c.exported<&OvTargetInfo::target_name, &OvTargetInfo::set_target_name>("target_name", "value");
    c.exported<&OvTargetInfo::target_location, &OvTargetInfo::set_target_location>("target_location", "value");
    c.exported<&OvTargetInfo::current_location, &OvTargetInfo::set_current_location>("current_location", "value");
    c.exported<&OvTargetInfo::target_bounty, &OvTargetInfo::set_target_bounty>("target_bounty", "value");
    c.exported<&OvTargetInfo::is_hostile, &OvTargetInfo::set_is_hostile>("is_hostile", "value");
    c.exported<&OvTargetInfo::target_shields, &OvTargetInfo::set_target_shields>("target_shields", "value");
    c.exported<&OvTargetInfo::target_structure, &OvTargetInfo::set_target_structure>("target_structure", "value");
    c.exported<&OvTargetInfo::no_target, &OvTargetInfo::set_no_target>("no_target", "value");
    c.exported<&OvTargetInfo::target_icon, &OvTargetInfo::set_target_icon>("target_icon", "value");
    c.exported<&OvTargetInfo::target_team, &OvTargetInfo::set_target_team>("target_team", "value");
    c.exported<&OvTargetInfo::target_heading, &OvTargetInfo::set_target_heading>("target_heading", "value");
    c.callback<&OvTargetInfo::ready>("_ready");
}

// The assignment binds tighter than the comma, so the field is stored before the redraw reads it.
// Apart from set_no_target, these setters leave no_target alone: while it is true, a new name or
// location is stored but the placeholder stays.
void OvTargetInfo::set_target_name(const std::string& value) { target_name = value, update_display(); }
void OvTargetInfo::set_target_location(engine::Vector2 value) { target_location = value, update_display(); }
void OvTargetInfo::set_current_location(engine::Vector2 value) { current_location = value, update_display(); }
void OvTargetInfo::set_target_bounty(std::int64_t value) { target_bounty = value, update_display(); }
void OvTargetInfo::set_is_hostile(bool value) { is_hostile = value, update_display(); }
void OvTargetInfo::set_target_shields(float value) { target_shields = value, update_display(); }
void OvTargetInfo::set_target_structure(float value) { target_structure = value, update_display(); }
void OvTargetInfo::set_no_target(bool value) { no_target = value, update_display(); }
void OvTargetInfo::set_target_icon(const engine::Ref<engine::Texture2D>& value) {
    target_icon = value;
    update_display();
}
void OvTargetInfo::set_target_team(std::int64_t value) { target_team = value, update_display(); }
void OvTargetInfo::set_target_heading(float value) { target_heading = value, update_display(); }

// Replaces the whole target with a single redraw at the end, so a mix of old and new target is
// never drawn.
void OvTargetInfo::set_info(const std::string& name, engine::Vector2 location, engine::Vector2 cur_location,
                            std::int64_t bounty, bool hostile, float shields, float structure, std::int64_t team,
                            const std::string& icon_path, float heading) {
    target_name = name;
    target_location = location;
    current_location = cur_location;
    target_bounty = bounty;
    is_hostile = hostile;
    target_shields = shields;
    target_structure = structure;
    target_team = team;
    target_heading = heading;
    // Undoes an earlier clear_info and the initial state, in both of which the details stay
    // hidden.
    no_target = false;
    // Fed every frame: the icon is loaded only when its path changes.
    if (icon_path != loaded_icon_path_) {
        // The path is recorded before the load and whatever the load returns, so a path that
        // yields no texture is not tried again on the next frame.
        loaded_icon_path_ = icon_path;
        target_icon = ui::load_optional<engine::Texture2D>(icon_path);
    }
    update_display();
}

// Only the flag changes: the stored values, the icon and its path stay, so a later set_info with
// the same icon path needs no new load.
void OvTargetInfo::clear_info() {
    no_target = true;
    update_display();
}

std::string OvTargetInfo::info_text() const {
    // The sign of the difference does not matter here, as both parts are squared: offsets of 300
    // and 400 give a range of 500.
    const engine::Vector2 d = current_location - target_location;
    const float range = std::sqrt(d.x * d.x + d.y * d.y);
    // Team 0 reads Neutral; any other number is printed after the word, so 3 becomes "Team 3".
    const std::string team = target_team == 0 ? std::string("Neutral") : fmt::format("Team {}", target_team);
    return fmt::format(
        "[center][b][color={}]{}[/color][/b] [color=lightblue]({})[/color][/center]\n"
        "[table=2]\n"
        "[cell][color=yellow]Range:[/color][/cell][cell][color=yellow]{}[/color][/cell]\n"
        "[cell][color=cyan]Bounty:[/color][/cell][cell][color=cyan]{}[/color][/cell]\n"
        "[cell][color=orange]Shield:[/color][/cell][cell][color=orange]{}[/color][/cell]\n"
        "[cell][color=green]Struct:[/color][/cell][cell][color=green]{}[/color][/cell]\n"
        "[/table]",
        is_hostile ? "red" : "green", escape_bbcode(shown_text(target_name)), team,
        saturating_cast<std::int32_t>(range), target_bounty, format_whole(target_shields),
        format_whole(target_structure));
}

void OvTargetInfo::update_display() {
    if (!is_inside_tree()) return;
    if (no_target) {
        if (auto info = find<engine::RichTextLabel>("%Info"))
            info.set_text("[center][b][color=gray]No Target Selected[/color][/b][/center]");
        // An empty reference takes the texture off the node, while target_icon keeps its own for
        // the next target.
        if (auto icon = find<engine::TextureRect>("%Icon")) icon.set_texture({});
        // The arrow has to be hidden here, because the return below skips the code that works out
        // its visibility.
        if (auto arrow = find<engine::TextureRect>("%Arrow")) arrow.set_visible(false);
        return;
    }
    if (auto info = find<engine::RichTextLabel>("%Info")) info.set_text(info_text());
    // A heading of 0 turns the icon by about 2.356 radians, or 135 degrees.
    if (auto icon = find<engine::TextureRect>("%Icon")) {
        icon.set_texture(target_icon);
        // The icon art points up and to the left: a quarter and an eighth turn bring it to the heading.
        icon.set_rotation(double{(target_heading + 1.5707964F) + 0.7853982F});
    }
    if (auto arrow = find<engine::TextureRect>("%Arrow")) {
        const engine::Vector2 size = get_viewport().get_visible_rect().size;
        // Unlike in info_text, the sign matters: the offset runs from the current location to the
        // target, and the arrow's angle is taken from it.
        const engine::Vector2 d = target_location - current_location;
        // Takes the current location as the middle of the view and one world unit as one pixel. In
        // a 1280 by 720 view, a target 700 further along x gives px = 640 + 700 = 1340, past 1280,
        // so the arrow shows; one 300 further along y gives py = 660, and it stays hidden.
        const float px = size.x / 2.0F + d.x, py = size.y / 2.0F + d.y;
        // A target exactly on the edge counts as inside, so the arrow stays hidden there.
        arrow.set_visible(px < 0.0F || px > size.x || py < 0.0F || py > size.y);
        // Using atan2 keeps the signs of both parts and so covers the full circle; a target
        // straight along positive x gives 0.
        arrow.set_rotation(double{std::atan2(d.y, d.x)});
    }
}

void OvTargetInfo::ready() { update_display(); }

}  // namespace ov
