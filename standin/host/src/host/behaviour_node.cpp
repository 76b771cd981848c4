// Object, RefCounted, Node and SceneTree.
#include <algorithm>
#include <cmath>

#include "host/behaviour.h"

namespace ov::host {

Variant error_code(int64_t code) { return Variant(code); }

// Guard for calls that need node data. It fails both when there is no self object and when self is
// an object without a node part. The error carries the method's qualified name, and the caller is
// expected to stop on false.
bool node_check(Call& c) {
    if (!c.self || !c.self->node) {
        c.rt.error("'" + c.sig.qualified() + "' needs a node.");
        return false;
    }
    return true;
}

// Fetches argument i as a node. A null argument and an object that is not a node are reported with
// the same "is null" error, so a caller only has to test the result for nullptr and return,
// without an error of its own. The what text is the parameter name shown in the message.
Object* node_arg(Call& c, size_t i, const char* what) {
    Object* o = c.o(i);
    if (!o || !o->node) {
        c.rt.error(std::string("Parameter \"") + what + "\" is null.", c.sig.qualified());
        return nullptr;
    }
    return o;
}

namespace {

// Result codes handed back to callers as integers: 0 for success and 31 for a bad parameter.
// change_to further down returns the same two numbers as literals.
constexpr int64_t kOk = 0, kErrInvalidParameter = 31;

// Matches the whole text against the pattern by recursion, case-sensitively and byte by byte. For
// "a*c" on "abc", 'a' matches 'a', then '*' tries the rest "c" against "bc" (fails) and against
// "c" (matches), so the result is true. An empty pattern matches just an empty text.
bool glob_match(std::string_view pattern, std::string_view text) {
    if (pattern.empty()) return text.empty();
    if (pattern[0] == '*') {
        // The bound includes text.size(), so the star may swallow the entire remainder as well as
        // nothing. substr at exactly size() is valid and gives an empty view; with "<" a pattern
        // such as "ab*" would fail on "ab".
        for (size_t i = 0; i <= text.size(); ++i)
            if (glob_match(pattern.substr(1), text.substr(i))) return true;
        return false;
    }
    // Has to come before the next test, which reads text[0]. A trailing star was handled above, so
    // what is left of the pattern here needs at least one more character.
    if (text.empty()) return false;
    if (pattern[0] == '?' || pattern[0] == text[0]) return glob_match(pattern.substr(1), text.substr(1));
    return false;
}

Array children_of(Object* n, bool include_internal) {
    Array a;
    for (Object* c : indexed_children(n, include_internal)) a.items().push_back(Variant(c));
    return a;
}

// Depth-first search below n, where a child is tested before its own subtree and n itself is not
// tested. Without all, it returns the first match. With all, matches are appended and the result
// is nullptr at every depth, so the early return in the recursion does not cut the collection
// short. With owned set, a child needs a non-null owner; an empty type accepts any class.
Object* find_child(Object* n, std::string_view pattern, bool recursive, bool owned, std::string_view type = {},
                   Array* all = nullptr) {
    for (Object* c : n->node->children) {
        bool ok =
            glob_match(pattern, c->node->name.str()) && (!owned || c->node->owner) && (type.empty() || c->is(type));
        if (ok) {
            if (!all) return c;
            all->items().push_back(Variant(c));
        }
        // A child that fails the test is still searched, so a match can lie below nodes whose own
        // names do not fit the pattern.
        if (recursive)
            if (Object* f = find_child(c, pattern, recursive, owned, type, all)) return f;
    }
    return nullptr;
}

// Calls method on n and its subtree. With parent_first the node runs before its children,
// otherwise after them. Nodes lacking the method are passed over without an error, and return
// values are dropped.
void propagate_call(Runtime& r, Object* n, StringName method, const Array& args, bool parent_first) {
    std::vector<const Variant*> ptrs;
    // Borrows the elements of args instead of copying them, so the array must keep its contents
    // for the duration of the calls.
    for (auto& a : args.items()) ptrs.push_back(&a);
    auto self_call = [&] {
        if (has_method(r, n, method)) {
            Variant ret;
            call_by_name(r, n, method, ptrs.data(), int(ptrs.size()), ret);
        }
    };
    if (parent_first) self_call();
    // Works on a copy because a called method may add or remove children, which would invalidate
    // iterators into the real list. Children added during the walk are therefore not visited, and
    // one freed by an earlier sibling's call is skipped by the check below.
    std::vector<Object*> kids = n->node->children;
    for (Object* c : kids)
        if (object_alive(c)) propagate_call(r, c, method, args, parent_first);
    // The calls on the children may have destroyed n, so it is checked again before its own turn.
    if (!parent_first && object_alive(n)) self_call();
}

// Collects group members in tree order, parent before children and siblings in list order. Nodes
// that are not reachable from the root are not found. The result is a snapshot: callers that run
// code on the members must test object_alive for each one before using it.
std::vector<Object*> nodes_in_group(Runtime& r, StringName group) {
    std::vector<Object*> out;
    if (!r.root) return out;
    std::vector<Object*> stack{r.root};
    while (!stack.empty()) {
        Object* n = stack.back();
        stack.pop_back();
        auto& g = n->node->groups;
        if (std::find(g.begin(), g.end(), group) != g.end()) out.push_back(n);
        // Pushed in reverse so that the first child is popped first. For children A and B the
        // stack receives B, then A; A and its whole subtree are handled before B.
        for (auto it = n->node->children.rbegin(); it != n->node->children.rend(); ++it) stack.push_back(*it);
    }
    return out;
}

// Notification handler that install_node registers for "Node". It reads o.node without a check, so
// it must run on objects with node data. Codes without a case here are ignored.
void node_notify(Runtime& r, Object& o, int what) {
    NodeData& d = *o.node;
    switch (what) {
        // Turns on the per-frame and input flags for those callbacks the object really implements,
        // then calls _ready. Flags without an implementation are left as they are, so a flag set
        // earlier by hand survives.
        case 13: {  // READY
            static const struct {
                const char* name;
                bool NodeData::*flag;
            } kSwitches[] = {
                {"_input", &NodeData::input},
                {"_shortcut_input", &NodeData::shortcut_input},
                {"_unhandled_input", &NodeData::unhandled_input},
                {"_unhandled_key_input", &NodeData::unhandled_key_input},
                {"_process", &NodeData::process},
                {"_physics_process", &NodeData::physics},
            };
            for (auto& s : kSwitches)
                if (find_virtual_impl(r, &o, StringName(s.name))) set_process_flag(r, &o, s.flag, true);
            // Runs after the flags are set, so a _ready that switches processing off has the last
            // word. In the opposite order the loop would switch it back on.
            call_virtual(r, &o, OV_NAME("_ready"), nullptr, nullptr);
            break;
        }
        case 17: {  // PROCESS
            // The virtual call receives pointers to its arguments, so the delta is copied to a
            // local that lives until the call returns.
            double delta = r.process_delta;
            const void* args[] = {&delta};
            call_virtual(r, &o, OV_NAME("_process"), args, nullptr);
            break;
        }
        case 16: {  // PHYSICS_PROCESS
            double delta = r.physics_delta;
            const void* args[] = {&delta};
            call_virtual(r, &o, OV_NAME("_physics_process"), args, nullptr);
            break;
        }
        case 1: {  // PREDELETE: leave the parent, free the children
            // Detaches from the parent while the node data is still intact, so the parent's child
            // list does not keep a pointer to a destroyed object.
            if (d.parent) remove_child(r, d.parent, &o);
            if (d.owner) set_owner(r, &o, nullptr);
            // Takes children from the back and reads the list anew on every pass, because
            // destroying one child can change the list. Iterating with a range loop would not
            // survive that.
            while (!d.children.empty()) {
                Object* c = d.children.back();
                // An entry that is already dead is just dropped; passing it to destroy_object
                // would destroy it a second time.
                if (!object_alive(c)) {
                    d.children.pop_back();
                    continue;
                }
                destroy_object(r, c);
                // A child that detached itself while being destroyed is no longer at the back. If
                // it is still there it is removed here, so the next pass does not pick the same
                // pointer again.
                if (!d.children.empty() && d.children.back() == c) d.children.pop_back();
            }
            // Nodes registered here by unique name can outlive this owner, for example after being
            // moved elsewhere. Their owner pointer is cleared so that it does not dangle, but not
            // when it has since been set to another object.
            for (auto& [name, n] : d.owned_unique)
                if (object_alive(n) && n->node->owner == &o) n->node->owner = nullptr;
            mark_process_dirty(r);
            break;
        }
        default:
            break;
    }
}

// Registers the handlers for the methods of Object and RefCounted. A handler reports its result
// through c.ret; one that returns early without writing it leaves the value the call started with.
// They use c.self without a null check.
void install_object_methods(Runtime& r) {
    on(r, "Object.get_class", [](Call& c) { c.ret = Variant(String(c.self->cls->name)); });
    on(r, "Object.is_class", [](Call& c) { c.ret = Variant(c.self->is(c.s(0))); });
    on(r, "Object.set", [](Call& c) { set_property(c.rt, c.self, c.n(0), c.arg(1)); });
    // A property that cannot be read leaves c.ret untouched. Reading into a local first keeps a
    // partial result out of the return value.
    on(r, "Object.get", [](Call& c) {
        Variant out;
        if (get_property(c.rt, c.self, c.n(0), out)) c.ret = out;
    });
    on(r, "Object.set_indexed", [](Call& c) { set_indexed(c.rt, c.self, c.arg(0).as_path(), c.arg(1)); });
    on(r, "Object.get_indexed", [](Call& c) {
        Variant out;
        if (get_indexed(c.rt, c.self, c.arg(0).as_path(), out)) c.ret = out;
    });
    on(r, "Object.notification", [](Call& c) { notify(c.rt, *c.self, int(c.i(0)), c.b(1)); });
    on(r, "Object.get_instance_id", [](Call& c) { c.ret = Variant(int64_t(c.self->id)); });
    on(r, "Object.to_string", [](Call& c) {
        // An extension class may supply its own text, but that function works on the extension's
        // instance, so it is asked only when one is attached. If it leaves valid at 0, the
        // built-in description below is used.
        if (c.self->cls->is_ext && c.self->cls->ext.to_string_func && c.self->instance) {
            uint8_t valid = 0;
            String out;
            c.self->cls->ext.to_string_func(c.self->instance, &valid, &out);
            if (valid) {
                c.ret = Variant(out);
                return;
            }
        }
        c.ret = Variant(String(c.self->describe()));
    });
    on(r, "Object.has_method", [](Call& c) { c.ret = Variant(has_method(c.rt, c.self, c.n(0))); });
    on(r, "Object.has_signal", [](Call& c) { c.ret = Variant(has_signal(c.rt, c.self, c.n(0))); });
    on(r, "Object.get_method_argument_count", [](Call& c) {
        // An unknown method yields 0, the same as a method without arguments, so callers that need
        // to tell the two apart must ask has_method first.
        MethodSig* m = c.self->cls->find_method(c.n(0));
        c.ret = Variant(int64_t(m ? m->args.size() : 0));
    });
    // Adds a connection after three checks: the signal exists, the callable is not null, and the
    // same callable is not yet on that signal's list. Each failed check reports an error and
    // returns 31, leaving the existing connections unchanged; success returns 0.
    on(r, "Object.connect", [](Call& c) {
        StringName sig = c.n(0);
        const Callable& cb = c.arg(1).as_callable();
        if (!has_signal(c.rt, c.self, sig)) {
            c.rt.error("In Object of type '" + c.self->cls->name + "': Attempt to connect nonexistent signal '" +
                           sig.str() + "' to callable.",
                       "Object.connect");
            c.ret = error_code(kErrInvalidParameter);
            return;
        }
        if (cb.is_null()) {
            c.rt.error("Cannot connect to '" + sig.str() + "': the provided callable is null.", "Object.connect");
            c.ret = error_code(kErrInvalidParameter);
            return;
        }
        // The connection table is allocated on first use, so objects without connections carry
        // just a null pointer. The other connection methods must test for that pointer before
        // looking inside.
        if (!c.self->connections)
            c.self->connections = std::make_unique<std::unordered_map<StringName, std::vector<Connection>, NameHash>>();
        auto& list = (*c.self->connections)[sig];
        for (auto& existing : list)
            if (existing.callable == cb) {
                c.rt.error(
                    "Signal '" + sig.str() + "' is already connected to given callable in " + c.self->describe() + ".",
                    "Object.connect");
                c.ret = error_code(kErrInvalidParameter);
                return;
            }
        // Appending keeps the list in connection order. Argument 2 is stored as the connection's
        // flags, which get_signal_connection_list reports back.
        list.push_back(Connection{cb, uint32_t(c.i(2))});
        c.ret = error_code(kOk);
    });
    on(r, "Object.disconnect", [](Call& c) {
        StringName sig = c.n(0);
        const Callable& cb = c.arg(1).as_callable();
        if (c.self->connections) {
            auto& list = (*c.self->connections)[sig];
            for (size_t i = 0; i < list.size(); ++i)
                if (list[i].callable == cb) {
                    // connect refuses duplicates, so there is at most one entry to remove and the
                    // loop can stop here. Returning also avoids going on with a list that has just
                    // changed, and skips the error below.
                    list.erase(list.begin() + long(i));
                    return;
                }
        }
        c.rt.error("Attempt to disconnect a nonexistent connection from '" + c.self->describe() + "'. Signal: '" +
                       sig.str() + "'.",
                   "Object.disconnect");
    });
    on(r, "Object.is_connected", [](Call& c) {
        bool found = false;
        if (c.self->connections) {
            auto it = c.self->connections->find(c.n(0));
            if (it != c.self->connections->end())
                for (auto& e : it->second)
                    if (e.callable == c.arg(1).as_callable()) found = true;
        }
        c.ret = Variant(found);
    });
    on(r, "Object.has_connections", [](Call& c) {
        bool any = false;
        if (c.self->connections) {
            auto it = c.self->connections->find(c.n(0));
            // Finding the key is not enough: disconnect leaves an empty list in the table after
            // the last connection goes, so the list must hold an entry as well.
            any = it != c.self->connections->end() && !it->second.empty();
        }
        c.ret = Variant(any);
    });
    on(r, "Object.get_signal_connection_list", [](Call& c) {
        Array out;
        if (c.self->connections) {
            auto it = c.self->connections->find(c.n(0));
            if (it != c.self->connections->end())
                for (auto& e : it->second) {
                    // Describes one connection as a dictionary with its signal, callable and
                    // flags. The signal refers to this object by id, not by pointer.
                    Dictionary d;
                    d[Variant("signal")] = Variant(Signal{c.self->id, c.n(0)});
                    d[Variant("callable")] = Variant(e.callable);
                    d[Variant("flags")] = Variant(int64_t(e.flags));
                    out.items().push_back(Variant(d));
                }
        }
        c.ret = Variant(out);
    });
    on(r, "Object.emit_signal", [](Call& c) {
        std::vector<const Variant*> ptrs;
        // Argument 0 is the signal name, so forwarding starts at 1. The pointers refer to c.args
        // and are good for as long as this handler runs.
        for (size_t i = 1; i < c.args.size(); ++i) ptrs.push_back(&c.args[i]);
        c.ret = error_code(emit(c.rt, c.self, c.n(0), ptrs.data(), int(ptrs.size())) ? kOk : kErrInvalidParameter);
    });
    on(r, "Object.call", [](Call& c) {
        std::vector<const Variant*> ptrs;
        for (size_t i = 1; i < c.args.size(); ++i) ptrs.push_back(&c.args[i]);
        call_by_name(c.rt, c.self, c.n(0), ptrs.data(), int(ptrs.size()), c.ret);
    });
    on(r, "Object.callv", [](Call& c) {
        std::vector<const Variant*> ptrs;
        // Unpacks the array so that its elements become separate arguments: callv("f", [1, 2])
        // reaches f just as call("f", 1, 2) does.
        for (auto& a : c.arg(1).as_array().items()) ptrs.push_back(&a);
        call_by_name(c.rt, c.self, c.n(0), ptrs.data(), int(ptrs.size()), c.ret);
    });
    // Queues the call for later. A missing method is reported now, at the place that asked for it,
    // and nothing is queued.
    on(r, "Object.call_deferred", [](Call& c) {
        if (!has_method(c.rt, c.self, c.n(0))) {
            c.rt.error("Method '" + c.n(0).str() + "' does not exist in " + c.self->describe() + ".",
                       "Object.call_deferred");
            return;
        }
        // The job names its target by id and holds copies of the arguments, because neither the
        // object nor this call's argument list is sure to exist when the queue is run.
        Deferred job{c.self->id, {}, c.n(0), {}, false};
        for (size_t i = 1; i < c.args.size(); ++i) job.args.push_back(c.args[i]);
        c.rt.deferred.push_back(std::move(job));
    });
    // Queues a property write by wrapping it in a native callable, since a deferred job otherwise
    // describes a method call. Name and value are captured by copy. The object is looked up by id
    // when the job runs, so a write to an object freed in the meantime is dropped silently.
    on(r, "Object.set_deferred", [](Call& c) {
        uint64_t id = c.self->id;
        StringName prop = c.n(0);
        Variant value = c.arg(1);
        c.rt.deferred.push_back(Deferred{0,
                                         Callable::native(id,
                                                          [id, prop, value](const Variant* const*, int, Variant&) {
                                                              if (Object* o = object_lookup(id))
                                                                  set_property(rt(), o, prop, value);
                                                          }),
                                         {},
                                         {},
                                         false});
    });
    on(r, "Object.set_meta", [](Call& c) {
        StringName n = c.n(0);
        // Metadata is a plain list of pairs searched in order. Overwriting in place keeps each key
        // single and its position stable, which get_meta_list shows; has_meta, get_meta and
        // remove_meta search the same list.
        for (auto& [k, v] : c.self->meta)
            if (k == n) {
                v = c.arg(1);
                return;
            }
        c.self->meta.emplace_back(n, c.arg(1));
    });
    on(r, "Object.get_meta", [](Call& c) {
        StringName n = c.n(0);
        for (auto& [k, v] : c.self->meta)
            if (k == n) {
                c.ret = v;
                return;
            }
        // A nil default counts as no default, so passing nil explicitly still reports the missing
        // key. With any other default the value is returned quietly.
        if (c.arg(1).is_nil())
            c.rt.error("The object does not have any 'meta' values with the key '" + n.str() + "'.", "Object.get_meta");
        c.ret = c.arg(1);
    });
    on(r, "Object.has_meta", [](Call& c) {
        StringName n = c.n(0);
        bool found = false;
        for (auto& [k, v] : c.self->meta)
            if (k == n) found = true;
        c.ret = Variant(found);
    });
    on(r, "Object.remove_meta", [](Call& c) {
        StringName n = c.n(0);
        auto& m = c.self->meta;
        // remove_if moves the remaining pairs forward in their order and erase cuts off the tail.
        // Removing an absent key changes nothing and raises no error.
        m.erase(std::remove_if(m.begin(), m.end(), [&](auto& e) { return e.first == n; }), m.end());
    });
    on(r, "Object.get_meta_list", [](Call& c) {
        Array a;
        for (auto& [k, v] : c.self->meta) a.items().push_back(Variant(k));
        c.ret = Variant(a);
    });
    on(r, "Object.add_user_signal", [](Call& c) {
        if (!c.self->user_signals)
            c.self->user_signals = std::make_unique<std::unordered_map<StringName, std::vector<ArgSig>, NameHash>>();
        (*c.self->user_signals)[c.n(0)];
    });
    on(r, "Object.has_user_signal",
       [](Call& c) { c.ret = Variant(c.self->user_signals && c.self->user_signals->count(c.n(0)) > 0); });
    on(r, "Object.remove_user_signal", [](Call& c) {
        if (c.self->user_signals) c.self->user_signals->erase(c.n(0));
    });
    on(r, "Object.set_block_signals", [](Call& c) { c.self->blocking_signals = c.b(0); });
    on(r, "Object.is_blocking_signals", [](Call& c) { c.ret = Variant(c.self->blocking_signals); });
    on(r, "Object.is_queued_for_deletion", [](Call& c) { c.ret = Variant(c.self->queued); });
    // Withdraws a pending deletion. The flag and the queue entry go together: clearing just the
    // flag would leave the id in delete_queue, while is_queued_for_deletion already answered
    // false.
    on(r, "Object.cancel_free", [](Call& c) {
        c.self->queued = false;
        auto& q = c.rt.delete_queue;
        q.erase(std::remove(q.begin(), q.end(), c.self->id), q.end());
    });
    on(r, "Object.notify_property_list_changed", [](Call& c) { emit(c.rt, c.self, OV_NAME("property_list_changed")); });
    // Returns the source text unchanged; no translation table is consulted.
    on(r, "Object.tr", [](Call& c) { c.ret = Variant(String(c.s(0))); });
    // Picks between singular and plural by the count in argument 2: 1 gives the first text, while
    // 0, 2 or a negative count gives the second.
    on(r, "Object.tr_n", [](Call& c) { c.ret = Variant(String(c.i(2) == 1 ? c.s(0) : c.s(1))); });
    on(r, "Object.get_script", [](Call& c) { c.ret = Variant(); });
    on(r, "Object.property_can_revert", [](Call& c) { c.ret = Variant(false); });
    on(r, "Object.get_property_list", [](Call& c) {
        Array out;
        // Walks from the object's own class up through its parents, so the most derived class's
        // entries come first. The signal and method lists below are built the same way.
        for (ClassInfo* k = c.self->cls; k; k = k->parent)
            for (auto& [name, p] : k->props) {
                Dictionary d;
                d[Variant("name")] = Variant(String(name.str()));
                d[Variant("type")] = Variant(int64_t(p->type.type));
                d[Variant("class_name")] = Variant(StringName(p->type.class_name));
                out.items().push_back(Variant(d));
            }
        c.ret = Variant(out);
    });
    on(r, "Object.get_signal_list", [](Call& c) {
        Array out;
        for (ClassInfo* k = c.self->cls; k; k = k->parent)
            for (auto& [name, s] : k->signals) {
                Dictionary d;
                d[Variant("name")] = Variant(String(name.str()));
                out.items().push_back(Variant(d));
            }
        c.ret = Variant(out);
    });
    on(r, "Object.get_method_list", [](Call& c) {
        Array out;
        for (ClassInfo* k = c.self->cls; k; k = k->parent)
            for (auto& [name, m] : k->methods) {
                // Methods marked hidden are registered but kept out of the listing.
                if (m->hidden) continue;
                Dictionary d;
                d[Variant("name")] = Variant(String(name.str()));
                out.items().push_back(Variant(d));
            }
        c.ret = Variant(out);
    });

    on(r, "RefCounted.init_ref", [](Call& c) { c.ret = Variant(true); });
    on(r, "RefCounted.reference", [](Call& c) {
        object_ref(c.self);
        c.ret = Variant(true);
    });
    // The count stops at zero instead of going negative, so a further call at zero reports true
    // again.
    on(r, "RefCounted.unreference", [](Call& c) {
        // The caller frees the object when this reports the last reference gone.
        if (c.self->refs > 0) --c.self->refs;
        c.ret = Variant(c.self->refs == 0);
    });
    on(r, "RefCounted.get_reference_count", [](Call& c) { c.ret = Variant(int64_t(c.self->refs)); });
}

// Registers the handlers for Node. They read c.self->node without testing it, so they must be
// reached with a self that has node data.
void install_node_methods(Runtime& r) {
    on(r, "Node.set_name", [](Call& c) {
        NodeData& d = *c.self->node;
        StringName n = c.n(0);
        if (n.empty()) {
            c.rt.error("Node name cannot be empty.", "Node.set_name");
            return;
        }
        // Renaming to the current name ends here, before the sibling search, and emits no signal.
        if (n == d.name) return;
        StringName old = d.name;
        if (d.parent) {
            for (Object* s : d.parent->node->children)
                if (s != c.self && s->node->name == n) {
                    // The engine keeps names unique among siblings.
                    d.name = n;
                    std::string base = n.str();
                    // Tries numbers from 2 upwards until no other sibling has the candidate. With
                    // siblings "Enemy" and "Enemy2", a rename to "Enemy" finds "Enemy2" taken and
                    // settles on "Enemy3". The loop ends because the number of siblings is finite.
                    for (int k = 2;; ++k) {
                        StringName cand(base + std::to_string(k));
                        bool taken = false;
                        for (Object* t : d.parent->node->children)
                            if (t != c.self && t->node->name == cand) taken = true;
                        if (!taken) {
                            n = cand;
                            break;
                        }
                    }
                    break;
                }
        }
        if (d.unique_name && d.owner) set_unique_name(c.rt, c.self, false);
        d.name = n;
        if (d.unique_name && d.owner) {
            d.unique_name = false;
            set_unique_name(c.rt, c.self, true);
        }
        // Listeners are told only while the node is in the tree; a rename of a detached node is
        // silent.
        if (d.inside_tree) emit(c.rt, c.self, OV_NAME("renamed"));
        (void)old;
    });
    on(r, "Node.get_name", [](Call& c) { c.ret = Variant(c.self->node->name); });
    on(r, "Node.add_child", [](Call& c) {
        if (Object* child = node_arg(c, 0, "p_child")) add_child(c.rt, c.self, child, c.b(1), int(c.i(2)));
    });
    // Adds the new node to self's parent, then moves it directly behind self. With children A,
    // self, C, adding S first gives A, self, C, S and then A, self, S, C.
    on(r, "Node.add_sibling", [](Call& c) {
        Object* parent = c.self->node->parent;
        if (!parent) {
            c.rt.error("Can't add a sibling to a node without a parent.", "Node.add_sibling");
            return;
        }
        Object* sibling = node_arg(c, 0, "p_sibling");
        if (!sibling) return;
        add_child(c.rt, parent, sibling, c.b(1));
        auto& kids = parent->node->children;
        auto me = std::find(kids.begin(), kids.end(), c.self);
        auto it = std::find(kids.begin(), kids.end(), sibling);
        // The sibling may be missing from the list if add_child did not take it, in which case
        // there is nothing to move.
        if (me != kids.end() && it != kids.end()) {
            kids.erase(it);
            // Erasing shifts later elements and invalidates iterators from that point on, so self
            // is searched again before it is used as the insert position.
            me = std::find(kids.begin(), kids.end(), c.self);
            kids.insert(me + 1, sibling);
            mark_process_dirty(c.rt);
        }
    });
    on(r, "Node.remove_child", [](Call& c) {
        if (Object* child = node_arg(c, 0, "p_child")) remove_child(c.rt, c.self, child);
    });
    on(r, "Node.reparent", [](Call& c) {
        Object* np = node_arg(c, 0, "p_parent");
        if (!np) return;
        Transform2D keep;
        bool is2d = c.self->is("Node2D") && c.b(1);
        // The global transform depends on the chain of parents, so it must be read before the node
        // leaves its old one.
        if (is2d) keep = global_transform(c.rt, c.self);
        if (c.self->node->parent) remove_child(c.rt, c.self->node->parent, c.self);
        add_child(c.rt, np, c.self);
        if (is2d) {
            Object* p = c.self->node->parent;
            // Solves parent * local = keep for the new parent. With a parent at x = 30, unrotated
            // and unscaled, and a kept x of 50, the local x becomes 20. A parent without canvas
            // data contributes no transform, so the kept one is used directly.
            Transform2D local = (p && p->node->canvas) ? global_transform(c.rt, p).affine_inverse() * keep : keep;
            c.self->store(OV_NAME("position"), Variant(local.origin));
            c.self->store(OV_NAME("rotation"), Variant(double(local.rotation())));
            c.self->store(OV_NAME("scale"), Variant(local.scale()));
        }
    });
    on(r, "Node.get_child_count", [](Call& c) { c.ret = Variant(int64_t(indexed_children(c.self, c.b(0)).size())); });
    on(r, "Node.get_children", [](Call& c) { c.ret = Variant(children_of(c.self, c.b(0))); });
    on(r, "Node.get_child", [](Call& c) {
        auto kids = indexed_children(c.self, c.b(1));
        int64_t i = c.i(0);
        // Negative indices count from the end. With 3 children, -1 becomes 2; -4 becomes -1 and is
        // rejected below. The error prints the index as the caller passed it.
        if (i < 0) i += int64_t(kids.size());
        if (i < 0 || size_t(i) >= kids.size()) {
            c.rt.error("Index p_index = " + std::to_string(c.i(0)) + " is out of bounds (" +
                           std::to_string(kids.size()) + ").",
                       "Node.get_child");
            return;
        }
        c.ret = Variant(kids[size_t(i)]);
    });
    on(r, "Node.has_node", [](Call& c) { c.ret = Variant(get_node(c.rt, c.self, c.arg(0).as_path()) != nullptr); });
    on(r, "Node.get_node", [](Call& c) {
        Object* n = get_node(c.rt, c.self, c.arg(0).as_path());
        if (!n) {
            // A path exists only inside the tree, so a detached node is named by its plain name in
            // the message. The call still returns a null object after the error.
            std::string from = c.self->node->inside_tree ? node_path(c.self).str() : c.self->node->name.str();
            c.rt.error("Node not found: \"" + c.arg(0).as_path().str() + "\" (relative to \"" + from + "\").",
                       "Node.get_node");
        }
        c.ret = Variant(n);
    });
    on(r, "Node.get_node_or_null", [](Call& c) { c.ret = Variant(get_node(c.rt, c.self, c.arg(0).as_path())); });
    on(r, "Node.get_parent", [](Call& c) { c.ret = Variant(c.self->node->parent); });
    on(r, "Node.find_child", [](Call& c) { c.ret = Variant(find_child(c.self, c.s(0), c.b(1), c.b(2))); });
    on(r, "Node.find_children", [](Call& c) {
        Array all;
        // The script-side order is pattern, type, recursive, owned, while the helper takes the
        // type last, hence the swapped indices. The helper's return value is nullptr in collecting
        // mode and is ignored.
        find_child(c.self, c.s(0), c.b(2), c.b(3), c.s(1), &all);
        c.ret = Variant(all);
    });
    // Starts at the parent and goes upwards, so the nearest matching ancestor wins and self is not
    // considered.
    on(r, "Node.find_parent", [](Call& c) {
        for (Object* a = c.self->node->parent; a; a = a->node->parent)
            if (glob_match(c.s(0), a->node->name.str())) {
                c.ret = Variant(a);
                return;
            }
        c.ret = Variant(static_cast<Object*>(nullptr));
    });
    on(r, "Node.is_inside_tree", [](Call& c) { c.ret = Variant(c.self->node->inside_tree); });
    on(r, "Node.is_ancestor_of", [](Call& c) {
        Object* o = node_arg(c, 0, "p_node");
        bool yes = false;
        // The climb starts at the argument's parent, so a node does not count as its own ancestor.
        if (o)
            for (Object* a = o->node->parent; a; a = a->node->parent)
                if (a == c.self) yes = true;
        c.ret = Variant(yes);
    });
    on(r, "Node.get_path", [](Call& c) {
        if (!c.self->node->inside_tree) {
            c.rt.error("Cannot get path of node as it is not in a scene tree.", "Node.get_path");
            c.ret = Variant(NodePath());
            return;
        }
        c.ret = Variant(node_path(c.self));
    });
    // Builds a relative path through the nearest common ancestor. From /root/A/B to /root/A/C/D,
    // up holds B, A, root and down holds D, C; one step up reaches A, which gives "../C/D".
    on(r, "Node.get_path_to", [](Call& c) {
        Object* to = node_arg(c, 0, "p_node");
        if (!to) return;
        std::vector<Object*> up;
        // Includes self, so that a target below self finds self as the common node and needs no
        // "..", and a target equal to self yields ".".
        for (Object* a = c.self; a; a = a->node->parent) up.push_back(a);
        std::vector<std::string> down;
        Object* common = nullptr;
        for (Object* b = to; b && !common; b = b->node->parent) {
            if (std::find(up.begin(), up.end(), b) != up.end()) {
                common = b;
                break;
            }
            down.push_back(b->node->name.str());
        }
        // No shared ancestor means the two nodes hang in separate trees, and no relative path can
        // join them.
        if (!common) {
            c.rt.error("The nodes are not in the same tree.", "Node.get_path_to");
            return;
        }
        std::string text;
        for (Object* a = c.self; a != common; a = a->node->parent) text += text.empty() ? ".." : "/..";
        // The names were gathered from the target upwards, so they are written in reverse. The
        // slash is left out when no ".." came before.
        for (auto it = down.rbegin(); it != down.rend(); ++it) text += (text.empty() ? "" : "/") + *it;
        c.ret = Variant(NodePath(text.empty() ? "." : text));
    });
    on(r, "Node.add_to_group", [](Call& c) {
        auto& g = c.self->node->groups;
        // Joining twice keeps a single entry, so the group list holds no duplicates and get_groups
        // returns groups in the order they were joined.
        if (std::find(g.begin(), g.end(), c.n(0)) == g.end()) g.push_back(c.n(0));
    });
    on(r, "Node.remove_from_group", [](Call& c) {
        auto& g = c.self->node->groups;
        g.erase(std::remove(g.begin(), g.end(), c.n(0)), g.end());
    });
    on(r, "Node.is_in_group", [](Call& c) {
        auto& g = c.self->node->groups;
        c.ret = Variant(std::find(g.begin(), g.end(), c.n(0)) != g.end());
    });
    on(r, "Node.get_groups", [](Call& c) {
        Array a;
        for (auto& g : c.self->node->groups) a.items().push_back(Variant(g));
        c.ret = Variant(a);
    });
    on(r, "Node.move_child", [](Call& c) {
        Object* child = node_arg(c, 0, "p_child");
        if (!child || child->node->parent != c.self) {
            c.rt.error("The node to move is not a child of this node.", "Node.move_child");
            return;
        }
        // A child moves among its own kind: the ordinary children, or the internal ones on its side of them.
        auto& kids = c.self->node->children;
        std::vector<Object*> group;
        for (Object* k : kids)
            if (k->node->internal == child->node->internal) group.push_back(k);
        // The index counts within group, not within the full child list. Negative values count
        // from the end of the group.
        int64_t to = c.i(1);
        if (to < 0) to += int64_t(group.size());
        if (to < 0 || size_t(to) >= group.size()) {
            c.rt.error("Invalid new child index: " + std::to_string(c.i(1)) + ".", "Node.move_child");
            return;
        }
        Object* target = group[size_t(to)];
        auto from = std::find(kids.begin(), kids.end(), child);
        auto dest = std::find(kids.begin(), kids.end(), target);
        // Rotating shifts the nodes in between by one and keeps their relative order, so I, A, B,
        // C becomes I, B, C, A. If child and target are the same, the second branch rotates by
        // nothing, though the signal below is still emitted.
        if (from < dest)
            std::rotate(from, from + 1, dest + 1);
        else
            std::rotate(dest, from, from + 1);
        mark_process_dirty(c.rt);
        emit(c.rt, c.self, OV_NAME("child_order_changed"));
    });
    on(r, "Node.set_owner", [](Call& c) { set_owner(c.rt, c.self, c.o(0)); });
    on(r, "Node.get_owner", [](Call& c) { c.ret = Variant(c.self->node->owner); });
    on(r, "Node.get_index", [](Call& c) {
        Object* p = c.self->node->parent;
        if (!p) {
            c.ret = Variant(int64_t(-1));
            return;
        }
        // An internal node does not appear in the list without internal children, so a search
        // there would run off the end and yield the child count as an index.
        if (c.self->node->internal != 0 && !c.b(0)) {
            c.rt.error("Node is internal. Can't get index with 'include_internal' being false.", "Node.get_index");
            c.ret = Variant(int64_t(-1));
            return;
        }
        auto kids = indexed_children(p, c.b(0));
        c.ret = Variant(int64_t(std::find(kids.begin(), kids.end(), c.self) - kids.begin()));
    });
    on(r, "Node.set_scene_file_path", [](Call& c) { c.self->node->scene_file_path = c.s(0); });
    on(r, "Node.get_scene_file_path", [](Call& c) { c.ret = Variant(String(c.self->node->scene_file_path)); });
    // Notifies self and its subtree, parents before children, using an explicit stack. Entries are
    // checked when popped because an earlier handler may have freed them.
    on(r, "Node.propagate_notification", [](Call& c) {
        std::vector<Object*> stack{c.self};
        while (!stack.empty()) {
            Object* n = stack.back();
            stack.pop_back();
            if (!object_alive(n)) continue;
            notify(c.rt, *n, int(c.i(0)));
            // The handler may have destroyed n. The children are read after the notification, so
            // ones it added are visited too.
            if (object_alive(n))
                for (auto it = n->node->children.rbegin(); it != n->node->children.rend(); ++it) stack.push_back(*it);
        }
    });
    on(r, "Node.propagate_call", [](Call& c) { propagate_call(c.rt, c.self, c.n(0), c.arg(1).as_array(), c.b(2)); });

    // Ties a setter and a getter name to the one field both work on, so the eight switches share
    // two handlers.
    struct Flag {
        const char* set;
        const char* get;
        bool NodeData::*flag;
    };
    static const Flag kFlags[] = {
        {"Node.set_process", "Node.is_processing", &NodeData::process},
        {"Node.set_physics_process", "Node.is_physics_processing", &NodeData::physics},
        {"Node.set_process_internal", "Node.is_processing_internal", &NodeData::process_internal},
        {"Node.set_physics_process_internal", "Node.is_physics_processing_internal", &NodeData::physics_internal},
        {"Node.set_process_input", "Node.is_processing_input", &NodeData::input},
        {"Node.set_process_unhandled_input", "Node.is_processing_unhandled_input", &NodeData::unhandled_input},
        {"Node.set_process_unhandled_key_input", "Node.is_processing_unhandled_key_input",
         &NodeData::unhandled_key_input},
        {"Node.set_process_shortcut_input", "Node.is_processing_shortcut_input", &NodeData::shortcut_input},
    };
    // Each flag's handler finds its field through the method's name.
    auto flag_of = [](const MethodSig& sig) -> bool NodeData::* {
        std::string q = sig.qualified();
        for (const Flag& f : kFlags)
            if (q == f.set || q == f.get) return f.flag;
        return nullptr;
    };
    // A static can be used inside a lambda without being captured, which keeps the handlers below
    // free of captures.
    static decltype(flag_of) s_flag_of = flag_of;
    for (const Flag& f : kFlags) {
        // Writes go through set_process_flag, as they do on READY, while the getter reads the
        // field directly.
        on(r, f.set, [](Call& c) { set_process_flag(c.rt, c.self, s_flag_of(c.sig), c.b(0)); });
        on(r, f.get, [](Call& c) { c.ret = Variant(c.self->node.get()->*s_flag_of(c.sig)); });
    }
    on(r, "Node.set_process_priority", [](Call& c) {
        c.self->node->process_priority = int(c.i(0));
        // The new priority affects the order of processing, so the process lists are marked as out
        // of date.
        mark_process_dirty(c.rt);
    });
    on(r, "Node.get_process_priority", [](Call& c) { c.ret = Variant(int64_t(c.self->node->process_priority)); });
    on(r, "Node.set_physics_process_priority", [](Call& c) {
        c.self->node->physics_priority = int(c.i(0));
        mark_process_dirty(c.rt);
    });
    on(r, "Node.get_physics_process_priority",
       [](Call& c) { c.ret = Variant(int64_t(c.self->node->physics_priority)); });
    on(r, "Node.set_process_mode", [](Call& c) { c.self->node->process_mode = int(c.i(0)); });
    on(r, "Node.get_process_mode", [](Call& c) { c.ret = Variant(int64_t(c.self->node->process_mode)); });
    on(r, "Node.get_process_delta_time", [](Call& c) { c.ret = Variant(c.rt.process_delta); });
    on(r, "Node.get_physics_process_delta_time", [](Call& c) { c.ret = Variant(c.rt.physics_delta); });
    // True needs both membership in the tree and a runtime that is not paused.
    on(r, "Node.can_process", [](Call& c) { c.ret = Variant(c.self->node->inside_tree && !c.rt.paused); });
    on(r, "Node.get_tree", [](Call& c) {
        if (!c.self->node->inside_tree) {
            c.rt.error("Parameter \"data.tree\" is null.", "Node.get_tree");
            c.ret = Variant(static_cast<Object*>(nullptr));
            return;
        }
        c.ret = Variant(c.rt.tree);
    });
    // The root serves as both viewport and window, so this method and get_window give the same
    // object, and null outside the tree.
    on(r, "Node.get_viewport",
       [](Call& c) { c.ret = Variant(c.self->node->inside_tree ? c.rt.root : static_cast<Object*>(nullptr)); });
    on(r, "Node.get_window",
       [](Call& c) { c.ret = Variant(c.self->node->inside_tree ? c.rt.root : static_cast<Object*>(nullptr)); });
    on(r, "Node.queue_free", [](Call& c) { queue_free(c.rt, c.self); });
    // Raises the flag that is_node_ready reads inverted, so the node reports itself as not ready
    // from here on.
    on(r, "Node.request_ready", [](Call& c) { c.self->node->ready_first = true; });
    on(r, "Node.is_node_ready", [](Call& c) { c.ret = Variant(!c.self->node->ready_first); });
    on(r, "Node.set_unique_name_in_owner", [](Call& c) { set_unique_name(c.rt, c.self, c.b(0)); });
    on(r, "Node.is_unique_name_in_owner", [](Call& c) { c.ret = Variant(c.self->node->unique_name); });
    // The tree creates the tween and the node is then bound to it. If no tween object came back,
    // the binding is skipped and the result is passed on as it is.
    on(r, "Node.create_tween", [](Call& c) {
        Variant tween = call(c.rt, c.rt.tree, "create_tween");
        if (Object* t = tween.object()) call(c.rt, t, "bind_node", {Variant(c.self)});
        c.ret = tween;
    });
    // Lists descendants one per line, with paths relative to self, which is itself left out. A
    // child A with a child B gives "A" and then "A/B".
    on(r, "Node.get_tree_string", [](Call& c) {
        std::string out;
        // The lambda calls itself, so it needs a named std::function that it can capture by
        // reference.
        std::function<void(Object*, const std::string&)> walk = [&](Object* n, const std::string& prefix) {
            for (Object* k : n->node->children) {
                std::string p = prefix.empty() ? k->node->name.str() : prefix + "/" + k->node->name.str();
                out += p + "\n";
                walk(k, p);
            }
        };
        walk(c.self, "");
        c.ret = Variant(String(out));
    });
    on(r, "Node.print_tree_pretty", [](Call& c) {
        std::function<void(Object*, const std::string&, bool)> walk = [&](Object* n, const std::string& indent,
                                                                          bool last) {
            c.rt.print(indent + (last ? " ┖╴" : " ┠╴") + n->node->name.str());
            // The last child gets the corner mark and blank indentation below it; earlier ones get
            // a bar that runs on to the next sibling.
            for (size_t i = 0; i < n->node->children.size(); ++i)
                walk(n->node->children[i], indent + (last ? "   " : " ┃ "), i + 1 == n->node->children.size());
        };
        walk(c.self, "", true);
    });
    // Copies a subtree from the top down: a fresh instance of the same class, then stored values,
    // name and groups, then the children. The result has no parent; the caller has to add it
    // somewhere.
    on(r, "Node.duplicate", [](Call& c) {
        std::function<Object*(Object*)> dup = [&](Object* n) -> Object* {
            Object* copy = instantiate_class(c.rt, n->cls->name);
            if (!copy) return nullptr;
            for (auto& [k, v] : n->values) copy->store(k, v);
            copy->node->name = n->node->name;
            copy->node->groups = n->node->groups;
            // A child whose class cannot be instantiated is left out together with its subtree,
            // and the rest of the copy goes on.
            for (Object* k : n->node->children)
                if (Object* kc = dup(k)) add_child(c.rt, copy, kc);
            return copy;
        };
        c.ret = Variant(dup(c.self));
    });
    on(r, "Node.get_orphan_node_ids", [](Call& c) {
        Array a;
        // Lists the tops of detached trees. A node below a detached parent is not listed, since
        // its parent leads to it.
        for (auto& [id, o] : c.rt.objects)
            if (o->node && !o->node->inside_tree && !o->node->parent) a.items().push_back(Variant(int64_t(id)));
        c.ret = Variant(a);
    });
}

void install_tree_methods(Runtime& r) {
    on(r, "SceneTree.get_root", [](Call& c) { c.ret = Variant(c.rt.root); });
    // Records the wish to stop and the exit code; this handler itself ends nothing, and the code
    // after the call keeps running.
    on(r, "SceneTree.quit", [](Call& c) {
        c.rt.quit_requested = true;
        c.rt.exit_code = int(c.i(0));
    });
    on(r, "SceneTree.get_frame", [](Call& c) { c.ret = Variant(int64_t(c.rt.process_frames)); });
    // The pause state is held twice: the runtime flag that is_paused and can_process read, and the
    // stored "paused" value on the tree object. Both must change together or they would disagree.
    on(r, "SceneTree.set_pause", [](Call& c) {
        c.rt.paused = c.b(0);
        c.self->store(OV_NAME("paused"), Variant(c.b(0)));
    });
    on(r, "SceneTree.is_paused", [](Call& c) { c.ret = Variant(c.rt.paused); });
    on(r, "SceneTree.has_group", [](Call& c) { c.ret = Variant(!nodes_in_group(c.rt, c.n(0)).empty()); });
    on(r, "SceneTree.get_nodes_in_group", [](Call& c) {
        Array a;
        for (Object* n : nodes_in_group(c.rt, c.n(0))) a.items().push_back(Variant(n));
        c.ret = Variant(a);
    });
    on(r, "SceneTree.get_first_node_in_group", [](Call& c) {
        auto nodes = nodes_in_group(c.rt, c.n(0));
        // The first member in tree order, or a null object when the group is empty.
        c.ret = Variant(nodes.empty() ? nullptr : nodes.front());
    });
    on(r, "SceneTree.get_node_count_in_group",
       [](Call& c) { c.ret = Variant(int64_t(nodes_in_group(c.rt, c.n(0)).size())); });
    on(r, "SceneTree.call_group", [](Call& c) {
        std::vector<const Variant*> ptrs;
        // Arguments 0 and 1 are the group and the method, so the ones to forward start at 2.
        for (size_t i = 2; i < c.args.size(); ++i) ptrs.push_back(&c.args[i]);
        for (Object* n : nodes_in_group(c.rt, c.n(0))) {
            // A call on an earlier member may have freed this one, so it is checked at its turn.
            // Members without the method are skipped without an error.
            if (!object_alive(n) || !has_method(c.rt, n, c.n(1))) continue;
            Variant ret;
            call_by_name(c.rt, n, c.n(1), ptrs.data(), int(ptrs.size()), ret);
        }
    });
    on(r, "SceneTree.notify_group", [](Call& c) {
        for (Object* n : nodes_in_group(c.rt, c.n(0)))
            if (object_alive(n)) notify(c.rt, *n, int(c.i(1)));
    });
    on(r, "SceneTree.set_group", [](Call& c) {
        for (Object* n : nodes_in_group(c.rt, c.n(0)))
            if (object_alive(n)) set_property(c.rt, n, StringName(c.s(1)), c.arg(2));
    });
    on(r, "SceneTree.get_node_count", [](Call& c) {
        int64_t count = 0;
        // Counting starts with the root itself, so a tree with two children below the root gives
        // 3. The visiting order does not matter here, so children are pushed as they come.
        std::vector<Object*> stack{c.rt.root};
        while (!stack.empty()) {
            Object* n = stack.back();
            stack.pop_back();
            ++count;
            for (Object* k : n->node->children) stack.push_back(k);
        }
        c.ret = Variant(count);
    });
    // The stored pointer can outlast the scene, so it is handed out only while the object is
    // alive.
    on(r, "SceneTree.get_current_scene",
       [](Call& c) { c.ret = Variant(object_alive(c.rt.current_scene) ? c.rt.current_scene : nullptr); });
    on(r, "SceneTree.set_current_scene", [](Call& c) { c.rt.current_scene = c.o(0); });
    on(r, "SceneTree.queue_delete", [](Call& c) {
        if (Object* o = c.o(0)) queue_free(c.rt, o);
    });
    // Shared by both scene-change methods. It returns 31 at once when the value holds no object.
    // Otherwise it queues the change and returns 0, which means scheduled, not completed. The
    // delay matters because the caller may itself belong to the scene that is about to be
    // destroyed.
    auto change_to = [](Runtime& rt, const Variant& packed) {
        Object* scene = packed.object();
        if (!scene) return int64_t(31);
        rt.deferred.push_back(Deferred{0,
                                       Callable::native(0,
                                                        [packed](const Variant* const*, int, Variant&) {
                                                            Runtime& r = ov::host::rt();
                                                            // The old scene goes before the new one is built,
                                                            // and current_scene is cleared in between. If
                                                            // instantiating fails, it stays null instead of
                                                            // pointing at the destroyed scene.
                                                            if (object_alive(r.current_scene))
                                                                destroy_object(r, r.current_scene);
                                                            r.current_scene = nullptr;
                                                            Object* node = instantiate_scene(r, packed.object());
                                                            if (node) {
                                                                // Adding comes before current_scene is set, so code
                                                                // that runs while the new scene enters the tree
                                                                // still sees no current scene.
                                                                add_child(r, r.root, node);
                                                                r.current_scene = node;
                                                            }
                                                        }),
                                       {},
                                       {},
                                       false});
        return int64_t(0);
    };
    static decltype(change_to) s_change = change_to;
    on(r, "SceneTree.change_scene_to_file", [](Call& c) {
        // A failed load that yields no object needs no check of its own: change_to turns it into
        // the error code.
        Variant packed = load_resource(c.rt, c.s(0));
        c.ret = Variant(s_change(c.rt, packed));
    });
    on(r, "SceneTree.change_scene_to_packed", [](Call& c) { c.ret = Variant(s_change(c.rt, c.arg(0))); });
    on(r, "SceneTree.unload_current_scene", [](Call& c) {
        // Destroys the scene during this call, unlike a scene change, which waits in the deferred
        // queue. The pointer is cleared afterwards even if the scene was already gone.
        if (object_alive(c.rt.current_scene)) destroy_object(c.rt, c.rt.current_scene);
        c.rt.current_scene = nullptr;
    });
}

}  // namespace

// Entry point that registers the method handlers and hooks node_notify to "Node", which is what
// drives _ready, the per-frame callbacks and the teardown of children.
void install_node(Runtime& r) {
    install_object_methods(r);
    install_node_methods(r);
    install_tree_methods(r);
    on_notify(r, "Node", node_notify);
}

}  // namespace ov::host
