// The engine's C interface, the functions an extension looks up by name.
#include "host/interface.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <unordered_map>

#include "host/abi.h"
#include "host/runtime.h"

namespace ov::host {

namespace {

using abi::Args;

// Called after successful calls too, so the caller's struct is always overwritten when one is
// given; a null pointer means the caller doesn't want the outcome. The cast passes the enum's
// number straight through, so the values of CallResult have to agree with the error codes the
// extension expects.
void set_error(abi::CallError* e, const CallStatus& st) {
    if (!e) return;
    e->error = uint32_t(st.result);
    e->argument = st.argument;
    e->expected = st.expected;
}

// V and CV are unchecked casts: the pointer must already address a live Variant. That is why
// functions handed raw result memory first build an empty Variant there with placement new and
// only then use V on it.
Variant& V(void* p) { return *static_cast<Variant*>(p); }
const Variant& CV(const void* p) { return *static_cast<const Variant*>(p); }

void get_godot_version2(abi::GodotVersion2* v) {
    Runtime& r = rt();
    // The string has static storage because the caller receives only a pointer into it. The next
    // call assigns the text again, so a pointer kept from an earlier call may no longer be valid.
    static std::string text;
    text = std::to_string(r.version_major) + "." + std::to_string(r.version_minor) + "." +
           std::to_string(r.version_patch) + ".stable.headless";
    v->major = r.version_major;
    v->minor = r.version_minor;
    v->patch = r.version_patch;
    // One byte each for minor and patch, with major above them: version 1.2.3 gives 0x010203.
    // Packed numbers compare in version order as long as minor and patch stay below 256.
    v->hex = (r.version_major << 16) | (r.version_minor << 8) | r.version_patch;
    v->status = "stable";
    v->build = "headless";
    v->hash = "";
    v->timestamp = 0;
    v->string = text.c_str();
}

// Builds the location text for reports, such as "f (a.cpp:12)". Null names become "?" because
// constructing a std::string from a null pointer is undefined.
std::string where_of(const char* function, const char* file, int32_t line) {
    return std::string(function ? function : "?") + " (" + (file ? file : "?") + ":" + std::to_string(line) + ")";
}

void print_error(const char* description, const char* function, const char* file, int32_t line, uint8_t) {
    rt().error(description ? description : "", where_of(function, file, line));
}
void print_warning(const char* description, const char* function, const char* file, int32_t line, uint8_t) {
    rt().warning(description ? description : "", where_of(function, file, line));
}

void variant_new_copy(void* dest, const void* src) { new (dest) Variant(CV(src)); }
void variant_new_nil(void* dest) { new (dest) Variant(); }
// Runs the destructor only. The storage belongs to the caller, who must not destroy the same value
// twice or read it afterwards without constructing it again.
void variant_destroy(void* self) { V(self).~Variant(); }

// Calls a method by name on any value: objects go through call_by_name, other types through
// call_builtin. ret must be raw memory that does not overlap self, since self is still read after
// ret has been constructed.
void variant_call(void* self, const void* method, Args args, int64_t count, void* ret, abi::CallError* error) {
    Runtime& r = rt();
    Variant& v = V(self);
    StringName name = *static_cast<const StringName*>(method);
    // Built before anything can fail, so the caller has a live Variant to destroy on every path,
    // Nil if the call never happened.
    new (ret) Variant();
    CallStatus st;
    // At the C boundary the arguments are untyped pointers. Here each one must point at a Variant,
    // unlike the ptrcall functions further down, where they point at bare values.
    auto vargs = reinterpret_cast<const Variant* const*>(args);
    if (v.type() == Type::OBJECT) {
        Object* o = v.object();
        // object() gives null both for a null reference and for an object that has since been
        // freed. object_pointer() tells the two apart, which is used only to word the message.
        if (!o) {
            st.result = CallResult::NULL_INSTANCE;
            r.error(std::string("Attempt to call function '") + name.str() + "' on a " +
                    (v.object_pointer() ? "previously freed" : "null") + " instance.");
        } else {
            st = call_by_name(r, o, name, vargs, int(count), V(ret));
        }
    } else {
        call_builtin(r, v, name, vargs, int(count), V(ret), st);
    }
    set_error(error, st);
}

// Success is reported only through valid, which may be null when the caller doesn't care. Nothing
// is logged here on failure.
void variant_set(void* self, const void* key, const void* value, uint8_t* valid) {
    bool ok = variant_set_key(rt(), V(self), CV(key), CV(value));
    if (valid) *valid = ok;
}
void variant_get(const void* self, const void* key, void* ret, uint8_t* valid) {
    // The result is constructed before the lookup, so ret holds a live value even when valid comes
    // back false.
    new (ret) Variant();
    bool ok = variant_get_key(rt(), CV(self), CV(key), V(ret));
    if (valid) *valid = ok;
}
// Assigns rather than constructs, so ret must already hold a live String. This differs from
// variant_get and variant_call, which take raw memory.
void variant_stringify(const void* self, void* ret) { *static_cast<String*>(ret) = CV(self).stringify(); }
uint32_t variant_get_type(const void* self) { return uint32_t(CV(self).type()); }
uint64_t variant_get_object_instance_id(const void* self) {
    const Variant& v = CV(self);
    return v.type() == Type::OBJECT ? v.object_id() : 0;
}

// ---- type constructors ----

template <Type T>
void from_type(void* raw_variant, const void* value) {
    new (raw_variant) Variant(Variant::from_type(T, value));
}
template <Type T>
void to_type(void* raw_value, const void* variant) {
    const Variant& v = CV(variant);
    // Nil is accepted where an object is wanted, because it stands for the null object. Any other
    // difference in type is an error; no conversion is tried, so an INT read as FLOAT is reported
    // and yields the default FLOAT.
    if (v.type() != T && !(T == Type::OBJECT && v.type() == Type::NIL)) {
        rt().error(std::string("A variant of type ") + type_name(v.type()) + " was read as " + type_name(T) + ".",
                   "get_variant_to_type_constructor");
        // The default of the requested type is written so that the caller's memory holds a valid T
        // in spite of the error.
        Variant::default_of(T).to_type(raw_value);
        return;
    }
    // The stored type is NIL here, so the null pointer is written directly instead of asking the
    // Variant for an object it does not hold.
    if (T == Type::OBJECT && v.type() == Type::NIL) {
        *static_cast<Object**>(raw_value) = nullptr;
        return;
    }
    v.to_type(raw_value);
}

using TypeFn = void (*)(void*, const void*);
// Expands to one instantiation per Type value in numeric order, so the entry at position n handles
// Type(n) and a plain index replaces a switch. New enum values below MAX are picked up without
// edits here.
template <size_t... I>
constexpr std::array<TypeFn, sizeof...(I)> from_table(std::index_sequence<I...>) {
    return {&from_type<Type(I)>...};
}
template <size_t... I>
constexpr std::array<TypeFn, sizeof...(I)> to_table(std::index_sequence<I...>) {
    return {&to_type<Type(I)>...};
}
constexpr auto kFrom = from_table(std::make_index_sequence<size_t(Type::MAX)>());
constexpr auto kTo = to_table(std::make_index_sequence<size_t(Type::MAX)>());

TypeFn get_variant_from_type_constructor(uint32_t type) {
    // Type 0 is NIL, which has no bare value to convert, so its table slot is never handed out.
    // Numbers from MAX up would run past the table.
    if (type == 0 || type >= uint32_t(Type::MAX)) return nullptr;
    return kFrom[type];
}
TypeFn get_variant_to_type_constructor(uint32_t type) {
    if (type == 0 || type >= uint32_t(Type::MAX)) return nullptr;
    return kTo[type];
}

// Pointer constructors build a bare value from bare arguments.
using PtrCtor = void (*)(void*, Args);
// Builds the value for constructor number index of type t in a Variant, then writes it bare to
// base. The index numbering is part of the interface, so the branches must keep their order, and
// the counts in variant_get_ptr_constructor must match the branches here.
void ptr_ctor_dispatch(Type t, int index, void* base, Args args) {
    Runtime& r = rt();
    // Wraps the bare argument i as a Variant of the given type. It reads args[i] at once, so it
    // may be used only in branches whose constructor really takes that argument; index 0 takes
    // none.
    auto in = [&](Type at, int i) { return Variant::from_type(at, args[i]); };
    Variant out;
    std::vector<Variant> vals;
    switch (t) {
        case Type::STRING:
            if (index == 0)
                out = Variant(String());
            else if (index == 1)
                out = in(Type::STRING, 0);
            else if (index == 2)
                out = Variant(String(in(Type::STRING_NAME, 0).text()));
            else
                out = Variant(String(in(Type::NODE_PATH, 0).text()));
            break;
        case Type::STRING_NAME:
            if (index == 0)
                out = Variant(StringName());
            else if (index == 1)
                out = in(Type::STRING_NAME, 0);
            else
                out = Variant(StringName(in(Type::STRING, 0).text()));
            break;
        case Type::NODE_PATH:
            if (index == 0)
                out = Variant(NodePath());
            else if (index == 1)
                out = in(Type::NODE_PATH, 0);
            else
                out = Variant(NodePath(in(Type::STRING, 0).text()));
            break;
        case Type::CALLABLE:
            if (index == 0)
                out = Variant(Callable());
            else if (index == 1)
                out = in(Type::CALLABLE, 0);
            else {
                // The argument is a pointer to an object pointer, hence the double indirection. A
                // null object is allowed and gives a callable with object id 0.
                Object* o = *static_cast<Object* const*>(args[0]);
                out = Variant(Callable(o ? o->id : 0, *static_cast<const StringName*>(args[1])));
            }
            break;
        case Type::DICTIONARY:
            if (index == 0)
                out = Variant(Dictionary());
            else
                out = in(Type::DICTIONARY, 0);
            break;
        case Type::ARRAY:
            if (index == 0)
                out = Variant(Array());
            else if (index == 1 || index == 2)
                out = in(Type::ARRAY, 0);
            else {
                // Indexes from 3 up each take one packed array type, counted from
                // PACKED_BYTE_ARRAY: index 3 is that type itself, index 5 the one two places
                // later. This relies on the packed types being consecutive in the Type enum, in
                // the order the constructors are numbered.
                Type from = Type(uint32_t(Type::PACKED_BYTE_ARRAY) + uint32_t(index - 3));
                convert_argument(r, in(from, 0), TypeRef{Type::ARRAY, false, {}, {}}, out);
            }
            break;
        default:
            // The packed types share one numbering: 0 is empty, 1 copies the same type, 2 converts
            // from a general Array.
            if (is_packed(t)) {
                if (index == 0)
                    out = Variant::default_of(t);
                else if (index == 1)
                    out = in(t, 0);
                else
                    convert_argument(r, in(Type::ARRAY, 0), TypeRef{t, false, {}, {}}, out);
            }
            break;
    }
    // base is treated as raw memory: no earlier value there is destroyed, so a caller reusing a
    // slot has to run the type's destructor first.
    out.to_type(base);
}

// The C signature has no room for a type or an index, so both are baked into a separate function
// for each combination. The shared body stays in ptr_ctor_dispatch, which keeps these instances
// tiny.
template <Type T, int I>
void ptr_ctor(void* base, Args args) {
    ptr_ctor_dispatch(T, I, base, args);
}

// Turns a run-time index into one of the compiled ptr_ctor instances. The sequence length sets how
// many constructors exist: with 4, indexes 0 to 3 are found and 4 or -1 give null.
template <Type T, size_t... I>
PtrCtor ctor_at(int32_t index, std::index_sequence<I...>) {
    static const PtrCtor table[] = {&ptr_ctor<T, int(I)>...};
    // The sign is tested before the cast, since a negative index would become a huge size_t.
    return index >= 0 && size_t(index) < sizeof...(I) ? table[index] : nullptr;
}

PtrCtor variant_get_ptr_constructor(uint32_t type, int32_t constructor) {
    Type t = Type(type);
    PtrCtor found = nullptr;
    switch (t) {
        case Type::STRING:
            found = ctor_at<Type::STRING>(constructor, std::make_index_sequence<4>());
            break;
        case Type::STRING_NAME:
            found = ctor_at<Type::STRING_NAME>(constructor, std::make_index_sequence<3>());
            break;
        case Type::NODE_PATH:
            found = ctor_at<Type::NODE_PATH>(constructor, std::make_index_sequence<3>());
            break;
        case Type::CALLABLE:
            found = ctor_at<Type::CALLABLE>(constructor, std::make_index_sequence<3>());
            break;
        case Type::DICTIONARY:
            found = ctor_at<Type::DICTIONARY>(constructor, std::make_index_sequence<2>());
            break;
        case Type::ARRAY:
            // 13 is the empty form, two forms that take an Array, and one for each of the ten
            // packed types (indexes 3 to 12).
            found = ctor_at<Type::ARRAY>(constructor, std::make_index_sequence<13>());
            break;
#define OV_PACKED(T)                                                          \
    case Type::T:                                                             \
        found = ctor_at<Type::T>(constructor, std::make_index_sequence<3>()); \
        break;
            OV_PACKED(PACKED_BYTE_ARRAY)
            OV_PACKED(PACKED_INT32_ARRAY)
            OV_PACKED(PACKED_INT64_ARRAY)
            OV_PACKED(PACKED_FLOAT32_ARRAY)
            OV_PACKED(PACKED_FLOAT64_ARRAY)
            OV_PACKED(PACKED_STRING_ARRAY)
            OV_PACKED(PACKED_VECTOR2_ARRAY)
            OV_PACKED(PACKED_VECTOR3_ARRAY)
            OV_PACKED(PACKED_COLOR_ARRAY)
            OV_PACKED(PACKED_VECTOR4_ARRAY)
#undef OV_PACKED
        default:
            break;
    }
    // Reached both for a type without pointer constructors and for an index out of range. The
    // error is logged, but the caller still has to check for null.
    if (!found)
        rt().error("No constructor " + std::to_string(constructor) + " for " + type_name(t) + ".",
                   "variant_get_ptr_constructor");
    return found;
}

template <class T>
void destroy_bare(void* p) {
    static_cast<T*>(p)->~T();
}
template <Type T>
void destroy_packed(void* p) {
    // with_packed supplies the element type E that belongs to T, so the destructor runs on the
    // exact Packed<E> that was built in this memory.
    with_packed(T, [&]<class E>() { static_cast<Packed<E>*>(p)->~Packed(); });
}

// Returns a function that destroys a bare value in place without freeing its memory. Null is a
// normal answer, not an error, so callers must test before calling, as bare_out does.
void (*variant_get_ptr_destructor(uint32_t type))(void*) {
    switch (Type(type)) {
        case Type::STRING:
            return &destroy_bare<String>;
        case Type::STRING_NAME:
            return &destroy_bare<StringName>;
        case Type::NODE_PATH:
            return &destroy_bare<NodePath>;
        case Type::CALLABLE:
            return &destroy_bare<Callable>;
        case Type::DICTIONARY:
            return &destroy_bare<Dictionary>;
        case Type::ARRAY:
            return &destroy_bare<Array>;
        case Type::PACKED_BYTE_ARRAY:
            return &destroy_packed<Type::PACKED_BYTE_ARRAY>;
        case Type::PACKED_INT32_ARRAY:
            return &destroy_packed<Type::PACKED_INT32_ARRAY>;
        case Type::PACKED_INT64_ARRAY:
            return &destroy_packed<Type::PACKED_INT64_ARRAY>;
        case Type::PACKED_FLOAT32_ARRAY:
            return &destroy_packed<Type::PACKED_FLOAT32_ARRAY>;
        case Type::PACKED_FLOAT64_ARRAY:
            return &destroy_packed<Type::PACKED_FLOAT64_ARRAY>;
        case Type::PACKED_STRING_ARRAY:
            return &destroy_packed<Type::PACKED_STRING_ARRAY>;
        case Type::PACKED_VECTOR2_ARRAY:
            return &destroy_packed<Type::PACKED_VECTOR2_ARRAY>;
        case Type::PACKED_VECTOR3_ARRAY:
            return &destroy_packed<Type::PACKED_VECTOR3_ARRAY>;
        case Type::PACKED_COLOR_ARRAY:
            return &destroy_packed<Type::PACKED_COLOR_ARRAY>;
        case Type::PACKED_VECTOR4_ARRAY:
            return &destroy_packed<Type::PACKED_VECTOR4_ARRAY>;
        default:
            return nullptr;  // plain values need no destructor
    }
}

// Constructs a Variant of the given type from Variant arguments, where the pointer constructors
// above work on bare values. base is raw memory and gets a Nil first, so it can be destroyed even
// if no constructor fits.
void variant_construct(uint32_t type, void* base, Args args, int32_t count, abi::CallError* error) {
    new (base) Variant();
    Runtime& r = rt();
    CallStatus st;
    if (!construct_variant(r, Type(type), reinterpret_cast<const Variant* const*>(args), count, V(base))) {
        st.result = CallResult::INVALID_ARGUMENT;
        r.error(std::string("No constructor of ") + type_name(Type(type)) + " takes these " + std::to_string(count) +
                    " argument(s).",
                "variant_construct");
    }
    set_error(error, st);
}

// ---- utility functions ----

using Utility = void (*)(void*, Args, int32_t);

// Joins without a separator: the arguments "a" and 1 give "a1". The print and push functions using
// this receive pointers to Variants, while the random and seed functions below receive bare
// int64_t or double values.
std::string join_args(Args args, int32_t count) {
    std::string line;
    for (int32_t i = 0; i < count; ++i) line += CV(args[i]).stringify().str();
    return line;
}

void u_print(void*, Args args, int32_t count) { rt().print(join_args(args, count)); }
void u_printerr(void*, Args args, int32_t count) { rt().printerr(join_args(args, count)); }
void u_push_error(void*, Args args, int32_t count) { rt().error(join_args(args, count), "push_error"); }
void u_push_warning(void*, Args args, int32_t count) { rt().warning(join_args(args, count), "push_warning"); }
void u_randi(void* ret, Args, int32_t) { *static_cast<int64_t*>(ret) = int64_t(next_random(rt())); }
// 4294967296 is 2 to the power 32, so a 32-bit draw lands in the range from 0 up to but not
// including 1: a draw of 2147483648 gives 0.5.
void u_randf(void* ret, Args, int32_t) { *static_cast<double*>(ret) = double(next_random(rt())) / 4294967296.0; }
void u_randi_range(void* ret, Args args, int32_t) {
    int64_t a = *static_cast<const int64_t*>(args[0]), b = *static_cast<const int64_t*>(args[1]);
    // Reversed bounds are accepted and put in order, since the span below assumes a <= b.
    if (a > b) std::swap(a, b);
    // The +1 makes both ends possible. For 3 to 7 the span is 5; a draw of 13 leaves remainder 3
    // and returns 6.
    uint64_t span = uint64_t(b - a) + 1;
    *static_cast<int64_t*>(ret) = a + int64_t(span ? next_random(rt()) % span : next_random(rt()));
}
void u_randf_range(void* ret, Args args, int32_t) {
    // No swap is needed here, because the formula also works with a negative difference: from 10
    // to 0 with a fraction of 0.25 gives 7.5.
    double a = *static_cast<const double*>(args[0]), b = *static_cast<const double*>(args[1]);
    *static_cast<double*>(ret) = a + (b - a) * (double(next_random(rt())) / 4294967296.0);
}
// Doubling and adding one makes the state odd for any seed, so it is never zero: seed 0 gives 1
// and seed 5 gives 11. The unsigned cast makes negative seeds wrap in a defined way. The same seed
// always restarts the same state.
void u_seed(void*, Args args, int32_t) { rt().rng_state = uint64_t(*static_cast<const int64_t*>(args[0])) * 2 + 1; }

// Finds a utility by name and then checks its hash, which identifies the signature the extension
// was built against. A mismatch gives null, because calling with a different argument layout would
// misread memory.
Utility variant_get_ptr_utility_function(const void* function, int64_t hash) {
    StringName name = *static_cast<const StringName*>(function);
    struct Entry {
        const char* name;
        int64_t hash;
        Utility fn;
    };
    static const Entry kTable[] = {
        {"print", 2648703342, &u_print},
        {"printerr", 2648703342, &u_printerr},
        {"push_error", 2648703342, &u_push_error},
        {"push_warning", 2648703342, &u_push_warning},
        {"randi", 701202648, &u_randi},
        {"randf", 2086227845, &u_randf},
        {"randi_range", 3133453818, &u_randi_range},
        {"randf_range", 92296394, &u_randf_range},
        {"seed", 382931173, &u_seed},
    };
    for (const Entry& e : kTable) {
        if (name.str() != e.name) continue;
        // Names are unique in the table, so a wrong hash ends the search at once and gets its own
        // message instead of being reported as an unknown function.
        if (e.hash != hash) {
            rt().error("Utility function '" + name.str() + "' has no hash " + std::to_string(hash) + ".",
                       "variant_get_ptr_utility_function");
            return nullptr;
        }
        return e.fn;
    }
    rt().error("Unknown utility function '" + name.str() + "'.", "variant_get_ptr_utility_function");
    return nullptr;
}

// ---- text ----

int64_t string_new_with_utf8_chars_and_len2(void* dest, const char* contents, int64_t size) {
    if (!contents) {
        new (dest) String();
        return 0;
    }
    // A negative size means the text ends at its first zero byte. With an explicit size no
    // terminator is needed, and zero bytes inside the text are kept.
    if (size < 0) size = int64_t(std::strlen(contents));
    std::string_view text(contents, size_t(size));
    int64_t errors = 0;
    std::u32string decoded = utf8_decode(text, &errors);
    // Malformed input is not stored as it came: the decoder's result is encoded again, so the
    // String holds that instead of the broken bytes. Valid text skips the extra encoding and is
    // stored directly.
    if (errors) {
        new (dest) String(utf8_encode(decoded));
        return errors;
    }
    new (dest) String(text);
    return 0;
}
// Returns the full length in bytes whatever was copied, so a caller can pass a null text to learn
// the size, then allocate and call again. With 5 bytes of text and max 3, three bytes are copied
// and 5 is returned.
int64_t string_to_utf8_chars(const void* self, char* text, int64_t max) {
    const std::string& s = static_cast<const String*>(self)->str();
    int64_t len = int64_t(s.size());
    // Copies at most max bytes and adds no terminating zero. The cut is by bytes, so it can fall
    // inside a multi-byte character.
    if (text && max > 0) std::memcpy(text, s.data(), size_t(std::min(len, max)));
    return len;
}
void string_name_new_with_utf8_chars_and_len(void* dest, const char* contents, int64_t size) {
    if (!contents) {
        new (dest) StringName();
        return;
    }
    if (size < 0) size = int64_t(std::strlen(contents));
    new (dest) StringName(std::string_view(contents, size_t(size)));
}

uint8_t* packed_byte_array_operator_index(void* self, int64_t index) {
    auto& p = *static_cast<PackedBytes*>(self);
    // The sign test comes first so that the cast to size_t only sees non-negative values. An index
    // equal to the size is refused too, so an empty array has no valid index.
    if (index < 0 || size_t(index) >= p.size()) {
        rt().error("Index " + std::to_string(index) + " is out of bounds (size " + std::to_string(p.size()) + ").",
                   "packed_byte_array_operator_index");
        return nullptr;
    }
    // Writable access goes through write(), while the const version below reads through items().
    // The pointer refers to the array's own storage and must not be kept across changes to the
    // array.
    return p.write().data() + index;
}
const uint8_t* packed_byte_array_operator_index_const(const void* self, int64_t index) {
    auto& p = *static_cast<const PackedBytes*>(self);
    if (index < 0 || size_t(index) >= p.size()) {
        rt().error("Index " + std::to_string(index) + " is out of bounds (size " + std::to_string(p.size()) + ").",
                   "packed_byte_array_operator_index_const");
        return nullptr;
    }
    return p.items().data() + index;
}

// ---- objects ----

bool check_instance(Runtime& r, const MethodSig& sig, Object* o, const char* where) {
    if (sig.is_static) return true;
    if (!o) {
        r.error("Method '" + sig.qualified() + "' was called on a null instance.", where);
        return false;
    }
    if (!object_alive(o)) {
        r.error("Method '" + sig.qualified() + "' was called on a freed object.", where);
        return false;
    }
    // The bind was looked up on one class, and calling it on an unrelated object would treat that
    // object's data as the wrong type. Objects of derived classes pass.
    if (!o->is(sig.owner)) {
        r.error("Method '" + sig.qualified() + "' was called on an object of class '" + o->cls->name + "'.", where);
        return false;
    }
    return true;
}

// The checked call: arguments and result are Variants, and the outcome goes into error. bind is
// the MethodSig pointer that classdb_get_method_bind returned, cast back without a check.
void object_method_bind_call(const void* bind, void* instance, Args args, int64_t count, void* ret,
                             abi::CallError* error) {
    Runtime& r = rt();
    // Done before the instance check, so that the early return below also leaves a live Variant in
    // ret.
    new (ret) Variant();
    auto& sig = *static_cast<const MethodSig*>(bind);
    Object* o = static_cast<Object*>(instance);
    CallStatus st;
    if (!check_instance(r, sig, o, "object_method_bind_call")) {
        st.result = CallResult::NULL_INSTANCE;
        set_error(error, st);
        return;
    }
    auto vargs = reinterpret_cast<const Variant* const*>(args);
    // A static method gets a null object even if the caller passed an instance, so its code never
    // sees one.
    st = call_method(r, sig.is_static ? nullptr : o, sig, vargs, int(count), V(ret));
    if (st.result != CallResult::OK) {
        r.error(describe_call_error(&sig, sig.name.str(), o, st, vargs), sig.qualified());
    }
    set_error(error, st);
}

// A bare value of a declared type, as ptrcall passes it.
Variant bare_in(const TypeRef& t, const void* p) {
    if (t.any) return CV(p);
    if (t.type == Type::OBJECT) return Variant(*static_cast<Object* const*>(p));
    return Variant::from_type(t.type, p);
}
// The reverse of bare_in: writes a result into the caller's typed slot. For "any" and for the
// types in the default branch the slot must already hold a live value, which is replaced.
void bare_out(Runtime& r, const TypeRef& t, const Variant& v, void* p) {
    if (t.any) {
        V(p) = v;
        return;
    }
    switch (t.type) {
        case Type::NIL:
            return;
        case Type::OBJECT: {
            // The result comes with a reference when the object is counted: the caller owns it.
            Object* o = v.object();
            // The slot gets only a raw pointer, and v drops its own hold when it is destroyed.
            // Without this reference a counted object held by nothing else would be gone before
            // the caller could use it.
            if (o && o->refcounted) object_ref(o);
            *static_cast<Object**>(p) = o;
            return;
        }
        case Type::BOOL:
            *static_cast<uint8_t*>(p) = v.booleanize();
            return;
        case Type::INT:
            *static_cast<int64_t*>(p) = v.inum();
            return;
        case Type::FLOAT:
            *static_cast<double*>(p) = v.num();
            return;
        default: {
            Variant conv;
            // The conversion is tried before the slot is touched. If it fails, the old value is
            // still alive and the caller can destroy it as usual.
            if (v.type() != t.type && !convert_argument(r, v, t, conv)) {
                r.error(std::string("A result of type ") + type_name(v.type()) + " cannot be returned as " +
                        type_name(t.type) + ".");
                return;
            }
            // conv is filled only when the types differ, so the value is picked by the same test.
            const Variant& use = v.type() == t.type ? v : conv;
            // The result slot holds a live value: replace it.
            if (auto dtor = variant_get_ptr_destructor(uint32_t(t.type))) dtor(p);
            use.to_type(p);
        }
    }
}

// The fast call: bare arguments and result, and no error struct, so failures can only be logged.
// When it fails before a result is written, ret keeps what the caller put there.
void object_method_bind_ptrcall(const void* bind, void* instance, Args args, void* ret) {
    Runtime& r = rt();
    auto& sig = *static_cast<const MethodSig*>(bind);
    Object* o = static_cast<Object*>(instance);
    if (!check_instance(r, sig, o, "object_method_bind_ptrcall")) return;
    // The extension's own ptrcall function takes the same bare layout, so arguments and result go
    // through untouched. It receives the extension's instance pointer, not the engine object.
    if (sig.is_ext) {
        sig.ext.ptrcall(sig.ext.userdata, sig.is_static ? nullptr : o->instance, args, ret);
        return;
    }
    // Extra arguments would arrive as bare pointers with no declared type to read them by, so such
    // a method needs object_method_bind_call.
    if (sig.vararg) {
        r.error(
            "Method '" + sig.qualified() + "' takes a variable number of arguments and cannot be called by ptrcall.",
            "object_method_bind_ptrcall");
        return;
    }
    // A property's own setter or getter with no behaviour of its own, most of what a frame calls this way, reaches
    // the stored value at once: the same store and read as the general path below, without its argument list.
    if (!sig.handler && !sig.indexed && !sig.vararg && o) {
        // "Any" and object values are left to the general path, as are signatures with another
        // number of arguments.
        if (sig.store_set && sig.args.size() == 1 && !sig.args[0].type.any && sig.args[0].type.type != Type::OBJECT) {
            o->store(sig.store_set->name, bare_in(sig.args[0].type, args[0]));
            return;
        }
        if (sig.store_get && sig.args.empty() && sig.has_ret && !sig.ret.any && sig.ret.type != Type::OBJECT) {
            const Variant& value = o->value(sig.store_get->name);
            // The stored value can be returned directly only if it already has the declared type.
            // Otherwise control falls through to the general path.
            if (value.type() == sig.ret.type) {
                if (ret) bare_out(r, sig.ret, value, ret);
                return;
            }
        }
    }
    // The other calls that come this way take one or two values: those are held here, not on the heap.
    constexpr size_t kHeld = 4;
    const size_t count = sig.args.size();
    std::array<Variant, kHeld> held;
    std::vector<Variant> more;
    // With 2 arguments the fixed array is used and both vectors stay empty; with 6 the vectors
    // hold all six. The vectors get their full size up front, because ptrs stores addresses of the
    // values and later growth would move them.
    if (count > kHeld) more.resize(count);
    Variant* values = count > kHeld ? more.data() : held.data();
    std::array<const Variant*, kHeld> held_ptrs{};
    std::vector<const Variant*> more_ptrs(count > kHeld ? count : 0);
    const Variant** ptrs = count > kHeld ? more_ptrs.data() : held_ptrs.data();
    for (size_t i = 0; i < count; ++i) {
        values[i] = bare_in(sig.args[i].type, args[i]);
        ptrs[i] = &values[i];
    }
    Variant result;
    CallStatus st = call_method(r, sig.is_static ? nullptr : o, sig, ptrs, int(count), result);
    if (st.result != CallResult::OK) {
        r.error(describe_call_error(&sig, sig.name.str(), o, st, ptrs), sig.qualified());
        return;
    }
    // A caller may pass a null ret to discard the result; it is then released together with the
    // local Variant.
    if (sig.has_ret && ret) bare_out(r, sig.ret, result, ret);
}

// Destroys an object on request. Counted objects are refused while references remain, since their
// holders would be left with a dangling pointer; they are expected to go through object_unref.
void object_destroy(void* o) {
    Runtime& r = rt();
    auto* obj = static_cast<Object*>(o);
    // Has to come before any access through obj, which may point at memory that is already
    // released.
    if (!object_alive(obj)) {
        r.error("Attempt to destroy an object that was already freed.", "object_destroy");
        return;
    }
    if (obj->refcounted && obj->refs > 0) {
        r.error("Attempt to destroy " + obj->describe() + " while " + std::to_string(obj->refs) +
                    " reference(s) still hold it.",
                "object_destroy");
        return;
    }
    destroy_object(r, obj);
}

// Returns a borrowed pointer: no reference is added, so the caller has nothing to release.
void* global_get_singleton(const void* name) {
    Runtime& r = rt();
    const std::string& n = static_cast<const StringName*>(name)->str();
    auto it = r.singletons.find(n);
    if (it == r.singletons.end()) {
        r.error("Unknown singleton '" + n + "'.", "global_get_singleton");
        return nullptr;
    }
    return it->second;
}

// Attaches an extension's instance to an engine object and changes the object's class to the
// extension class. Until this has run, o->instance does not hold the pointer that ptrcall hands to
// the extension's methods.
void object_set_instance(void* o, const void* classname, void* instance) {
    Runtime& r = rt();
    auto* obj = static_cast<Object*>(o);
    const std::string& n = static_cast<const StringName*>(classname)->str();
    ClassInfo* c = r.find_class(n);
    if (!object_alive(obj) || !c || !c->is_ext) {
        r.error("object_set_instance: '" + n + "' is not an extension class, or the object is gone.",
                "object_set_instance");
        return;
    }
    // The object was created as some native class, and the extension class needs at least its own
    // native base. If that base is Node2D, an object whose native class is Node is refused,
    // because Node does not derive from Node2D.
    if (!obj->cls->native()->derives(c->native())) {
        r.error("object_set_instance: " + obj->describe() + " cannot become a '" + n + "'.", "object_set_instance");
        return;
    }
    obj->cls = c;
    obj->instance = instance;
    // This flag depends on the class, so it is worked out again after the change. Objects that are
    // not nodes have no node part and skip it.
    if (obj->node) obj->node->canvas = c->derives("CanvasItem");
}

// tag is the pointer that classdb_get_class_tag returned. Null input and an object of another
// class quietly give null, because a failed cast is an ordinary answer; only a freed object is
// logged.
void* object_cast_to(const void* o, void* tag) {
    auto* obj = static_cast<Object*>(const_cast<void*>(o));
    if (!obj || !tag) return nullptr;
    if (!object_alive(obj)) {
        rt().error("object_cast_to on a freed object.", "object_cast_to");
        return nullptr;
    }
    return obj->is(static_cast<ClassInfo*>(tag)) ? obj : nullptr;
}

void* object_get_instance_from_id(uint64_t id) { return object_lookup(id); }
uint64_t object_get_instance_id(const void* o) {
    auto* obj = static_cast<const Object*>(o);
    // A dead or null object yields 0, the same number used for "no object" in callables and in
    // variant_get_object_instance_id.
    if (!object_alive(obj)) return 0;
    return obj->id;
}

void* ref_get_object(const void* ref) { return *static_cast<Object* const*>(ref); }
// Replaces the object held in a reference slot, taking a reference on the new one and giving up
// the old one. Null is allowed on either side; the slot itself must be initialised, since its old
// content is read.
void ref_set_object(void* ref, void* object) {
    auto** slot = static_cast<Object**>(ref);
    auto* o = static_cast<Object*>(object);
    Object* old = *slot;
    // The new object is referenced before the old one is released. If both are the same object
    // with a count of 1, it goes to 2 and back to 1; the other way round it would reach 0 and be
    // destroyed while still wanted.
    if (o && o->refcounted) object_ref(o);
    *slot = o;
    // The slot already holds the new pointer here, so code that runs during the old object's
    // destruction does not find the dying object in it.
    if (old && object_alive(old) && old->refcounted) object_unref(old);
}

// Copies the extension's callbacks into a new shared record and builds a Callable on it in raw
// memory. Only the pointers are copied, so info can be discarded after the call, but userdata must
// live as long as the callable can be used.
void callable_custom_create2(void* callable, const abi::CallableCustomInfo2* info) {
    auto* d = new Shared<CallableData>();
    CallableData& c = d->value;
    c.kind = CallableData::Kind::CUSTOM;
    c.userdata = info->callable_userdata;
    c.token = info->token;
    c.object_id = info->object_id;
    c.call = info->call_func;
    c.is_valid = info->is_valid_func;
    c.free = info->free_func;
    c.hash = info->hash_func;
    c.equal = info->equal_func;
    c.less = info->less_than_func;
    c.argument_count = info->get_argument_count_func;
    // Reported but not fatal: the Callable is still constructed below, so the caller's memory
    // holds a value that can be destroyed.
    if (!c.call) rt().error("A custom callable needs a call function.", "callable_custom_create2");
    new (callable) Callable(d);
}

void* classdb_construct_object2(const void* classname) {
    Runtime& r = rt();
    const std::string& n = static_cast<const StringName*>(classname)->str();
    ClassInfo* c = r.find_class(n);
    if (!c) {
        r.error("Cannot construct unknown class '" + n + "'.", "classdb_construct_object2");
        return nullptr;
    }
    if (c->is_ext) {
        // An extension class may be registered without a creator if it is abstract or virtual, so
        // this is checked at construction and not assumed from registration.
        if (!c->ext.create_instance_func || c->ext.is_abstract || c->ext.is_virtual) {
            r.error("Class '" + n + "' cannot be instantiated.", "classdb_construct_object2");
            return nullptr;
        }
        // The extension's own function makes the object, and its result is returned unchanged.
        return c->ext.create_instance_func(c->ext.class_userdata, 0);
    }
    // Singletons exist already and are fetched with global_get_singleton; a second one cannot be
    // made here.
    if (c->singleton || !c->instantiable) {
        r.error("Class '" + n + "' cannot be instantiated.", "classdb_construct_object2");
        return nullptr;
    }
    return create_object(r, c, false);
}

// Resolves a class, a method name and a signature hash to the MethodSig pointer that the two
// object_method_bind functions accept. The pointer is borrowed. Each refusal logs its own reason
// and returns null.
void* classdb_get_method_bind(const void* classname, const void* methodname, int64_t hash) {
    Runtime& r = rt();
    const std::string& cn = static_cast<const StringName*>(classname)->str();
    StringName mn = *static_cast<const StringName*>(methodname);
    ClassInfo* c = r.find_class(cn);
    if (!c) {
        r.error("Method bind of unknown class '" + cn + "'.", "classdb_get_method_bind");
        return nullptr;
    }
    auto it = c->methods.find(mn);
    // Entries in missing_methods have the form "Class.method". A listed method is treated as
    // undeclared even if the class has it.
    const bool missing =
        std::find(r.missing_methods.begin(), r.missing_methods.end(), cn + "." + mn.str()) != r.missing_methods.end();
    if (it == c->methods.end() || it->second->hidden || missing) {
        r.error("Class '" + cn + "' declares no method '" + mn.str() + "'.", "classdb_get_method_bind");
        return nullptr;
    }
    MethodSig* m = it->second;
    // Extension methods return before the hash test, because their registration below records no
    // hash to compare with.
    if (m->is_ext) return m;
    if (m->by_name) {
        r.error("Method '" + m->qualified() + "' changed its hash across engine versions: call it by name.",
                "classdb_get_method_bind");
        return nullptr;
    }
    // The hash stands for the method's signature. Returning a bind in spite of a difference could
    // make ptrcall read arguments with the wrong types.
    if (m->hash != hash) {
        r.error("Method '" + m->qualified() + "' has hash " + std::to_string(m->hash) + ", not " +
                    std::to_string(hash) + ".",
                "classdb_get_method_bind");
        return nullptr;
    }
    return m;
}

// The tag is the address of the ClassInfo itself, so object_cast_to can cast it back and test
// ancestry without a name lookup.
void* classdb_get_class_tag(const void* classname) {
    Runtime& r = rt();
    const std::string& n = static_cast<const StringName*>(classname)->str();
    ClassInfo* c = r.find_class(n);
    if (!c) r.error("No class tag for unknown class '" + n + "'.", "classdb_get_class_tag");
    return c;
}

// Adds an extension class below an already registered parent. The order is part of the contract:
// base classes first, and the class before its methods, properties and signals, which look it up
// by name.
void classdb_register_extension_class5(void* library, const void* class_name, const void* parent_name,
                                       const abi::ClassCreationInfo5* info) {
    Runtime& r = rt();
    const std::string& n = static_cast<const StringName*>(class_name)->str();
    const std::string& pn = static_cast<const StringName*>(parent_name)->str();
    if (r.find_class(n)) {
        r.error("Class '" + n + "' is already registered.", "classdb_register_extension_class5");
        return;
    }
    ClassInfo* parent = r.find_class(pn);
    if (!parent) {
        r.error("Class '" + n + "' derives from unknown class '" + pn + "'.", "classdb_register_extension_class5");
        return;
    }
    if (parent->singleton) {
        r.error("Class '" + n + "' cannot derive from singleton '" + pn + "'.", "classdb_register_extension_class5");
        return;
    }
    // The store owns the ClassInfo through a unique_ptr, so its address stays fixed when the
    // vector grows. Children, methods, objects and class tags all keep that raw address.
    r.class_store.push_back(std::make_unique<ClassInfo>());
    ClassInfo* c = r.class_store.back().get();
    c->name = n;
    c->sname = StringName(n);
    c->parent = parent;
    c->parent_name = pn;
    // Counting is inherited from the parent and cannot be chosen by the extension, so a whole
    // family of classes is managed in the same way.
    c->refcounted = parent->refcounted;
    c->is_ext = true;
    c->library = library;
    // Everything needed later is copied out of info, which the caller may discard afterwards. The
    // functions and class_userdata it points to must stay valid while the class is in use.
    ExtClass& e = c->ext;
    e.is_virtual = info->is_virtual;
    e.is_abstract = info->is_abstract;
    e.is_exposed = info->is_exposed;
    e.is_runtime = info->is_runtime;
    e.set_func = info->set_func;
    e.get_func = info->get_func;
    e.get_property_list_func = info->get_property_list_func;
    e.free_property_list_func = info->free_property_list_func;
    e.property_can_revert_func = info->property_can_revert_func;
    e.property_get_revert_func = info->property_get_revert_func;
    e.validate_property_func = info->validate_property_func;
    e.notification_func = info->notification_func;
    e.to_string_func = info->to_string_func;
    e.reference_func = info->reference_func;
    e.unreference_func = info->unreference_func;
    e.create_instance_func = info->create_instance_func;
    e.free_instance_func = info->free_instance_func;
    e.recreate_instance_func = info->recreate_instance_func;
    e.get_virtual_func = info->get_virtual_func;
    e.get_virtual_call_data_func = info->get_virtual_call_data_func;
    e.call_virtual_with_data_func = info->call_virtual_with_data_func;
    e.class_userdata = info->class_userdata;
    if (!e.create_instance_func && !e.is_abstract && !e.is_virtual)
        r.error("Class '" + n + "' has no create_instance_func.", "classdb_register_extension_class5");
    // The name is entered last, when the record is complete, so a lookup never finds a half-filled
    // class.
    r.classes[n] = c;
}

// Shared entry check for the registration functions. Null means the class is unknown or is the
// engine's own; a class of another library is logged but still returned, so the caller carries on
// with it.
ClassInfo* ext_class(Runtime& r, void* library, const void* class_name, const char* where) {
    const std::string& n = static_cast<const StringName*>(class_name)->str();
    ClassInfo* c = r.find_class(n);
    if (!c || !c->is_ext) {
        r.error("'" + n + "' is not a class of this extension.", where);
        return nullptr;
    }
    if (c->library != library) r.error("Class '" + n + "' belongs to another library.", where);
    return c;
}

// Type number 0 is read as "any value" and not as "nothing". Such an argument is therefore passed
// as a Variant by bare_in, and whether a method returns anything is kept separately in has_ret.
TypeRef type_of_info(const abi::PropertyInfo* info) {
    TypeRef t;
    t.type = Type(info->type);
    if (info->type == 0 && info->usage & 131072) t.any = true;  // PROPERTY_USAGE_NIL_IS_VARIANT
    if (info->type == 0) t.any = true;
    // The class name is recorded only for objects and may be missing, which leaves class_name
    // empty.
    if (t.type == Type::OBJECT && info->class_name)
        t.class_name = static_cast<const StringName*>(info->class_name)->str();
    return t;
}

// Checks the description completely before building anything, so a refused method leaves the class
// unchanged. Later calls reach the extension through the call and ptrcall pointers stored here.
void classdb_register_extension_class_method(void* library, const void* class_name, const abi::ClassMethodInfo* info) {
    Runtime& r = rt();
    ClassInfo* c = ext_class(r, library, class_name, "classdb_register_extension_class_method");
    if (!c) return;
    StringName name = *static_cast<const StringName*>(info->name);
    if (c->methods.count(name)) {
        r.error("Method '" + c->name + "." + name.str() + "' is already registered.",
                "classdb_register_extension_class_method");
        return;
    }
    if (!info->call_func || !info->ptrcall_func) {
        r.error("Method '" + c->name + "." + name.str() + "' needs both call and ptrcall.",
                "classdb_register_extension_class_method");
        return;
    }
    // A count of 0 may come with null arrays, since the loop below then never reads them.
    if (info->argument_count > 0 && (!info->arguments_info || !info->arguments_metadata)) {
        r.error("Method '" + c->name + "." + name.str() + "' has arguments but no argument information or metadata.",
                "classdb_register_extension_class_method");
        return;
    }
    if (info->has_return_value && !info->return_value_info) {
        r.error("Method '" + c->name + "." + name.str() + "' returns a value but describes none.",
                "classdb_register_extension_class_method");
        return;
    }
    auto m = std::make_unique<MethodSig>();
    m->owner = c;
    m->name = name;
    m->is_ext = true;
    m->ext.userdata = info->method_userdata;
    m->ext.call = info->call_func;
    m->ext.ptrcall = info->ptrcall_func;
    m->ext.flags = info->method_flags;
    // Flags are single bits that can be combined: 48 is 32 + 16 and makes the method both static
    // and vararg.
    m->is_static = (info->method_flags & 32) != 0;
    m->vararg = (info->method_flags & 16) != 0;
    m->has_ret = info->has_return_value != 0;
    if (m->has_ret) m->ret = type_of_info(info->return_value_info);
    for (uint32_t i = 0; i < info->argument_count; ++i) {
        ArgSig a;
        const abi::PropertyInfo& p = info->arguments_info[i];
        a.name = p.name ? static_cast<const StringName*>(p.name)->str() : "";
        a.type = type_of_info(&p);
        m->args.push_back(std::move(a));
    }
    for (uint32_t i = 0; i < info->default_argument_count; ++i)
        m->ext.defaults.push_back(CV(info->default_arguments[i]));
    // The number of arguments a caller must supply: 3 arguments with 1 default need 2. The min
    // keeps the unsigned subtraction from wrapping: 1 argument with 2 defaults gives 0, not a huge
    // number.
    m->required = m->args.size() - std::min<size_t>(m->args.size(), m->ext.defaults.size());
    // The map keeps a raw pointer while method_store takes ownership two lines on. Moving the
    // unique_ptr does not move the MethodSig, so the pointer stays good.
    c->methods[name] = m.get();
    // Lookups cached earlier may have found an inherited method of this name, or none at all.
    c->method_cache.clear();
    r.method_store.push_back(std::move(m));
}

// Registers a property by the names of its accessors. Both methods should be registered first, as
// they are looked up here; an empty name means that there is no such accessor.
void classdb_register_extension_class_property(void* library, const void* class_name, const abi::PropertyInfo* info,
                                               const void* setter, const void* getter) {
    Runtime& r = rt();
    ClassInfo* c = ext_class(r, library, class_name, "classdb_register_extension_class_property");
    if (!c) return;
    auto p = std::make_unique<PropSig>();
    p->owner = c;
    p->name = *static_cast<const StringName*>(info->name);
    p->type = type_of_info(info);
    p->setter = static_cast<const StringName*>(setter)->str();
    p->getter = static_cast<const StringName*>(getter)->str();
    p->is_ext = true;
    p->hint = info->hint;
    if (info->hint_string) p->hint_string = static_cast<const String*>(info->hint_string)->str();
    p->usage = info->usage;
    // A property that takes any value starts as Nil, because there is no single type to take a
    // default from.
    p->def = Variant::default_of(p->type.any ? Type::NIL : p->type.type);
    // An unknown accessor is reported, but the property is still registered with that name.
    for (const std::string* accessor : {&p->setter, &p->getter})
        if (!accessor->empty() && !c->find_method(StringName(*accessor)))
            r.error("Property '" + c->name + "." + p->name.str() + "' names accessor '" + *accessor +
                        "', which is not a method of the class.",
                    "classdb_register_extension_class_property");
    // Registering the same name again replaces the property. The old entry is taken out of the
    // ordered list, so the name appears there once, at its new position; its record stays in
    // prop_store, so older pointers to it remain valid.
    if (auto old = c->props.find(p->name); old != c->props.end()) std::erase(c->ext_props, old->second);
    c->props[p->name] = p.get();
    c->ext_props.push_back(p.get());
    c->prop_cache.clear();
    r.prop_store.push_back(std::move(p));
}

void classdb_register_extension_class_signal(void* library, const void* class_name, const void* signal_name,
                                             const abi::PropertyInfo* args, int64_t count) {
    Runtime& r = rt();
    ClassInfo* c = ext_class(r, library, class_name, "classdb_register_extension_class_signal");
    if (!c) return;
    auto s = std::make_unique<SignalSig>();
    s->name = *static_cast<const StringName*>(signal_name);
    for (int64_t i = 0; i < count; ++i) {
        ArgSig a;
        a.name = args[i].name ? static_cast<const StringName*>(args[i].name)->str() : "";
        a.type = type_of_info(&args[i]);
        s->args.push_back(std::move(a));
    }
    // A second signal of the same name takes over the map entry. The earlier record stays owned by
    // signal_store.
    c->signals[s->name] = s.get();
    r.signal_store.push_back(std::move(s));
}

// Removes a class by name. Remaining subclasses and live objects are reported, but they do not
// stop the removal. The expected order is to free the objects first, then unregister subclasses
// before their parents.
void classdb_unregister_extension_class(void* library, const void* class_name) {
    Runtime& r = rt();
    ClassInfo* c = ext_class(r, library, class_name, "classdb_unregister_extension_class");
    if (!c) return;
    // class_store keeps records of classes that were already unregistered, so a subclass counts
    // only if its name still leads to this same record.
    for (auto& other : r.class_store)
        if (other->parent == c && r.find_class(other->name) == other.get()) {
            r.error("Class '" + c->name + "' is unregistered before its subclass '" + other->name + "'.",
                    "classdb_unregister_extension_class");
        }
    // Matches only objects whose class is exactly c, not a subclass. The first one is enough for
    // the report.
    for (auto& [id, o] : r.objects)
        if (o->cls == c) {
            r.error("Class '" + c->name + "' is unregistered while " + o->describe() + " still lives.",
                    "classdb_unregister_extension_class");
            break;
        }
    // Only the name is released. The ClassInfo stays in class_store, so raw pointers to it do not
    // dangle, and registering the same name again creates a fresh record.
    r.classes.erase(c->name);
}

void editor_help_load_xml_from_utf8_chars_and_len(const char* data, int64_t size) {
    // Unlike the string functions above, a negative size is an error here and does not mean
    // zero-terminated text.
    if (!data || size < 0) {
        rt().error("Documentation without text.", "editor_help_load_xml_from_utf8_chars_and_len");
        return;
    }
    rt().help_xml.emplace_back(data, static_cast<size_t>(size));
}

// Stores the three callbacks in the runtime. A later registration replaces them, and a token that
// differs from the runtime's own is logged without stopping the registration.
void register_main_loop_callbacks(void* library, const abi::MainLoopCallbacks* callbacks) {
    Runtime& r = rt();
    if (library != r.library_token)
        r.error("Main loop callbacks from an unknown library.", "register_main_loop_callbacks");
    r.main_loop.startup = callbacks->startup_func;
    r.main_loop.shutdown = callbacks->shutdown_func;
    r.main_loop.frame = callbacks->frame_func;
}

}  // namespace

using Fn = void (*)();
// The extension's single way into this interface: it asks for each function by name and gets an
// untyped pointer, which it must cast back to the function's exact signature before calling. A
// name missing from the table is unreachable, so new interface functions need an entry here.
Fn get_proc_address(const char* name) {
    static const std::unordered_map<std::string, Fn> kTable = {
#define OV_FN(n) {#n, reinterpret_cast<Fn>(&(n))}
        OV_FN(get_godot_version2),
        OV_FN(print_error),
        OV_FN(print_warning),
        OV_FN(variant_new_copy),
        OV_FN(variant_new_nil),
        OV_FN(variant_destroy),
        OV_FN(variant_call),
        OV_FN(variant_set),
        OV_FN(variant_get),
        OV_FN(variant_stringify),
        OV_FN(variant_get_type),
        OV_FN(variant_get_object_instance_id),
        OV_FN(get_variant_from_type_constructor),
        OV_FN(get_variant_to_type_constructor),
        OV_FN(variant_get_ptr_constructor),
        OV_FN(variant_get_ptr_destructor),
        OV_FN(variant_construct),
        OV_FN(variant_get_ptr_utility_function),
        OV_FN(string_new_with_utf8_chars_and_len2),
        OV_FN(string_to_utf8_chars),
        OV_FN(string_name_new_with_utf8_chars_and_len),
        OV_FN(packed_byte_array_operator_index),
        OV_FN(packed_byte_array_operator_index_const),
        OV_FN(object_method_bind_call),
        OV_FN(object_method_bind_ptrcall),
        OV_FN(object_destroy),
        OV_FN(global_get_singleton),
        OV_FN(object_set_instance),
        OV_FN(object_cast_to),
        OV_FN(object_get_instance_from_id),
        OV_FN(object_get_instance_id),
        OV_FN(ref_get_object),
        OV_FN(ref_set_object),
        OV_FN(callable_custom_create2),
        OV_FN(classdb_construct_object2),
        OV_FN(classdb_get_method_bind),
        OV_FN(classdb_get_class_tag),
        OV_FN(classdb_register_extension_class5),
        OV_FN(classdb_register_extension_class_method),
        OV_FN(classdb_register_extension_class_property),
        OV_FN(classdb_register_extension_class_signal),
        OV_FN(classdb_unregister_extension_class),
        OV_FN(editor_help_load_xml_from_utf8_chars_and_len),
        OV_FN(register_main_loop_callbacks),
#undef OV_FN
    };
    // The runtime may not exist yet. The lookup works without it; only the hidden list and the
    // error report are skipped.
    Runtime* r = rt_if();
    if (!name) return nullptr;
    if (r)
        for (const std::string& hidden : r->hidden_functions)
            if (hidden == name) return nullptr;
    // Hidden names have already returned null without a message, so the report below covers only
    // names that are not in the table.
    auto it = kTable.find(name);
    if (it == kTable.end()) {
        if (r)
            r->error(std::string("The extension asked for interface function '") + name + "', which this host lacks.",
                     "get_proc_address");
        return nullptr;
    }
    return it->second;
}

}  // namespace ov::host
