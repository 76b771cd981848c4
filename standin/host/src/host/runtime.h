// The engine's model: classes from the class table, objects, nodes and the one running host.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "host/variant.h"

// The interface's records (host/abi.h), as far as the types of the extension's functions stored here name them.
namespace ov::abi {
struct CallError;
struct PropertyInfo;
}  // namespace ov::abi

namespace ov::host {

class ClassInfo;
class Object;
struct MethodSig;
struct Runtime;

// A declared type: a variant type, an engine class (for objects), or any value.
struct TypeRef {
    Type type = Type::NIL;
    bool any = false;        // Variant
    std::string class_name;  // for objects: the class wanted (may be a class the table does not know)
    std::string text;        // as written in the table
};

struct ArgSig {
    std::string name;
    TypeRef type;
    bool has_default = false;
    Variant def;
};

// What a method does when called: the arguments are converted to their declared types and defaults are filled in.
struct Call {
    Runtime& rt;
    Object* self;
    const MethodSig& sig;
    std::vector<Variant>& args;
    Variant& ret;
    const Variant& arg(size_t i) const { return args[i]; }
    double f(size_t i) const { return args[i].num(); }
    int64_t i(size_t i) const { return args[i].inum(); }
    bool b(size_t i) const { return args[i].booleanize(); }
    std::string s(size_t i) const { return args[i].text(); }
    StringName n(size_t i) const { return StringName(args[i].text()); }
    Object* o(size_t i) const { return args[i].object(); }
};
using Handler = void (*)(Call&);

struct PropSig;

struct ExtMethod {
    void* userdata = nullptr;
    void (*call)(void*, void*, const void* const*, int64_t, void*, abi::CallError*) = nullptr;
    void (*ptrcall)(void*, void*, const void* const*, void*) = nullptr;
    uint32_t flags = 0;
    std::vector<Variant> defaults;
};

struct MethodSig {
    ClassInfo* owner = nullptr;
    StringName name;
    std::vector<ArgSig> args;
    TypeRef ret;
    bool has_ret = false;
    bool vararg = false;
    bool is_static = false;
    bool by_name = false;  // its hash changed after the oldest engine we serve: reachable by name only
    bool hidden = false;   // a setter or getter that only the property serves (no bind)
    int64_t hash = 0;
    size_t required = 0;  // arguments without a default
    Handler handler = nullptr;
    // The property this method stores or reads, when no handler gives it behaviour.
    PropSig* store_set = nullptr;
    PropSig* store_get = nullptr;
    bool indexed = false;  // get_x(index) / set_x(index, value)
    bool is_ext = false;
    ExtMethod ext;
    std::string qualified() const;
};

struct PropSig {
    ClassInfo* owner = nullptr;
    StringName name;
    TypeRef type;
    std::string getter, setter;
    int index = -1;
    Variant def;
    // extension
    bool is_ext = false;
    uint32_t hint = 0;  // PropertyHint
    std::string hint_string;
    uint32_t usage = 6;  // PROPERTY_USAGE_DEFAULT
};

struct SignalSig {
    StringName name;
    std::vector<ArgSig> args;
};

struct VirtualSig {
    StringName name;
    std::vector<ArgSig> args;
    TypeRef ret;
    bool has_ret = false;
    uint32_t hash = 0;
};

using VirtualFn = void (*)(void*, const void* const*, void*);

// The extension's record of a class, copied at registration.
struct ExtClass {
    uint8_t is_virtual = 0, is_abstract = 0, is_exposed = 0, is_runtime = 0;
    uint8_t (*set_func)(void*, const void*, const void*) = nullptr;
    uint8_t (*get_func)(void*, const void*, void*) = nullptr;
    const abi::PropertyInfo* (*get_property_list_func)(void*, uint32_t*) = nullptr;
    void (*free_property_list_func)(void*, const abi::PropertyInfo*, uint32_t) = nullptr;
    uint8_t (*property_can_revert_func)(void*, const void*) = nullptr;
    uint8_t (*property_get_revert_func)(void*, const void*, void*) = nullptr;
    uint8_t (*validate_property_func)(void*, abi::PropertyInfo*) = nullptr;
    void (*notification_func)(void*, int32_t, uint8_t) = nullptr;
    void (*to_string_func)(void*, uint8_t*, void*) = nullptr;
    void (*reference_func)(void*) = nullptr;
    void (*unreference_func)(void*) = nullptr;
    void* (*create_instance_func)(void*, uint8_t) = nullptr;
    void (*free_instance_func)(void*, void*) = nullptr;
    void* (*recreate_instance_func)(void*, void*) = nullptr;
    VirtualFn (*get_virtual_func)(void*, const void*, uint32_t) = nullptr;
    void* (*get_virtual_call_data_func)(void*, const void*, uint32_t) = nullptr;
    void (*call_virtual_with_data_func)(void*, const void*, void*, const void* const*, void*) = nullptr;
    void* class_userdata = nullptr;
};
struct VirtualImpl {
    bool resolved = false;
    VirtualFn fn = nullptr;
    void* data = nullptr;  // with call_virtual_with_data
    void (*call_with_data)(void*, const void*, void*, const void* const*, void*) = nullptr;
    bool present() const { return fn != nullptr || data != nullptr; }
};

class ClassInfo {
public:
    std::string name;
    StringName sname;
    ClassInfo* parent = nullptr;
    std::string parent_name;
    bool refcounted = false;
    bool singleton = false;
    bool is_ext = false;
    bool instantiable = true;
    void* library = nullptr;
    ExtClass ext;
    std::unordered_map<StringName, MethodSig*, NameHash> methods;
    std::unordered_map<StringName, PropSig*, NameHash> props;
    std::vector<PropSig*> ext_props;  // an extension class's own properties, in the order it registered them
    std::unordered_map<StringName, SignalSig*, NameHash> signals;
    std::unordered_map<StringName, VirtualSig*, NameHash> virtuals;
    std::unordered_map<std::string, int64_t> constants;
    std::unordered_map<StringName, Variant, NameHash> default_overrides;
    std::unordered_map<StringName, VirtualImpl, NameHash> virtual_cache;
    // Lookups through the whole chain, filled on first use.
    std::unordered_map<StringName, MethodSig*, NameHash> method_cache;
    std::unordered_map<StringName, PropSig*, NameHash> prop_cache;
    // Notification behaviour of this engine class, run in the order of inheritance.
    void (*notify)(Runtime&, Object&, int) = nullptr;
    // The engine's own handling of GUI input for this class; returns true when it took the event.
    bool (*gui)(Runtime&, Object&, Object& event) = nullptr;

    bool derives(const ClassInfo* other) const {
        for (const ClassInfo* c = this; c; c = c->parent)
            if (c == other) return true;
        return false;
    }
    bool derives(std::string_view other) const {
        for (const ClassInfo* c = this; c; c = c->parent)
            if (c->name == other) return true;
        return false;
    }
    MethodSig* find_method(StringName name);
    PropSig* find_prop(StringName name);
    SignalSig* find_signal(StringName name) const;
    const VirtualSig* find_virtual(StringName name) const;
    const Variant& default_of(const PropSig& p) const;
    ClassInfo* native() {
        ClassInfo* c = this;
        while (c && c->is_ext) c = c->parent;
        return c;
    }
};

struct Connection {
    Callable callable;
    uint32_t flags = 0;
};

struct Extra {
    virtual ~Extra() = default;
};

// What a canvas item drew in its last `_draw`.
struct DrawCall {
    std::string method;
    std::vector<Variant> args;
    Transform2D transform;  // set by draw_set_transform*
};

struct NodeData {
    StringName name;
    Object* parent = nullptr;
    std::vector<Object*> children;
    Object* owner = nullptr;
    std::unordered_map<StringName, Object*, NameHash> owned_unique;
    std::vector<StringName> groups;
    bool inside_tree = false;
    bool ready_done = false;
    bool ready_first = true;
    bool unique_name = false;
    // 0 for an ordinary child; 1 or 2 for one that the parent made for itself and keeps before or after its ordinary
    // children, out of their count and indices unless a call asks for the internal ones too.
    int internal = 0;
    bool process = false, physics = false, process_internal = false, physics_internal = false;
    bool input = false, unhandled_input = false, unhandled_key_input = false, shortcut_input = false;
    int process_priority = 0, physics_priority = 0;
    int process_mode = 0;
    std::string scene_file_path;
    // canvas items
    bool canvas = false;
    bool redraw_queued = false;
    bool drawing = false;
    std::vector<DrawCall> draws;
    Transform2D draw_transform;
};

class Object {
public:
    uint64_t id = 0;
    ClassInfo* cls = nullptr;
    void* instance = nullptr;  // the extension's instance, when its class is the extension's
    bool refcounted = false;
    int refs = 0;
    bool queued = false;
    bool blocking_signals = false;
    bool predeleted = false;
    std::vector<std::pair<StringName, Variant>> values;
    std::vector<std::pair<StringName, Variant>> meta;
    std::unique_ptr<std::unordered_map<StringName, std::vector<Connection>, NameHash>> connections;
    std::unique_ptr<std::unordered_map<StringName, std::vector<ArgSig>, NameHash>> user_signals;
    std::unique_ptr<NodeData> node;
    std::unique_ptr<Extra> extra;

    bool is(const ClassInfo* c) const { return cls->derives(c); }
    bool is(std::string_view c) const { return cls->derives(c); }
    bool is_node() const { return node != nullptr; }
    Variant* stored(StringName name);
    const Variant& value(StringName name);  // stored value or the class default
    void store(StringName name, Variant v);
    template <class T>
    T& state() {
        if (!extra) extra = std::make_unique<T>();
        return static_cast<T&>(*extra);
    }
    template <class T>
    T* state_if() {
        return dynamic_cast<T*>(extra.get());
    }
    std::string describe() const;
};

// Object life: the registry of live objects and references.
Object* object_lookup(uint64_t id);
bool object_alive(const Object* o);
void object_ref(Object* o);
void object_unref(Object* o);

// ---- Errors and the log ----

struct LogLine {
    enum Kind { PRINT, PRINT_ERR, WARNING, ERROR } kind;
    std::string text;
    std::string where;  // warnings and errors: "function (file:line)" as the caller gave them
};

// ---- The host ----

struct InputActionEvent {
    std::string cls;  // InputEventKey, InputEventMouseButton, ...
    int64_t keycode = 0, physical_keycode = 0, button_index = 0;
    bool shift = false, ctrl = false, alt = false, meta = false;
};
struct InputAction {
    double deadzone = 0.5;
    std::vector<InputActionEvent> events;
    bool pressed = false;
    double strength = 0;
    // The frames of the last press and of the last release, kept apart: a press and a release within one frame make
    // both "just" answers true for that frame. Never pressed is no frame at all.
    static constexpr uint64_t kNoFrame = UINT64_MAX;
    uint64_t pressed_physics = kNoFrame, pressed_process = kNoFrame, released_physics = kNoFrame,
             released_process = kNoFrame;
    bool pressed_by_event = false;
};

struct Deferred {
    uint64_t object_id;
    Callable callable;  // either a callable...
    StringName method;  // ...or a method by name on object_id
    std::vector<Variant> args;
    bool redraw = false;
};

struct Timer {
    uint64_t object_id;
    double left;
    bool physics, always, ignore_scale;
};

struct Options;

struct Runtime {
    // classes
    std::unordered_map<std::string, ClassInfo*> classes;
    std::vector<std::unique_ptr<ClassInfo>> class_store;
    std::vector<std::unique_ptr<MethodSig>> method_store;
    std::vector<std::unique_ptr<PropSig>> prop_store;
    std::vector<std::unique_ptr<SignalSig>> signal_store;
    std::vector<std::unique_ptr<VirtualSig>> virtual_store;
    std::unordered_map<std::string, int64_t> global_constants;
    std::unordered_map<std::string, Handler> builtin_handlers;  // "Type.method"
    ClassInfo* find_class(std::string_view name) const;
    ClassInfo* cls(std::string_view name) const;  // must exist

    // objects
    uint64_t next_id = 1000;
    std::unordered_map<uint64_t, Object*> objects;
    std::unordered_set<const Object*> live;
    std::unordered_map<std::string, Object*> singletons;

    // log: lines go to the sink and, echoing, to the standard streams; only their counts are kept here
    int errors = 0, warnings = 0;
    bool echo = true;
    std::function<void(const LogLine&)> sink;
    void print(std::string_view text);
    void printerr(std::string_view text);
    void error(std::string_view text, std::string_view where = {});
    void warning(std::string_view text, std::string_view where = {});

    // project
    std::string project_dir;
    std::map<std::string, Variant> settings;
    std::vector<std::pair<std::string, InputAction>> actions;
    InputAction* action(std::string_view name);

    // the tree
    Object* tree = nullptr;
    Object* root = nullptr;
    Object* current_scene = nullptr;
    bool quit_requested = false;
    int exit_code = 0;
    bool in_physics = false;
    uint64_t physics_frames = 0, process_frames = 0;
    double process_delta = 0, physics_delta = 1.0 / 60;
    double clock = 0;  // seconds stepped so far: the engine's ticks, so that stepped tests see time pass
    double physics_accum = 0;
    int physics_ticks = 60;
    double time_scale = 1.0;
    bool paused = false;
    bool process_list_dirty = true;
    std::vector<uint64_t> process_list, physics_list;
    std::deque<Deferred> deferred;
    std::vector<uint64_t> delete_queue;
    std::vector<Variant> tweens;  // Tween objects being run, held
    std::vector<Timer> timers;
    std::vector<Variant> timer_objects;
    // input
    std::vector<Variant> pending_events;
    std::unordered_set<int64_t> keys_down, physical_down;
    std::unordered_set<int64_t> buttons_down;
    Vector2 mouse_position;
    uint64_t focus_owner = 0;
    bool input_handled = false;
    uint64_t gui_pressed = 0;  // control that took the mouse press
    Vector2 gui_press_at;
    int gui_press_button = 0;
    bool dragging = false;
    Variant drag_data;
    uint64_t drag_source = 0;
    bool drag_success = false;
    uint64_t hovered = 0;
    // resources
    std::unordered_map<std::string, uint64_t> resource_cache;  // path -> id, held by nobody
    // textures made from images, in order of creation
    std::vector<uint64_t> textures_made;
    // randomness
    uint64_t rng_state = 0x853c49e6748fea9bULL;

    // the extension
    void* library_handle = nullptr;
    void* library_token = nullptr;
    struct MainLoopCallbacks {
        void (*startup)() = nullptr;
        void (*shutdown)() = nullptr;
        void (*frame)() = nullptr;
    } main_loop;
    std::string library_path;
    std::vector<std::string> hidden_functions;
    std::vector<std::string> missing_methods;  // "Class.method"
    uint32_t version_major = 4, version_minor = 5, version_patch = 0;
    bool double_precision = false;
    bool unloading = false;
    // Class references handed to the editor's help, in order.
    std::vector<std::string> help_xml;
};

Runtime& rt();     // the running host
Runtime* rt_if();  // or null
void set_runtime(Runtime* r);

// ---- Class table ----
void load_class_table(Runtime& r);
void install_behaviour(Runtime& r);
Variant parse_default(Runtime& r, std::string_view text, const TypeRef& type);
TypeRef parse_type(std::string_view text);

// ---- Objects ----
Object* create_object(Runtime& r, ClassInfo* cls, bool notify_postinitialize = true);
Object* instantiate_class(Runtime& r, std::string_view name);  // engine or extension class, postinitialized
void destroy_object(Runtime& r, Object* o);
void notify(Runtime& r, Object& o, int what, bool reversed = false);

// Calls a method found by name: the extension's, then the engine's. Returns false if there is none.
enum class CallResult { OK, NO_METHOD, INVALID_ARGUMENT, TOO_MANY, TOO_FEW, NULL_INSTANCE };
struct CallStatus {
    CallResult result = CallResult::OK;
    int argument = 0;
    int expected = 0;
};
CallStatus call_method(Runtime& r, Object* self, const MethodSig& sig, const Variant* const* args, int count,
                       Variant& ret);
CallStatus call_by_name(Runtime& r, Object* self, StringName method, const Variant* const* args, int count,
                        Variant& ret, bool report = true);
Variant call(Runtime& r, Object* self, std::string_view method, std::vector<Variant> args = {});
std::string describe_call_error(const MethodSig* sig, std::string_view name, Object* self, const CallStatus& st,
                                const Variant* const* args);
CallStatus call_callable(Runtime& r, const Callable& c, const Variant* const* args, int count, Variant& ret);
bool callable_valid(Runtime& r, const Callable& c);
bool set_property(Runtime& r, Object* o, StringName name, const Variant& v, bool report = true);
bool get_property(Runtime& r, Object* o, StringName name, Variant& out, bool report = true);
bool set_indexed(Runtime& r, Object* o, const NodePath& path, const Variant& v);
bool get_indexed(Runtime& r, Object* o, const NodePath& path, Variant& out);
bool has_method(Runtime& r, Object* o, StringName name);
// Converts to the declared type as a debug engine does for a call; false if it refuses.
bool convert_argument(Runtime& r, const Variant& in, const TypeRef& type, Variant& out);
// Emits a signal to its connections; errors when the object lacks the signal.
bool emit(Runtime& r, Object* o, StringName signal, const Variant* const* args, int count);
bool emit(Runtime& r, Object* o, StringName signal, const std::vector<Variant>& args = {});
bool has_signal(Runtime& r, Object* o, StringName name);

// Virtual callbacks of extension classes.
VirtualImpl* find_virtual_impl(Runtime& r, Object* o, StringName name);
// Calls a virtual with bare arguments; false when the extension does not implement it.
bool call_virtual(Runtime& r, Object* o, StringName name, const void* const* args, void* ret);

// Builtin methods of values, by name.
bool call_builtin(Runtime& r, Variant& self, StringName method, const Variant* const* args, int count, Variant& ret,
                  CallStatus& status);
bool variant_get_key(Runtime& r, const Variant& self, const Variant& key, Variant& out);
bool variant_set_key(Runtime& r, Variant& self, const Variant& key, const Variant& value);
bool construct_variant(Runtime& r, Type type, const Variant* const* args, int count, Variant& out);

// ---- Nodes and the tree ----
void add_child(Runtime& r, Object* parent, Object* child, bool readable_name = false, int internal = 0);
// The children that the index calls see: the ordinary ones, or with the internal ones too.
std::vector<Object*> indexed_children(Object* n, bool include_internal);
void remove_child(Runtime& r, Object* parent, Object* child);
Object* get_node(Runtime& r, Object* from, const NodePath& path);
NodePath node_path(Object* n);
void queue_free(Runtime& r, Object* o);
void set_owner(Runtime& r, Object* n, Object* owner);
void set_unique_name(Runtime& r, Object* n, bool unique);
void queue_redraw(Runtime& r, Object* n);
bool visible_in_tree(Runtime& r, Object* n);
Transform2D global_transform(Runtime& r, Object* n);
Transform2D local_transform(Runtime& r, Object* n);
Rect2 control_rect(Runtime& r, Object* c);  // in its parent's frame
Vector2 parent_area_size(Runtime& r, Object* c);
void release_focus_within(Runtime& r, Object* n);
void set_focus(Runtime& r, Object* c);
void step_frame(Runtime& r, double delta);
void flush_input(Runtime& r);
void flush_deferred(Runtime& r);
void free_tree(Runtime& r);
void enter_tree_root(Runtime& r);
void mark_process_dirty(Runtime& r);
void set_process_flag(Runtime& r, Object* n, bool NodeData::*flag, bool on);

// ---- Resources and scenes ----
bool resource_exists(Runtime& r, std::string_view path);
Variant load_resource(Runtime& r, std::string_view path, bool report = true);
std::string globalize_path(Runtime& r, std::string_view path);
Object* instantiate_scene(Runtime& r, Object* packed_scene, bool as_main = false);
void load_project(Runtime& r, const std::string& dir);
Variant parse_value(Runtime& r, std::string_view text, std::string* error = nullptr);

// ---- Input ----
void input_press_action(Runtime& r, std::string_view action, bool pressed, double strength = 1.0);
bool event_matches_action(Runtime& r, Object* event, const InputAction& a, bool* pressed);
void dispatch_event(Runtime& r, const Variant& event);

// Deterministic randomness for `randi` and friends.
uint64_t next_random(Runtime& r);

}  // namespace ov::host
