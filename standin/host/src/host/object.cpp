// Objects: life and references, the property store, method calls with the checks of a debug engine, signals and
// the extension's virtual callbacks.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "host/abi.h"
#include "host/runtime.h"

namespace ov::host {

namespace {
// Drives live objects through one process-wide runtime, which set_runtime must install before rt
// is used. New objects enter an id table and a pointer set, and code that runs callbacks looks an
// object up there again before going on with it. Calls by name, property accessors and signal
// callbacks bound to a method meet in call_method, which passes extension calls straight through
// but checks and converts arguments for native ones. run_native then runs a handler or reads and
// writes the object's stored values. Signals are emitted over a copy of the connection list,
// because a callback may change that list or free the emitter.
Runtime* g_runtime = nullptr;
}

Runtime& rt() { return *g_runtime; }
// Null while no runtime is installed, which lets object_lookup and object_alive answer "no such
// object" at that time.
Runtime* rt_if() { return g_runtime; }
void set_runtime(Runtime* r) { g_runtime = r; }

// ---- Log ----

void Runtime::print(std::string_view text) {
    LogLine l{LogLine::PRINT, std::string(text)};
    if (echo) {
        // Written by length, so text with embedded zero bytes comes out whole and the view needs
        // no terminator.
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    if (sink) sink(l);
}
void Runtime::printerr(std::string_view text) {
    LogLine l{LogLine::PRINT_ERR, std::string(text)};
    if (echo) std::fprintf(stderr, "%.*s\n", int(text.size()), text.data());
    if (sink) sink(l);
}
// The count rises whether or not the line is echoed or has a sink, so errors can be checked after
// a silent run.
void Runtime::error(std::string_view text, std::string_view where) {
    ++errors;
    LogLine l{LogLine::ERROR, std::string(text), std::string(where)};
    if (echo) {
        // Flushing stdout first keeps earlier printed lines ahead of this one when both streams go
        // to the same place.
        std::fflush(stdout);
        std::fprintf(stderr, "ERROR: %.*s\n", int(text.size()), text.data());
        if (!where.empty()) std::fprintf(stderr, "   at: %.*s\n", int(where.size()), where.data());
    }
    if (sink) sink(l);
}
void Runtime::warning(std::string_view text, std::string_view where) {
    ++warnings;
    LogLine l{LogLine::WARNING, std::string(text), std::string(where)};
    if (echo) {
        std::fflush(stdout);
        std::fprintf(stderr, "WARNING: %.*s\n", int(text.size()), text.data());
        if (!where.empty()) std::fprintf(stderr, "     at: %.*s\n", int(where.size()), where.data());
    }
    if (sink) sink(l);
}

// The result points into the actions container, so do not hold it across changes to that
// container. An unknown name gives null.
InputAction* Runtime::action(std::string_view name) {
    for (auto& [n, a] : actions)
        if (n == name) return &a;
    return nullptr;
}

// ---- Registry and references ----

Object* object_lookup(uint64_t id) {
    Runtime* r = rt_if();
    if (!r || id == 0) return nullptr;
    auto it = r->objects.find(id);
    return it == r->objects.end() ? nullptr : it->second;
}
// Compares the address against the live set without reading through it, so a pointer to a
// destroyed object may be passed in. It tells nothing about which object now sits at that address;
// use an id for that.
bool object_alive(const Object* o) {
    Runtime* r = rt_if();
    return r && o && r->live.count(o) != 0;
}
void object_ref(Object* o) {
    ++o->refs;
    // The extension hears of a reference only once its instance is attached; references taken
    // before that are counted here alone.
    if (o->cls->is_ext && o->cls->ext.reference_func && o->instance) o->cls->ext.reference_func(o->instance);
}
void object_unref(Object* o) {
    // An object whose count is already zero is left as it is, so an unmatched release neither goes
    // negative nor destroys an object that was never referenced.
    if (o->refs <= 0) return;
    --o->refs;
    if (o->cls->is_ext && o->cls->ext.unreference_func && o->instance && !rt().unloading)
        o->cls->ext.unreference_func(o->instance);
    // Comes after the extension's callback, because destruction frees the instance that the
    // callback is given.
    if (o->refs == 0) destroy_object(rt(), o);
}

std::string Object::describe() const { return "<" + cls->name + "#" + std::to_string(id) + ">"; }

// A linear search by name. The pointer goes stale when store appends a new entry, as the vector
// may move its elements.
Variant* Object::stored(StringName name) {
    for (auto& [k, v] : values)
        if (k == name) return &v;
    return nullptr;
}
// Falls back in three steps: the stored value, the class default for a declared property, then a
// shared nil. A property that was never written therefore reads as its default without taking up a
// slot.
const Variant& Object::value(StringName name) {
    if (Variant* v = stored(name)) return *v;
    if (PropSig* p = cls->find_prop(name)) return cls->default_of(*p);
    static const Variant kNil;
    return kNil;
}
// Writes the slot directly: no setter runs, no type is checked and nobody is notified. Callers
// that need those go through set_property.
void Object::store(StringName name, Variant v) {
    if (Variant* slot = stored(name)) {
        *slot = std::move(v);
        return;
    }
    values.emplace_back(name, std::move(v));
}

Object* create_object(Runtime& r, ClassInfo* cls, bool notify_postinitialize) {
    auto* o = new Object();
    o->id = r.next_id++;
    o->cls = cls;
    o->refcounted = cls->refcounted;
    if (cls->derives("Node")) {
        o->node = std::make_unique<NodeData>();
        o->node->canvas = cls->derives("CanvasItem");
    }
    // Both tables are filled before any notification goes out, so a handler can already find the
    // new object by id. destroy_object must remove it from both.
    r.objects[o->id] = o;
    r.live.insert(o);
    // A scroll container makes its two bars as it is made, and keeps them after its ordinary children.
    if (cls->derives("ScrollContainer"))
        for (auto [bar, name] : {std::pair{"HScrollBar", "_h_scroll"}, std::pair{"VScrollBar", "_v_scroll"}}) {
            // A recursive call. The bars are in place before the container's own notification
            // below, so a handler for it already finds them.
            Object* b = create_object(r, r.find_class(bar));
            b->node->name = StringName(name);
            b->store(StringName("focus_mode"), Variant(int64_t(3)));
            b->store(StringName("step"), Variant(0.0));
            add_child(r, o, b, false, 2);
        }
    if (notify_postinitialize) notify(r, *o, 0);
    return o;
}

// Returns null after logging an error when the class is unknown, abstract, virtual, a singleton or
// otherwise not instantiable. For an extension class the extension makes the object itself and
// hands it back, so create_object is not called from here.
Object* instantiate_class(Runtime& r, std::string_view name) {
    ClassInfo* c = r.find_class(name);
    if (!c) {
        r.error("Cannot create an object of unknown class '" + std::string(name) + "'.", "ClassDB::instantiate");
        return nullptr;
    }
    if (c->is_ext) {
        if (c->ext.is_abstract || c->ext.is_virtual || !c->ext.create_instance_func) {
            r.error("Class '" + c->name + "' cannot be instantiated.", "ClassDB::instantiate");
            return nullptr;
        }
        return static_cast<Object*>(c->ext.create_instance_func(c->ext.class_userdata, 1));
    }
    if (c->singleton || !c->instantiable) {
        r.error("Class '" + c->name + "' cannot be instantiated.", "ClassDB::instantiate");
        return nullptr;
    }
    return create_object(r, c, true);
}

// Runs the native handlers along the class chain and the extension's own handler, which stands for
// the most derived end. Forward order goes from base to derived with the extension last; reversed
// order is the exact mirror, with the extension first. For a chain of Button, Control, Node,
// forward runs Node, Control, Button, extension.
void notify(Runtime& r, Object& o, int what, bool reversed) {
    ClassInfo* native = o.cls->native();
    ClassInfo* chain[32];
    int n = 0;
    // The chain is collected from derived to base and holds at most 32 classes; ancestors beyond
    // that would not be notified.
    for (ClassInfo* c = native; c && n < 32; c = c->parent) chain[n++] = c;
    auto ext = [&] {
        if (o.cls->is_ext && o.instance && o.cls->ext.notification_func && !r.unloading)
            o.cls->ext.notification_func(o.instance, what, reversed ? 1 : 0);
    };
    // The id is copied out because a handler may free the object. Each later step looks it up
    // first and stops if it is gone, without reading from o.
    uint64_t id = o.id;
    if (reversed) {
        ext();
        for (int i = 0; i < n && object_lookup(id) == &o; ++i)
            if (chain[i]->notify) chain[i]->notify(r, o, what);
    } else {
        for (int i = n - 1; i >= 0 && object_lookup(id) == &o; --i)
            if (chain[i]->notify) chain[i]->notify(r, o, what);
        if (object_lookup(id) == &o) ext();
    }
}

void destroy_object(Runtime& r, Object* o) {
    // Two guards: a pointer that is no longer live is ignored, and predeleted stops a second entry
    // when a PREDELETE handler tries to destroy the same object again.
    if (!object_alive(o) || o->predeleted) return;
    o->predeleted = true;
    notify(r, *o, 1, true);  // PREDELETE: a node leaves its parent and frees its children here
    // The instance is freed while the object is still registered, so extension code run by the
    // free can still find it by id. During unloading the extension is not called and the instance
    // pointer is simply dropped.
    if (o->cls->is_ext && o->instance && !r.unloading) {
        ClassInfo* c = o->cls;
        if (c->ext.free_instance_func) c->ext.free_instance_func(c->ext.class_userdata, o->instance);
    }
    o->instance = nullptr;
    r.objects.erase(o->id);
    r.live.erase(o);
    // Focus is held as an id; clearing it avoids naming an object that no longer exists.
    if (r.focus_owner == o->id) r.focus_owner = 0;
    // Values go last: releasing them may free other objects.
    auto connections = std::move(o->connections);
    auto values = std::move(o->values);
    auto meta = std::move(o->meta);
    auto extra = std::move(o->extra);
    delete o;
}

// ---- Conversions ----

bool convert_argument(Runtime& r, const Variant& in, const TypeRef& type, Variant& out) {
    (void)r;
    if (type.any) {
        out = in;
        return true;
    }
    Type from = in.type(), to = type.type;
    if (to == Type::OBJECT) {
        if (from == Type::NIL) {
            out = Variant(static_cast<Object*>(nullptr));
            return true;
        }
        if (from != Type::OBJECT) return false;
        // A null Object is accepted for any class, before the check for a freed object that would
        // otherwise refuse it.
        if (!in.object_pointer()) {
            out = in;
            return true;
        }
        // The variant holds a pointer, yet the lookup gives nothing when the object has since been
        // freed, so a stale reference is refused as an argument.
        Object* o = in.object();
        if (!o) return false;  // freed
        if (!type.class_name.empty()) {
            ClassInfo* want = r.find_class(type.class_name);
            // The class is enforced only if the registry knows its name; with an unknown class
            // name any live object passes.
            if (want && !o->is(want)) return false;
        }
        out = in;
        return true;
    }
    if (from == to) {
        out = in;
        return true;
    }
    switch (to) {
        case Type::BOOL:
            // The comma expression assigns out first and then yields true; the cases below use the
            // same form.
            if (from == Type::INT || from == Type::FLOAT) return out = Variant(in.booleanize()), true;
            return false;
        case Type::INT:
            if (from == Type::BOOL) return out = Variant(int64_t(in.as_bool())), true;
            if (from == Type::FLOAT) return out = Variant(in.inum()), true;
            return false;
        case Type::FLOAT:
            if (from == Type::BOOL) return out = Variant(in.as_bool() ? 1.0 : 0.0), true;
            if (from == Type::INT) return out = Variant(double(in.as_int())), true;
            return false;
        case Type::STRING:
            if (from == Type::STRING_NAME || from == Type::NODE_PATH) return out = Variant(String(in.text())), true;
            return false;
        case Type::STRING_NAME:
            if (from == Type::STRING) return out = Variant(StringName(in.text())), true;
            return false;
        case Type::NODE_PATH:
            if (from == Type::STRING || from == Type::STRING_NAME) return out = Variant(NodePath(in.text())), true;
            return false;
        case Type::VECTOR2:
            if (from == Type::VECTOR2I) return out = Variant(in.as_vector2()), true;
            return false;
        case Type::VECTOR2I:
            if (from == Type::VECTOR2) {
                Vector2 v = in.as_vector2();
                // The casts cut towards zero, so (2.9, -2.9) becomes (2, -2).
                return out = Variant(Vector2i{int32_t(v.x), int32_t(v.y)}), true;
            }
            return false;
        case Type::RECT2:
            if (from == Type::RECT2I) {
                Rect2i v = in.as_rect2i();
                return out = Variant(
                           Rect2{{float(v.position.x), float(v.position.y)}, {float(v.size.x), float(v.size.y)}}),
                       true;
            }
            return false;
        case Type::ARRAY:
            // Every packed type unpacks into a plain Array, with each element wrapped in its own
            // Variant.
            if (is_packed(from)) {
                out = with_packed(from, [&]<class T>() {
                    Array a;
                    for (auto& e : in.as_packed<T>().items()) a.items().push_back(element_to_variant(e));
                    return Variant(a);
                });
                return true;
            }
            return false;
        default:
            if (is_packed(to) && from == Type::ARRAY) {
                return with_packed(to, [&]<class T>() {
                    std::vector<T> items;
                    for (auto& e : in.as_array().items()) {
                        T v{};
                        // One element that does not convert fails the whole array. out is set only
                        // after the loop, so no partial result gets through.
                        if (!element_from_variant(e, v)) return false;
                        items.push_back(v);
                    }
                    out = Variant(Packed<T>(std::move(items)));
                    return true;
                });
            }
            return false;
    }
}

// ---- Method calls ----

namespace {

// Several properties may share one accessor and differ only by index, so both the index and the
// accessor name must match. Only the properties of the class that owns the method are searched.
PropSig* indexed_prop(const MethodSig& sig, int64_t index, bool setter) {
    for (auto& [name, p] : sig.owner->props) {
        if (p->index != index) continue;
        if ((setter ? p->setter : p->getter) == sig.name.str()) return p;
    }
    return nullptr;
}

// Picks the behaviour in a fixed order: an explicit handler, then storing a property, then reading
// one. The argument list comes from call_method, already converted and filled up with defaults,
// which is why args[0] and args[1] are read without a size check.
void run_native(Runtime& r, Object* self, const MethodSig& sig, std::vector<Variant>& args, Variant& ret) {
    if (sig.handler) {
        Call c{r, self, sig, args, ret};
        sig.handler(c);
        return;
    }
    if (sig.store_set && self) {
        if (sig.indexed) {
            PropSig* p = indexed_prop(sig, args[0].inum(), true);
            if (p)
                self->store(p->name, args[1]);
            else
                r.error("No property at index " + std::to_string(args[0].inum()) + " for " + sig.qualified() + ".");
        } else {
            self->store(sig.store_set->name, args[0]);
        }
        return;
    }
    if (sig.store_get && self) {
        if (sig.indexed) {
            PropSig* p = indexed_prop(sig, args[0].inum(), false);
            if (p) ret = self->value(p->name);
        } else {
            ret = self->value(sig.store_get->name);
        }
        return;
    }
    r.error("Method '" + sig.qualified() + "' has no behaviour in this host: it neither stores a property nor acts.",
            sig.qualified());
}

}  // namespace

// Makes the call and returns a status without logging a refused call; call_by_name and the
// property functions turn the status into a message. A native call refused for its arguments
// leaves ret untouched.
CallStatus call_method(Runtime& r, Object* self, const MethodSig& sig, const Variant* const* args, int count,
                       Variant& ret) {
    CallStatus st;
    if (!sig.is_static && !self) {
        st.result = CallResult::NULL_INSTANCE;
        return st;
    }
    // Extension methods get the caller's arguments unconverted and do their own checking, so the
    // count and type rules below do not apply to them. ret is replaced only if the extension
    // reports success.
    if (sig.is_ext) {
        abi::CallError err{};
        Variant result;
        sig.ext.call(sig.ext.userdata, sig.is_static ? nullptr : self->instance,
                     reinterpret_cast<const void* const*>(args), count, &result, &err);
        st.result = CallResult(err.error);
        st.argument = err.argument;
        st.expected = err.expected;
        if (st.result == CallResult::OK) ret = std::move(result);
        return st;
    }
    size_t declared = sig.args.size();
    // Example: with three declared arguments, one of them required, a call with two passes both
    // checks, has its two values converted and takes the third from its default. Zero gives
    // TOO_FEW with expected 1; four gives TOO_MANY with expected 3 unless the method is vararg.
    if (size_t(count) > declared && !sig.vararg) {
        st.result = CallResult::TOO_MANY;
        st.expected = int(declared);
        return st;
    }
    if (size_t(count) < sig.required) {
        st.result = CallResult::TOO_FEW;
        st.expected = int(sig.required);
        return st;
    }
    std::vector<Variant> converted;
    converted.reserve(std::max(declared, size_t(count)));
    for (int i = 0; i < count; ++i) {
        if (size_t(i) >= declared) {
            // Extra arguments of a vararg method have no declared type and are passed on as given.
            converted.push_back(*args[i]);
            continue;
        }
        Variant v;
        if (!convert_argument(r, *args[i], sig.args[size_t(i)].type, v)) {
            st.result = CallResult::INVALID_ARGUMENT;
            // The position is zero-based here; describe_call_error adds one for the reader.
            st.argument = i;
            st.expected = int(sig.args[size_t(i)].type.type);
            return st;
        }
        converted.push_back(std::move(v));
    }
    for (size_t i = size_t(count); i < declared; ++i) converted.push_back(sig.args[i].def);
    // Cleared only after the arguments have been copied into converted, so ret may be the same
    // Variant as one of the arguments.
    ret = Variant();
    // Preset to the declared type's default, so behaviour that writes no result still returns a
    // value of that type.
    if (sig.has_ret) ret = Variant::default_of(sig.ret.any ? Type::NIL : sig.ret.type);
    run_native(r, self, sig, converted, ret);
    // A result always has the declared type: a missing object is a null Object, never nil.
    if (sig.has_ret && !sig.ret.any && ret.type() != sig.ret.type) {
        Variant fixed;
        if (sig.ret.type == Type::OBJECT && ret.is_nil())
            ret = Variant(static_cast<Object*>(nullptr));
        else if (convert_argument(r, ret, sig.ret, fixed))
            ret = std::move(fixed);
        else if (ret.is_nil())
            ret = Variant::default_of(sig.ret.type);
    }
    return st;
}

// The meaning of st.expected depends on the result: a type number for INVALID_ARGUMENT, an
// argument count for TOO_MANY and TOO_FEW. For an object parameter the declared class name
// replaces the bare type name. args may be null, and the source type then reads "?".
std::string describe_call_error(const MethodSig* sig, std::string_view name, Object* self, const CallStatus& st,
                                const Variant* const* args) {
    std::string base = self ? self->cls->name : "null";
    std::string fn = "'" + std::string(name) + "' in base '" + base + "'";
    switch (st.result) {
        case CallResult::OK:
            return {};
        case CallResult::NO_METHOD:
            return "Invalid call. Nonexistent function " + fn + ".";
        case CallResult::INVALID_ARGUMENT: {
            std::string from = args ? type_name(args[st.argument]->type()) : "?";
            std::string to = type_name(Type(st.expected));
            if (sig && size_t(st.argument) < sig->args.size() &&
                sig->args[size_t(st.argument)].type.type == Type::OBJECT)
                to = sig->args[size_t(st.argument)].type.class_name;
            return "Invalid type in function " + fn + ". Cannot convert argument " + std::to_string(st.argument + 1) +
                   " from " + from + " to " + to + ".";
        }
        case CallResult::TOO_MANY:
        case CallResult::TOO_FEW:
            return "Invalid call to function " + fn + ". Expected " + std::to_string(st.expected) + " argument(s).";
        case CallResult::NULL_INSTANCE:
            return "Invalid call to function " + fn + ": the instance is null or freed.";
    }
    return {};
}

// The extension's method of this name on the object's class chain, or the engine's.
MethodSig* find_any_method(Object* o, StringName name) { return o->cls->find_method(name); }

// Adds lookup by name and error reporting to call_method. With report off, a failure shows in the
// returned status alone.
CallStatus call_by_name(Runtime& r, Object* self, StringName method, const Variant* const* args, int count,
                        Variant& ret, bool report) {
    CallStatus st;
    if (!self) {
        st.result = CallResult::NULL_INSTANCE;
        if (report) r.error("Attempt to call function '" + method.str() + "' on a null instance.");
        return st;
    }
    MethodSig* sig = find_any_method(self, method);
    // Hidden native methods are treated as missing, while an extension's hidden methods stay
    // callable. has_method applies the same rule, so the two agree on what can be called.
    if (!sig || (sig->hidden && !sig->is_ext)) {
        st.result = CallResult::NO_METHOD;
        if (report) r.error(describe_call_error(nullptr, method.str(), self, st, args));
        return st;
    }
    st = call_method(r, self, *sig, args, count, ret);
    if (st.result != CallResult::OK && report) {
        if (sig->is_ext) {
            // The extension refused the call itself: say so, rather than guess at a type.
            static const char* const kWhy[] = {
                "ok",          "it failed", "an argument was refused", "too many arguments", "too few arguments",
                "no instance", "not const"};
            int code = int(st.result);
            r.error("Invalid call to function '" + method.str() + "' in base '" + self->cls->name +
                    "': the extension refused it, as " + (code >= 0 && code < 7 ? kWhy[code] : "unknown error") +
                    " (error " + std::to_string(code) + ", argument " + std::to_string(st.argument) + ", expected " +
                    std::to_string(st.expected) + ").");
        } else {
            r.error(describe_call_error(sig, method.str(), self, st, args));
        }
    }
    return st;
}

// NOLINTNEXTLINE(performance-unnecessary-value-param): the test helpers move their argument lists in
Variant call(Runtime& r, Object* self, std::string_view method, std::vector<Variant> args) {
    std::vector<const Variant*> ptrs;
    ptrs.reserve(args.size());
    // Pointers are taken only once args has its final size. They point into this function's own
    // copy and last until it returns.
    for (auto& a : args) ptrs.push_back(&a);
    Variant ret;
    call_by_name(r, self, StringName(method), ptrs.data(), int(ptrs.size()), ret);
    return ret;
}

bool has_method(Runtime& r, Object* o, StringName name) {
    (void)r;
    MethodSig* m = o->cls->find_method(name);
    return m && (!m->hidden || m->is_ext);
}

// ---- Properties ----

// Controls and windows take any theme item by name as a property: "theme_override_colors/font_color".
bool is_theme_override(Object* o, StringName name) {
    // The shared prefix is tested first, so ordinary names skip the class checks. Something must
    // follow the slash: "theme_override_colors/" alone is not a property.
    const std::string& n = name.str();
    if (!n.starts_with("theme_override_") || !(o->is("Control") || o->is("Window"))) return false;
    for (const char* prefix : {"theme_override_colors/", "theme_override_constants/", "theme_override_fonts/",
                               "theme_override_font_sizes/", "theme_override_icons/", "theme_override_styles/"})
        if (n.starts_with(prefix) && n.size() > std::strlen(prefix)) return true;
    return false;
}

// A shader material takes its uniforms as properties, as scenes write them: "shader_parameter/speed".
bool is_shader_parameter(Object* o, StringName name) {
    const std::string& n = name.str();
    return o->is("ShaderMaterial") && n.starts_with("shader_parameter/") && n.size() > std::strlen("shader_parameter/");
}

// Tries the extension's set_func, then a declared property, then the two open-ended name families,
// which are stored with no type check. A declared property goes through its setter by call_method,
// so the value is converted as for a method argument, and a hidden setter still works because the
// hidden rule lives in call_by_name.
bool set_property(Runtime& r, Object* o, StringName name, const Variant& v, bool report) {
    if (!o) return false;
    // The extension's dynamic properties come first.
    for (ClassInfo* c = o->cls; c && c->is_ext; c = c->parent) {
        if (c->ext.set_func && o->instance) {
            // Only the nearest extension class with a set_func is asked. If it declines, the walk
            // ends and the name is treated as a declared property.
            if (c->ext.set_func(o->instance, &name, &v)) return true;
            break;
        }
    }
    PropSig* p = o->cls->find_prop(name);
    if (!p && is_shader_parameter(o, name)) {
        o->store(name, v);
        return true;
    }
    if (!p && is_theme_override(o, name)) {
        o->store(name, v);
        // The new value affects drawing, but an object that is not a node in the tree has nothing
        // to redraw yet.
        if (o->node && o->node->inside_tree) queue_redraw(r, o);
        return true;
    }
    if (!p) {
        if (report)
            r.error("Invalid assignment of property or key '" + name.str() + "' on a base object of type '" +
                    o->cls->name + "'.");
        return false;
    }
    if (p->setter.empty()) {
        if (report) r.error("Property '" + name.str() + "' of '" + o->cls->name + "' is read-only.");
        return false;
    }
    MethodSig* setter = o->cls->find_method(StringName(p->setter));
    if (!setter) {
        if (report) r.error("Property '" + name.str() + "' has no setter '" + p->setter + "'.");
        return false;
    }
    Variant index(int64_t(p->index));
    const Variant* args[2] = {&index, &v};
    Variant ret;
    // An index of zero or more means a shared setter that takes the index first. With index 2 the
    // call is setter(2, v); with -1 args + 1 skips the index and the call is setter(v).
    CallStatus st =
        p->index >= 0 ? call_method(r, o, *setter, args, 2, ret) : call_method(r, o, *setter, args + 1, 1, ret);
    if (st.result != CallResult::OK) {
        if (report)
            r.error("Invalid assignment of property '" + name.str() + "' with value of type '" + type_name(v.type()) +
                    "' on a base object of type '" + o->cls->name + "'.");
        return false;
    }
    return true;
}

// Mirrors set_property, with the extension asked first. Use out only when the result is true.
bool get_property(Runtime& r, Object* o, StringName name, Variant& out, bool report) {
    if (!o) return false;
    for (ClassInfo* c = o->cls; c && c->is_ext; c = c->parent) {
        if (c->ext.get_func && o->instance) {
            Variant tmp;
            // Read into a temporary so that a get_func which declines cannot leave a partial value
            // in out.
            if (c->ext.get_func(o->instance, &name, &tmp)) {
                out = std::move(tmp);
                return true;
            }
            break;
        }
    }
    PropSig* p = o->cls->find_prop(name);
    if (!p && (is_theme_override(o, name) || is_shader_parameter(o, name))) {
        // A valid override or uniform name that was never set reads as nil and still counts as
        // success, since no class declares a default for it.
        Variant* v = o->stored(name);
        out = v ? *v : Variant();
        return true;
    }
    if (!p || p->getter.empty()) {
        if (report)
            r.error("Invalid access to property or key '" + name.str() + "' on a base object of type '" + o->cls->name +
                    "'.");
        return false;
    }
    MethodSig* getter = o->cls->find_method(StringName(p->getter));
    if (!getter) {
        if (report) r.error("Property '" + name.str() + "' has no getter '" + p->getter + "'.");
        return false;
    }
    Variant index(int64_t(p->index));
    const Variant* args[1] = {&index};
    CallStatus st = call_method(r, o, *getter, args, p->index >= 0 ? 1 : 0, out);
    return st.result == CallResult::OK;
}

// Joins the path's names and subnames into one list, reads the first as a property and the rest as
// keys into the value so far. For "position" and "x" it gets position from the object, then x from
// that vector. If a later key fails, out still holds the last value reached.
bool get_indexed(Runtime& r, Object* o, const NodePath& path, Variant& out) {
    const PathData& d = path.data();
    std::vector<StringName> parts = d.names;
    for (auto& s : d.subnames) parts.push_back(s);
    if (parts.empty()) return false;
    if (!get_property(r, o, parts[0], out)) return false;
    for (size_t i = 1; i < parts.size(); ++i) {
        Variant next;
        if (!variant_get_key(r, out, Variant(parts[i]), next)) {
            r.error("Invalid access to property '" + parts[i].str() + "' in path '" + path.str() + "'.");
            return false;
        }
        out = std::move(next);
    }
    return true;
}

// Values such as vectors are copies, so changing one component means reading down the path,
// changing the innermost value and writing every level back up to the property.
bool set_indexed(Runtime& r, Object* o, const NodePath& path, const Variant& v) {
    const PathData& d = path.data();
    std::vector<StringName> parts = d.names;
    for (auto& s : d.subnames) parts.push_back(s);
    if (parts.empty()) return false;
    if (parts.size() == 1) return set_property(r, o, parts[0], v);
    std::vector<Variant> chain(parts.size());
    if (!get_property(r, o, parts[0], chain[0])) return false;
    // Stops before the last part, which is written rather than read, so the last slot of chain
    // stays unused.
    for (size_t i = 1; i + 1 < parts.size(); ++i)
        if (!variant_get_key(r, chain[i - 1], Variant(parts[i]), chain[i])) return false;
    Variant value = v;
    // With parts a, b, c, chain[0] holds a and chain[1] holds a.b. Step i=2 sets c in chain[1],
    // step i=1 puts that result under b in chain[0], and set_property then stores a. The
    // single-part case has returned above, so i starts at 1 or more.
    for (size_t i = parts.size() - 1; i >= 1; --i) {
        if (!variant_set_key(r, chain[i - 1], Variant(parts[i]), value)) {
            r.error("Invalid assignment of '" + parts[i].str() + "' in path '" + path.str() + "'.");
            return false;
        }
        value = chain[i - 1];
    }
    return set_property(r, o, parts[0], value);
}

// ---- Signals ----

bool has_signal(Runtime& r, Object* o, StringName name) {
    (void)r;
    if (o->cls->find_signal(name)) return true;
    // Signals added to this one object at run time count as well; user_signals is null until there
    // are some.
    return o->user_signals && o->user_signals->count(name);
}

// An object id of 0 means the callable is tied to no object, so there is nothing to check for
// life. A METHOD callable always needs a live object that still has the method.
bool callable_valid(Runtime& r, const Callable& c) {
    const CallableData* d = c.data();
    if (!d) return false;
    switch (d->kind) {
        case CallableData::Kind::METHOD: {
            Object* o = object_lookup(d->object_id);
            return o && has_method(r, o, d->method);
        }
        case CallableData::Kind::CUSTOM:
            if (d->object_id && !object_lookup(d->object_id)) return false;
            // Without a validity callback a custom callable counts as valid as long as its object
            // lives.
            return d->is_valid ? d->is_valid(d->userdata) != 0 : true;
        case CallableData::Kind::NATIVE:
            return !d->object_id || object_lookup(d->object_id);
    }
    return false;
}

CallStatus call_callable(Runtime& r, const Callable& c, const Variant* const* args, int count, Variant& ret) {
    CallStatus st;
    const CallableData* d = c.data();
    if (!d) {
        st.result = CallResult::NULL_INSTANCE;
        r.error("Attempt to call a null callable.");
        return st;
    }
    // Bound arguments follow the caller's own: calling with (a) on a callable bound to (b, c)
    // passes a, b, c. The bound pointers lead into the callable's data, so c must stay alive until
    // the call returns.
    std::vector<const Variant*> all(args, args + count);
    if (d->bound)
        for (const Variant& b : *d->bound) all.push_back(&b);
    switch (d->kind) {
        case CallableData::Kind::METHOD: {
            Object* o = object_lookup(d->object_id);
            if (!o) {
                st.result = CallResult::NULL_INSTANCE;
                r.error("Attempt to call method '" + d->method.str() + "' on a freed instance.");
                return st;
            }
            return call_by_name(r, o, d->method, all.data(), int(all.size()), ret);
        }
        case CallableData::Kind::CUSTOM: {
            abi::CallError err{};
            Variant result;
            d->call(d->userdata, reinterpret_cast<const void* const*>(all.data()), int64_t(all.size()), &result, &err);
            st.result = CallResult(err.error);
            st.argument = err.argument;
            st.expected = err.expected;
            if (st.result != CallResult::OK)
                r.error("A custom callable failed with call error " + std::to_string(err.error) + ".");
            ret = std::move(result);
            return st;
        }
        case CallableData::Kind::NATIVE:
            // Native functions have no way to report failure, so the status stays at its initial
            // OK.
            d->native(all.data(), int(all.size()), ret);
            return st;
    }
    return st;
}

// False means only that the signal does not exist. A blocked emitter, no connections or a failing
// callback all still return true.
bool emit(Runtime& r, Object* o, StringName signal, const Variant* const* args, int count) {
    if (!has_signal(r, o, signal)) {
        r.error("Can't emit non-existing signal \"" + signal.str() + "\" of " + o->describe() + ".");
        return false;
    }
    if (o->blocking_signals || !o->connections) return true;
    auto it = o->connections->find(signal);
    if (it == o->connections->end() || it->second.empty()) return true;
    // Callbacks may connect or disconnect while they run. Such changes take effect from the next
    // emission: a callable disconnected by an earlier callback is still called this time.
    std::vector<Connection> snapshot = it->second;
    uint64_t id = o->id;
    for (const Connection& c : snapshot) {
        // A callback may free the emitter, so it is looked up again by id each round, and the
        // remaining connections are dropped once it is gone.
        Object* self = object_lookup(id);
        if (!self) break;
        const CallableData* d = c.callable.data();
        if (d && d->object_id && !object_lookup(d->object_id)) {
            // the target is gone: the engine drops such connections
            auto& list = (*self->connections)[signal];
            for (size_t i = 0; i < list.size(); ++i)
                if (list[i].callable == c.callable) {
                    list.erase(list.begin() + long(i));
                    break;
                }
            continue;
        }
        // Removed before the call, so a callback that emits the same signal again does not run
        // itself a second time. A connection that is also deferred is removed now too, although
        // its call comes later.
        if (c.flags & 4) {  // one shot
            auto& list = (*self->connections)[signal];
            for (size_t i = 0; i < list.size(); ++i)
                if (list[i].callable == c.callable) {
                    list.erase(list.begin() + long(i));
                    break;
                }
        }
        std::vector<const Variant*> all(args, args + count);
        Variant source(self);
        if (c.flags & 16) all.push_back(&source);  // the emitter goes last
        if (c.flags & 1) {                         // deferred
            Deferred job{0, c.callable, {}, {}, false};
            // The arguments are copied by value, because the pointers belong to the emitting
            // caller and are gone by the time the queue runs.
            for (const Variant* a : all) job.args.push_back(*a);
            r.deferred.push_back(std::move(job));
            continue;
        }
        Variant ret;
        CallStatus st = call_callable(r, c.callable, all.data(), int(all.size()), ret);
        if (st.result != CallResult::OK)
            r.error("Error calling from signal '" + signal.str() + "' of " + o->describe() + ".");
    }
    return true;
}

bool emit(Runtime& r, Object* o, StringName signal, const std::vector<Variant>& args) {
    std::vector<const Variant*> ptrs;
    ptrs.reserve(args.size());
    for (const auto& a : args) ptrs.push_back(&a);
    return emit(r, o, signal, ptrs.data(), int(ptrs.size()));
}

// ---- Virtuals ----

VirtualImpl* find_virtual_impl(Runtime& r, Object* o, StringName name) {
    if (!o->cls->is_ext || !o->instance || r.unloading) return nullptr;
    ClassInfo* top = o->cls;
    auto [it, fresh] = top->virtual_cache.try_emplace(name);
    VirtualImpl& impl = it->second;
    if (fresh || !impl.resolved) {
        impl.resolved = true;
        const VirtualSig* vs = top->native()->find_virtual(name);
        // The hash comes from the nearest native class's declaration; a virtual unknown there is
        // asked for with 0.
        uint32_t hash = vs ? vs->hash : 0;
        // Goes from the most derived extension class upwards, so an override hides its parent's
        // version. A class that offers the call-data pair is asked through that alone, and
        // get_virtual_func is tried only where the pair is absent.
        for (ClassInfo* c = top; c && c->is_ext; c = c->parent) {
            if (c->ext.get_virtual_call_data_func && c->ext.call_virtual_with_data_func) {
                void* data = c->ext.get_virtual_call_data_func(c->ext.class_userdata, &name, hash);
                if (data) {
                    impl.data = data;
                    impl.call_with_data = c->ext.call_virtual_with_data_func;
                    break;
                }
            } else if (c->ext.get_virtual_func) {
                if (VirtualFn fn = c->ext.get_virtual_func(c->ext.class_userdata, &name, hash)) {
                    impl.fn = fn;
                    break;
                }
            }
        }
    }
    return impl.present() ? &impl : nullptr;
}

// Returns false with ret untouched when the extension has no implementation, which leaves the
// default behaviour to the caller. args and ret are raw pointers handed on unchecked, so they must
// match the virtual's signature.
bool call_virtual(Runtime& r, Object* o, StringName name, const void* const* args, void* ret) {
    VirtualImpl* impl = find_virtual_impl(r, o, name);
    if (!impl) return false;
    if (impl->fn)
        impl->fn(o->instance, args, ret);
    else
        impl->call_with_data(o->instance, &name, impl->data, args, ret);
    return true;
}

// Steps the shared state and derives the output from the state before the step, so the same
// starting state gives the same sequence. The result is a 32-bit value in a 64-bit type, always
// below 2^32.
uint64_t next_random(Runtime& r) {
    // PCG32
    uint64_t old = r.rng_state;
    r.rng_state = old * 6364136223846793005ULL + 1442695040888963407ULL;
    uint32_t xorshifted = uint32_t(((old >> 18u) ^ old) >> 27u);
    uint32_t rot = uint32_t(old >> 59u);
    // Rotates right by the state's top five bits, 0 to 31. The mask matters for a rotation of 0:
    // 32 - 0 would shift by the full width, which is undefined, while 32 & 31 is 0 and leaves the
    // value unchanged.
    return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
}

}  // namespace ov::host
