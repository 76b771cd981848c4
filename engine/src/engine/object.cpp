/*
 * Carries calls from the typed views to the engine and keeps the lookups they need. A wrapper's
 * invoke packs its arguments as variants, call_bind takes the method pointer from a MethodBind and
 * runs it, and an engine error comes back as an exception. Singletons, class tags and binds stay
 * cached until the second hook of kPointerHooks drops them, while a separate table leads from
 * instance ids to the library's own objects. For custom callables the direction turns round: the
 * engine calls C++ code, and exceptions become call errors.
 */
#include "engine/object.h"

#include <cstring>
#include <mutex>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

#include <boost/unordered/unordered_flat_map.hpp>

#include "engine/callable.h"
#include "engine/convert.h"
#include "engine/log.h"
#include "engine/raw.h"

namespace ov::engine {
namespace detail {
namespace {

// Binds register themselves during static initialisation, in no fixed order across source files. A
// static inside a function is built on first use, so the list exists before the first bind needs
// it; the lock below follows the same pattern.
std::vector<const MethodBind*>& all_binds() {
    static std::vector<const MethodBind*> binds;
    return binds;
}
std::mutex& binds_lock() {
    static std::mutex lock;
    return lock;
}

struct Pointers {
    std::unordered_map<std::string, void*> singletons, tags;
    // Keyed by the address itself, since hashing a `const char*` does not read its text. The kept
    // name points into a key of `tags`, which stays in place when that map grows, so the two maps
    // must be cleared together.
    std::unordered_map<const char*, std::pair<const char*, void*>> tags_by_address;  // the name kept in `tags`
};
Pointers& pointers() {
    static Pointers instance;
    return instance;
}

struct Tracked {
    void* value;
    // Tells which class `value` was stored as, because a void pointer cannot.
    const void* tag;
};
// Every handle to one of the library's objects looks here, thousands of times a frame: an open table answers from
// one place in memory, where a node-based map followed two pointers.
boost::unordered_flat_map<std::uint64_t, Tracked>& instances() {
    static boost::unordered_flat_map<std::uint64_t, Tracked> map;
    return map;
}

const CacheHooks kPointerHooks{[] {},
                               [] {
                                   // Drops the cached pointers but not the list of binds: each
                                   // bind keeps its names and hash and looks itself up again on
                                   // its next use.
                                   pointers() = {};
                                   std::lock_guard guard(binds_lock());
                                   for (const MethodBind* bind : all_binds()) bind->forget();
                               }};

std::string describe(const gd::CallError& error, const char* owner, const char* method) {
    std::string where = std::string(owner) + "." + method;
    switch (error.error) {
        case gd::kCallInvalidMethod:
            return where + ": no such method";
        case gd::kCallInvalidArgument:
            // The engine counts arguments from 0 and the message from 1, so error.argument 0 reads
            // "argument 1". Here `expected` holds a type; in the two count errors below it holds a
            // number of arguments.
            return where + ": argument " + std::to_string(error.argument + 1) + " should be " +
                   std::string(type_name(static_cast<Type>(error.expected)));
        case gd::kCallTooManyArguments:
            return where + ": too many arguments, expected " + std::to_string(error.expected);
        case gd::kCallTooFewArguments:
            return where + ": too few arguments, expected " + std::to_string(error.expected);
        case gd::kCallInstanceIsNull:
            return where + ": called on a null instance";
        default:
            return where + ": call error " + std::to_string(error.error);
    }
}

}  // namespace

// Stores the two name pointers without copying the text, and puts itself in a list that nothing is
// removed from. A bind and its names must therefore last as long as the program, as the
// method_bind variables do.
MethodBind::MethodBind(const char* owner, const char* name, std::int64_t hash)
    : owner_(owner), name_(name), hash_(hash) {
    std::lock_guard guard(binds_lock());
    all_binds().push_back(this);
}

void MethodBind::load() const {
    // Set even when the lookup finds nothing, so a missing method is asked for once and get then
    // throws from the stored null.
    looked_up_ = true;
    bind_ = gd::api().classdb_get_method_bind(interned(owner_).get(), interned(name_).get(), hash_);
}

void* MethodBind::get() const {
    if (!looked_up_) load();
    if (bind_ == nullptr)
        throw std::runtime_error(std::string("this engine has no method ") + owner_ + "." + name_ + " with hash " +
                                 std::to_string(hash_));
    return bind_;
}

void load_method_binds() {
    std::vector<const MethodBind*> binds;
    {
        // Copies the list and releases the lock before calling the engine. A bind constructed
        // during the loading takes the same lock, and its push_back could move the list under the
        // loop.
        std::lock_guard guard(binds_lock());
        binds = all_binds();
    }
    for (const MethodBind* bind : binds)
        if (!bind->looked_up()) bind->load();
}

Variant call_bind(const MethodBind& bind, void* object, std::span<const Variant* const> args) {
    // Fetched first, so a missing method throws before anything is called. `object` is null for
    // static methods, as invoke_static passes it.
    void* method = bind.get();
    Variant result;
    gd::CallError error{};
    gd::api().object_method_bind_call(method, object, reinterpret_cast<gd::Args>(args.data()),
                                      static_cast<std::int64_t>(args.size()), result.raw(), &error);
    if (error.error != gd::kCallOk) throw std::runtime_error(describe(error, bind.owner(), bind.name()));
    return result;
}

Variant call_by_name(void* object, std::string_view method, std::span<const Variant* const> args) {
    // from_raw reads the object pointer through its address, hence `&object`.
    Variant self = Variant::from_raw(Type::Object, &object);
    return self.call_method(method, args);
}

void* singleton(const char* name) {
    auto& cache = pointers().singletons;
    auto found = cache.find(name);
    if (found != cache.end()) return found->second;
    RawName raw(name);
    void* object = gd::api().global_get_singleton(raw.get());
    // Thrown before anything is cached, so a singleton that does not exist yet is asked for again
    // next time.
    if (object == nullptr) throw std::runtime_error(std::string("the engine has no singleton ") + name);
    return cache.emplace(name, object).first->second;
}

void* class_tag(const char* name) {
    // Every cast asks this, with a view's class name: the same few texts at the same few addresses. The address is
    // looked up first, and the text still compared, so that a name elsewhere in memory is never taken for another.
    auto& by_address = pointers().tags_by_address;
    if (auto hit = by_address.find(name); hit != by_address.end() && std::strcmp(hit->second.first, name) == 0)
        return hit->second.second;
    auto& cache = pointers().tags;
    auto found = cache.find(name);
    if (found == cache.end()) {
        RawName raw(name);
        // A null tag for an unknown class is cached too, and cast_to turns it into a failed cast.
        found = cache.emplace(name, gd::api().classdb_get_class_tag(raw.get())).first;
    }
    // Replaces an old entry, which matters when the same address now holds another name: the
    // strcmp above failed, and the next call should hit.
    by_address.insert_or_assign(name, std::pair{found->first.c_str(), found->second});
    return found->second;
}

void* cast_to(void* object, const char* class_name) {
    if (object == nullptr) return nullptr;
    void* tag = class_tag(class_name);
    // The engine's cast accepts derived classes, so a Label passes as "Control" and a Node2D comes
    // back null.
    return tag ? gd::api().object_cast_to(object, tag) : nullptr;
}

void* object_from_id(std::uint64_t id) { return id ? gd::api().object_get_instance_from_id(id) : nullptr; }
// Expects a live object; Object::instance_id answers 0 for an empty view without coming here.
std::uint64_t id_of(void* object) { return gd::api().object_get_instance_id(object); }

void* object_of(const Variant& value) {
    if (value.type() != Type::Object) return nullptr;
    // Resolve through the id: a variant may still name an object that has been freed.
    return object_from_id(value.object_id());
}

// The second half of making an object: construct returns it before this notification has been
// sent. For a reference-counted object, make takes a reference first, so a handler that briefly
// holds and drops one does not free it.
void post_initialize(void* object) {
    const auto& bind = method_bind<"Object", "notification", 4023243586>;
    Variant what(std::int64_t{0});
    const Variant* args[] = {&what};
    call_bind(bind, object, args);
}

// The result has no owner yet; the caller must hold it, add it to the tree or destroy it.
void* construct(const char* class_name) {
    void* object = gd::api().classdb_construct_object2(interned(class_name).get());
    if (object == nullptr) throw std::runtime_error(std::string("the engine cannot make a ") + class_name);
    return object;
}

// A second call for the same id replaces the entry; untracking an unknown id does nothing.
void track_instance(std::uint64_t id, void* value, const void* tag) { instances()[id] = {value, tag}; }
void untrack_instance(std::uint64_t id) { instances().erase(id); }
void* find_instance(std::uint64_t id, const void* tag) {
    auto found = instances().find(id);
    // Tags are compared by address and know nothing of inheritance: an object tracked under a
    // derived class is not found under its base.
    if (found == instances().end() || found->second.tag != tag) return nullptr;
    // A tracked id may outlive its object only until free_instance runs; ask the engine as well.
    return object_from_id(id) ? found->second.value : nullptr;
}

void assign_raw(Type type, const Variant& value, void* live) {
    // to_raw builds a new value in the memory, so the old one is destroyed first; otherwise
    // whatever it holds would leak.
    ptr_destructor(type)(live);
    value.to_raw(type, live);
}

Variant from_raw_copy(Type type, const void* raw) { return Variant::from_raw(type, raw); }
void* ref_get(const void* ref) { return gd::api().ref_get_object(ref); }
void ref_set(void* ref, void* object) { gd::api().ref_set_object(ref, object); }

// ---- Custom callables ----

namespace {
struct CustomCallable {
    std::string label;
    CallableBody body;
};
}  // namespace

// Lets a callable's body reject a call without throwing. `argument` counts from 0, as in describe.
void refuse_call(void* error, std::uint32_t kind, std::int32_t argument, std::int32_t expected) {
    *static_cast<gd::CallError*>(error) = {kind, argument, expected};
}

Variant make_custom_callable(std::uint64_t owner_id, std::string label, CallableBody body) {
    gd::CallableCustomInfo2 info{};
    // The engine owns this from here on and gives it back through free_func. The lambdas capture
    // nothing, since the engine takes plain function pointers, so their state travels in the
    // userdata.
    info.callable_userdata = new CustomCallable{std::move(label), std::move(body)};
    info.token = gd::library();
    info.object_id = owner_id;
    info.call_func = [](void* userdata, gd::Args args, std::int64_t count, void* ret, gd::CallError* error) {
        auto* callable = static_cast<CustomCallable*>(userdata);
        *error = {};
        // No exception may pass through the engine's frames, so a failure is logged under the
        // label and reported as a failed call.
        try {
            callable->body({reinterpret_cast<const Variant* const*>(args), count, &Variant::from_engine(ret), error});
        } catch (const std::exception& failure) {
            engine::report_failure(callable->label, failure);
            *error = {gd::kCallInvalidMethod, 0, 0};
        } catch (...) {
            report_failure(callable->label, "unknown failure");
            *error = {gd::kCallInvalidMethod, 0, 0};
        }
    };
    info.free_func = [](void* userdata) { delete static_cast<CustomCallable*>(userdata); };
    alignas(8) unsigned char raw[16]{};
    gd::api().callable_custom_create2(raw, &info);
    Variant out = Variant::from_raw(Type::Callable, raw);
    // `out` holds its own reference by now, so the temporary can go. Destroying it earlier would
    // drop the last reference and free the body.
    ptr_destructor(Type::Callable)(raw);
    return out;
}

}  // namespace detail

// ---- Object ----

Variant Object::to_variant() const {
    void* object = object_;
    return Variant::from_raw(Type::Object, &object);
}

void Object::empty_view(const char* owner, const char* method) {
    throw std::runtime_error(std::string(owner) + "." + method + " called on an empty handle");
}

std::string Object::get_class() const { return invoke<String, "Object", "get_class", 201670096>().utf8(); }
bool Object::is_class(std::string_view name) const {
    return invoke<bool, "Object", "is_class", 3927539163>(String(name));
}
Variant Object::get(std::string_view property) const {
    // A property that does not exist gives nil rather than an exception.
    return invoke<Variant, "Object", "get", 2760726917>(StringName(property));
}
void Object::set(std::string_view property, const Variant& value) const {
    invoke<void, "Object", "set", 3776071444>(StringName(property), value);
}
bool Object::has_method(std::string_view method) const {
    return invoke<bool, "Object", "has_method", 2619796661>(StringName(method));
}
void Object::set_block_signals(bool block) const { invoke<void, "Object", "set_block_signals", 2586408642>(block); }
bool Object::has_signal(std::string_view signal) const {
    return invoke<bool, "Object", "has_signal", 2619796661>(StringName(signal));
}
void Object::set_meta(std::string_view name, const Variant& value) const {
    // A nil value removes the entry.
    invoke<void, "Object", "set_meta", 3776071444>(StringName(name), value);
}
Variant Object::get_meta(std::string_view name, const Variant& fallback) const {
    // With a nil fallback the engine also logs an error for a missing entry, so ask has_meta first
    // when it may be absent.
    return invoke<Variant, "Object", "get_meta", 3990617847>(StringName(name), fallback);
}
bool Object::has_meta(std::string_view name) const {
    return invoke<bool, "Object", "has_meta", 2619796661>(StringName(name));
}

void Object::connect(std::string_view signal, const Callable& target, std::int64_t flags) const {
    auto error = invoke<std::int64_t, "Object", "connect", 1518946055>(StringName(signal), target, flags);
    // The engine reports failure by return value here, which call_bind does not see. Connecting
    // the same target twice without a flag that permits it ends here.
    if (error != 0)
        throw std::runtime_error("cannot connect to signal " + std::string(signal) + " (error " +
                                 std::to_string(error) + ")");
}
void Object::disconnect(std::string_view signal, const Callable& target) const {
    invoke<void, "Object", "disconnect", 1874754934>(StringName(signal), target);
}
void destroy(const Object& object) {
    // Views of the object dangle after this, while a Handle reads as empty.
    if (object) gd::api().object_destroy(object.ptr());
}

// ---- Callable ----

Callable::Callable() {
    gd::CallError error{};
    // Building with no arguments gives an empty Callable, not nil, so it can be passed wherever
    // the engine expects that type.
    gd::api().variant_construct(static_cast<std::uint32_t>(Type::Callable), value_.raw(), nullptr, 0, &error);
}

Callable::Callable(const Object& target, std::string_view method) {
    Variant object = target.to_variant();
    Variant name = StringName(method).variant();
    const Variant* args[] = {&object, &name};
    gd::CallError error{};
    // Does not check that the target has the method; is_valid answers that later.
    gd::api().variant_construct(static_cast<std::uint32_t>(Type::Callable), value_.raw(),
                                reinterpret_cast<gd::Args>(args), 2, &error);
    if (error.error != gd::kCallOk) throw std::runtime_error("cannot make a callable for " + std::string(method));
}

// The nil test comes first because a nil variant has no such method to call.
bool Callable::is_valid() const { return !value_.is_nil() && as<bool>(value_.call("is_valid")); }

}  // namespace ov::engine
