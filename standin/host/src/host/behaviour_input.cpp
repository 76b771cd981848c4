// Input: the pressed state of keys, buttons and actions, the input map, input events, and how an event travels
// through the tree (_input, the GUI, _shortcut_input, _unhandled_key_input, _unhandled_input).
#include <algorithm>
#include <cmath>

#include "host/behaviour.h"

namespace ov::host {

namespace {

// The keycode that gui_key compares against to move the focus.
constexpr int64_t kKeyTab = 4194306;
// Distance the pointer must travel from the press before gui_mouse asks for drag data, so a click
// with a slight tremble stays a click.
constexpr float kDragThreshold = 10.0f;

bool flag(Object* o, const StringName& n) { return o->value(n).booleanize(); }
int64_t num(Object* o, const StringName& n) { return o->value(n).inum(); }

// Looks an action up and reports a missing one under the caller's name. It still returns null in
// that case, so callers must test the pointer.
InputAction* action_or_error(Runtime& r, std::string_view name, const char* where) {
    InputAction* a = r.action(name);
    if (!a) r.error("The InputMap action \"" + std::string(name) + "\" doesn't exist.", where);
    return a;
}

// The frame stamps change only when the state flips, and just() depends on that. An action pressed
// in frame 10 and pressed again in frame 11 keeps the stamp 10, so it isn't "just pressed" twice.
// Strength is refreshed on every press, even a repeated one.
void set_action(Runtime& r, InputAction& a, bool pressed, double strength) {
    if (pressed) {
        if (!a.pressed) {
            a.pressed_physics = r.physics_frames;
            a.pressed_process = r.process_frames;
        }
        a.pressed = true;
        a.strength = strength;
    } else {
        if (a.pressed) {
            a.released_physics = r.physics_frames;
            a.released_process = r.process_frames;
        }
        a.pressed = false;
        a.strength = 0;
    }
}

// Physics steps and process frames are counted apart, so the stamp is compared with the counter of
// the loop now running. That is why set_action records both.
bool just(Runtime& r, uint64_t physics_frame, uint64_t process_frame) {
    return r.in_physics ? physics_frame == r.physics_frames : process_frame == r.process_frames;
}

// Lists the tree parents first, siblings in order, using an explicit stack rather than recursion.
// The result is a snapshot of raw pointers: a caller that runs handlers while walking it has to
// check that each node still exists.
std::vector<Object*> tree_order(Runtime& r) {
    std::vector<Object*> out;
    if (!r.root) return out;
    std::vector<Object*> stack{r.root};
    while (!stack.empty()) {
        Object* n = stack.back();
        stack.pop_back();
        out.push_back(n);
        // Children are pushed last to first so that the first is popped next. A root with children
        // A and B, where A has a child A1, gives root, A, A1, B.
        for (auto it = n->node->children.rbegin(); it != n->node->children.rend(); ++it) stack.push_back(*it);
    }
    return out;
}

// Sends the event to nodes with a flag, last in tree order first, until one handles it.
void propagate(Runtime& r, const Variant& event, bool NodeData::*which, const StringName& virt) {
    if (r.input_handled) return;
    // Ids are gathered instead of pointers because a handler may free or remove nodes still
    // waiting their turn. Each is looked up again before its call, and nodes that have left the
    // tree are skipped. Nodes added by a handler don't get this event.
    std::vector<uint64_t> ids;
    for (Object* n : tree_order(r))
        if (n->node.get()->*which) ids.push_back(n->id);
    Object* ev = event.object();
    for (auto it = ids.rbegin(); it != ids.rend() && !r.input_handled; ++it) {
        Object* n = object_lookup(*it);
        if (!n || !n->node->inside_tree) continue;
        // Virtual arguments are passed as pointers to the values, so an object argument is the
        // address of the object pointer.
        const void* args[] = {&ev};
        call_virtual(r, n, virt, args, nullptr);
    }
}

// Tests this one control only, not its children. The point is brought into the control's own space
// first, so rotation and scale are taken into account.
bool accepts_mouse(Runtime& r, Object* c, Vector2 global) {
    if (!c->is("Control") || !visible_in_tree(r, c)) return false;
    if (num(c, OV_NAME("mouse_filter")) == 2) return false;  // ignore
    Vector2 local = global_transform(r, c).affine_inverse().xform(global);
    // The implementation is looked for before calling, because without one the zero in inside
    // would read as "not here" and the rectangle test would never be reached.
    if (c->cls->is_ext && find_virtual_impl(r, c, OV_NAME("_has_point"))) {
        uint8_t inside = 0;
        const void* args[] = {&local};
        call_virtual(r, c, OV_NAME("_has_point"), args, &inside);
        return inside != 0;
    }
    Vector2 size = control_rect(r, c).size;
    // Left and top edges are inside, right and bottom edges are not. With a width of 100, x = 99.5
    // hits and x = 100 misses, so two controls side by side don't both claim the shared edge.
    return local.x >= 0 && local.y >= 0 && local.x < size.x && local.y < size.y;
}

// The control under a point: later siblings and children are on top.
Object* control_at(Runtime& r, Object* n, Vector2 global) {
    // A hidden canvas node ends the search for its whole subtree. Nodes that aren't controls are
    // still searched, since a control may lie below them.
    if (n->node->canvas && !flag(n, OV_NAME("visible"))) return nullptr;
    auto& kids = n->node->children;
    // Children are tried before the node itself, and whether or not the point lies in the parent,
    // so a child that sticks out of its parent can still be hit.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if (Object* hit = control_at(r, *it, global)) return hit;
    if (accepts_mouse(r, n, global)) return n;
    return nullptr;
}

// Gives each control its own event with the position in that control's space. The original must
// stay unchanged, because the next parent and the later unhandled stages use it too. The position
// is worked out from global_position each time, so nothing accumulates on the way up.
Variant local_copy(Runtime& r, Object* event, Object* control) {
    Object* copy = instantiate_class(r, event->cls->name);
    Variant held(copy);
    for (auto& [k, v] : event->values) copy->store(k, v);
    if (event->is("InputEventMouse")) {
        Vector2 global = event->value(OV_NAME("global_position")).as_vector2();
        copy->store(OV_NAME("position"), Variant(global_transform(r, control).affine_inverse().xform(global)));
    }
    return held;
}

// One control's turn at a GUI event: the signal, the extension's _gui_input, then the engine's own handling.
bool gui_input(Runtime& r, Object* c, const Variant& event) {
    // The id is taken before any handler runs, since the signal or the virtual may free the
    // control. After each of them a failed lookup ends the turn, and c must not be touched again.
    uint64_t id = c->id;
    emit(r, c, OV_NAME("gui_input"), {event});
    if (r.input_handled || !object_lookup(id)) return true;
    Object* ev = event.object();
    const void* args[] = {&ev};
    call_virtual(r, c, OV_NAME("_gui_input"), args, nullptr);
    if (r.input_handled || !object_lookup(id)) return true;
    // Uses the nearest class in the parent chain that has a gui handler and stops there, even if
    // that handler declines the event. A derived class's handler thus replaces its parent's
    // instead of adding to it.
    for (ClassInfo* k = c->cls; k; k = k->parent)
        if (k->gui) {
            if (k->gui(r, *c, *ev)) {
                r.input_handled = true;
                return true;
            }
            break;
        }
    return false;
}

void set_hovered(Runtime& r, Object* c) {
    Object* old = object_lookup(r.hovered);
    if (old == c) return;
    // The new id is recorded before any notification goes out, so a handler that causes another
    // hover change starts from the current state. The old control hears of its exit before the new
    // one hears of its entry.
    r.hovered = c ? c->id : 0;
    if (old) {
        notify(r, *old, 42);
        // The notification itself may free the control, hence the check between it and the signal.
        if (object_alive(old)) emit(r, old, OV_NAME("mouse_exited"));
    }
    if (c && object_alive(c)) {
        notify(r, *c, 41);
        if (object_alive(c)) emit(r, c, OV_NAME("mouse_entered"));
    }
}

void propagate_notification(Runtime& r, int what) {
    for (Object* n : tree_order(r))
        if (object_alive(n)) notify(r, *n, what);
}

// Mouse events go to the control under the pointer, or to the one that took the press, and up through parents
// that let them pass.
void gui_mouse(Runtime& r, const Variant& event) {
    Object* ev = event.object();
    Vector2 pos = ev->value(OV_NAME("global_position")).as_vector2();
    bool is_button = ev->is("InputEventMouseButton");
    bool pressed = is_button && flag(ev, OV_NAME("pressed"));
    Object* target = nullptr;
    // A release belongs to the control that took the press, not to the one now under the pointer.
    // If a drag is running, the release ends it and isn't delivered as a button event at all.
    if (is_button && !pressed) {
        target = object_lookup(r.gui_pressed);
        if (r.dragging) {
            Object* drop = control_at(r, r.root, pos);
            r.drag_success = false;
            for (Object* c = drop; c; c = c->node->parent) {
                if (!c->is("Control")) break;
                Vector2 local = global_transform(r, c).affine_inverse().xform(pos);
                uint8_t can = 0;
                Variant data = r.drag_data;
                const void* args[] = {&local, &data};
                // The first control upwards that implements _can_drop_data decides. If it refuses,
                // the search ends and its parents aren't asked.
                if (call_virtual(r, c, OV_NAME("_can_drop_data"), args, &can)) {
                    if (can) {
                        call_virtual(r, c, OV_NAME("_drop_data"), args, nullptr);
                        r.drag_success = true;
                    }
                    break;
                }
                // A control that stops the mouse also ends the search for a drop target above it.
                if (num(c, OV_NAME("mouse_filter")) == 0) break;
            }
            // The drag is cleared before the end notification, so nodes that react to it find no
            // drag in progress, while drag_success already holds the result.
            r.dragging = false;
            r.drag_data = Variant();
            r.gui_pressed = 0;
            propagate_notification(r, 22);  // DRAG_END
            r.input_handled = true;
            return;
        }
        r.gui_pressed = 0;
    } else if (!is_button && r.gui_pressed) {
        target = object_lookup(r.gui_pressed);
        // Dragging starts once the pointer has moved far enough with the button down.
        if (target && !r.dragging) {
            Vector2 d = pos - r.gui_press_at;
            // The distance is measured from the press point, not from the last event. Moving by
            // (6, 8) gives sqrt(36 + 64) = 10, which is just enough to start.
            if (std::sqrt(d.x * d.x + d.y * d.y) >= kDragThreshold) {
                for (Object* c = target; c && c->is("Control"); c = c->node->parent) {
                    // Drag data is asked for at the point where the button went down, so what gets
                    // picked up is what was pressed, not what the pointer has reached since.
                    Vector2 local = global_transform(r, c).affine_inverse().xform(r.gui_press_at);
                    Variant data;
                    const void* args[] = {&local};
                    // A nil answer means there is nothing to drag here, and the next parent is
                    // asked. If nobody gives data, the drag stays off and each later motion past
                    // the threshold asks again.
                    if (call_virtual(r, c, OV_NAME("_get_drag_data"), args, &data) && !data.is_nil()) {
                        r.dragging = true;
                        r.drag_data = data;
                        r.drag_source = c->id;
                        propagate_notification(r, 21);  // DRAG_BEGIN
                        break;
                    }
                    if (num(c, OV_NAME("mouse_filter")) == 0) break;
                }
            }
        }
        // While a drag runs, motion isn't sent to the control that was pressed.
        if (r.dragging) return;
    } else {
        // Reached by a press, and by motion when no control holds a press: the target is whatever
        // lies under the pointer.
        target = control_at(r, r.root, pos);
    }
    // Hover is frozen while a control holds the press, so moving off a held button sends no exit
    // or enter until motion follows the release.
    if (!is_button && !r.gui_pressed) set_hovered(r, control_at(r, r.root, pos));
    if (pressed) {
        if (target) {
            r.gui_pressed = target->id;
            r.gui_press_at = pos;
            r.gui_press_button = int(num(ev, OV_NAME("button_index")));
            // A control whose focus_mode is 0 leaves the focus where it was. A press that hits no
            // control at all clears it.
            if (num(target, OV_NAME("focus_mode")) != 0) set_focus(r, target);
        } else {
            set_focus(r, nullptr);
        }
    }
    // A parent that ignores the mouse hears nothing of the event but lets it on to its own parent.
    for (Object* c = target; c && c->is("Control");) {
        uint64_t id = c->id;
        // The filter is 0 for stop and 2 for ignore; any other value handles the event and passes
        // it on. The walk also ends at the first parent that isn't a Control.
        if (num(c, OV_NAME("mouse_filter")) != 2) {
            Variant local = local_copy(r, ev, c);
            gui_input(r, c, local);
            // The id check comes before the filter is read again, because the handlers may have
            // freed the control.
            if (r.input_handled || !object_lookup(id)) break;
        }
        if (num(c, OV_NAME("mouse_filter")) == 0) {  // stop
            // Button events end here as handled, but motion doesn't: it reaches no further
            // controls, yet still goes on to _unhandled_input.
            r.input_handled = is_button;
            break;
        }
        c = c->node->parent;
    }
}

// Takes every event that isn't a mouse event. It goes to the focused control alone, without
// climbing to parents, and without a visible focus owner nothing happens.
void gui_key(Runtime& r, const Variant& event) {
    Object* focus = object_lookup(r.focus_owner);
    if (!focus || !visible_in_tree(r, focus)) return;
    Object* ev = event.object();
    gui_input(r, focus, event);
    if (r.input_handled) return;
    // Tab moves the focus among controls that take it.
    if (ev->is("InputEventKey") && flag(ev, OV_NAME("pressed")) && num(ev, OV_NAME("keycode")) == kKeyTab) {
        // The ring holds visible controls with focus_mode 2, in tree order. A control with another
        // mode may own the focus by other means, but Tab then finds no place to move on from and
        // stays unhandled.
        std::vector<Object*> order;
        for (Object* n : tree_order(r))
            if (n->is("Control") && num(n, OV_NAME("focus_mode")) == 2 && visible_in_tree(r, n)) order.push_back(n);
        auto it = std::find(order.begin(), order.end(), focus);
        if (it != order.end() && order.size() > 1) {
            bool back = flag(ev, OV_NAME("shift_pressed"));
            size_t i = size_t(it - order.begin());
            // Both directions wrap round. With three controls, going back from index 0 gives (0 +
            // 3 - 1) % 3 = 2. Adding the size before subtracting matters because size_t can't go
            // below zero.
            size_t next = back ? (i + order.size() - 1) % order.size() : (i + 1) % order.size();
            set_focus(r, order[next]);
            r.input_handled = true;
        }
    }
}

// Brings the polled state up to date before any node sees the event, so a handler that asks Input
// about the key or action gets the new answer.
void update_state(Runtime& r, Object* ev) {
    if (ev->is("InputEventKey")) {
        bool pressed = flag(ev, OV_NAME("pressed"));
        int64_t key = num(ev, OV_NAME("keycode")), phys = num(ev, OV_NAME("physical_keycode"));
        if (pressed) {
            // A code of zero isn't recorded, so an event that carries only one of the two codes
            // leaves the other set alone.
            if (key) r.keys_down.insert(key);
            if (phys) r.physical_down.insert(phys);
        } else {
            r.keys_down.erase(key);
            r.physical_down.erase(phys);
        }
    }
    if (ev->is("InputEventMouseButton")) {
        int64_t b = num(ev, OV_NAME("button_index"));
        if (flag(ev, OV_NAME("pressed")))
            r.buttons_down.insert(b);
        else
            r.buttons_down.erase(b);
    }
    if (ev->is("InputEventMouse")) r.mouse_position = ev->value(OV_NAME("global_position")).as_vector2();
    for (auto& [name, a] : r.actions) {
        bool pressed = false;
        if (event_matches_action(r, ev, a, &pressed)) {
            // A repeated key event mustn't touch the action, or holding a key would press again an
            // action that was released through Input.action_release.
            if (ev->is("InputEventKey") && flag(ev, OV_NAME("echo"))) continue;
            set_action(r, a, pressed, pressed ? 1.0 : 0.0);
        }
    }
    // An action event carries its action's name and strength instead of a key or button, so no
    // binding is needed for it to take effect.
    if (ev->is("InputEventAction")) {
        if (InputAction* a = action_or_error(r, ev->value(OV_NAME("action")).text(), "Input.parse_input_event"))
            set_action(r, *a, flag(ev, OV_NAME("pressed")), ev->value(OV_NAME("strength")).num());
    }
}

// Builds a new event object from a stored binding, the counterpart of describe. Returns null if
// the class can't be instantiated, which InputMap.action_get_events skips.
Object* new_event(Runtime& r, const InputActionEvent& e) {
    Object* ev = instantiate_class(r, e.cls);
    if (!ev) return nullptr;
    if (e.cls == "InputEventKey") {
        ev->store(OV_NAME("keycode"), Variant(e.keycode));
        ev->store(OV_NAME("physical_keycode"), Variant(e.physical_keycode));
    }
    if (e.cls == "InputEventMouseButton") ev->store(OV_NAME("button_index"), Variant(e.button_index));
    ev->store(OV_NAME("shift_pressed"), Variant(e.shift));
    ev->store(OV_NAME("ctrl_pressed"), Variant(e.ctrl));
    ev->store(OV_NAME("alt_pressed"), Variant(e.alt));
    ev->store(OV_NAME("meta_pressed"), Variant(e.meta));
    return ev;
}

// Reduces an event to the fields a binding needs. The map keeps this description and not the
// object, so changing the event afterwards doesn't change the binding.
InputActionEvent describe(Object* ev) {
    InputActionEvent e;
    // The name comes from native(), because event_matches_action compares it with the literal
    // engine class names.
    e.cls = ev->cls->native()->name;
    e.keycode = num(ev, OV_NAME("keycode"));
    e.physical_keycode = num(ev, OV_NAME("physical_keycode"));
    e.button_index = num(ev, OV_NAME("button_index"));
    if (ev->is("InputEventWithModifiers")) {
        e.shift = flag(ev, OV_NAME("shift_pressed"));
        e.ctrl = flag(ev, OV_NAME("ctrl_pressed"));
        e.alt = flag(ev, OV_NAME("alt_pressed"));
        e.meta = flag(ev, OV_NAME("meta_pressed"));
    }
    return e;
}

std::string key_text(Runtime& r, int64_t key) {
    // Printable ASCII codes are their own character, shown in upper case: both 65 and 97 give "A".
    // The space, code 32, falls outside and goes to the name search.
    if (key >= 33 && key < 127) return std::string(1, char(std::toupper(int(key))));
    // Other codes are named after the first KEY_ constant with that value, keeping its first
    // letter and lowering the rest: KEY_ESCAPE becomes "Escape".
    for (auto& [name, value] : r.global_constants)
        if (name.starts_with("KEY_") && value == key && name != "KEY_NONE") {
            std::string n = name.substr(4);
            for (size_t i = 1; i < n.size(); ++i) n[i] = char(std::tolower(n[i]));
            return n;
        }
    return "(Unset)";
}

}  // namespace

// True as soon as one binding of the action fits the event. Only key and mouse button events can
// fit; callers treat action events separately. pressed is written only on a match, so the caller's
// initial value stands otherwise.
bool event_matches_action(Runtime& r, Object* ev, const InputAction& a, bool* pressed) {
    (void)r;
    for (const InputActionEvent& e : a.events) {
        bool match = false;
        if (e.cls == "InputEventKey" && ev->is("InputEventKey")) {
            // A binding with a keycode is compared by that alone; the physical code counts only
            // when there is no keycode. A key binding with neither fits nothing.
            if (e.keycode)
                match = num(ev, OV_NAME("keycode")) == e.keycode;
            else if (e.physical_keycode)
                match = num(ev, OV_NAME("physical_keycode")) == e.physical_keycode;
            // Modifiers named by the binding must be held, but extra ones do no harm: a binding
            // for S also fits Ctrl+S, while one for Ctrl+S doesn't fit a plain S.
            if (match && (e.shift && !flag(ev, OV_NAME("shift_pressed")))) match = false;
            if (match && (e.ctrl && !flag(ev, OV_NAME("ctrl_pressed")))) match = false;
            if (match && (e.alt && !flag(ev, OV_NAME("alt_pressed")))) match = false;
            if (match && (e.meta && !flag(ev, OV_NAME("meta_pressed")))) match = false;
        } else if (e.cls == "InputEventMouseButton" && ev->is("InputEventMouseButton")) {
            match = num(ev, OV_NAME("button_index")) == e.button_index;
        }
        if (match) {
            if (pressed) *pressed = flag(ev, OV_NAME("pressed"));
            return true;
        }
    }
    return false;
}

// Changes the action's state directly. No event is made, so nodes get no _input call from it.
void input_press_action(Runtime& r, std::string_view action, bool pressed, double strength) {
    if (InputAction* a = action_or_error(r, action, pressed ? "Input.action_press" : "Input.action_release"))
        set_action(r, *a, pressed, strength);
}

void dispatch_event(Runtime& r, const Variant& event) {
    Object* ev = event.object();
    if (!ev || !ev->is("InputEvent")) {
        r.error("Only input events can be parsed.", "Input.parse_input_event");
        return;
    }
    // State is updated even when there is no tree to deliver to, and before input_handled is
    // cleared for this event.
    update_state(r, ev);
    r.input_handled = false;
    if (!r.root) return;
    // From here each stage runs only if the earlier ones left the event unhandled: _input, the
    // GUI, shortcuts, unhandled keys, then everything unhandled. The later calls need no test of
    // their own, since propagate returns at once when input_handled is set.
    propagate(r, event, &NodeData::input, OV_NAME("_input"));
    if (!r.input_handled) {
        if (ev->is("InputEventMouse"))
            gui_mouse(r, event);
        else
            gui_key(r, event);
    }
    if (ev->is("InputEventKey") || ev->is("InputEventMouseButton") || ev->is("InputEventAction"))
        propagate(r, event, &NodeData::shortcut_input, OV_NAME("_shortcut_input"));
    if (ev->is("InputEventKey")) propagate(r, event, &NodeData::unhandled_key_input, OV_NAME("_unhandled_key_input"));
    propagate(r, event, &NodeData::unhandled_input, OV_NAME("_unhandled_input"));
}

void flush_input(Runtime& r) {
    // The queue is moved out first, because handlers may call Input.parse_input_event while this
    // loop runs. Their events land in the emptied queue and wait for the next flush, which keeps
    // the loop's iterators valid.
    std::vector<Variant> events = std::move(r.pending_events);
    r.pending_events.clear();
    for (const Variant& e : events) dispatch_event(r, e);
}

void install_input(Runtime& r) {
    on(r, "Input.is_action_pressed", [](Call& c) {
        InputAction* a = action_or_error(c.rt, c.s(0), "Input.is_action_pressed");
        c.ret = Variant(a && a->pressed);
    });
    on(r, "Input.is_action_just_pressed", [](Call& c) {
        InputAction* a = action_or_error(c.rt, c.s(0), "Input.is_action_just_pressed");
        // An unknown action gives an error and false, since the pointer is tested before the
        // stamps are read. The answer stays true for the rest of the frame, even if the action has
        // been released again by then.
        c.ret = Variant(a && just(c.rt, a->pressed_physics, a->pressed_process));
    });
    on(r, "Input.is_action_just_released", [](Call& c) {
        InputAction* a = action_or_error(c.rt, c.s(0), "Input.is_action_just_released");
        c.ret = Variant(a && just(c.rt, a->released_physics, a->released_process));
    });
    on(r, "Input.get_action_strength", [](Call& c) {
        InputAction* a = action_or_error(c.rt, c.s(0), "Input.get_action_strength");
        c.ret = Variant(a && a->pressed ? a->strength : 0.0);
    });
    on(r, "Input.get_action_raw_strength", [](Call& c) {
        InputAction* a = action_or_error(c.rt, c.s(0), "Input.get_action_raw_strength");
        c.ret = Variant(a && a->pressed ? a->strength : 0.0);
    });
    on(r, "Input.get_axis", [](Call& c) {
        InputAction* n = action_or_error(c.rt, c.s(0), "Input.get_axis");
        InputAction* p = action_or_error(c.rt, c.s(1), "Input.get_axis");
        // The second action counts as positive and the first as negative, so holding both at full
        // strength gives 0, and a missing or released one counts as 0.
        double v = (p && p->pressed ? p->strength : 0.0) - (n && n->pressed ? n->strength : 0.0);
        c.ret = Variant(v);
    });
    on(r, "Input.get_vector", [](Call& c) {
        auto s = [&](size_t i) {
            InputAction* a = action_or_error(c.rt, c.s(i), "Input.get_vector");
            return a && a->pressed ? a->strength : 0.0;
        };
        double x = s(1) - s(0), y = s(3) - s(2);
        double len = std::sqrt(x * x + y * y);
        // Only vectors longer than 1 are shortened, so weak input keeps its strength. Two full
        // strengths give (1, 1) with length 1.414 and become about (0.707, 0.707), which stops
        // diagonals from being faster.
        if (len > 1) {
            x /= len;
            y /= len;
        }
        c.ret = Variant(Vector2{float(x), float(y)});
    });
    on(r, "Input.action_press", [](Call& c) { input_press_action(c.rt, c.s(0), true, c.f(1)); });
    on(r, "Input.action_release", [](Call& c) { input_press_action(c.rt, c.s(0), false); });
    on(r, "Input.is_key_pressed", [](Call& c) { c.ret = Variant(c.rt.keys_down.count(c.i(0)) > 0); });
    on(r, "Input.is_physical_key_pressed", [](Call& c) { c.ret = Variant(c.rt.physical_down.count(c.i(0)) > 0); });
    on(r, "Input.is_key_label_pressed", [](Call& c) { c.ret = Variant(c.rt.keys_down.count(c.i(0)) > 0); });
    on(r, "Input.is_mouse_button_pressed", [](Call& c) { c.ret = Variant(c.rt.buttons_down.count(c.i(0)) > 0); });
    on(r, "Input.get_mouse_button_mask", [](Call& c) {
        int64_t mask = 0;
        // Button n sets bit n - 1: buttons 1 and 3 held give 1 + 4 = 5. The range test keeps the
        // shift valid.
        for (int64_t b : c.rt.buttons_down)
            if (b >= 1 && b < 32) mask |= int64_t(1) << (b - 1);
        c.ret = Variant(mask);
    });
    on(r, "Input.is_anything_pressed", [](Call& c) {
        bool any = !c.rt.keys_down.empty() || !c.rt.buttons_down.empty();
        // Actions are counted too, because Input.action_press can hold one down without any key or
        // button.
        for (auto& [n, a] : c.rt.actions) any = any || a.pressed;
        c.ret = Variant(any);
    });
    on(r, "Input.parse_input_event", [](Call& c) {
        Object* ev = c.o(0);
        if (!ev) {
            c.rt.error("Parameter \"p_event\" is null.", "Input.parse_input_event");
            return;
        }
        // The event is only queued. Input state and nodes don't change until flush_input runs,
        // which is also when the event's type is checked.
        c.rt.pending_events.push_back(c.arg(0));
    });
    on(r, "Input.flush_buffered_events", [](Call& c) { flush_input(c.rt); });
    on(r, "Input.get_last_mouse_velocity", [](Call& c) { c.ret = Variant(Vector2{}); });
    on(r, "Input.get_last_mouse_screen_velocity", [](Call& c) { c.ret = Variant(Vector2{}); });
    // Moves the recorded position without making an event, so hover and _input don't react.
    on(r, "Input.warp_mouse", [](Call& c) { c.rt.mouse_position = c.arg(0).as_vector2(); });
    // The cursor is never shown: its shape and image change nothing here.
    on(r, "Input.set_default_cursor_shape", [](Call&) {});
    on(r, "Input.set_custom_mouse_cursor", [](Call&) {});
    on(r, "Input.get_current_cursor_shape", [](Call& c) { c.ret = Variant(int64_t(0)); });
    on(r, "Input.get_connected_joypads", [](Call& c) { c.ret = Variant(Array()); });

    on(r, "InputMap.has_action", [](Call& c) { c.ret = Variant(c.rt.action(c.s(0)) != nullptr); });
    on(r, "InputMap.get_actions", [](Call& c) {
        Array a;
        for (auto& [n, act] : c.rt.actions) a.items().push_back(Variant(StringName(n)));
        c.ret = Variant(a);
    });
    on(r, "InputMap.add_action", [](Call& c) {
        // Names are kept unique here; the list itself would accept a second entry with the same
        // name.
        if (c.rt.action(c.s(0))) {
            c.rt.error("InputMap already has action \"" + c.s(0) + "\".", "InputMap.add_action");
            return;
        }
        InputAction a;
        a.deadzone = c.f(1);
        c.rt.actions.emplace_back(c.s(0), a);
    });
    on(r, "InputMap.erase_action", [](Call& c) {
        auto& v = c.rt.actions;
        if (!c.rt.action(c.s(0))) {
            c.rt.error("The InputMap action \"" + c.s(0) + "\" doesn't exist.", "InputMap.erase_action");
            return;
        }
        std::string n = c.s(0);
        // Erasing shifts the entries behind it, so an InputAction pointer obtained earlier mustn't
        // be used after this call.
        v.erase(std::remove_if(v.begin(), v.end(), [&](auto& e) { return e.first == n; }), v.end());
    });
    on(r, "InputMap.action_add_event", [](Call& c) {
        InputAction* a = action_or_error(c.rt, c.s(0), "InputMap.action_add_event");
        Object* ev = c.o(1);
        // Nothing looks for duplicates, so adding an event twice stores two bindings;
        // action_erase_event removes every entry that fits, and so takes out both.
        if (a && ev) a->events.push_back(describe(ev));
    });
    on(r, "InputMap.action_erase_events", [](Call& c) {
        if (InputAction* a = action_or_error(c.rt, c.s(0), "InputMap.action_erase_events")) a->events.clear();
    });
    on(r, "InputMap.action_erase_event", [](Call& c) {
        InputAction* a = action_or_error(c.rt, c.s(0), "InputMap.action_erase_event");
        Object* ev = c.o(1);
        if (!a || !ev) return;
        InputActionEvent d = describe(ev);
        auto& e = a->events;
        e.erase(std::remove_if(e.begin(), e.end(),
                               [&](const InputActionEvent& x) {
                                   return x.cls == d.cls && x.keycode == d.keycode &&
                                          x.physical_keycode == d.physical_keycode && x.button_index == d.button_index;
                               }),
                e.end());
    });
    on(r, "InputMap.action_has_event", [](Call& c) {
        InputAction* a = action_or_error(c.rt, c.s(0), "InputMap.action_has_event");
        Object* ev = c.o(1);
        // Asks whether the event would trigger the action, not whether an equal binding is stored,
        // so extra modifiers on the event are accepted.
        c.ret = Variant(a && ev && event_matches_action(c.rt, ev, *a, nullptr));
    });
    on(r, "InputMap.action_get_events", [](Call& c) {
        Array out;
        if (InputAction* a = action_or_error(c.rt, c.s(0), "InputMap.action_get_events"))
            for (auto& e : a->events)
                if (Object* ev = new_event(c.rt, e)) out.items().push_back(Variant(ev));
        c.ret = Variant(out);
    });
    on(r, "InputMap.event_is_action", [](Call& c) {
        InputAction* a = action_or_error(c.rt, c.s(1), "InputMap.event_is_action");
        Object* ev = c.o(0);
        c.ret = Variant(a && ev && event_matches_action(c.rt, ev, *a, nullptr));
    });
    on(r, "InputMap.action_set_deadzone", [](Call& c) {
        if (InputAction* a = action_or_error(c.rt, c.s(0), "InputMap.action_set_deadzone")) a->deadzone = c.f(1);
    });
    on(r, "InputMap.action_get_deadzone", [](Call& c) {
        InputAction* a = action_or_error(c.rt, c.s(0), "InputMap.action_get_deadzone");
        c.ret = Variant(a ? a->deadzone : 0.0);
    });
    on(r, "InputMap.get_action_description", [](Call& c) { c.ret = Variant(String(c.s(0))); });

    on(r, "InputEvent.is_action", [](Call& c) {
        InputAction* a = action_or_error(c.rt, c.s(0), "InputEvent.is_action");
        c.ret = Variant(a && event_matches_action(c.rt, c.self, *a, nullptr));
    });
    on(r, "InputEvent.is_action_pressed", [](Call& c) {
        InputAction* a = action_or_error(c.rt, c.s(0), "InputEvent.is_action_pressed");
        bool pressed = false;
        bool match = a && event_matches_action(c.rt, c.self, *a, &pressed);
        // An action event is judged by its name, since event_matches_action knows only keys and
        // buttons. Its own pressed value then replaces the one from the match.
        if (c.self->is("InputEventAction"))
            match = a && c.self->value(OV_NAME("action")).text() == c.s(0), pressed = flag(c.self, OV_NAME("pressed"));
        bool echo = c.self->is("InputEventKey") && flag(c.self, OV_NAME("echo"));
        // A key repeat counts as a press only if c.b(1) is set.
        c.ret = Variant(match && pressed && (c.b(1) || !echo));
    });
    on(r, "InputEvent.is_action_released", [](Call& c) {
        InputAction* a = action_or_error(c.rt, c.s(0), "InputEvent.is_action_released");
        // Starting from true means that nothing reads as released until a match has supplied the
        // real value.
        bool pressed = true;
        bool match = a && event_matches_action(c.rt, c.self, *a, &pressed);
        if (c.self->is("InputEventAction"))
            match = a && c.self->value(OV_NAME("action")).text() == c.s(0), pressed = flag(c.self, OV_NAME("pressed"));
        c.ret = Variant(match && !pressed);
    });
    on(r, "InputEvent.get_action_strength", [](Call& c) {
        InputAction* a = action_or_error(c.rt, c.s(0), "InputEvent.get_action_strength");
        bool pressed = false;
        bool match = a && event_matches_action(c.rt, c.self, *a, &pressed);
        c.ret = Variant(match && pressed ? 1.0 : 0.0);
    });
    on(r, "InputEvent.is_pressed", [](Call& c) {
        // Events without a pressed state, such as mouse motion, answer false here and in
        // is_released alike, so one isn't the negation of the other.
        bool has = c.self->is("InputEventKey") || c.self->is("InputEventMouseButton") || c.self->is("InputEventAction");
        c.ret = Variant(has && flag(c.self, OV_NAME("pressed")));
    });
    on(r, "InputEvent.is_released", [](Call& c) {
        bool has = c.self->is("InputEventKey") || c.self->is("InputEventMouseButton") || c.self->is("InputEventAction");
        c.ret = Variant(has && !flag(c.self, OV_NAME("pressed")));
    });
    on(r, "InputEvent.is_echo",
       [](Call& c) { c.ret = Variant(c.self->is("InputEventKey") && flag(c.self, OV_NAME("echo"))); });
    on(r, "InputEvent.is_canceled",
       [](Call& c) { c.ret = Variant(c.self->is("InputEventMouseButton") && flag(c.self, OV_NAME("canceled"))); });
    on(r, "InputEvent.is_action_type", [](Call& c) {
        c.ret = Variant(c.self->is("InputEventKey") || c.self->is("InputEventMouseButton") ||
                        c.self->is("InputEventAction"));
    });
    on(r, "InputEvent.accumulate", [](Call& c) { c.ret = Variant(false); });
    on(r, "InputEvent.is_match", [](Call& c) {
        Object* other = c.o(0);
        // The classes must be identical, not merely related. Keys and buttons are then compared by
        // code; for other kinds the class alone decides.
        bool same = other && other->cls == c.self->cls;
        if (same && c.self->is("InputEventKey"))
            same = num(other, OV_NAME("keycode")) == num(c.self, OV_NAME("keycode"));
        if (same && c.self->is("InputEventMouseButton"))
            same = num(other, OV_NAME("button_index")) == num(c.self, OV_NAME("button_index"));
        c.ret = Variant(same);
    });
    on(r, "InputEvent.as_text", [](Call& c) {
        std::string t;
        if (c.self->is("InputEventKey")) {
            // Prefixes come in a fixed order, whatever order the keys went down in: Ctrl and Shift
            // with code 65 read "Ctrl+Shift+A".
            if (flag(c.self, OV_NAME("ctrl_pressed"))) t += "Ctrl+";
            if (flag(c.self, OV_NAME("alt_pressed"))) t += "Alt+";
            if (flag(c.self, OV_NAME("shift_pressed"))) t += "Shift+";
            t += key_text(c.rt, num(c.self, OV_NAME("keycode")));
        } else if (c.self->is("InputEventMouseButton")) {
            // The empty first entry lets the button number index the table directly, as numbering
            // starts at 1.
            static const char* kNames[] = {"",
                                           "Left Mouse Button",
                                           "Right Mouse Button",
                                           "Middle Mouse Button",
                                           "Mouse Wheel Up",
                                           "Mouse Wheel Down",
                                           "Mouse Wheel Left",
                                           "Mouse Wheel Right",
                                           "Mouse Thumb Button 1",
                                           "Mouse Thumb Button 2"};
            int64_t b = num(c.self, OV_NAME("button_index"));
            t = b >= 1 && b <= 9 ? kNames[b] : "Mouse Button";
        } else if (c.self->is("InputEventAction")) {
            t = c.self->value(OV_NAME("action")).text();
        }
        c.ret = Variant(String(t));
    });
    on(r, "InputEvent.xformed_by", [](Call& c) {
        Object* copy = instantiate_class(c.rt, c.self->cls->name);
        Variant held(copy);
        for (auto& [k, v] : c.self->values) copy->store(k, v);
        if (c.self->is("InputEventMouse")) {
            // The offset is added before the transform applies. Position (10, 5) with offset (2,
            // 3) becomes (12, 8), and that point is then transformed. The result goes into the
            // copy, so the event itself stays unchanged.
            Vector2 p = c.self->value(OV_NAME("position")).as_vector2() + c.arg(1).as_vector2();
            copy->store(OV_NAME("position"), Variant(c.arg(0).as_transform2d().xform(p)));
        }
        c.ret = held;
    });
    on(r, "InputEventKey.as_text_keycode",
       [](Call& c) { c.ret = Variant(String(key_text(c.rt, num(c.self, OV_NAME("keycode"))))); });
    on(r, "InputEventKey.as_text_physical_keycode",
       [](Call& c) { c.ret = Variant(String(key_text(c.rt, num(c.self, OV_NAME("physical_keycode"))))); });
    on(r, "InputEventKey.as_text_key_label",
       [](Call& c) { c.ret = Variant(String(key_text(c.rt, num(c.self, OV_NAME("key_label"))))); });
    on(r, "InputEventWithModifiers.is_command_or_control_pressed",
       [](Call& c) { c.ret = Variant(flag(c.self, OV_NAME("ctrl_pressed"))); });
}

}  // namespace ov::host
