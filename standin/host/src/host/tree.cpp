// The scene tree: children and names, entering and leaving the tree, ready order, and the frame loop.
#include <algorithm>
#include <cmath>

#include "host/runtime.h"

namespace ov::host {

namespace {

const StringName kEnterTree("_enter_tree"), kExitTree("_exit_tree");
const StringName kTreeEntered("tree_entered"), kTreeExiting("tree_exiting"), kTreeExited("tree_exited");
const StringName kChildEntered("child_entered_tree"), kChildExiting("child_exiting_tree");
const StringName kChildOrder("child_order_changed"), kReady("ready"), kRenamed("renamed");

// Compares direct children in order and returns the first match, or null if there is none.
Object* child_named(Object* parent, StringName name) {
    for (Object* c : parent->node->children)
        if (c->node->name == name) return c;
    return nullptr;
}

// Finds a name that no child of the parent has yet, starting from the child's own name, or its
// native class name if it has none.
std::string unique_child_name(Runtime& r, Object* parent, Object* child, bool readable) {
    std::string base = child->node->name.str();
    if (base.empty()) base = child->cls->native()->name;
    if (readable) {
        // Name, Name2, Name3...
        std::string stem = base;
        while (!stem.empty() && std::isdigit(static_cast<unsigned char>(stem.back()))) stem.pop_back();
        // Trailing digits were cut first, so a clash on Enemy7 tries Enemy2, then Enemy3, and not
        // Enemy72.
        for (int n = 2;; ++n) {
            std::string candidate = stem + std::to_string(n);
            if (!child_named(parent, StringName(candidate))) return candidate;
        }
    }
    // next_id is read but not advanced; it gives a starting number that is unlikely to be taken,
    // and the loop moves on if it is. With base Enemy and 40 the first try is @Enemy@40.
    for (uint64_t n = r.next_id;; ++n) {
        std::string candidate = "@" + base + "@" + std::to_string(n);
        if (!child_named(parent, StringName(candidate))) return candidate;
    }
}

// Works from the top down: a node is notified and has emitted its signals before its children
// enter.
void propagate_enter_tree(Runtime& r, Object* n) {
    NodeData& d = *n->node;
    // Set before any handler runs, so a child that a handler adds here is entered by add_child
    // itself.
    d.inside_tree = true;
    uint64_t id = n->id;
    notify(r, *n, 10);  // ENTER_TREE
    // The notification may have destroyed the node. The lookup goes by id because the pointer
    // could be stale.
    if (!object_lookup(id)) return;
    call_virtual(r, n, kEnterTree, nullptr, nullptr);
    emit(r, n, kTreeEntered);
    if (d.parent) emit(r, d.parent, kChildEntered, {Variant(n)});
    // Walks a copy, since handlers may change the child list. The checks skip children that were
    // freed, moved elsewhere or already entered through add_child in the meantime.
    std::vector<Object*> kids = d.children;
    for (Object* c : kids)
        if (object_alive(c) && c->node->parent == n && !c->node->inside_tree) propagate_enter_tree(r, c);
}

// Works from the bottom up: the children are ready before their parent, so a ready handler can
// rely on the nodes below it.
void propagate_ready(Runtime& r, Object* n) {
    NodeData& d = *n->node;
    // Set before the children are walked. add_child checks this flag on the parent, so a child
    // added during the pass, and thus absent from the copy below, is made ready there.
    d.ready_done = true;
    std::vector<Object*> kids = d.children;
    for (Object* c : kids)
        if (object_alive(c) && c->node->parent == n && c->node->inside_tree) propagate_ready(r, c);
    if (!object_alive(n)) return;
    notify(r, *n, 27);  // POST_ENTER_TREE
    // ready_first is cleared once and not set again on exit, so a node that leaves and re-enters
    // the tree gets POST_ENTER_TREE again but not READY.
    if (d.ready_first) {
        d.ready_first = false;
        notify(r, *n, 13);  // READY
        if (object_alive(n)) emit(r, n, kReady);
    }
}

// Undoes entering in reverse: last child first, and children before their parent. The node still
// counts as inside the tree while its handlers run.
void propagate_exit_tree(Runtime& r, Object* n) {
    NodeData& d = *n->node;
    std::vector<Object*> kids = d.children;
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if (object_alive(*it) && (*it)->node->inside_tree) propagate_exit_tree(r, *it);
    call_virtual(r, n, kExitTree, nullptr, nullptr);
    emit(r, n, kTreeExiting);
    notify(r, *n, 11, true);  // EXIT_TREE
    if (d.parent) emit(r, d.parent, kChildExiting, {Variant(n)});
    // Changed after the handlers. Clearing ready_done makes children added later wait for the next
    // ready pass.
    d.inside_tree = false;
    d.ready_done = false;
    // Focus and hover are stored as ids, with 0 for none, and must not keep naming a node that has
    // left.
    if (r.focus_owner == n->id) r.focus_owner = 0;
    if (r.hovered == n->id) r.hovered = 0;
}

// Second half of leaving, run after the exit pass has finished for the whole subtree. Unlike that
// pass it goes front to back, but children still come before their parent.
void propagate_after_exit(Runtime& r, Object* n) {
    std::vector<Object*> kids = n->node->children;
    for (Object* c : kids)
        if (object_alive(c)) propagate_after_exit(r, c);
    emit(r, n, kTreeExited);
}

}  // namespace

// Only marks the lists; run_list rebuilds them before its next pass, so many changes in a row cost
// one rebuild.
void mark_process_dirty(Runtime& r) { r.process_list_dirty = true; }

// Takes a pointer to the NodeData flag to change. Setting the value it already has returns early
// and so avoids a rebuild.
void set_process_flag(Runtime& r, Object* n, bool NodeData::*flag, bool on) {
    if (n->node.get()->*flag == on) return;
    n->node.get()->*flag = on;
    mark_process_dirty(r);
}

// Returns a new list in child order, so positions in it differ from those in the real child list
// when internal children are left out.
std::vector<Object*> indexed_children(Object* n, bool include_internal) {
    std::vector<Object*> out;
    for (Object* c : n->node->children)
        if (include_internal || c->node->internal == 0) out.push_back(c);
    return out;
}

// Checks the request, settles the name, links the child, and then runs the enter and ready passes
// if the parent is in the tree. A refused request reports an error and changes nothing.
void add_child(Runtime& r, Object* parent, Object* child, bool readable_name, int internal) {
    if (!child || !object_alive(child) || !child->node) {
        r.error("Can't add a child that is not a live node.", "Node.add_child");
        return;
    }
    if (child == parent) {
        r.error("Can't add child '" + child->node->name.str() + "' to itself.", "Node.add_child");
        return;
    }
    if (child->node->parent) {
        r.error("Can't add child '" + child->node->name.str() + "' to '" + parent->node->name.str() +
                    "', already has a parent '" + child->node->parent->node->name.str() + "'.",
                "Node.add_child");
        return;
    }
    // Walks up from the parent. Linking a node below its own descendant would close a loop, and
    // walks along parent pointers would then never end.
    for (Object* a = parent; a; a = a->node->parent)
        if (a == child) {
            r.error("Can't add child '" + child->node->name.str() + "' to one of its descendants.", "Node.add_child");
            return;
        }
    NodeData& d = *child->node;
    // Sibling names must differ because path lookup takes the first child with a matching name.
    if (d.name.empty() || child_named(parent, d.name))
        d.name =
            StringName(unique_child_name(r, parent, child, readable_name || d.name.empty() ? readable_name : false));
    auto& kids = parent->node->children;
    // Keeps the children in three groups: internal 1, then 0, then 2. With groups [1, 0, 0, 2], a
    // new 1 goes to index 1, a new 0 to index 3 and a new 2 to the end, so each lands last in its
    // own group.
    auto at = kids.end();
    if (internal != 2)
        at = std::find_if(kids.begin(), kids.end(),
                          [&](Object* k) { return internal == 1 ? k->node->internal != 1 : k->node->internal == 2; });
    kids.insert(at, child);
    d.internal = internal;
    d.parent = parent;
    // Saved before the notification, whose handler may destroy the child.
    uint64_t id = child->id;
    notify(r, *child, 18);  // PARENTED
    if (!object_lookup(id)) return;
    if (parent->node->inside_tree) {
        propagate_enter_tree(r, child);
        mark_process_dirty(r);
        // If the parent is not ready yet, the child is left to the parent's own ready pass, which
        // visits the children first. Otherwise that pass is over or has already copied its list,
        // so the child is made ready now.
        if (object_alive(child) && (!d.parent || d.parent->node->ready_done)) propagate_ready(r, child);
    }
    if (object_alive(parent)) emit(r, parent, kChildOrder);
}

// Runs the exit pass while the child is still linked, then unlinks it, clears owners that no
// longer apply, and emits tree_exited last.
void remove_child(Runtime& r, Object* parent, Object* child) {
    if (!child || !object_alive(child) || !child->node || child->node->parent != parent) {
        r.error("Cannot remove a node that is not a child of '" + parent->node->name.str() + "'.", "Node.remove_child");
        return;
    }
    // Remembered because the exit pass clears inside_tree, and the end of this method still needs
    // to know.
    bool was_inside = child->node->inside_tree;
    if (was_inside) {
        // Comes before the exit pass so that the focus handlers run while the node is still in the
        // tree. The exit pass would otherwise reset focus_owner without telling anyone.
        release_focus_within(r, child);
        propagate_exit_tree(r, child);
        mark_process_dirty(r);
    }
    auto& kids = parent->node->children;
    kids.erase(std::remove(kids.begin(), kids.end(), child), kids.end());
    child->node->parent = nullptr;
    child->node->internal = 0;
    // A node whose owner is no longer above it loses the owner.
    std::vector<Object*> stack{child};
    // Visits the whole removed subtree. The parent link is already cut, so the upward walk ends at
    // the removed child: owners inside the subtree stay, owners above it are dropped.
    while (!stack.empty()) {
        Object* n = stack.back();
        stack.pop_back();
        Object* owner = n->node->owner;
        if (owner) {
            bool above = false;
            for (Object* a = n->node->parent; a; a = a->node->parent)
                if (a == owner) above = true;
            if (!above) set_owner(r, n, nullptr);
        }
        for (Object* c : n->node->children) stack.push_back(c);
    }
    notify(r, *child, 19);  // UNPARENTED
    if (was_inside && object_alive(child)) propagate_after_exit(r, child);
    if (object_alive(parent)) emit(r, parent, kChildOrder);
}

// Accepts an ancestor of the node, or null to clear the owner. Any other owner is refused with an
// error and the old one stays.
void set_owner(Runtime& r, Object* n, Object* owner) {
    NodeData& d = *n->node;
    if (owner) {
        bool above = false;
        for (Object* a = d.parent; a; a = a->node->parent)
            if (a == owner) above = true;
        if (!above) {
            r.error("Invalid owner. Owner must be an ancestor in the tree.", "Node.set_owner");
            return;
        }
    }
    // The unique name is registered with the old owner, so it must be taken out before the owner
    // changes. The check on the entry leaves it alone if it belongs to another node.
    if (d.owner && d.unique_name) {
        auto& map = d.owner->node->owned_unique;
        auto it = map.find(d.name);
        if (it != map.end() && it->second == n) map.erase(it);
    }
    d.owner = owner;
    // The flag outlives a cleared owner, so the name is registered again when a new owner is set.
    if (owner && d.unique_name) set_unique_name(r, n, true);
}

// The owner holds the map from unique names to nodes that `%name` lookups use. Without an owner
// just the flag is stored, and set_owner registers the name later.
void set_unique_name(Runtime& r, Object* n, bool unique) {
    NodeData& d = *n->node;
    if (d.owner) {
        auto& map = d.owner->node->owned_unique;
        auto it = map.find(d.name);
        if (unique) {
            // The first claimant keeps the name; this node's flag is left unchanged.
            if (it != map.end() && it->second != n) {
                r.error("Setting node name '" + d.name.str() + "' to be unique within scene for '" +
                            d.owner->node->name.str() + "', but it's already claimed by another node.",
                        "Node.set_unique_name_in_owner");
                return;
            }
            map[d.name] = n;
        } else if (it != map.end() && it->second == n) {
            map.erase(it);
        }
    }
    d.unique_name = unique;
}

// Follows the path one name at a time and returns null as soon as a step has no match, without
// reporting an error. A relative path with no names gives the start node itself.
Object* get_node(Runtime& r, Object* from, const NodePath& path) {
    const PathData& p = path.data();
    Object* current = from;
    if (p.absolute) {
        // Absolute paths start at the root, so they cannot be followed from a node outside the
        // tree.
        if (!from->node->inside_tree) return nullptr;
        current = nullptr;
        for (size_t i = 0; i < p.names.size(); ++i) {
            StringName n = p.names[i];
            if (i == 0) {
                // The first name must be the root's own, so with a root called root, `/root/Main`
                // matches the root and then looks for its child Main.
                if (n == r.root->node->name)
                    current = r.root;
                else
                    return nullptr;
                continue;
            }
            current = child_named(current, n);
            if (!current) return nullptr;
        }
        return current;
    }
    for (StringName n : p.names) {
        const std::string& s = n.str();
        if (s == ".") continue;
        if (s == "..") {
            current = current->node->parent;
            if (!current) return nullptr;
            continue;
        }
        if (!s.empty() && s[0] == '%') {
            StringName u(s.substr(1));
            // A node that has unique names registered with it is its own scope; otherwise its
            // owner's names are searched.
            Object* scope = !current->node->owned_unique.empty() ? current : current->node->owner;
            if (!scope) return nullptr;
            auto it = scope->node->owned_unique.find(u);
            if (it == scope->node->owned_unique.end()) return nullptr;
            current = it->second;
            continue;
        }
        current = child_named(current, n);
        if (!current) return nullptr;
    }
    return current;
}

// Collects names up to the topmost ancestor and joins them in reverse. Inside the tree the result
// is absolute, such as /root/Main; for a detached branch it starts with the top node's name and
// has no leading slash.
NodePath node_path(Object* n) {
    std::vector<std::string> names;
    Object* top = n;
    for (Object* a = n; a; a = a->node->parent) {
        names.push_back(a->node->name.str());
        top = a;
    }
    std::string text = top->node->inside_tree ? "/" : "";
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (it != names.rbegin()) text += "/";
        text += *it;
    }
    return NodePath(text);
}

// Queues the id instead of destroying at once, so code that is still using the object can finish.
// The flag makes repeated calls harmless.
void queue_free(Runtime& r, Object* o) {
    if (o->queued) return;
    o->queued = true;
    r.delete_queue.push_back(o->id);
}

// ---- canvas ----

bool visible_in_tree(Runtime& r, Object* n) {
    if (!n->node->inside_tree) return false;
    // Asked for every node drawn, every frame: the names are made once.
    static const StringName kVisible("visible"), kTopLevel("top_level");
    Object* a = n;
    // Each canvas node on the way up must be visible. A top_level node ends the walk, so a hidden
    // parent does not hide it.
    for (; a && a->node && a->node->canvas; a = a->node->parent) {
        if (!a->value(kVisible).booleanize()) return false;
        if (a->value(kTopLevel).booleanize()) break;
    }
    // A hidden canvas layer hides what it holds.
    for (; a && a->node; a = a->node->parent)
        if (a->is("CanvasLayer")) return a->value(kVisible).booleanize();
    (void)r;
    return true;
}

// The flag merges many requests into one deferred job. Nodes outside the tree or without a canvas
// are ignored.
void queue_redraw(Runtime& r, Object* n) {
    if (!n->node || !n->node->canvas || !n->node->inside_tree || n->node->redraw_queued) return;
    n->node->redraw_queued = true;
    r.deferred.push_back(Deferred{n->id, {}, {}, {}, true});
}

// Discards the old draw list before asking for a new one, so a hidden node ends up with none.
void redraw_now(Runtime& r, Object* n) {
    NodeData& d = *n->node;
    if (!d.inside_tree) {
        d.redraw_queued = false;
        return;
    }
    d.draws.clear();
    d.draw_transform = Transform2D();
    if (visible_in_tree(r, n)) {
        d.drawing = true;
        // Handlers may destroy the node, so it is looked up by id before each further step and
        // before d is touched again.
        uint64_t id = n->id;
        notify(r, *n, 30);  // DRAW
        static const StringName kDrawSignal("draw"), kDrawCallback("_draw");
        if (object_lookup(id)) emit(r, n, kDrawSignal);
        if (object_lookup(id)) call_virtual(r, n, kDrawCallback, nullptr, nullptr);
        if (!object_lookup(id)) return;
        d.drawing = false;
    }
    // Cleared at the end, so a queue_redraw call made by the node's own draw handlers while the
    // flag is set adds no new job.
    d.redraw_queued = false;
}

Transform2D local_transform(Runtime& r, Object* n) {
    if (n->is("Node2D")) {
        return Transform2D::from(float(n->value(StringName("rotation")).num()),
                                 n->value(StringName("scale")).as_vector2(), float(n->value(StringName("skew")).num()),
                                 n->value(StringName("position")).as_vector2());
    }
    if (n->is("Control")) {
        Rect2 rect = control_rect(r, n);
        float rot = float(n->value(StringName("rotation")).num());
        Vector2 scale = n->value(StringName("scale")).as_vector2();
        Vector2 pivot = n->value(StringName("pivot_offset")).as_vector2();
        Transform2D rs = Transform2D::from(rot, scale, 0, {});
        Transform2D off;
        off.origin = {-pivot.x, -pivot.y};
        // Moves the pivot to the origin, rotates and scales, then moves it back, so the pivot
        // stays in place. With pivot (10, 0), scale 2 and no rotation the origin becomes 10 - 20 =
        // -10, to which the rectangle's position is added.
        Transform2D t = off.affine_inverse() * (rs * off);
        t.origin = t.origin + rect.position;
        return t;
    }
    return Transform2D();
}

// Multiplies the transforms from the topmost canvas ancestor down. The chain ends at a parent
// without a canvas, or at a top_level node, whose local transform already counts as global.
Transform2D global_transform(Runtime& r, Object* n) {
    Transform2D t = local_transform(r, n);
    if (n->value(StringName("top_level")).booleanize()) return t;
    Object* p = n->node->parent;
    if (p && p->node->canvas) return global_transform(r, p) * t;
    return t;
}

// Uses the project settings, or 1152 by 648 where a setting is absent.
Vector2 viewport_size(Runtime& r) {
    auto get = [&](const char* key, double fallback) {
        auto it = r.settings.find(key);
        return it == r.settings.end() ? fallback : it->second.num();
    };
    return {float(get("display/window/size/viewport_width", 1152)),
            float(get("display/window/size/viewport_height", 648))};
}

// The area that anchors refer to: the parent control's size, or the viewport for a top_level
// control or one without a control above it. Outside the tree it is zero, so offsets alone place
// the control.
Vector2 parent_area_size(Runtime& r, Object* c) {
    if (!c->node->inside_tree) return {};
    Object* p = c->node->parent;
    if (p && p->is("Control") && !c->value(StringName("top_level")).booleanize()) return control_rect(r, p).size;
    return viewport_size(r);
}

// Calls parent_area_size, which calls back here for a parent control, so the sizes are worked out
// from the top down on every call. With a parent 200 wide, both horizontal anchors at 0.5 and
// offsets of -20 and 20, left is 80, right is 120 and the width is 40.
Rect2 control_rect(Runtime& r, Object* c) {
    Vector2 ps = parent_area_size(r, c);
    auto v = [&](const char* n) { return float(c->value(StringName(n)).num()); };
    float l = v("anchor_left") * ps.x + v("offset_left");
    float t = v("anchor_top") * ps.y + v("offset_top");
    float rr = v("anchor_right") * ps.x + v("offset_right");
    float b = v("anchor_bottom") * ps.y + v("offset_bottom");
    return Rect2{{l, t}, {rr - l, b - t}};
}

// ---- focus ----

void release_focus_within(Runtime& r, Object* n) {
    Object* f = object_lookup(r.focus_owner);
    if (!f) return;
    for (Object* a = f; a; a = a->node->parent)
        if (a == n) {
            set_focus(r, nullptr);
            return;
        }
}

void set_focus(Runtime& r, Object* c) {
    Object* old = object_lookup(r.focus_owner);
    if (old == c) return;
    // Changed before any handler runs, so the exit handlers already see the new owner. A null c
    // clears the focus.
    r.focus_owner = c ? c->id : 0;
    if (old) {
        notify(r, *old, 44);  // FOCUS_EXIT
        // Checked again because the notification before it may have destroyed the node.
        if (object_alive(old)) emit(r, old, StringName("focus_exited"));
    }
    if (c && object_alive(c)) {
        notify(r, *c, 43);  // FOCUS_ENTER
        if (object_alive(c)) emit(r, c, StringName("focus_entered"));
    }
}

// ---- the frame loop ----

void flush_deferred(Runtime& r) {
    // Jobs queued while flushing run in the same flush, as in the engine.
    size_t guard = 0;
    // The limit keeps jobs that queue themselves again from blocking the frame forever. What is
    // left after 100000 jobs stays queued for the next flush.
    while (!r.deferred.empty() && guard++ < 100000) {
        // Taken out of the queue before it runs, because the job may add to the queue. The
        // argument pointers below refer to this local copy, which lives until the call returns.
        Deferred job = std::move(r.deferred.front());
        r.deferred.pop_front();
        if (job.redraw) {
            if (Object* n = object_lookup(job.object_id)) redraw_now(r, n);
            continue;
        }
        std::vector<const Variant*> ptrs;
        for (auto& a : job.args) ptrs.push_back(&a);
        Variant ret;
        if (!job.callable.is_null()) {
            // A callable of kind METHOD must still be valid; one that is not is dropped silently.
            // The other kinds are called without this check.
            if (callable_valid(r, job.callable) || job.callable.data()->kind != CallableData::Kind::METHOD)
                call_callable(r, job.callable, ptrs.data(), int(ptrs.size()), ret);
            continue;
        }
        // The target is stored by id, so a call to an object destroyed in the meantime is skipped.
        Object* o = object_lookup(job.object_id);
        if (!o) continue;
        call_by_name(r, o, job.method, ptrs.data(), int(ptrs.size()), ret);
    }
}

namespace {

// Takes the whole list first, so objects queued while others are destroyed wait for the next
// flush. Ids whose object is already gone are skipped.
void flush_delete_queue(Runtime& r) {
    std::vector<uint64_t> queue = std::move(r.delete_queue);
    r.delete_queue.clear();
    for (uint64_t id : queue)
        if (Object* o = object_lookup(id)) destroy_object(r, o);
}

bool can_process(Runtime& r, Object* n) {
    // process_mode: inherit 0, pausable 1, when paused 2, always 3, disabled 4
    for (Object* a = n; a; a = a->node->parent) {
        // The nearest node that does not inherit decides. A node with mode 0 under a parent with
        // mode 3 runs during a pause; if all of them inherit, the node stops when paused.
        int mode = a->node->process_mode;
        if (mode == 0) continue;
        if (mode == 4) return false;
        if (mode == 3) return true;
        if (mode == 2) return r.paused;
        return !r.paused;
    }
    return !r.paused;
}

// Collects ids in tree order, parents before children, and then sorts them by priority with the
// lowest first.
void rebuild_lists(Runtime& r) {
    r.process_list.clear();
    r.physics_list.clear();
    std::vector<std::pair<int, uint64_t>> proc, phys;
    std::vector<Object*> stack{r.root};
    while (!stack.empty()) {
        Object* n = stack.back();
        stack.pop_back();
        NodeData& d = *n->node;
        if (d.process || d.process_internal) proc.emplace_back(d.process_priority, n->id);
        if (d.physics || d.physics_internal) phys.emplace_back(d.physics_priority, n->id);
        // Pushed in reverse because the stack hands back the last entry first.
        for (auto it = d.children.rbegin(); it != d.children.rend(); ++it) stack.push_back(*it);
    }
    // The sort must be stable so that equal priorities keep tree order: A 0, B -1, C 0 runs as B,
    // A, C.
    std::stable_sort(proc.begin(), proc.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::stable_sort(phys.begin(), phys.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& [p, id] : proc) r.process_list.push_back(id);
    for (auto& [p, id] : phys) r.physics_list.push_back(id);
    r.process_list_dirty = false;
}

void run_list(Runtime& r, bool physics) {
    if (r.process_list_dirty) rebuild_lists(r);
    // Works on a copy, so nodes that start processing during the pass wait for the next one. Nodes
    // that are destroyed, leave the tree or become paused are caught by the checks in the loop.
    std::vector<uint64_t> list = physics ? r.physics_list : r.process_list;
    for (uint64_t id : list) {
        Object* n = object_lookup(id);
        if (!n || !n->node->inside_tree || !can_process(r, n)) continue;
        if (physics) {
            if (n->node->physics_internal) notify(r, *n, 26);
            // The internal notification comes first and may destroy the node or switch its
            // processing off, so both are checked again.
            if (object_lookup(id) == n && n->node->physics) notify(r, *n, 16);
        } else {
            if (n->node->process_internal) notify(r, *n, 25);
            if (object_lookup(id) == n && n->node->process) notify(r, *n, 17);
        }
    }
}

}  // namespace

void step_timers(Runtime& r, double delta, bool physics);
void step_tweens(Runtime& r, double delta, bool physics);

// Runs one frame: input, then as many fixed physics steps as the elapsed time allows, then one
// process step with the real delta. Each physics step and the process step flush deferred calls
// and timers before destroying queued objects.
void step_frame(Runtime& r, double delta) {
    // The frame count moves first, so that input read at the start of a frame is "just pressed" in its process step
    // and, for a test, once the frame is over.
    ++r.process_frames;
    r.clock += delta;
    flush_input(r);
    double step = 1.0 / r.physics_ticks;
    r.physics_accum += delta;
    int steps = 0;
    // Runs whole steps and carries the rest over. At 60 ticks a delta of 0.05 gives three steps;
    // the small tolerance keeps rounding from losing the third.
    while (r.physics_accum + 1e-9 >= step && steps < 8) {
        r.physics_accum -= step;
        ++steps;
    }
    // After a long stall the backlog is dropped instead of being chased in later frames: at 60
    // ticks a delta of 1 second runs 8 steps and discards the other 0.87 seconds.
    if (steps == 8) r.physics_accum = 0;
    // The tolerance above can leave a tiny negative rest.
    if (r.physics_accum < 0) r.physics_accum = 0;
    r.physics_delta = step;
    for (int i = 0; i < steps; ++i) {
        r.in_physics = true;
        emit(r, r.tree, StringName("physics_frame"));
        run_list(r, true);
        flush_deferred(r);
        step_timers(r, step, true);
        step_tweens(r, step, true);
        flush_delete_queue(r);
        r.in_physics = false;
        ++r.physics_frames;
    }
    r.process_delta = delta;
    emit(r, r.tree, StringName("process_frame"));
    run_list(r, false);
    flush_deferred(r);
    step_timers(r, delta, false);
    step_tweens(r, delta, false);
    // Runs what timers and tweens have just deferred, before the delete queue removes possible
    // targets.
    flush_deferred(r);
    flush_delete_queue(r);
    if (r.main_loop.frame) r.main_loop.frame();
}

// The whole tree enters before the first node becomes ready, so ready handlers can find nodes in
// other branches.
void enter_tree_root(Runtime& r) {
    propagate_enter_tree(r, r.root);
    mark_process_dirty(r);
    propagate_ready(r, r.root);
}

// Destroys objects that are already queued, then takes the tree through the normal exit passes
// before destroying the root, so nodes still get their exit callbacks.
void free_tree(Runtime& r) {
    flush_delete_queue(r);
    if (r.root && object_alive(r.root)) {
        Object* root = r.root;
        if (root->node->inside_tree) {
            propagate_exit_tree(r, root);
            propagate_after_exit(r, root);
        }
        destroy_object(r, root);
    }
    r.root = nullptr;
    r.current_scene = nullptr;
    // Exit handlers and destruction may have queued more objects, which no later frame would pick
    // up here.
    flush_delete_queue(r);
}

}  // namespace ov::host
