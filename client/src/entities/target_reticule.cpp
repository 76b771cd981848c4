/*
 * Draws four corner brackets centred on the node, from a size, an arm length, a line width and a
 * colour. The methods change these values and ask for a redraw, after which the engine calls draw.
 * The size has to be set before the node enters the tree, since ready derives the arm length from
 * it.
 */
#include "entities/target_reticule.h"

#include <cmath>

namespace ov {

OV_CLASS(OvTargetReticule);

void OvTargetReticule::bind(engine::Class<OvTargetReticule>& c) {
    c.describe("Target reticle — corner bracket overlay drawn around targeted entity.");
    c.exported<&OvTargetReticule::diagonal>("diagonal");
    c.exported<&OvTargetReticule::reticule_color>("reticule_color");
    c.exported<&OvTargetReticule::line_width>("line_width");
    c.exported<&OvTargetReticule::corner_ratio>("corner_ratio");
    c.method<&OvTargetReticule::set_from_bounds>("set_from_bounds", "bounds");
    c.method<&OvTargetReticule::show_with_color>("show_with_color", "color");
    c.method<&OvTargetReticule::pulse>("pulse", "duration");
    c.callback<&OvTargetReticule::ready>("_ready");
    c.callback<&OvTargetReticule::draw>("_draw");
}

void OvTargetReticule::ready() {
    set_z_index(100);
    // A reticle made by around(60) has a diagonal of 132 and an idle ratio of 0.15, so its arms
    // are 19.8 long.
    corner_length = diagonal * corner_ratio;
    queue_redraw();
}

OvTargetReticule* OvTargetReticule::around(float collider_radius) {
    // The caller receives a raw pointer and passes the node on with add_child.
    auto* mark = engine::make<OvTargetReticule>();
    mark->diagonal = collider_radius * 2.2F;
    mark->set_look(false);
    return mark;
}

void OvTargetReticule::set_look(bool targeted) {
    line_width = targeted ? 1.5F : 0.4F;
    corner_ratio = targeted ? 0.3F : 0.15F;
}

void OvTargetReticule::show_targeted(engine::Color color) {
    set_look(true);
    show_with_color(color);
}

void OvTargetReticule::show_idle(engine::Color color, bool visible) {
    set_look(false);
    reticule_color = color;
    set_visible(visible);
    queue_redraw();
}

void OvTargetReticule::set_from_bounds(engine::Rect2 bounds) {
    // fmax takes the other side when one is NaN.
    diagonal = std::fmax(bounds.size.x, bounds.size.y) * 1.2F;
    // Bounds of 100 by 40 give a diagonal of 120 and, at a ratio of 0.3, arms of 36.
    corner_length = diagonal * corner_ratio;
    queue_redraw();
}

void OvTargetReticule::show_with_color(engine::Color color) {
    reticule_color = color;
    set_visible(true);
    queue_redraw();
}

void OvTargetReticule::pulse(float duration) {
    auto tween = create_tween();
    if (!tween) return;
    tween->set_loops(2);
    double half = static_cast<double>(duration) * 0.5;
    // The two steps run one after the other and the pair plays twice, so a duration of 0.4 means
    // 0.2 up and 0.2 down, 0.8 seconds in all.
    tween->tween_property(*this, "scale", engine::Vector2{1.2F, 1.2F}, half);
    tween->tween_property(*this, "scale", engine::Vector2{1.0F, 1.0F}, half);
}

void OvTargetReticule::draw() {
    // diagonal serves as the side of the square, so each corner lies half of it from the centre on
    // both axes.
    const float h = diagonal * 0.5F;
    const float a = corner_length;
    struct Corner {
        float x, y, dx, dy;
    };
    // Each row is a corner and the signed arms that lead inwards from it; y grows downwards, so
    // the first row is the top left.
    const Corner corners[] = {{-h, -h, a, a}, {h, -h, -a, a}, {-h, h, a, -a}, {h, h, -a, -a}};
    for (const Corner& k : corners) {
        draw_line({k.x, k.y}, {k.x + k.dx, k.y}, reticule_color, line_width, true);
        draw_line({k.x, k.y}, {k.x, k.y + k.dy}, reticule_color, line_width, true);
    }
}

}  // namespace ov
