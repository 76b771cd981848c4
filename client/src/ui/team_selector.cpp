/*
 * Keeps the chosen team as a number and marks it on the labels: green with a leading > for the
 * chosen team, red for the other. The button connected in ready calls _change_team, which flips
 * the number and redraws. Health figures take a separate path, written straight to their labels by
 * update_health.
 */
#include "ui/team_selector.h"

#include "ui/number_text.h"
#include "ui/widget_support.h"

namespace ov {

OV_CLASS(OvTeamSelector);

void OvTeamSelector::bind(engine::Class<OvTeamSelector>& c) {
    c.describe("Team selector panel — toggles between Alpha/Beta teams.");
    c.method<&OvTeamSelector::get_team>("get_team");
    c.method<&OvTeamSelector::update_health, engine::not_const>("update_health", "alpha_health", "beta_health");
    c.method<&OvTeamSelector::_change_team>("_change_team");
    c.method<&OvTeamSelector::update_display, engine::not_const>("update_display");
    c.callback<&OvTeamSelector::ready>("_ready");
}

void OvTeamSelector::_change_team() {
    // Both 0 and 2 go to 1, so the first press chooses Alpha and later ones alternate.
    selected_ = selected_ == 1 ? 2 : 1;
    update_display();
}

void OvTeamSelector::update_display() const {
    if (!is_inside_tree()) return;
    constexpr engine::Color kChosen{0.0F, 1.0F, 0.0F, 1.0F}, kOther{1.0F, 0.0F, 0.0F, 1.0F},
        kNone{1.0F, 1.0F, 1.0F, 1.0F};
    // While the selection is still 0, both teams fall through to white.
    const engine::Color alpha = selected_ == 1 ? kChosen : selected_ == 2 ? kOther : kNone;
    const engine::Color beta = selected_ == 2 ? kChosen : selected_ == 1 ? kOther : kNone;
    if (auto label = find<engine::Label>("%AlphaTeam")) {
        label.set_text(selected_ == 1 ? "> Alpha" : "Alpha");
        ui::set_font_color(label, alpha);
    }
    if (auto label = find<engine::Label>("%AlphaHealth")) ui::set_font_color(label, alpha);
    if (auto label = find<engine::Label>("%BetaTeam")) {
        label.set_text(selected_ == 2 ? "> Beta" : "Beta");
        ui::set_font_color(label, beta);
    }
    if (auto label = find<engine::Label>("%BetaHealth")) ui::set_font_color(label, beta);
}

// The figures are not stored, so a call made outside the tree leaves nothing for ready to draw
// later.
void OvTeamSelector::update_health(float alpha_health, float beta_health) const {
    if (!is_inside_tree()) return;
    if (auto label = find<engine::Label>("%AlphaHealth")) label.set_text(format_whole(alpha_health));
    if (auto label = find<engine::Label>("%BetaHealth")) label.set_text(format_whole(beta_health));
}

void OvTeamSelector::ready() {
    // The callback name must equal the one registered in bind.
    if (auto button = find<engine::Button>("%ChangeTeam"))
        button.connect("pressed", engine::Callable(*this, "_change_team"));
    update_display();
}

}  // namespace ov
