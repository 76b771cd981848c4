// Values as the extension sees them: a Variant is 24 bytes, 8-aligned, all zero is nil, and may be moved bytewise.
// Every shared payload (text, arrays, dictionaries, callables) is reference counted so that copies are cheap.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ov::abi {
struct CallError;  // host/abi.h
}  // namespace ov::abi

namespace ov::host {

// The numbers run from NIL = 0 without gaps, for example FLOAT = 3 and PACKED_BYTE_ARRAY = 29, up
// to MAX = 39, which is a count and not a type. NIL has to stay first because a zero-filled
// Variant must read as nil, and inserting a type in the middle renumbers those after it.
enum class Type : uint32_t {
    NIL,
    BOOL,
    INT,
    FLOAT,
    STRING,
    VECTOR2,
    VECTOR2I,
    RECT2,
    RECT2I,
    VECTOR3,
    VECTOR3I,
    TRANSFORM2D,
    VECTOR4,
    VECTOR4I,
    PLANE,
    QUATERNION,
    AABB,
    BASIS,
    TRANSFORM3D,
    PROJECTION,
    COLOR,
    STRING_NAME,
    NODE_PATH,
    RID,
    OBJECT,
    CALLABLE,
    SIGNAL,
    DICTIONARY,
    ARRAY,
    PACKED_BYTE_ARRAY,
    PACKED_INT32_ARRAY,
    PACKED_INT64_ARRAY,
    PACKED_FLOAT32_ARRAY,
    PACKED_FLOAT64_ARRAY,
    PACKED_STRING_ARRAY,
    PACKED_VECTOR2_ARRAY,
    PACKED_VECTOR3_ARRAY,
    PACKED_COLOR_ARRAY,
    PACKED_VECTOR4_ARRAY,
    MAX,
};

const char* type_name(Type t);
Type type_from_name(std::string_view name);  // Type::MAX when unknown
bool is_packed(Type t);

struct Vector2 {
    float x = 0, y = 0;
    // Compares member by member with exact float equality, so a NaN coordinate makes a vector
    // unequal even to itself, while 0 and -0 count as equal.
    friend bool operator==(const Vector2&, const Vector2&) = default;
    Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    Vector2 operator*(float s) const { return {x * s, y * s}; }
};
struct Vector2i {
    int32_t x = 0, y = 0;
    friend bool operator==(const Vector2i&, const Vector2i&) = default;
};
struct Rect2 {
    Vector2 position, size;
    friend bool operator==(const Rect2&, const Rect2&) = default;
    // The rectangle is half open: the left and top edges belong to it, the right and bottom ones
    // do not. With position {10, 50} and size {100, 30}, x = 10 is inside and x = 110 is outside.
    // A zero or negative size contains no point.
    bool has_point(Vector2 p) const {
        return p.x >= position.x && p.y >= position.y && p.x < position.x + size.x && p.y < position.y + size.y;
    }
};
struct Rect2i {
    Vector2i position, size;
    friend bool operator==(const Rect2i&, const Rect2i&) = default;
};
struct Vector3 {
    float x = 0, y = 0, z = 0;
    friend bool operator==(const Vector3&, const Vector3&) = default;
};
struct Vector3i {
    int32_t x = 0, y = 0, z = 0;
    friend bool operator==(const Vector3i&, const Vector3i&) = default;
};
struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
    friend bool operator==(const Vector4&, const Vector4&) = default;
};
struct Vector4i {
    int32_t x = 0, y = 0, z = 0, w = 0;
    friend bool operator==(const Vector4i&, const Vector4i&) = default;
};
struct Color {
    // Alpha starts at 1, so Color{} is opaque black and not transparent.
    float r = 0, g = 0, b = 0, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};
// Columns x, y and the origin, as the engine stores them.
struct Transform2D {
    // The default is the identity: x and y are the unit axes and the origin is zero, so xform
    // returns its argument unchanged.
    Vector2 x{1, 0}, y{0, 1}, origin{};
    friend bool operator==(const Transform2D&, const Transform2D&) = default;
    static Transform2D from(float rotation, Vector2 scale, float skew, Vector2 position);
    Transform2D operator*(const Transform2D& o) const;
    // Scales the two columns by v.x and v.y and adds the origin. With x = {2, 0}, y = {0, 2} and
    // origin = {-100, 50}, the point {3, 4} goes to {6 - 100, 8 + 50} = {-94, 58}.
    Vector2 xform(Vector2 v) const { return {x.x * v.x + y.x * v.y + origin.x, x.y * v.x + y.y * v.y + origin.y}; }
    Transform2D affine_inverse() const;
    float rotation() const;
    Vector2 scale() const;
    float skew() const;
};

class Object;
class Variant;

// ---- Shared payloads ----

struct Counted {
    // Starts at 1 for whoever created the payload, so a handle that receives a fresh one stores
    // the pointer without adding a reference.
    std::atomic<int> refs{1};
};

// Keeps the count and the value in one allocation. Counted has no virtual destructor, so a payload
// must be deleted through its Shared<T> pointer and never through a Counted pointer, or the value
// would not be destroyed.
template <class T>
struct Shared : Counted {
    T value;
    template <class... A>
    explicit Shared(A&&... a) : value(std::forward<A>(a)...) {}
};

// Immutable UTF-8 text; nullptr is the empty string.
class String {
public:
    String() = default;
    String(std::string_view text);
    // The pointer must not be null: string_view measures the text by reading up to its terminating
    // zero.
    String(const char* text) : String(std::string_view(text)) {}
    String(const std::string& text) : String(std::string_view(text)) {}
    String(const String& o);
    String(String&& o) noexcept : data_(std::exchange(o.data_, nullptr)) {}
    // Taking the argument by value does the copy or move first. The swap then hands the old
    // payload to o, whose destructor gives it up, so assigning a string to itself needs no special
    // case.
    String& operator=(String o) noexcept {
        std::swap(data_, o.data_);
        return *this;
    }
    ~String();
    const std::string& str() const;
    std::string_view view() const { return str(); }
    bool empty() const { return str().empty(); }
    // Differs from str().size(), which counts bytes: "é" is two bytes in UTF-8 but one code point.
    int64_t length() const;  // in code points
    friend bool operator==(const String& a, const String& b) { return a.str() == b.str(); }
    // Orders by bytes, which for UTF-8 is the same as ordering by code point. It follows no
    // language's alphabet.
    friend bool operator<(const String& a, const String& b) { return a.str() < b.str(); }

private:
    Shared<std::string>* data_ = nullptr;
};
static_assert(sizeof(String) == 8);

// Interned names: equal names share one entry, so comparison is a pointer comparison.
struct NameEntry {
    std::string text;
    size_t hash;
};
class StringName {
public:
    StringName() = default;
    StringName(std::string_view text);
    StringName(const char* text) : StringName(std::string_view(text)) {}
    StringName(const std::string& text) : StringName(std::string_view(text)) {}
    const std::string& str() const;
    // Allows for both forms of an empty name: no entry at all, and an entry whose text is empty.
    bool empty() const { return entry_ == nullptr || entry_->text.empty(); }
    const NameEntry* entry() const { return entry_; }
    // Only the pointers are compared, which holds as long as each NameEntry comes from the one
    // shared table. An entry made by hand would differ from an equal name.
    friend bool operator==(StringName a, StringName b) { return a.entry_ == b.entry_; }
    size_t hash() const { return entry_ ? entry_->hash : 0; }

private:
    // Not owned. Copies take the bare pointer and no destructor gives it back, so an entry has to
    // outlive the names that point to it.
    const NameEntry* entry_ = nullptr;
};
static_assert(sizeof(StringName) == 8);
struct NameHash {
    size_t operator()(StringName n) const { return n.hash(); }
};

struct PathData {
    std::string text;
    bool absolute = false;
    std::vector<StringName> names, subnames;
};
class NodePath {
public:
    NodePath() = default;
    NodePath(std::string_view text);
    NodePath(const NodePath& o);
    NodePath(NodePath&& o) noexcept : data_(std::exchange(o.data_, nullptr)) {}
    NodePath& operator=(NodePath o) noexcept {
        std::swap(data_, o.data_);
        return *this;
    }
    ~NodePath();
    const PathData& data() const;
    const std::string& str() const { return data().text; }
    bool empty() const { return data().text.empty(); }
    // Two paths are equal when their texts are, byte for byte. The parsed names are not consulted.
    friend bool operator==(const NodePath& a, const NodePath& b) { return a.str() == b.str(); }

private:
    Shared<PathData>* data_ = nullptr;
};
static_assert(sizeof(NodePath) == 8);

// A callable is bound to a method of an object, is custom (the extension's own), or is one of ours.
struct CallableData {
    // Tells which group of fields below applies. Code that handles a callable has to look at this
    // before it uses the hooks or the native function.
    enum class Kind { METHOD, CUSTOM, NATIVE } kind = Kind::METHOD;
    uint64_t object_id = 0;
    StringName method;
    // Null when no arguments are bound, so check it before iterating.
    std::vector<Variant>* bound = nullptr;  // extra arguments appended on call
    // custom
    void* userdata = nullptr;
    void* token = nullptr;
    // Like the other hooks here it starts null, so a hook that was not supplied has to be told
    // apart before it is called. The arguments travel as untyped pointers with a count, and the
    // result and the error go out through the last two pointers.
    void (*call)(void*, const void* const*, int64_t, void*, abi::CallError*) = nullptr;
    uint8_t (*is_valid)(void*) = nullptr;
    void (*free)(void*) = nullptr;
    uint32_t (*hash)(void*) = nullptr;
    uint8_t (*equal)(void*, void*) = nullptr;
    uint8_t (*less)(void*, void*) = nullptr;
    int64_t (*argument_count)(void*, uint8_t*) = nullptr;
    // native
    std::function<void(const Variant* const*, int, Variant&)> native;
    ~CallableData();
};

class Callable {
public:
    Callable() = default;
    Callable(uint64_t object_id, StringName method);
    // Takes over the reference the caller holds and adds none, which suits a payload just made
    // with its count at 1. A payload that another Callable still holds needs a reference added
    // first.
    explicit Callable(Shared<CallableData>* d) : data_(d) {}
    Callable(const Callable& o);
    Callable(Callable&& o) noexcept : data_(std::exchange(o.data_, nullptr)) {}
    Callable& operator=(Callable o) noexcept {
        std::swap(data_, o.data_);
        return *this;
    }
    ~Callable();
    bool is_null() const { return data_ == nullptr; }
    // The pointer leads into the shared payload and is good only while some Callable keeps that
    // payload alive.
    const CallableData* data() const { return data_ ? &data_->value : nullptr; }
    // A null callable reports id 0 here and an empty name from method(), so callers can ask
    // without testing is_null() first.
    uint64_t object_id() const { return data_ ? data_->value.object_id : 0; }
    StringName method() const { return data_ ? data_->value.method : StringName(); }
    bool operator==(const Callable& o) const;
    static Callable native(uint64_t object_id, std::function<void(const Variant* const*, int, Variant&)> fn);

private:
    Shared<CallableData>* data_ = nullptr;
    // Pads the handle to the 16 bytes asserted below. It carries no state, which is why moves and
    // swaps touch data_ alone.
    void* unused_ = nullptr;
};
static_assert(sizeof(Callable) == 16);

struct Signal {
    // The emitter is held by id and not by pointer, so a Signal neither keeps the object alive nor
    // dangles once it is gone.
    uint64_t object_id = 0;
    StringName name;
    friend bool operator==(const Signal&, const Signal&) = default;
};
static_assert(sizeof(Signal) == 16);

// Must agree with VariantKeyEq when both serve one hashed container: keys that compare equal have
// to hash alike, or a lookup searches the wrong bucket and misses the entry.
struct VariantHash {
    size_t operator()(const Variant& v) const;
};
struct VariantKeyEq {
    bool operator()(const Variant& a, const Variant& b) const;
};

struct DictData;
struct ArrayData;

// Arrays and dictionaries are shared between copies, as in the engine.
class Array {
public:
    Array();
    Array(const Array& o);
    Array(Array&& o) noexcept : data_(std::exchange(o.data_, nullptr)) {}
    // Points this handle at o's elements. It does not write into the old ones, so other copies of
    // the previous array keep what they had.
    Array& operator=(Array o) noexcept {
        std::swap(data_, o.data_);
        return *this;
    }
    ~Array();
    std::vector<Variant>& items();
    const std::vector<Variant>& items() const;
    size_t size() const;
    // Identity, not content: two arrays built apart from equal elements are not the same, while a
    // copy and its source are. Two moved-from arrays both hold null and so count as the same.
    bool same(const Array& o) const { return data_ == o.data_; }
    static Array of(std::vector<Variant> items);

private:
    Shared<std::vector<Variant>>* data_ = nullptr;
};
static_assert(sizeof(Array) == 8);

class Dictionary {
public:
    Dictionary();
    Dictionary(const Dictionary& o);
    Dictionary(Dictionary&& o) noexcept : data_(std::exchange(o.data_, nullptr)) {}
    Dictionary& operator=(Dictionary o) noexcept {
        std::swap(data_, o.data_);
        return *this;
    }
    ~Dictionary();
    const Variant* find(const Variant& key) const;
    Variant& operator[](const Variant& key);
    bool erase(const Variant& key);
    const std::vector<std::pair<Variant, Variant>>& entries() const;
    size_t size() const;
    void clear();
    bool same(const Dictionary& o) const { return data_ == o.data_; }

private:
    // The entries sit in one vector with no index beside it in the handle. A pointer or reference
    // to an entry therefore stops being valid when the vector grows, and erasing an entry can do
    // the same.
    Shared<std::vector<std::pair<Variant, Variant>>>* data_ = nullptr;
};
static_assert(sizeof(Dictionary) == 8);

// Packed arrays copy on write: writing through one copy never shows in another.
template <class T>
class Packed {
public:
    Packed() = default;
    Packed(std::vector<T> v) : data_(new Shared<std::vector<T>>(std::move(v))) {}
    Packed(const Packed& o) : data_(o.data_) {
        // Relaxed order is enough to add a reference: o already holds one, so the payload cannot
        // go away meanwhile, and nothing is read on the strength of the new count.
        if (data_) data_->refs.fetch_add(1, std::memory_order_relaxed);
    }
    Packed(Packed&& o) noexcept : data_(std::exchange(o.data_, nullptr)) {}
    Packed& operator=(Packed o) noexcept {
        std::swap(data_, o.data_);
        return *this;
    }
    ~Packed() { release(); }
    const std::vector<T>& items() const {
        // Stands in for the missing payload so that an empty array needs no allocation. There is
        // one per element type, and it is shared by every empty Packed of that type, hence const.
        static const std::vector<T> kEmpty;
        return data_ ? data_->value : kEmpty;
    }
    // Gives a vector that this handle alone owns. If a and b share a payload with count 2,
    // a.write() clones it, the old count falls to 1, and a later b.write() edits in place. Do not
    // keep the reference across a copy of this Packed: the copy would share the vector, and writes
    // through the old reference would show in both.
    std::vector<T>& write() {
        if (!data_) {
            data_ = new Shared<std::vector<T>>();
        } else if (data_->refs.load(std::memory_order_acquire) > 1) {
            // Cloned before release(), which sets data_ to null and may free the vector being
            // read. If the allocation throws, this handle still has its old contents.
            auto* copy = new Shared<std::vector<T>>(data_->value);
            release();
            data_ = copy;
        }
        return data_->value;
    }
    size_t size() const { return items().size(); }

private:
    void release() {
        // fetch_sub returns the count before the subtraction, so 1 means this was the last holder.
        // The acquire-release order makes other threads' earlier use of the vector complete before
        // it is deleted.
        if (data_ && data_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete data_;
        data_ = nullptr;
    }
    Shared<std::vector<T>>* data_ = nullptr;
    void* unused_ = nullptr;
};

using PackedBytes = Packed<uint8_t>;
using PackedInt32 = Packed<int32_t>;
using PackedInt64 = Packed<int64_t>;
using PackedFloat32 = Packed<float>;
using PackedFloat64 = Packed<double>;
using PackedStrings = Packed<String>;
using PackedVector2 = Packed<Vector2>;
using PackedVector3 = Packed<Vector3>;
using PackedColors = Packed<Color>;
using PackedVector4 = Packed<Vector4>;
// Checked for bytes only, but it speaks for the other element types too, since a Packed holds two
// pointers whatever T is.
static_assert(sizeof(PackedBytes) == 16);

// ---- Variant ----

class Variant {
public:
    // Clears the padding and payload bytes along with the type, because nil is defined as all 24
    // bytes being zero.
    Variant() { std::memset(static_cast<void*>(this), 0, sizeof(*this)); }
    Variant(const Variant& o);
    Variant(Variant&& o) noexcept {
        // NOLINTNEXTLINE(bugprone-undefined-memory-manipulation): relocates its 24 bytes as the engine's layout does
        std::memcpy(static_cast<void*>(this), &o, sizeof(*this));
        // Turns the source into nil, so the reference that just moved has one owner and is not
        // dropped a second time when the source is destroyed.
        std::memset(static_cast<void*>(&o), 0, sizeof(o));
    }
    Variant& operator=(const Variant& o) {
        if (this != &o) {
            // Copies before the old value is let go. In v = v.as_array().items()[0] the source
            // lives inside the payload that v is about to drop, so releasing first would read
            // freed memory.
            Variant copy(o);
            swap(copy);
        }
        return *this;
    }
    Variant& operator=(Variant&& o) noexcept {
        if (this != &o) {
            // Takes the value out first, for the same reason as in the copy: o may sit inside the
            // container this Variant still holds. The old value ends with the temporary.
            Variant moved(std::move(o));
            swap(moved);
        }
        return *this;
    }
    ~Variant() { clear(); }
    // Exchanges raw bytes without touching a reference count. That is right only while no payload
    // form stores a pointer into its own bytes, a rule any new type must keep.
    void swap(Variant& o) noexcept {
        alignas(8) unsigned char tmp[24];
        // NOLINTBEGIN(bugprone-undefined-memory-manipulation): relocates its 24 bytes as the engine's layout does
        std::memcpy(tmp, this, 24);
        std::memcpy(static_cast<void*>(this), &o, 24);
        std::memcpy(static_cast<void*>(&o), tmp, 24);
        // NOLINTEND(bugprone-undefined-memory-manipulation)
    }
    void clear();

    // Pointers convert to bool by a built-in conversion, which wins over a class conversion.
    // Without the const char* and Object* overloads below, Variant("x") would land here and become
    // true.
    Variant(bool v);
    Variant(int v) : Variant(int64_t{v}) {}
    Variant(int64_t v);
    Variant(uint32_t v) : Variant(int64_t{v}) {}
    // Keeps the bits and not the magnitude: values above the int64_t maximum come out negative, so
    // 2^64 - 1 is stored as -1.
    Variant(uint64_t v) : Variant(static_cast<int64_t>(v)) {}
    Variant(double v);
    // Widening is exact but shows the float's own rounding: 0.1f is kept as about 0.10000000149,
    // which is not equal to Variant(0.1).
    Variant(float v) : Variant(double{v}) {}
    Variant(const String& v);
    Variant(const char* v) : Variant(String(v)) {}
    Variant(const std::string& v) : Variant(String(v)) {}
    Variant(Vector2 v);
    Variant(Vector2i v);
    Variant(Rect2 v);
    Variant(Rect2i v);
    Variant(Vector3 v);
    Variant(Vector3i v);
    Variant(const Transform2D& v);
    Variant(Vector4 v);
    Variant(Vector4i v);
    Variant(Color v);
    Variant(StringName v);
    Variant(const NodePath& v);
    Variant(const Callable& v);
    Variant(const Signal& v);
    Variant(const Dictionary& v);
    Variant(const Array& v);
    Variant(Object* o);  // an Object variant; null gives a null Object, not nil
    template <class T>
    Variant(const Packed<T>& v);

    // Builds a value of `type` from its bare form (as the extension passes it), or the default value when null.
    static Variant from_type(Type type, const void* bare);
    // Writes the bare form into uninitialised storage.
    void to_type(void* raw_bare) const;
    // Needs a name of its own because the uint64_t constructor already means an integer. plane and
    // quaternion are in the same position next to the Vector4 constructor.
    static Variant rid(uint64_t id);
    static Variant plane(Vector4 p);
    static Variant quaternion(Vector4 q);
    static Variant default_of(Type type);

    Type type() const { return type_; }
    bool is_nil() const { return type_ == Type::NIL; }
    bool is_string_like() const { return type_ == Type::STRING || type_ == Type::STRING_NAME; }
    bool is_num() const { return type_ == Type::INT || type_ == Type::FLOAT; }

    // Exact accessors: the caller has checked the type.
    bool as_bool() const { return payload<bool>(); }
    // Reads the payload bytes as they are, with no conversion: on a FLOAT it would give the bit
    // pattern of the double and not its value. Use num() or inum() where either number type may
    // come in.
    int64_t as_int() const { return payload<int64_t>(); }
    double as_float() const { return payload<double>(); }
    // Gives 0 for whatever is neither INT nor FLOAT, a BOOL included. Integers beyond 2^53 may be
    // rounded: 2^53 + 1 becomes 2^53.
    double num() const { return type_ == Type::INT ? double(as_int()) : type_ == Type::FLOAT ? as_float() : 0.0; }
    int64_t inum() const;
    const String& as_string() const { return payload<String>(); }
    StringName as_name() const { return payload<StringName>(); }
    const NodePath& as_path() const { return payload<NodePath>(); }
    Vector2 as_vector2() const;  // accepts Vector2i as well
    Vector2i as_vector2i() const { return payload<Vector2i>(); }
    Rect2 as_rect2() const { return payload<Rect2>(); }
    Rect2i as_rect2i() const { return payload<Rect2i>(); }
    Vector3 as_vector3() const { return payload<Vector3>(); }
    Vector4 as_vector4() const { return payload<Vector4>(); }
    // Six floats take 24 bytes and do not fit the 16-byte slot, so the slot holds a pointer to the
    // transform and this follows it. On another type it would follow bytes that are no such
    // pointer.
    const Transform2D& as_transform2d() const { return **reinterpret_cast<Transform2D* const*>(data_); }
    Color as_color() const { return payload<Color>(); }
    const Callable& as_callable() const { return payload<Callable>(); }
    Signal as_signal() const { return payload<Signal>(); }
    const Dictionary& as_dict() const { return payload<Dictionary>(); }
    const Array& as_array() const { return payload<Array>(); }
    uint64_t as_rid() const { return payload<uint64_t>(); }
    template <class T>
    const Packed<T>& as_packed() const {
        return payload<Packed<T>>();
    }
    template <class T>
    Packed<T>& packed_mut() {
        // Hands out the stored handle, unchecked like the const accessors. Editing through its
        // write() separates it from other copies first, whereas elements changed through
        // dict_mut() or array_mut() show in every copy.
        return *reinterpret_cast<Packed<T>*>(data_);
    }
    Dictionary& dict_mut() { return *reinterpret_cast<Dictionary*>(data_); }
    Array& array_mut() { return *reinterpret_cast<Array*>(data_); }

    // Text of a String, StringName or NodePath; empty for anything else.
    std::string text() const;
    // The live object, or null when none or freed.
    Object* object() const;
    uint64_t object_id() const { return type_ == Type::OBJECT ? payload<ObjectSlot>().id : 0; }
    // The pointer as stored, with no test that the object still lives. Use object() before
    // dereferencing, and this one only where the address itself is enough.
    Object* object_pointer() const { return type_ == Type::OBJECT ? payload<ObjectSlot>().ptr : nullptr; }

    String stringify(int depth = 0) const;
    bool booleanize() const;
    bool operator==(const Variant& o) const;
    bool operator!=(const Variant& o) const { return !(*this == o); }
    size_t hash() const;

private:
    struct ObjectSlot {
        Object* ptr;
        uint64_t id;
    };
    template <class T>
    const T& payload() const {
        return *reinterpret_cast<const T*>(data_);
    }
    template <class T>
    void put(Type t, const T& v) {
        // Stops a type too large for the slot at compile time; a Transform2D, at 24 bytes, has to
        // go in by pointer.
        static_assert(sizeof(T) <= 16);
        type_ = t;
        // Copy-constructs into raw bytes, so a counted handle gains its reference here. Nothing is
        // released first: calling put on a Variant that already holds a payload would leak it.
        new (data_) T(v);
    }
    Type type_;
    uint32_t pad_;
    // Starts at offset 8, after the 4-byte type and 4 bytes of padding, which makes 8 + 16 = 24
    // bytes in all and lets pointers and doubles sit aligned.
    alignas(8) unsigned char data_[16];
    friend class Object;
};
static_assert(sizeof(Variant) == 24);
static_assert(alignof(Variant) == 8);

// Declared without a body on purpose of the build: an element type that has no specialisation
// below fails to link instead of getting a wrong tag.
template <class T>
Type packed_type();
template <>
inline Type packed_type<uint8_t>() {
    return Type::PACKED_BYTE_ARRAY;
}
template <>
inline Type packed_type<int32_t>() {
    return Type::PACKED_INT32_ARRAY;
}
template <>
inline Type packed_type<int64_t>() {
    return Type::PACKED_INT64_ARRAY;
}
template <>
inline Type packed_type<float>() {
    return Type::PACKED_FLOAT32_ARRAY;
}
template <>
inline Type packed_type<double>() {
    return Type::PACKED_FLOAT64_ARRAY;
}
template <>
inline Type packed_type<String>() {
    return Type::PACKED_STRING_ARRAY;
}
template <>
inline Type packed_type<Vector2>() {
    return Type::PACKED_VECTOR2_ARRAY;
}
template <>
inline Type packed_type<Vector3>() {
    return Type::PACKED_VECTOR3_ARRAY;
}
template <>
inline Type packed_type<Color>() {
    return Type::PACKED_COLOR_ARRAY;
}
template <>
inline Type packed_type<Vector4>() {
    return Type::PACKED_VECTOR4_ARRAY;
}

template <class T>
Variant::Variant(const Packed<T>& v) {
    put(packed_type<T>(), v);
}

// Calls fn with a value of the packed element type for `t` (a packed type), as fn.template operator()<T>().
template <class F>
decltype(auto) with_packed(Type t, F&& fn) {
    // All branches must return the same type, since decltype(auto) deduces a single one. The
    // default branch serves PACKED_VECTOR4_ARRAY and also whatever else is passed, so check
    // is_packed(t) beforehand.
    switch (t) {
        case Type::PACKED_BYTE_ARRAY:
            return fn.template operator()<uint8_t>();
        case Type::PACKED_INT32_ARRAY:
            return fn.template operator()<int32_t>();
        case Type::PACKED_INT64_ARRAY:
            return fn.template operator()<int64_t>();
        case Type::PACKED_FLOAT32_ARRAY:
            return fn.template operator()<float>();
        case Type::PACKED_FLOAT64_ARRAY:
            return fn.template operator()<double>();
        case Type::PACKED_STRING_ARRAY:
            return fn.template operator()<String>();
        case Type::PACKED_VECTOR2_ARRAY:
            return fn.template operator()<Vector2>();
        case Type::PACKED_VECTOR3_ARRAY:
            return fn.template operator()<Vector3>();
        case Type::PACKED_COLOR_ARRAY:
            return fn.template operator()<Color>();
        default:
            return fn.template operator()<Vector4>();
    }
}

// Element conversions for packed arrays.
template <class T>
Variant element_to_variant(const T& v) {
    // Bytes and 32-bit integers widen to the one integer form a Variant has, and floats to double:
    // a byte 200 becomes INT 200. The remaining element types rely on a Variant constructor of
    // their own.
    if constexpr (std::is_same_v<T, uint8_t> || std::is_same_v<T, int32_t> || std::is_same_v<T, int64_t>)
        return Variant(int64_t(v));
    else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>)
        return Variant(double(v));
    else
        return Variant(v);
}
// False when the variant cannot become an element of this type.
template <class T>
bool element_from_variant(const Variant& v, T& out);

// Shortest text of a float as the engine prints it: always with a decimal point.
std::string format_float(double v);
// Separate from the double version because a widened float needs more digits to be told apart:
// 0.1f as a double is 0.10000000149011612, though 0.1 already identifies the float.
std::string format_float32(float v);

// UTF-8 helpers
std::u32string utf8_decode(std::string_view s, int64_t* errors = nullptr);
std::string utf8_encode(std::u32string_view s);

}  // namespace ov::host
