// CanvasItem (visibility, redraw, recorded drawing), Node2D transforms, Control geometry and focus, the viewport.
#include <algorithm>
#include <cmath>

#include "host/behaviour.h"

namespace ov::host {

namespace {

constexpr float kPi = 3.14159265358979323846f;

Variant vec(Vector2 v) { return Variant(v); }

// Stores the flag and, inside the tree, tells the world in a fixed order: focus is dropped first
// when hiding, then the notification, then visibility_changed, then hidden. Setting the value it
// already has does nothing, so handlers don't fire twice. Outside the tree only the property
// changes.
void set_visible(Runtime& r, Object* n, bool visible) {
    if (n->value(OV_NAME("visible")).booleanize() == visible) return;
    n->store(OV_NAME("visible"), Variant(visible));
    if (!n->node->inside_tree) return;
    if (!visible) release_focus_within(r, n);
    notify(r, *n, 31);  // VISIBILITY_CHANGED
    // Handlers run by notify can free the node, so it is checked again before its signal is
    // emitted.
    if (!object_alive(n)) return;
    emit(r, n, OV_NAME("visibility_changed"));
    if (!visible && object_alive(n)) emit(r, n, OV_NAME("hidden"));
    if (visible) {
        // Showing an item queues a redraw for it and the canvas items below it, using an explicit
        // stack rather than recursion. A node that isn't a canvas item ends its branch: with A >
        // plain node > B, showing A doesn't reach B from here.
        std::vector<Object*> stack{n};
        while (!stack.empty()) {
            Object* k = stack.back();
            stack.pop_back();
            if (!k->node->canvas) continue;
            queue_redraw(r, k);
            for (Object* c : k->node->children) stack.push_back(c);
        }
    }
}

void canvas_notify(Runtime& r, Object& o, int what) {
    if (what == 10) queue_redraw(r, &o);  // ENTER_TREE: every canvas item draws once on entering
}

// Drawing is recorded while the item draws; anywhere else it is an error, as in the engine.
void record_draw(Call& c) {
    // Nothing is painted here. The method name, its arguments and the transform in force are
    // appended to the node's list, in call order. The drawing flag must be set on the node,
    // otherwise the call only reports an error and the list stays as it was.
    NodeData& d = *c.self->node;
    if (!d.drawing) {
        c.rt.error(
            "Drawing is only allowed inside this node's `_draw()`, functions connected to its `draw` signal, or "
            "when it receives NOTIFICATION_DRAW.",
            c.sig.qualified());
        return;
    }
    d.draws.push_back(DrawCall{c.sig.name.str(), c.args, d.draw_transform});
}

// Turns a global point into the space in which the node's own position is stored. A node with no
// canvas parent, or one marked top_level, has no parent space, so the point comes back unchanged.
// With an unrotated, unscaled parent at (100, 50), the global point (130, 70) becomes (30, 20).
Vector2 parent_global_origin_inverse(Runtime& r, Object* n, Vector2 global) {
    Object* p = n->node->parent;
    if (p && p->node->canvas && !n->value(OV_NAME("top_level")).booleanize())
        return global_transform(r, p).affine_inverse().xform(global);
    return global;
}

// Uses the same test as parent_global_origin_inverse and gives the identity when no parent
// transform applies, so callers can divide out or invert the result without a special case.
Transform2D parent_global(Runtime& r, Object* n) {
    Object* p = n->node->parent;
    if (p && p->node->canvas && !n->value(OV_NAME("top_level")).booleanize()) return global_transform(r, p);
    return Transform2D();
}

// The matrix itself is not kept: it is split into the four properties, and all four are
// overwritten together. The angles are widened to double because that is how numbers are stored in
// a Variant here.
void set_from_transform(Object* n, const Transform2D& t) {
    n->store(OV_NAME("position"), Variant(t.origin));
    n->store(OV_NAME("rotation"), Variant(double(t.rotation())));
    n->store(OV_NAME("scale"), Variant(t.scale()));
    n->store(OV_NAME("skew"), Variant(double(t.skew())));
}

// ---- Control geometry: anchors and offsets, as the engine keeps them ----

float anchor(Object* c, int side) {
    static const char* kNames[] = {"anchor_left", "anchor_top", "anchor_right", "anchor_bottom"};
    return float(c->value(StringName(kNames[side])).num());
}
float offset(Object* c, int side) {
    static const char* kNames[] = {"offset_left", "offset_top", "offset_right", "offset_bottom"};
    return float(c->value(StringName(kNames[side])).num());
}
// Raw setters write one property and nothing else: no ordering of facing anchors, no notification.
// A caller that wants changes reported takes control_rect before writing and passes it to
// size_changed afterwards.
void set_anchor_raw(Object* c, int side, float v) {
    static const char* kNames[] = {"anchor_left", "anchor_top", "anchor_right", "anchor_bottom"};
    c->store(StringName(kNames[side]), Variant(double(v)));
}
void set_offset_raw(Object* c, int side, float v) {
    static const char* kNames[] = {"offset_left", "offset_top", "offset_right", "offset_bottom"};
    c->store(StringName(kNames[side]), Variant(double(v)));
}

// The caller must have taken `before` ahead of its writes, as the new rect is computed here and
// compared with it. A pure move, say from x 0 to x 10, emits item_rect_changed and queues a redraw
// but skips the RESIZED notification and resized. An unchanged rect, or a control outside the
// tree, reports nothing.
void size_changed(Runtime& r, Object* c, Rect2 before) {
    Rect2 after = control_rect(r, c);
    if (after.size == before.size && after.position == before.position) return;
    if (!c->node->inside_tree) return;
    if (!(after.size == before.size)) {
        notify(r, *c, 40);  // RESIZED
        // Each step may run handlers that free the control, hence the repeated checks before it is
        // used again.
        if (object_alive(c)) emit(r, c, OV_NAME("resized"));
    }
    if (object_alive(c)) emit(r, c, OV_NAME("item_rect_changed"));
    if (object_alive(c)) queue_redraw(r, c);
}

// An edge lies at offset + anchor * parent size. With keep_offset false the edge stays put and the
// offset absorbs the anchor change: for a parent 200 wide, left anchor 0, right anchor 1 and left
// offset 20, moving the left anchor to 0.5 makes the offset 20 - 100 = -80, so the edge is still
// at 20. With keep_offset true the offset stays 20 and the edge jumps to 120.
void set_anchor(Runtime& r, Object* c, int side, float value, bool keep_offset, bool push_opposite) {
    Rect2 before = control_rect(r, c);
    Vector2 ps = parent_area_size(r, c);
    float range = (side == 0 || side == 2) ? ps.x : ps.y;
    int opposite = (side + 2) % 4;
    // Both edge positions must be read before any anchor is written, since they are what the new
    // offsets are worked out from.
    float previous = offset(c, side) + anchor(c, side) * range;
    float previous_opposite = offset(c, opposite) + anchor(c, opposite) * range;
    set_anchor_raw(c, side, value);
    // Keeps left <= right and top <= bottom among the anchors. With both x anchors at 0, setting
    // the left one to 1 either drags the right one to 1 (push_opposite) or falls back to the right
    // one's value, leaving the left at 0.
    if (((side == 0 || side == 1) && anchor(c, side) > anchor(c, opposite)) ||
        ((side == 2 || side == 3) && anchor(c, side) < anchor(c, opposite))) {
        if (push_opposite)
            set_anchor_raw(c, opposite, anchor(c, side));
        else
            set_anchor_raw(c, side, anchor(c, opposite));
    }
    if (!keep_offset) {
        // Reads the anchor back instead of using `value`, because the ordering step above may have
        // replaced it.
        set_offset_raw(c, side, previous - anchor(c, side) * range);
        // The facing anchor may have been pushed, so its offset is rebuilt too. If it was not
        // pushed, this yields the offset it already had, apart from rounding.
        if (push_opposite) set_offset_raw(c, opposite, previous_opposite - anchor(c, opposite) * range);
    }
    size_changed(r, c, before);
}

// Rows are indexed by preset number and columns by side: left, top, right, bottom. Equal left and
// right values pin the control to one point on x, while differing ones stretch it with the parent;
// top and bottom do the same on y. Row 8 pins to the centre, row 15 stretches both ways. The range
// checks on presets must match the 16 rows.
const float kPresets[16][4] = {
    {0, 0, 0, 0},     {1, 0, 1, 0},     {0, 1, 0, 1},         {1, 1, 1, 1}, {0, .5f, 0, .5f}, {.5f, 0, .5f, 0},
    {1, .5f, 1, .5f}, {.5f, 1, .5f, 1}, {.5f, .5f, .5f, .5f}, {0, 0, 0, 1}, {0, 0, 1, 0},     {1, 0, 1, 1},
    {0, 1, 1, 1},     {0, .5f, 1, .5f}, {.5f, 0, .5f, 1},     {0, 0, 1, 1},
};

void set_anchors_preset(Runtime& r, Object* c, int preset, bool keep_offsets) {
    if (preset < 0 || preset > 15) {
        r.error("Invalid layout preset " + std::to_string(preset) + ".", "Control.set_anchors_preset");
        return;
    }
    // Pushing is on so that a side can pass its old neighbour on the way. Going from row 0 to row
    // 1, the left anchor becomes 1 and drags the right one with it; the later pass over the right
    // side then confirms 1. As every row has left <= right and top <= bottom, the four anchors end
    // exactly on the row. Each pass reports its own rect change, so handlers can see states in
    // between.
    for (int side : {0, 1, 2, 3}) set_anchor(r, c, side, kPresets[preset][side], keep_offsets, true);
}

// Places the control where the preset would put it by writing offsets only; the anchors stay as
// they are. An out-of-range preset reports an error before anything is touched.
void set_offsets_preset(Runtime& r, Object* c, int preset, int resize_mode, float margin) {
    if (preset < 0 || preset > 15) {
        r.error("Invalid layout preset " + std::to_string(preset) + ".", "Control.set_offsets_preset");
        return;
    }
    Rect2 before = control_rect(r, c);
    Vector2 size = before.size;
    Vector2 min = control_min_size(r, c);
    // Mode 0 shrinks both axes to the minimum, 1 only the height, 2 only the width, and any other
    // value keeps the current size. The size has an effect only on axes the preset doesn't
    // stretch.
    if (resize_mode == 0 || resize_mode == 2) size.x = min.x;  // PRESET_MODE_MINSIZE / KEEP_HEIGHT
    if (resize_mode == 0 || resize_mode == 1) size.y = min.y;  // PRESET_MODE_MINSIZE / KEEP_WIDTH
    Vector2 ps = parent_area_size(r, c);
    const float* a = kPresets[preset];
    float anchors[4] = {anchor(c, 0), anchor(c, 1), anchor(c, 2), anchor(c, 3)};
    // Each side sits at the preset's anchor, pushed in by the margin, keeping the size on the other side.
    auto place = [&](int side, float extent, float parent) {
        // Every branch starts with parent * (target - current anchor), which makes up for an
        // anchor that isn't at the preset. Take a parent 400 wide, width 100, margin 10, preset 1.
        // With both x anchors at 1 the offsets are -110 and -10; with both at 0 they are 290 and
        // 390. Either way the edges land at 290 and 390.
        float target = a[side];
        int opposite = (side + 2) % 4;
        bool begin_side = side < 2;
        bool stretched = a[side] != a[opposite];
        float value;
        // This edge touches the parent's border, or the axis is stretched, so only the margin
        // counts. For row 15 with margin 10 and matching anchors the offsets are 10 and -10, and a
        // parent 400 wide leaves 380.
        if (stretched || (begin_side && target == 0) || (!begin_side && target == 1)) {
            value = parent * (target - anchors[side]) + (begin_side ? margin : -margin);
        } else if (target == 0.5f) {
            // Centred: half the size goes to each side and the margin is ignored. A width of 100
            // gives -50 and 50 around the anchor.
            value = parent * (0.5f - anchors[side]) + (begin_side ? -extent / 2 : extent / 2);
        } else {
            // The edge facing away from the border: it lies a full size plus the margin from it,
            // so that the distance between both edges is exactly the size.
            value = parent * (target - anchors[side]) + (begin_side ? -extent - margin : extent + margin);
        }
        set_offset_raw(c, side, value);
    };
    place(0, size.x, ps.x);
    place(1, size.y, ps.y);
    place(2, size.x, ps.x);
    place(3, size.y, ps.y);
    size_changed(r, c, before);
}

}  // namespace

// Takes the larger value on each axis separately: custom (50, 10) and own (20, 30) give (50, 30).
// Only extension classes are asked through _get_minimum_size; for others, or when the virtual call
// reports false, the own part stays zero. Nothing is cached here, so each call may run the class's
// own code again.
Vector2 control_min_size(Runtime& r, Object* c) {
    Vector2 custom = c->value(OV_NAME("custom_minimum_size")).as_vector2();
    Vector2 own{};
    Vector2 out{};
    if (c->cls->is_ext) {
        Vector2 v{};
        if (call_virtual(r, c, OV_NAME("_get_minimum_size"), nullptr, &v)) own = v;
    }
    out.x = std::max(custom.x, own.x);
    out.y = std::max(custom.y, own.y);
    return out;
}

// Fits a rect in parent space by solving edge = offset + anchor * parent size for either the
// offsets or the anchors. A size below the minimum is raised first; the position is kept, so the
// control grows to the right and down.
void control_set_rect(Runtime& r, Object* c, Rect2 rect, bool keep_offsets) {
    Rect2 before = control_rect(r, c);
    Vector2 ps = parent_area_size(r, c);
    Vector2 min = control_min_size(r, c);
    rect.size.x = std::max(rect.size.x, min.x);
    rect.size.y = std::max(rect.size.y, min.y);
    if (keep_offsets) {
        // move the anchors instead
        float l = ps.x != 0 ? (rect.position.x - offset(c, 0)) / ps.x : anchor(c, 0);
        float t = ps.y != 0 ? (rect.position.y - offset(c, 1)) / ps.y : anchor(c, 1);
        float rr = ps.x != 0 ? (rect.position.x + rect.size.x - offset(c, 2)) / ps.x : anchor(c, 2);
        float b = ps.y != 0 ? (rect.position.y + rect.size.y - offset(c, 3)) / ps.y : anchor(c, 3);
        set_anchor_raw(c, 0, l);
        set_anchor_raw(c, 1, t);
        set_anchor_raw(c, 2, rr);
        set_anchor_raw(c, 3, b);
    } else {
        // The same equation solved for the offset. With anchors 0 and 1, a parent 200 wide and a
        // rect from 50 to 150, the offsets become 50 and -50.
        set_offset_raw(c, 0, rect.position.x - anchor(c, 0) * ps.x);
        set_offset_raw(c, 1, rect.position.y - anchor(c, 1) * ps.y);
        set_offset_raw(c, 2, rect.position.x + rect.size.x - anchor(c, 2) * ps.x);
        set_offset_raw(c, 3, rect.position.y + rect.size.y - anchor(c, 3) * ps.y);
    }
    size_changed(r, c, before);
}

namespace {

// Handlers are bound by "Class.method" name and get a Call holding the runtime, the object, the
// arguments and the return slot. Most are thin wrappers round the helpers above or the shared
// transform functions.
void install_canvas_item(Runtime& r) {
    on(r, "CanvasItem.set_visible", [](Call& c) { set_visible(c.rt, c.self, c.b(0)); });
    on(r, "CanvasItem.show", [](Call& c) { set_visible(c.rt, c.self, true); });
    on(r, "CanvasItem.hide", [](Call& c) { set_visible(c.rt, c.self, false); });
    on(r, "CanvasItem.is_visible_in_tree", [](Call& c) { c.ret = Variant(visible_in_tree(c.rt, c.self)); });
    on(r, "CanvasItem.queue_redraw", [](Call& c) { queue_redraw(c.rt, c.self); });
    on(r, "CanvasItem.move_to_front", [](Call& c) {
        Object* p = c.self->node->parent;
        if (!p) {
            c.rt.error("Moving to front requires a parent.", "CanvasItem.move_to_front");
            return;
        }
        auto& kids = p->node->children;
        // Relies on the parent pointer and the parent's child list agreeing: the node must be in
        // that list for the erase to be valid. Moving A to the front of A, B, C gives B, C, A.
        kids.erase(std::find(kids.begin(), kids.end(), c.self));
        kids.push_back(c.self);
        // The child order has changed, so the runtime is told that its processing order is out of
        // date.
        mark_process_dirty(c.rt);
    });
    // The loop runs at most once; it only guards against the class being absent. Every method
    // whose name starts with draw_ gets the recorder, so a further draw method in the class table
    // needs no entry here. The two transform setters are left out because they change state for
    // later draws instead of being recorded.
    for (ClassInfo* k = r.cls("CanvasItem"); k; k = nullptr)
        for (auto& [name, m] : k->methods)
            if (name.str().starts_with("draw_") && name.str() != "draw_set_transform" &&
                name.str() != "draw_set_transform_matrix")
                m->handler = &record_draw;
    on(r, "CanvasItem.draw_set_transform", [](Call& c) {
        // Outside a draw pass record_draw takes its error path, so the misuse is reported as for
        // the other draw calls and the transform is left alone.
        if (!c.self->node->drawing) return record_draw(c);
        // Arguments arrive as position, rotation, scale, while the factory takes rotation, scale,
        // skew, origin. The result replaces the previous draw transform rather than being
        // multiplied with it, and applies to the draws recorded after it.
        c.self->node->draw_transform =
            Transform2D::from(float(c.f(1)), c.arg(2).as_vector2(), 0, c.arg(0).as_vector2());
    });
    on(r, "CanvasItem.draw_set_transform_matrix", [](Call& c) {
        if (!c.self->node->drawing) return record_draw(c);
        c.self->node->draw_transform = c.arg(0).as_transform2d();
    });
    on(r, "CanvasItem.get_transform", [](Call& c) { c.ret = Variant(local_transform(c.rt, c.self)); });
    on(r, "CanvasItem.get_global_transform", [](Call& c) { c.ret = Variant(global_transform(c.rt, c.self)); });
    on(r, "CanvasItem.get_global_transform_with_canvas",
       [](Call& c) { c.ret = Variant(global_transform(c.rt, c.self)); });
    on(r, "CanvasItem.get_viewport_transform", [](Call& c) { c.ret = Variant(Transform2D()); });
    on(r, "CanvasItem.get_canvas_transform", [](Call& c) { c.ret = Variant(Transform2D()); });
    on(r, "CanvasItem.get_screen_transform", [](Call& c) { c.ret = Variant(global_transform(c.rt, c.self)); });
    // The size comes from the project settings, or 1152 by 648 where a setting is absent; width
    // and height fall back independently. The rect starts at the origin.
    on(r, "CanvasItem.get_viewport_rect", [](Call& c) {
        Vector2 size{float(c.rt.settings.count("display/window/size/viewport_width")
                               ? c.rt.settings["display/window/size/viewport_width"].num()
                               : 1152),
                     float(c.rt.settings.count("display/window/size/viewport_height")
                               ? c.rt.settings["display/window/size/viewport_height"].num()
                               : 648)};
        c.ret = Variant(Rect2{{}, size});
    });
    on(r, "CanvasItem.get_global_mouse_position", [](Call& c) { c.ret = vec(c.rt.mouse_position); });
    on(r, "CanvasItem.get_local_mouse_position",
       [](Call& c) { c.ret = vec(global_transform(c.rt, c.self).affine_inverse().xform(c.rt.mouse_position)); });
    on(r, "CanvasItem.get_canvas_item", [](Call& c) { c.ret = Variant::rid(c.self->id); });
    // Applies the inverse of the item's global transform. For an item at (100, 0) with scale 2,
    // the point (120, 10) becomes (10, 5).
    on(r, "CanvasItem.make_canvas_position_local",
       [](Call& c) { c.ret = vec(global_transform(c.rt, c.self).affine_inverse().xform(c.arg(0).as_vector2())); });
    on(r, "CanvasItem.set_modulate", [](Call& c) {
        c.self->store(OV_NAME("modulate"), c.arg(0));
        queue_redraw(c.rt, c.self);
    });
    on(r, "CanvasItem.set_self_modulate", [](Call& c) {
        c.self->store(OV_NAME("self_modulate"), c.arg(0));
        queue_redraw(c.rt, c.self);
    });
    on_notify(r, "CanvasItem", canvas_notify);
}

void install_node2d(Runtime& r) {
    // Only radians are stored, under "rotation"; the degree accessors convert on each call, so
    // there is no second value to keep in step.
    on(r, "Node2D.get_rotation_degrees",
       [](Call& c) { c.ret = Variant(c.self->value(OV_NAME("rotation")).num() * 180.0 / double(kPi)); });
    on(r, "Node2D.set_rotation_degrees",
       [](Call& c) { c.self->store(OV_NAME("rotation"), Variant(c.f(0) * double(kPi) / 180.0)); });
    on(r, "Node2D.get_global_position", [](Call& c) { c.ret = vec(global_transform(c.rt, c.self).origin); });
    on(r, "Node2D.set_global_position", [](Call& c) {
        c.self->store(OV_NAME("position"), vec(parent_global_origin_inverse(c.rt, c.self, c.arg(0).as_vector2())));
    });
    on(r, "Node2D.get_global_rotation",
       [](Call& c) { c.ret = Variant(double(global_transform(c.rt, c.self).rotation())); });
    on(r, "Node2D.get_global_rotation_degrees",
       [](Call& c) { c.ret = Variant(double(global_transform(c.rt, c.self).rotation()) * 180.0 / double(kPi)); });
    // Stores the wanted angle less the parent's global one: asking for 90 degrees under a parent
    // turned by 30 stores 60 degrees, in radians. Without a canvas parent the subtraction is of
    // zero.
    on(r, "Node2D.set_global_rotation", [](Call& c) {
        float parent = parent_global(c.rt, c.self).rotation();
        c.self->store(OV_NAME("rotation"), Variant(c.f(0) - double(parent)));
    });
    on(r, "Node2D.set_global_rotation_degrees", [](Call& c) {
        float parent = parent_global(c.rt, c.self).rotation();
        c.self->store(OV_NAME("rotation"), Variant(c.f(0) * double(kPi) / 180.0 - double(parent)));
    });
    on(r, "Node2D.get_global_scale", [](Call& c) { c.ret = vec(global_transform(c.rt, c.self).scale()); });
    // Divides out the parent's global scale per axis: a wanted 3 under a parent scale of 2 stores
    // 1.5. A parent scale of 0 can't be divided out, so 0 is stored for that axis.
    on(r, "Node2D.set_global_scale", [](Call& c) {
        Vector2 ps = parent_global(c.rt, c.self).scale();
        Vector2 s = c.arg(0).as_vector2();
        c.self->store(OV_NAME("scale"), vec({ps.x != 0 ? s.x / ps.x : 0, ps.y != 0 ? s.y / ps.y : 0}));
    });
    on(r, "Node2D.get_global_skew", [](Call& c) { c.ret = Variant(double(global_transform(c.rt, c.self).skew())); });
    on(r, "Node2D.set_global_skew", [](Call& c) { c.self->store(OV_NAME("skew"), c.arg(0)); });
    on(r, "Node2D.rotate",
       [](Call& c) { c.self->store(OV_NAME("rotation"), Variant(c.self->value(OV_NAME("rotation")).num() + c.f(0))); });
    on(r, "Node2D.translate", [](Call& c) {
        c.self->store(OV_NAME("position"),
                      vec(c.self->value(OV_NAME("position")).as_vector2() + c.arg(0).as_vector2()));
    });
    // Unlike translate, which adds to the position in the parent's space, this adds in global
    // space and converts the sum back. Under a rotated parent the node therefore moves along the
    // global axes.
    on(r, "Node2D.global_translate", [](Call& c) {
        Vector2 g = global_transform(c.rt, c.self).origin + c.arg(0).as_vector2();
        c.self->store(OV_NAME("position"), vec(parent_global_origin_inverse(c.rt, c.self, g)));
    });
    on(r, "Node2D.apply_scale", [](Call& c) {
        Vector2 s = c.self->value(OV_NAME("scale")).as_vector2(), k = c.arg(0).as_vector2();
        c.self->store(OV_NAME("scale"), vec({s.x * k.x, s.y * k.y}));
    });
    // Moves along the node's own x axis, which is the transform's x column and so carries the
    // scale. Unless the second argument asks for scaled movement, the axis is brought to length 1:
    // with scale 2 a delta of 10 moves 10 units, or 20 when scaled. A zero axis is left as it is,
    // so the node doesn't move.
    on(r, "Node2D.move_local_x", [](Call& c) {
        Transform2D t = local_transform(c.rt, c.self);
        Vector2 axis = t.x;
        if (!c.b(1)) {
            float len = std::sqrt(axis.x * axis.x + axis.y * axis.y);
            if (len > 0) axis = axis * (1.0f / len);
        }
        c.self->store(OV_NAME("position"), vec(t.origin + axis * float(c.f(0))));
    });
    on(r, "Node2D.move_local_y", [](Call& c) {
        Transform2D t = local_transform(c.rt, c.self);
        Vector2 axis = t.y;
        if (!c.b(1)) {
            float len = std::sqrt(axis.x * axis.x + axis.y * axis.y);
            if (len > 0) axis = axis * (1.0f / len);
        }
        c.self->store(OV_NAME("position"), vec(t.origin + axis * float(c.f(0))));
    });
    // Gets the global angle towards the target and removes the parent's rotation. From the origin
    // to (0, 5) the angle is pi/2; under a parent already turned by pi/2 the stored rotation is 0.
    // A target on the node's own origin counts as angle 0, since atan2(0, 0) is 0.
    on(r, "Node2D.look_at", [](Call& c) {
        Transform2D g = global_transform(c.rt, c.self);
        Vector2 to = c.arg(0).as_vector2() - g.origin;
        float angle = std::atan2(to.y, to.x);
        float parent = parent_global(c.rt, c.self).rotation();
        c.self->store(OV_NAME("rotation"), Variant(double(angle - parent)));
    });
    on(r, "Node2D.to_local",
       [](Call& c) { c.ret = vec(global_transform(c.rt, c.self).affine_inverse().xform(c.arg(0).as_vector2())); });
    on(r, "Node2D.to_global",
       [](Call& c) { c.ret = vec(global_transform(c.rt, c.self).xform(c.arg(0).as_vector2())); });
    on(r, "Node2D.set_transform", [](Call& c) { set_from_transform(c.self, c.arg(0).as_transform2d()); });
    on(r, "Node2D.set_global_transform", [](Call& c) {
        // Solves parent * local = wanted for local, so the inverse has to stand on the left;
        // matrix order matters here.
        set_from_transform(c.self, parent_global(c.rt, c.self).affine_inverse() * c.arg(0).as_transform2d());
    });
}

// A control learns its theme just after it enters the tree (deferred, as the engine does, once its theme owner is
// known), and again whenever an override changes.
void theme_changed(Runtime& r, Object* c) {
    // The deferred callback captures the id and not the pointer, because the control can be freed
    // before the queue runs. It looks the object up again and gives up if it is gone or has left
    // the tree meanwhile.
    uint64_t id = c->id;
    r.deferred.push_back(Deferred{0,
                                  Callable::native(id,
                                                   [id](const Variant* const*, int, Variant&) {
                                                       Object* o = object_lookup(id);
                                                       if (!o || !o->node->inside_tree) return;
                                                       notify(rt(), *o, 45);  // THEME_CHANGED
                                                   }),
                                  {},
                                  {},
                                  false});
}

// Entering the tree only queues the work; the theme_changed signal follows when the deferred
// notification 45 comes back through this same function.
void control_notify(Runtime& r, Object& o, int what) {
    if (what == 10) theme_changed(r, &o);  // ENTER_TREE
    if (what == 45) emit(r, &o, OV_NAME("theme_changed"));
}

void install_control(Runtime& r) {
    on_notify(r, "Control", control_notify);
    on(r, "Control.get_position", [](Call& c) { c.ret = vec(control_rect(c.rt, c.self).position); });
    on(r, "Control.get_size", [](Call& c) { c.ret = vec(control_rect(c.rt, c.self).size); });
    // Begin and end are the raw offsets, not edges in the parent. They match the rect's corners
    // only where the anchor is 0: with a left anchor of 0.5 in a parent 200 wide, offset -50 means
    // an edge at 50.
    on(r, "Control.get_begin", [](Call& c) { c.ret = vec({offset(c.self, 0), offset(c.self, 1)}); });
    on(r, "Control.get_end", [](Call& c) { c.ret = vec({offset(c.self, 2), offset(c.self, 3)}); });
    on(r, "Control.set_begin", [](Call& c) {
        set_offset_raw(c.self, 0, c.arg(0).as_vector2().x);
        set_offset_raw(c.self, 1, c.arg(0).as_vector2().y);
    });
    on(r, "Control.set_end", [](Call& c) {
        set_offset_raw(c.self, 2, c.arg(0).as_vector2().x);
        set_offset_raw(c.self, 3, c.arg(0).as_vector2().y);
    });
    // Changes one half of the current rect and lets control_set_rect do the fitting. The
    // keep-offsets argument is optional, so the argument count is checked before it is read and a
    // missing one means false. The same handler serves the public and the underscored name.
    auto set_position = [](Call& c) {
        Rect2 rect = control_rect(c.rt, c.self);
        rect.position = c.arg(0).as_vector2();
        control_set_rect(c.rt, c.self, rect, c.args.size() > 1 && c.b(1));
    };
    auto set_size = [](Call& c) {
        Rect2 rect = control_rect(c.rt, c.self);
        rect.size = c.arg(0).as_vector2();
        control_set_rect(c.rt, c.self, rect, c.args.size() > 1 && c.b(1));
    };
    auto set_global_position = [](Call& c) {
        Rect2 rect = control_rect(c.rt, c.self);
        rect.position = parent_global_origin_inverse(c.rt, c.self, c.arg(0).as_vector2());
        control_set_rect(c.rt, c.self, rect, c.args.size() > 1 && c.b(1));
    };
    on(r, "Control.set_position", set_position);
    on(r, "Control._set_position", set_position);
    on(r, "Control.set_size", set_size);
    on(r, "Control._set_size", set_size);
    on(r, "Control.set_global_position", set_global_position);
    on(r, "Control._set_global_position", set_global_position);
    on(r, "Control.get_global_position", [](Call& c) { c.ret = vec(global_transform(c.rt, c.self).origin); });
    on(r, "Control.get_screen_position", [](Call& c) { c.ret = vec(global_transform(c.rt, c.self).origin); });
    // The size here is multiplied by the scale, unlike get_size: a control of (100, 40) with scale
    // (2, 1) reports (200, 40). Rotation doesn't widen the result; it is not a bounding box.
    on(r, "Control.get_rect", [](Call& c) {
        Transform2D t = local_transform(c.rt, c.self);
        Vector2 s = t.scale(), size = control_rect(c.rt, c.self).size;
        c.ret = Variant(Rect2{t.origin, {s.x * size.x, s.y * size.y}});
    });
    on(r, "Control.get_global_rect", [](Call& c) {
        Transform2D t = global_transform(c.rt, c.self);
        Vector2 s = t.scale(), size = control_rect(c.rt, c.self).size;
        c.ret = Variant(Rect2{t.origin, {s.x * size.x, s.y * size.y}});
    });
    on(r, "Control.get_rotation_degrees",
       [](Call& c) { c.ret = Variant(c.self->value(OV_NAME("rotation")).num() * 180.0 / double(kPi)); });
    on(r, "Control.set_rotation_degrees",
       [](Call& c) { c.self->store(OV_NAME("rotation"), Variant(c.f(0) * double(kPi) / 180.0)); });
    on(r, "Control.set_anchor", [](Call& c) { set_anchor(c.rt, c.self, int(c.i(0)), float(c.f(1)), c.b(2), c.b(3)); });
    on(r, "Control._set_anchor", [](Call& c) { set_anchor(c.rt, c.self, int(c.i(0)), float(c.f(1)), false, true); });
    on(r, "Control.set_offset", [](Call& c) {
        Rect2 before = control_rect(c.rt, c.self);
        set_offset_raw(c.self, int(c.i(0)), float(c.f(1)));
        size_changed(c.rt, c.self, before);
    });
    on(r, "Control.set_anchor_and_offset", [](Call& c) {
        set_anchor(c.rt, c.self, int(c.i(0)), float(c.f(1)), false, c.b(3));
        // The offset is written last because set_anchor, called with keep_offset false, rewrites
        // it to hold the edge in place.
        set_offset_raw(c.self, int(c.i(0)), float(c.f(2)));
    });
    on(r, "Control.set_anchors_preset", [](Call& c) { set_anchors_preset(c.rt, c.self, int(c.i(0)), c.b(1)); });
    on(r, "Control._set_anchors_layout_preset", [](Call& c) {
        // A value outside 0 to 15 is stored as the property but leaves the anchors alone and
        // raises no error.
        if (c.i(0) >= 0 && c.i(0) < 16) set_anchors_preset(c.rt, c.self, int(c.i(0)), true);
        c.self->store(OV_NAME("anchors_preset"), c.arg(0));
    });
    on(r, "Control.set_offsets_preset",
       [](Call& c) { set_offsets_preset(c.rt, c.self, int(c.i(0)), int(c.i(1)), float(c.i(2))); });
    on(r, "Control.set_anchors_and_offsets_preset", [](Call& c) {
        // The offsets are worked out against the anchors just set, so the parent-size term drops
        // out and only size and margin remain. Preset 15 with margin 0 thus ends with four zero
        // offsets.
        set_anchors_preset(c.rt, c.self, int(c.i(0)), false);
        set_offsets_preset(c.rt, c.self, int(c.i(0)), int(c.i(1)), float(c.i(2)));
    });
    on(r, "Control.get_parent_area_size", [](Call& c) { c.ret = vec(parent_area_size(c.rt, c.self)); });
    on(r, "Control.get_parent_control", [](Call& c) {
        Object* p = c.self->node->parent;
        c.ret = Variant(p && p->is("Control") ? p : nullptr);
    });
    // Reports only what the class itself asks for; the custom minimum is merged in by
    // get_combined_minimum_size.
    on(r, "Control.get_minimum_size", [](Call& c) {
        Vector2 v{};
        if (c.self->cls->is_ext) call_virtual(c.rt, c.self, OV_NAME("_get_minimum_size"), nullptr, &v);
        c.ret = vec(v);
    });
    on(r, "Control.get_combined_minimum_size", [](Call& c) { c.ret = vec(control_min_size(c.rt, c.self)); });
    on(r, "Control.set_custom_minimum_size", [](Call& c) {
        // Stored first, since control_min_size reads it back. The rect is then handed on
        // unchanged, as control_set_rect raises it to the minimum by itself; when it is already
        // large enough no offsets are touched.
        c.self->store(OV_NAME("custom_minimum_size"), c.arg(0));
        Rect2 rect = control_rect(c.rt, c.self);
        Vector2 min = control_min_size(c.rt, c.self);
        if (rect.size.x < min.x || rect.size.y < min.y) control_set_rect(c.rt, c.self, rect, false);
        emit(c.rt, c.self, OV_NAME("minimum_size_changed"));
    });
    on(r, "Control.update_minimum_size", [](Call& c) { emit(c.rt, c.self, OV_NAME("minimum_size_changed")); });
    on(r, "Control.reset_size", [](Call& c) {
        Rect2 rect = control_rect(c.rt, c.self);
        rect.size = control_min_size(c.rt, c.self);
        control_set_rect(c.rt, c.self, rect, false);
    });
    on(r, "Control.grab_focus", [](Call& c) {
        if (!c.self->node->inside_tree) {
            c.rt.error("Condition \"!is_inside_tree()\" is true.", "Control.grab_focus");
            return;
        }
        if (c.self->value(OV_NAME("focus_mode")).inum() == 0) {
            c.rt.warning("This control can't grab focus. Use set_focus_mode() to allow a control to get focus.",
                         "Control.grab_focus");
            return;
        }
        set_focus(c.rt, c.self);
    });
    on(r, "Control.grab_click_focus", [](Call& c) { set_focus(c.rt, c.self); });
    on(r, "Control.release_focus", [](Call& c) {
        // Focus is held as a single object id on the runtime. The comparison keeps a control from
        // taking focus away from another one that owns it.
        if (c.rt.focus_owner == c.self->id) set_focus(c.rt, nullptr);
    });
    on(r, "Control.has_focus", [](Call& c) { c.ret = Variant(c.rt.focus_owner == c.self->id); });
    on(r, "Control.set_focus_mode", [](Call& c) {
        c.self->store(OV_NAME("focus_mode"), c.arg(0));
        // Mode 0 means the control can't hold focus, so a current owner gives it up at once.
        if (c.i(0) == 0 && c.rt.focus_owner == c.self->id) set_focus(c.rt, nullptr);
    });
    on(r, "Control.accept_event", [](Call& c) { c.rt.input_handled = true; });
    on(r, "Control.is_drag_successful", [](Call& c) { c.ret = Variant(c.rt.drag_success); });
    on(r, "Control.force_drag", [](Call& c) {
        c.rt.dragging = true;
        c.rt.drag_data = c.arg(0);
        c.rt.drag_source = c.self->id;
    });
    on(r, "Control.set_drag_preview", [](Call& c) {
        // No preview is shown, so a parentless one is destroyed here and the caller must not use
        // it afterwards. A node that has a parent is left to it, and a null argument does nothing.
        if (Object* o = c.o(0); o && !o->node->parent) destroy_object(c.rt, o);
    });
    on(r, "Control.get_tooltip", [](Call& c) { c.ret = c.self->value(OV_NAME("tooltip_text")); });
    on(r, "Control.get_cursor_shape", [](Call& c) { c.ret = c.self->value(OV_NAME("mouse_default_cursor_shape")); });
    // The argument is local to the control and is converted to global. Only the runtime's recorded
    // mouse position changes; no event is dispatched here.
    on(r, "Control.warp_mouse",
       [](Call& c) { c.rt.mouse_position = global_transform(c.rt, c.self).xform(c.arg(0).as_vector2()); });
}

void install_viewport(Runtime& r) {
    // The runtime keeps ids for the focused and hovered controls, so they are looked up on each
    // call and no pointer to a freed control is held.
    on(r, "Viewport.gui_get_focus_owner", [](Call& c) { c.ret = Variant(object_lookup(c.rt.focus_owner)); });
    on(r, "Viewport.gui_release_focus", [](Call& c) { set_focus(c.rt, nullptr); });
    on(r, "Viewport.gui_get_hovered_control", [](Call& c) { c.ret = Variant(object_lookup(c.rt.hovered)); });
    on(r, "Viewport.set_input_as_handled", [](Call& c) { c.rt.input_handled = true; });
    on(r, "Viewport.is_input_handled", [](Call& c) { c.ret = Variant(c.rt.input_handled); });
    on(r, "Viewport.get_mouse_position", [](Call& c) { c.ret = vec(c.rt.mouse_position); });
    // The host has no camera that moves the canvas; a script may set its transform, as a camera does in the engine.
    on(r, "Viewport.get_canvas_transform", [](Call& c) { c.ret = c.self->value(OV_NAME("canvas_transform")); });
    on(r, "Viewport.set_canvas_transform", [](Call& c) { c.self->store(OV_NAME("canvas_transform"), c.arg(0)); });
    on(r, "Viewport.warp_mouse", [](Call& c) { c.rt.mouse_position = c.arg(0).as_vector2(); });
    on(r, "Viewport.gui_is_dragging", [](Call& c) { c.ret = Variant(c.rt.dragging); });
    on(r, "Viewport.gui_get_drag_data", [](Call& c) { c.ret = c.rt.drag_data; });
    on(r, "Viewport.gui_is_drag_successful", [](Call& c) { c.ret = Variant(c.rt.drag_success); });
    // Ends the drag by clearing the flag and releasing the data; the success flag and the recorded
    // source keep their values.
    on(r, "Viewport.gui_cancel_drag", [](Call& c) {
        c.rt.dragging = false;
        c.rt.drag_data = Variant();
    });
    on(r, "Viewport.push_input", [](Call& c) { dispatch_event(c.rt, c.arg(0)); });
    on(r, "Viewport.get_visible_rect", [](Call& c) {
        auto get = [&](const char* k, double d) {
            auto it = c.rt.settings.find(k);
            return float(it == c.rt.settings.end() ? d : it->second.num());
        };
        c.ret = Variant(Rect2{
            {}, {get("display/window/size/viewport_width", 1152), get("display/window/size/viewport_height", 648)}});
    });
    on(r, "Viewport.get_camera_2d", [](Call& c) { c.ret = Variant(static_cast<Object*>(nullptr)); });
    // Reads the same settings and defaults as get_visible_rect but yields whole numbers, with any
    // fraction cut off.
    on(r, "Window.get_size", [](Call& c) {
        auto get = [&](const char* k, double d) {
            auto it = c.rt.settings.find(k);
            return int32_t(it == c.rt.settings.end() ? d : it->second.num());
        };
        c.ret = Variant(
            Vector2i{get("display/window/size/viewport_width", 1152), get("display/window/size/viewport_height", 648)});
    });
    on(r, "Window.has_focus", [](Call& c) { c.ret = Variant(true); });
}

}  // namespace

// The runtime's class table must already hold CanvasItem when this runs, because the draw methods
// are found by walking that class; if it is absent, they are left unbound.
void install_canvas(Runtime& r) {
    install_canvas_item(r);
    install_node2d(r);
    install_control(r);
    install_viewport(r);
}

}  // namespace ov::host
