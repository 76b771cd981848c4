/*
 * Stores engine values in Variant, a fixed block of bytes that the engine fills, copies and
 * destroys through function pointers fetched on first use and cached by type. C++ values go in
 * through from_type and come out through to_type. The text, array and dictionary classes each hold
 * one Variant and do most of their work by calling the engine's own methods on it by name. Cached
 * engine values are dropped by release_engine_values while the engine can still destroy them;
 * forget_engine then clears the cached pointers, so that a later session fetches its own.
 */
#include "engine/variant.h"

#include <array>
#include <cstring>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "engine/raw.h"
#include "engine/session_value.h"

namespace ov::engine {
namespace detail {
namespace {

// One slot for each entry of kNames in type_name; the two counts must change together.
constexpr std::size_t kTypes = 39;
// Constructor indices 0 to 3 can be cached; ptr_constructor throws std::out_of_range for others.
constexpr std::size_t kConstructors = 4;

// Engine function pointers, indexed by type number. A null entry has not been fetched yet, or the
// engine had none to give.
struct Tables {
    std::array<std::array<gd::Constructor, kConstructors>, kTypes> constructors{};
    std::array<gd::Destructor, kTypes> destructors{};
    std::array<gd::FromType, kTypes> from{};
    std::array<gd::ToType, kTypes> to{};
};
Tables g_tables;

// Turns a type into a table index, and throws for a number past the table instead of letting the
// callers read beyond it.
std::size_t slot(Type type) {
    auto index = static_cast<std::size_t>(type);
    if (index >= kTypes) throw std::logic_error("unknown engine type");
    return index;
}

struct Hooks {
    std::vector<void (*)()> release, forget;
};
// A function-local static, because CacheHooks objects in other source files register during static
// initialization, perhaps before this file's own statics are built.
Hooks& hooks() {
    static Hooks instance;
    return instance;
}

// Engine values: they go at shutdown, not with the library's statics.
SessionValue<std::unordered_map<std::string, std::unique_ptr<RawName>>> g_interned;
// Interned names own engine memory, so they go in the release pass, while the engine is still
// there to free them.
const CacheHooks kInternedHooks{[] { g_interned.reset(); }, [] {}};
// The tables own nothing, so the release pass leaves them alone and destructors can still be found
// during it. They are cleared on forget, since the pointers belong to one engine session.
const CacheHooks kTableHooks{[] {}, [] { g_tables = {}; }};

}  // namespace

// The index picks among the engine's constructors for the type, and the caller must pass the
// arguments that constructor expects. This file uses index 2 twice: String from a StringName, and
// NodePath from a String.
gd::Constructor ptr_constructor(Type type, std::int32_t index) {
    auto& entry = g_tables.constructors.at(slot(type)).at(static_cast<std::size_t>(index));
    if (entry == nullptr) entry = gd::api().variant_get_ptr_constructor(static_cast<std::uint32_t>(type), index);
    if (entry == nullptr) throw std::logic_error("the engine lacks a constructor of " + std::string(type_name(type)));
    return entry;
}

// Unlike ptr_constructor this does not throw when the engine returns null, which it does for types
// with nothing to destroy, such as int. Call the result only for types that own memory.
gd::Destructor ptr_destructor(Type type) {
    auto& entry = g_tables.destructors[slot(type)];
    if (entry == nullptr) entry = gd::api().variant_get_ptr_destructor(static_cast<std::uint32_t>(type));
    return entry;
}

gd::FromType from_type(Type type) {
    auto& entry = g_tables.from[slot(type)];
    if (entry == nullptr) entry = gd::api().get_variant_from_type_constructor(static_cast<std::uint32_t>(type));
    return entry;
}

gd::ToType to_type(Type type) {
    auto& entry = g_tables.to[slot(type)];
    if (entry == nullptr) entry = gd::api().get_variant_to_type_constructor(static_cast<std::uint32_t>(type));
    return entry;
}

// The length is passed along, so the text needs no terminating zero and may be a slice of a longer
// string.
template <>
Raw<Type::String>::Raw(std::string_view text) {
    gd::api().string_new_with_utf8_chars_and_len2(storage_, text.data(), static_cast<std::int64_t>(text.size()));
}

template <>
Raw<Type::StringName>::Raw(std::string_view text) {
    gd::api().string_name_new_with_utf8_chars_and_len(storage_, text.data(), static_cast<std::int64_t>(text.size()));
}

std::string utf8_of_string(const void* string) {
    const auto& api = gd::api();
    // Called without a buffer, the engine only reports the encoded length, without a terminator.
    // For "né" that is 3, so `out` gets 3 bytes and the second call fills them.
    std::string out(static_cast<std::size_t>(api.string_to_utf8_chars(string, nullptr, 0)), '\0');
    if (!out.empty()) api.string_to_utf8_chars(string, out.data(), static_cast<std::int64_t>(out.size()));
    return out;
}

// A StringName has no direct UTF-8 reader here, so it is first turned into a temporary String.
// That String is raw storage with no C++ owner, hence the explicit destructor call once the text
// is copied out.
std::string utf8_of_name(const void* name) {
    alignas(8) unsigned char string[8]{};
    const void* args[] = {name};
    ptr_constructor(Type::String, 2)(string, args);
    std::string out = utf8_of_string(string);
    ptr_destructor(Type::String)(string);
    return out;
}

// Builds the engine name for a text once and hands out the same one afterwards, so repeated calls
// of a method do not rebuild its name. The reference is good until release_engine_values empties
// the table. The table is a SessionValue, so this function, and call_method which uses it, belong
// to the main thread.
const RawName& interned(std::string_view text) {
    auto& names = g_interned.get();
    auto found = names.find(std::string(text));
    if (found != names.end()) return *found->second;
    return *names.emplace(std::string(text), std::make_unique<RawName>(text)).first->second;
}

// Both lists run in the order of registration, which across source files is not fixed, so no hook
// may count on another having run.
CacheHooks::CacheHooks(void (*release)(), void (*forget)()) {
    hooks().release.push_back(release);
    hooks().forget.push_back(forget);
}

// Must run while the engine's interface still works, because destroying the cached values calls
// into it. The hooks stay registered and run again in the next session.
void release_engine_values() {
    for (auto* release : hooks().release) release();
}

// Also run when a new session begins, before anything is cached for it.
void forget_engine() {
    for (auto* forget : hooks().forget) forget();
}

}  // namespace detail

// The order must follow the engine's type numbers, because the number is the index: 4 gives
// "String", 28 gives "Array". An unknown number gives "unknown" and no exception, since this
// function is used to build error messages.
std::string_view type_name(Type type) {
    static constexpr std::array<std::string_view, 39> kNames = {"Nil",
                                                                "bool",
                                                                "int",
                                                                "float",
                                                                "String",
                                                                "Vector2",
                                                                "Vector2i",
                                                                "Rect2",
                                                                "Rect2i",
                                                                "Vector3",
                                                                "Vector3i",
                                                                "Transform2D",
                                                                "Vector4",
                                                                "Vector4i",
                                                                "Plane",
                                                                "Quaternion",
                                                                "AABB",
                                                                "Basis",
                                                                "Transform3D",
                                                                "Projection",
                                                                "Color",
                                                                "StringName",
                                                                "NodePath",
                                                                "RID",
                                                                "Object",
                                                                "Callable",
                                                                "Signal",
                                                                "Dictionary",
                                                                "Array",
                                                                "PackedByteArray",
                                                                "PackedInt32Array",
                                                                "PackedInt64Array",
                                                                "PackedFloat32Array",
                                                                "PackedFloat64Array",
                                                                "PackedStringArray",
                                                                "PackedVector2Array",
                                                                "PackedVector3Array",
                                                                "PackedColorArray",
                                                                "PackedVector4Array"};
    auto index = static_cast<std::size_t>(type);
    return index < kNames.size() ? kNames[index] : "unknown";
}

// ---- Variant ----

Variant::Variant(const Variant& other) { gd::api().variant_new_copy(storage_, other.storage_); }

// Takes over the bytes without an engine call, which works because an engine variant can be moved
// in memory. The source must be zeroed, or both variants would destroy the same value.
Variant::Variant(Variant&& other) noexcept {
    std::memcpy(storage_, other.storage_, sizeof storage_);
    std::memset(other.storage_, 0, sizeof storage_);
}

// The copy is made in full before the move assignment drops the old value, so assigning a value
// that lives inside the old one, such as an element of the array held here, works.
Variant& Variant::operator=(const Variant& other) {
    if (this != &other) *this = Variant(other);
    return *this;
}

// The old bytes end up in `doomed`, whose destructor frees them at the end of the block. By then
// this variant already holds its new value, so any code that runs because the old value is freed
// sees a complete variant here.
Variant& Variant::operator=(Variant&& other) noexcept {
    if (this != &other) {
        unsigned char old[sizeof storage_];
        std::memcpy(old, storage_, sizeof storage_);
        std::memcpy(storage_, other.storage_, sizeof storage_);
        std::memset(other.storage_, 0, sizeof storage_);
        Variant doomed;
        std::memcpy(doomed.storage_, old, sizeof storage_);
    }
    return *this;
}

Variant::~Variant() {
    // All zero is nil, which owns nothing: a default or moved-from variant needs no engine at all.
    static constexpr unsigned char kNil[sizeof storage_] = {};
    // A variant holding false is not mistaken for nil: its type number is not zero, so it goes
    // through variant_destroy.
    if (std::memcmp(storage_, kNil, sizeof storage_) != 0) gd::api().variant_destroy(storage_);
}

// `value` must point to the engine's plain form of exactly this type; nothing is converted. The
// result has its own hold on the value, so the caller still destroys the original, as the NodePath
// constructor does.
Variant Variant::from_raw(Type type, const void* value) {
    Variant out;
    detail::from_type(type)(out.storage_, value);
    return out;
}

// Builds a new plain value in `storage`, which must be large and aligned enough for the type. If
// the type owns memory, the caller must destroy that value later, as RawBytes does.
void Variant::to_raw(Type type, void* storage) const { detail::to_type(type)(storage, storage_); }

Variant::Variant(bool value) {
    // The engine's plain bool is one byte, so the value is passed as a byte of 0 or 1.
    std::uint8_t raw = value ? 1 : 0;
    detail::from_type(Type::Bool)(storage_, &raw);
}
Variant::Variant(std::int64_t value) { detail::from_type(Type::Int)(storage_, &value); }
Variant::Variant(double value) { detail::from_type(Type::Float)(storage_, &value); }
// The math types are passed by address, so their layout must be that of a single-precision engine.
// Start-up registers no classes in a double-precision one.
Variant::Variant(Vector2 value) { detail::from_type(Type::Vector2)(storage_, &value); }
Variant::Variant(Color value) { detail::from_type(Type::Color)(storage_, &value); }
Variant::Variant(Rect2 value) { detail::from_type(Type::Rect2)(storage_, &value); }
Variant::Variant(const Transform2D& value) { detail::from_type(Type::Transform2D)(storage_, &value); }
Variant::Variant(std::string_view text) {
    detail::RawString raw(text);
    detail::from_type(Type::String)(storage_, raw.get());
}

Type Variant::type() const { return static_cast<Type>(gd::api().variant_get_type(storage_)); }

// Gives 0 for a variant that is not an object, so callers need not check the type first.
std::uint64_t Variant::object_id() const {
    return type() == Type::Object ? gd::api().variant_get_object_instance_id(storage_) : 0;
}

// A string comes out as its bare text, without quotes, which is what String::utf8 and element_of
// depend on. Other types come out in the engine's printed form.
std::string Variant::stringify() const {
    detail::RawString out("");
    gd::api().variant_stringify(storage_, out.get());
    return detail::utf8_of_string(out.get());
}

// Calls an engine method by name and throws if the engine refuses the call, for instance because
// the method is unknown or an argument has the wrong type. The argument pointers are handed over
// as pointers to engine variants, which holds only as long as storage_ sits at the very start of
// Variant.
Variant Variant::call_method(std::string_view method, std::span<const Variant* const> args) const {
    Variant result;
    gd::CallError error{};
    // The engine takes the receiver as mutable: calls on shared arrays and dictionaries change the shared value,
    // calls on plain values change only this variant's copy.
    gd::api().variant_call(const_cast<unsigned char*>(storage_), detail::interned(method).get(),
                           reinterpret_cast<gd::Args>(args.data()), static_cast<std::int64_t>(args.size()),
                           result.storage_, &error);
    if (error.error != gd::kCallOk)
        throw std::runtime_error(std::string(type_name(type())) + "." + std::string(method) + " failed (call error " +
                                 std::to_string(error.error) + ", argument " + std::to_string(error.argument) + ")");
    return result;
}

// ---- Text ----

namespace {
// Makes the type's default value. An empty container must be made this way, because a default
// Variant is nil and has no array or dictionary methods to call.
Variant construct(Type type) {
    Variant out;
    gd::CallError error{};
    gd::api().variant_construct(static_cast<std::uint32_t>(type), out.raw(), nullptr, 0, &error);
    if (error.error != gd::kCallOk) throw std::runtime_error("cannot construct " + std::string(type_name(type)));
    return out;
}
std::int64_t as_int(const Variant& value) {
    std::int64_t out = 0;
    value.to_raw(Type::Int, &out);
    return out;
}
bool as_bool(const Variant& value) {
    std::uint8_t out = 0;
    value.to_raw(Type::Bool, &out);
    return out != 0;
}
}  // namespace

String::String() : String(std::string_view{}) {}
String::String(std::string_view text) : Held(Variant(text)) {}
String::String(const StringName& name) : Held(Variant(name.variant().stringify())) {}
String::String(const NodePath& path) : Held(Variant(path.variant().stringify())) {}

std::string String::utf8() const { return value_.stringify(); }

StringName::StringName() : StringName(std::string_view{}) {}
// from_raw takes its own hold on the name, so `raw` can let go of its own at the end of the
// constructor.
StringName::StringName(std::string_view text) {
    detail::RawName raw(text);
    value_ = Variant::from_raw(Type::StringName, raw.get());
}

NodePath::NodePath() : NodePath(std::string_view{}) {}
NodePath::NodePath(std::string_view text) {
    detail::RawString string(text);
    alignas(8) unsigned char path[8]{};
    const void* args[] = {string.get()};
    // There is no direct way from UTF-8 to a NodePath here, so the text becomes a String first and
    // the engine parses the path from that.
    detail::ptr_constructor(Type::NodePath, 2)(path, args);
    value_ = Variant::from_raw(Type::NodePath, path);
    // Only after from_raw has taken its own hold on the path may the temporary be destroyed.
    detail::ptr_destructor(Type::NodePath)(path);
}

// ---- Array and Dictionary ----

Array::Array() : Held(construct(Type::Array)) {}
std::int64_t Array::size() const { return as_int(value_.call("size")); }
// The caller keeps `index` between 0 and size() - 1.
Variant Array::get(std::int64_t index) const { return value_.call("get", index); }
// Const although it changes the contents: the Variant is a handle to a shared array and the handle
// itself stays the same. Copies of an Array therefore see each other's changes; duplicate gives a
// separate one.
void Array::set(std::int64_t index, const Variant& value) const { value_.call("set", index, value); }
void Array::push_back(const Variant& value) const { value_.call("push_back", value); }
void Array::clear() const { value_.call("clear"); }
// A shallow copy: arrays and dictionaries nested inside are still shared with the original.
Array Array::duplicate() const { return adopt(value_.call("duplicate")); }

Dictionary::Dictionary() : Held(construct(Type::Dictionary)) {}
std::int64_t Dictionary::size() const { return as_int(value_.call("size")); }
bool Dictionary::has(const Variant& key) const { return as_bool(value_.call("has", key)); }
// A missing key gives the fallback and is not added. A key stored with nil gives nil, so use has
// to tell whether the key is there.
Variant Dictionary::get(const Variant& key, const Variant& fallback) const { return value_.call("get", key, fallback); }
void Dictionary::set(const Variant& key, const Variant& value) const { value_.call("set", key, value); }
bool Dictionary::erase(const Variant& key) const { return as_bool(value_.call("erase", key)); }
// The keys come as a new array, so entries may be erased while looping over it.
Array Dictionary::keys() const { return Array::adopt(value_.call("keys")); }
void Dictionary::clear() const { value_.call("clear"); }

// ---- Packed arrays ----

namespace {
// Integers and floats are widened first, because Variant takes only 64-bit ones; a std::int32_t
// passed as it is would fit several constructors equally well.
template <class E>
Variant element_variant(const E& value) {
    if constexpr (std::is_same_v<E, std::string>)
        return Variant(std::string_view(value));
    else if constexpr (std::is_integral_v<E>)
        return Variant(static_cast<std::int64_t>(value));
    else if constexpr (std::is_floating_point_v<E>)
        return Variant(static_cast<double>(value));
    else
        return Variant(value);
}

// The reverse of element_variant: the value is read in its 64-bit form and narrowed to E. A byte
// of 200 travels as the int 200 and returns as 200.
template <class E>
E element_of(const Variant& value) {
    if constexpr (std::is_same_v<E, std::string>) {
        return value.stringify();
    } else if constexpr (std::is_integral_v<E>) {
        return static_cast<E>(as_int(value));
    } else if constexpr (std::is_floating_point_v<E>) {
        double out = 0;
        value.to_raw(Type::Float, &out);
        return static_cast<E>(out);
    } else {
        E out{};
        // Anything that is not text, a number or a Vector2 is read as a Color, so a new element
        // type needs its own case here.
        value.to_raw(std::is_same_v<E, Vector2> ? Type::Vector2 : Type::Color, &out);
        return out;
    }
}

// The plain form of a packed byte array, for bulk reads and writes through the engine's element pointer.
struct RawBytes {
    alignas(8) unsigned char storage[16]{};
    // The variant and this plain form share one buffer until one of them is written to, as the
    // engine's packed arrays are copied on write.
    explicit RawBytes(const Variant& from) { from.to_raw(Type::PackedByteArray, storage); }
    // Not copyable: a bytewise copy would make two owners destroy the same array.
    RawBytes(const RawBytes&) = delete;
    RawBytes& operator=(const RawBytes&) = delete;
    ~RawBytes() { detail::ptr_destructor(Type::PackedByteArray)(storage); }
};
}  // namespace

template <Type T, class E>
Packed<T, E>::Packed() : detail::Held<T>(construct(T)) {}

// Bytes are copied in one block; the other element types cost one engine call per element, which
// matters for large inputs.
template <Type T, class E>
Packed<T, E>::Packed(std::span<const E> elements) : Packed() {
    if constexpr (T == Type::PackedByteArray) {
        // An empty array has no element 0 to point at, so the block copy must be skipped.
        if (elements.empty()) return;
        // The array must have its full length first, because the memcpy writes straight into its
        // buffer and cannot grow it.
        resize(static_cast<std::int64_t>(elements.size()));
        RawBytes raw(this->value_);
        std::memcpy(gd::api().packed_byte_array_operator_index(raw.storage, 0), elements.data(), elements.size());
        // Asking for a writable pointer gave `raw` a buffer of its own, so the bytes just written
        // are not yet in value_. Without this line the array would have the right length but not
        // the contents.
        this->value_ = Variant::from_raw(T, raw.storage);
    } else {
        for (const E& element : elements) push_back(element);
    }
}

template <Type T, class E>
std::int64_t Packed<T, E>::size() const {
    return as_int(this->value_.call("size"));
}

template <Type T, class E>
E Packed<T, E>::get(std::int64_t index) const {
    return element_of<E>(this->value_.call("get", index));
}

template <Type T, class E>
void Packed<T, E>::set(std::int64_t index, const E& value) {
    this->value_.call("set", index, element_variant(value));
}

template <Type T, class E>
void Packed<T, E>::push_back(const E& value) {
    this->value_.call("push_back", element_variant(value));
}

template <Type T, class E>
void Packed<T, E>::resize(std::int64_t size) {
    this->value_.call("resize", size);
}

// Returns an independent copy, so later changes to the packed array do not show in the vector.
template <Type T, class E>
std::vector<E> Packed<T, E>::to_vector() const {
    auto count = static_cast<std::size_t>(size());
    std::vector<E> out;
    out.reserve(count);
    if constexpr (T == Type::PackedByteArray) {
        if (count == 0) return out;
        RawBytes raw(this->value_);
        // The const accessor leaves the shared buffer as it is, so reading makes no extra copy
        // inside the engine. The pointer is good only while `raw` lives.
        const std::uint8_t* first = gd::api().packed_byte_array_operator_index_const(raw.storage, 0);
        out.assign(first, first + count);
    } else {
        for (std::size_t i = 0; i < count; ++i) out.push_back(get(static_cast<std::int64_t>(i)));
    }
    return out;
}

// The member templates are defined in this file, so other source files can link only against the
// instantiations listed here. A further packed type needs a line of its own.
template class Packed<Type::PackedByteArray, std::uint8_t>;
template class Packed<Type::PackedInt32Array, std::int32_t>;
template class Packed<Type::PackedInt64Array, std::int64_t>;
template class Packed<Type::PackedFloat32Array, float>;
template class Packed<Type::PackedFloat64Array, double>;
template class Packed<Type::PackedStringArray, std::string>;
template class Packed<Type::PackedVector2Array, Vector2>;
template class Packed<Type::PackedColorArray, Color>;

}  // namespace ov::engine
