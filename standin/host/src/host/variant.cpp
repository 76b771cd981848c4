/*
 * Implements a tagged 24-byte value and the handle types it can carry, along with text formatting,
 * equality, hashing and UTF-8 conversion. Payloads of up to 16 bytes sit inline, while larger ones
 * sit in a heap block whose size comes from heap_size(). Strings, paths, callables, arrays and
 * dictionaries are pointers to counted Shared blocks, so copying a handle shares its data instead
 * of duplicating it. Values enter from raw memory through from_type() and leave through to_type(),
 * and the copy constructor and clear() keep counts and heap blocks balanced in between. Names are
 * interned in one process-wide table guarded by a mutex. Dictionaries compare keys with
 * VariantKeyEq, which is stricter than operator==.
 */
#include "host/variant.h"

#include <charconv>
#include <cmath>
#include <mutex>
#include <unordered_map>

#include "host/runtime.h"

namespace ov::host {

namespace {

// Drops one reference and nulls the caller's pointer, so releasing the same handle twice does
// nothing the second time. fetch_sub returns the count before the decrement, so seeing 1 means
// this was the last holder. The acquire-release order makes writes by other holders visible before
// the delete.
template <class T>
void release(Shared<T>*& d) {
    if (d && d->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete d;
    d = nullptr;
}
// Adds a reference and returns the same pointer, which lets copy constructors use it in an
// initializer; null passes through. Relaxed order is enough because the caller already holds a
// reference, so the block can't vanish during the call.
template <class T>
Shared<T>* retain(Shared<T>* d) {
    if (d) d->refs.fetch_add(1, std::memory_order_relaxed);
    return d;
}

// Indexed by the numeric value of Type, so the order must match the enum exactly and there must be
// an entry for each value below Type::MAX. type_from_name() searches the same table, so a
// misplaced name breaks both directions.
const char* const kTypeNames[] = {"Nil",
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

// Larger values live on the heap; the variant holds a pointer.
size_t heap_size(Type t) {
    // A size of 0 means the payload is not a raw heap block. Copying, from_type(), to_type() and
    // operator== take their byte counts from here, so a type added to their heap cases needs its
    // size here too. Basis, for instance, is nine 4-byte floats: 9 * 4 = 36.
    switch (t) {
        case Type::TRANSFORM2D:
            return sizeof(Transform2D);
        case Type::AABB:
            return 24;
        case Type::BASIS:
            return 36;
        case Type::TRANSFORM3D:
            return 48;
        case Type::PROJECTION:
            return 64;
        default:
            return 0;
    }
}

}  // namespace

// The unsigned cast turns a negative value into a huge one, so a single comparison rejects both
// ends of the range.
const char* type_name(Type t) { return uint32_t(t) < uint32_t(Type::MAX) ? kTypeNames[uint32_t(t)] : "?"; }

// Exact, case-sensitive linear search. Type::MAX is the "not found" result, so callers must test
// for it before using the value as a type.
Type type_from_name(std::string_view name) {
    for (uint32_t i = 0; i < uint32_t(Type::MAX); ++i)
        if (name == kTypeNames[i]) return Type(i);
    return Type::MAX;
}

// Relies on the packed types being contiguous in the enum, from the byte array to the Vector4
// array.
bool is_packed(Type t) { return t >= Type::PACKED_BYTE_ARRAY && t <= Type::PACKED_VECTOR4_ARRAY; }

// ---- Transform2D ----

Transform2D Transform2D::from(float rotation, Vector2 scale, float skew, Vector2 position) {
    // x and y are the images of the two axes. The y axis is turned by rotation + skew instead of
    // rotation alone, so a skew of 0 keeps the axes perpendicular.
    Transform2D t;
    t.x = {std::cos(rotation) * scale.x, std::sin(rotation) * scale.x};
    t.y = {-std::sin(rotation + skew) * scale.y, std::cos(rotation + skew) * scale.y};
    t.origin = position;
    return t;
}

// Maps o's axes through this basis and o's origin through the whole transform, so the product
// applies o first and this second. Swapping the operands gives a different result.
Transform2D Transform2D::operator*(const Transform2D& o) const {
    Transform2D t;
    t.x = {x.x * o.x.x + y.x * o.x.y, x.y * o.x.x + y.y * o.x.y};
    t.y = {x.x * o.y.x + y.x * o.y.y, x.y * o.y.x + y.y * o.y.y};
    t.origin = xform(o.origin);
    return t;
}

Transform2D Transform2D::affine_inverse() const {
    // Example: x = (2, 0), y = (0, 4), origin = (6, 8) has det 8 and idet 0.125. The inverse axes
    // are (0.5, 0) and (0, 0.25), and the origin becomes (-(0.5 * 6), -(0.25 * 8)) = (-3, -2).
    float det = x.x * y.y - x.y * y.x;
    // A singular matrix has no inverse. Using 0 here yields an all-zero transform instead of
    // infinities or NaN.
    float idet = det != 0 ? 1.0f / det : 0.0f;
    Transform2D t;
    t.x = {y.y * idet, -x.y * idet};
    t.y = {-y.x * idet, x.x * idet};
    // Uses the axes already inverted in t, so it must come after them: the new origin is the old
    // one mapped through the inverse basis and negated.
    t.origin = {-(t.x.x * origin.x + t.y.x * origin.y), -(t.x.y * origin.x + t.y.y * origin.y)};
    return t;
}

float Transform2D::rotation() const { return std::atan2(x.y, x.x); }
Vector2 Transform2D::scale() const {
    // A negative determinant means the axes are mirrored. Lengths alone can't show that, so the
    // sign is carried by the y scale and x stays non-negative.
    float det = x.x * y.y - x.y * y.x;
    float sx = std::sqrt(x.x * x.x + x.y * x.y);
    float sy = std::sqrt(y.x * y.x + y.y * y.y);
    return {sx, det < 0 ? -sy : sy};
}
float Transform2D::skew() const {
    float det = x.x * y.y - x.y * y.x;
    float lx = std::sqrt(x.x * x.x + x.y * x.y), ly = std::sqrt(y.x * y.x + y.y * y.y);
    // An axis of zero length has no direction, and the division below would produce NaN.
    if (lx == 0 || ly == 0) return 0;
    // Undoes the mirroring that scale() reports on y, so a flipped transform doesn't show up as
    // skewed.
    float sign = det < 0 ? -1.0f : 1.0f;
    float dot = (x.x * y.x + x.y * y.y) * sign / (lx * ly);
    // The clamp keeps rounding from pushing the cosine just outside [-1, 1], where acos returns
    // NaN. Perpendicular axes give a dot of 0, acos gives pi/2, and the skew is 0. With unit axes
    // and a skew of s, the dot is -sin(s) and the result is s again.
    return std::acos(std::fmax(-1.0f, std::fmin(1.0f, dot))) - float(M_PI) * 0.5f;
}

// ---- String ----

String::String(std::string_view text) {
    // Empty text allocates nothing. A null data_ is the empty string, and str() maps it to a
    // static empty value.
    if (!text.empty()) data_ = new Shared<std::string>(text);
}
String::String(const String& o) : data_(retain(o.data_)) {}
String::~String() { release(data_); }
const std::string& String::str() const {
    static const std::string kEmpty;
    return data_ ? data_->value : kEmpty;
}
// Counts code points, not bytes, by skipping UTF-8 continuation bytes, which have the form
// 10xxxxxx. The two bytes C3 A9 count as one.
int64_t String::length() const {
    int64_t n = 0;
    for (unsigned char c : str())
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// ---- StringName ----

namespace {
// Each key is a view into the text of the entry it maps to, so an entry's text must never change
// while it is in the map. The entries are held by unique_ptr, so a rehash doesn't move them and
// the raw pointers kept by StringName stay valid.
struct NameTable {
    std::mutex mutex;
    std::unordered_map<std::string_view, std::unique_ptr<NameEntry>> entries;
};
NameTable& names() {
    static NameTable* table = new NameTable;  // lives as long as the process: names outlive every host
    return *table;
}
}  // namespace

StringName::StringName(std::string_view text) {
    // Empty text keeps entry_ null and never touches the table or its lock.
    if (text.empty()) return;
    NameTable& t = names();
    // Lookup and insertion happen under one lock, so two threads interning the same text end up
    // with the same entry.
    std::lock_guard lock(t.mutex);
    auto it = t.entries.find(text);
    if (it != t.entries.end()) {
        entry_ = it->second.get();
        return;
    }
    auto e = std::make_unique<NameEntry>(NameEntry{std::string(text), std::hash<std::string_view>()(text)});
    entry_ = e.get();
    // The key must view e->text, not the text argument, whose storage may be gone after this call.
    // Moving the unique_ptr hands over ownership but leaves the NameEntry at the same address, so
    // the view survives.
    t.entries.emplace(std::string_view(e->text), std::move(e));
}
const std::string& StringName::str() const {
    static const std::string kEmpty;
    return entry_ ? entry_->text : kEmpty;
}

// ---- NodePath ----

NodePath::NodePath(std::string_view text) {
    if (text.empty()) return;
    data_ = new Shared<PathData>();
    PathData& d = data_->value;
    // Keeps the full original spelling, including the leading slash and the colons; the code below
    // only adds the parsed pieces. For "/root/Main:position:x" it gives absolute = true, names
    // {root, Main} and subnames {position, x}.
    d.text = std::string(text);
    std::string_view rest = text;
    if (!rest.empty() && rest[0] == '/') {
        d.absolute = true;
        rest.remove_prefix(1);
    }
    // The first colon ends the node names. Without one, colon is npos and substr takes the whole
    // rest.
    size_t colon = rest.find(':');
    std::string_view names_part = rest.substr(0, colon);
    while (!names_part.empty()) {
        size_t slash = names_part.find('/');
        std::string_view n = names_part.substr(0, slash);
        // Empty pieces are dropped, so "a//b" and "a/b/" both give the names {a, b}.
        if (!n.empty()) d.names.emplace_back(n);
        if (slash == std::string_view::npos) break;
        names_part.remove_prefix(slash + 1);
    }
    if (colon != std::string_view::npos) {
        std::string_view subs = rest.substr(colon + 1);
        // Unlike the names above, empty subnames are kept: "a:" yields one empty subname and
        // "a:b::c" yields b, an empty one and c.
        while (true) {
            size_t c = subs.find(':');
            d.subnames.emplace_back(subs.substr(0, c));
            if (c == std::string_view::npos) break;
            subs.remove_prefix(c + 1);
        }
    }
}
NodePath::NodePath(const NodePath& o) : data_(retain(o.data_)) {}
NodePath::~NodePath() { release(data_); }
const PathData& NodePath::data() const {
    static const PathData kEmpty;
    return data_ ? data_->value : kEmpty;
}

// ---- Callable ----

CallableData::~CallableData() {
    // The userdata destructor is skipped while the runtime is unloading. If there is no runtime at
    // all, rt_if() is null and free still runs.
    if (kind == Kind::CUSTOM && free && !(rt_if() && rt_if()->unloading)) free(userdata);
    // The bound arguments belong to this block and go with it, whatever the kind; deleting null is
    // harmless.
    delete bound;
}

Callable::Callable(uint64_t object_id, StringName method) : data_(new Shared<CallableData>()) {
    data_->value.object_id = object_id;
    data_->value.method = method;
}
Callable::Callable(const Callable& o) : data_(retain(o.data_)) {}
Callable::~Callable() { release(data_); }
bool Callable::operator==(const Callable& o) const {
    // Handles sharing a block are equal whatever their kind. For native callables and method
    // callables with bound arguments, this is the only way to be equal.
    if (data_ == o.data_) return true;
    if (!data_ || !o.data_) return false;
    const CallableData &a = data_->value, &b = o.data_->value;
    if (a.kind != b.kind) return false;
    switch (a.kind) {
        case CallableData::Kind::METHOD:
            return a.object_id == b.object_id && a.method == b.method && !a.bound && !b.bound;
        case CallableData::Kind::CUSTOM:
            // Userdata is only comparable between callables with the same call function. After
            // that, the custom equal callback decides if there is one, and otherwise the userdata
            // pointers must match.
            if (a.call != b.call) return false;
            if (a.equal) return a.equal(a.userdata, b.userdata) != 0;
            return a.userdata == b.userdata;
        // A std::function can't be compared by content, so separate blocks count as different.
        case CallableData::Kind::NATIVE:
            return false;
    }
    return false;
}
Callable Callable::native(uint64_t object_id, std::function<void(const Variant* const*, int, Variant&)> fn) {
    auto* d = new Shared<CallableData>();
    d->value.kind = CallableData::Kind::NATIVE;
    d->value.object_id = object_id;
    d->value.native = std::move(fn);
    return Callable(d);
}

// ---- Array / Dictionary ----

Array::Array() : data_(new Shared<std::vector<Variant>>()) {}
Array::Array(const Array& o) : data_(retain(o.data_)) {}
Array::~Array() { release(data_); }
// Mutable access creates the block on demand, while the const version returns a shared static
// empty vector and leaves data_ null.
std::vector<Variant>& Array::items() {
    if (!data_) data_ = new Shared<std::vector<Variant>>();
    return data_->value;
}
const std::vector<Variant>& Array::items() const {
    static const std::vector<Variant> kEmpty;
    return data_ ? data_->value : kEmpty;
}
size_t Array::size() const { return items().size(); }
Array Array::of(std::vector<Variant> items) {
    Array a;
    a.items() = std::move(items);
    return a;
}

// Entries are a vector of pairs in insertion order, so find, operator[] and erase scan linearly.
// The block is allocated up front so that copies of an empty dictionary share later insertions.
Dictionary::Dictionary() : data_(new Shared<std::vector<std::pair<Variant, Variant>>>()) {}
Dictionary::Dictionary(const Dictionary& o) : data_(retain(o.data_)) {}
Dictionary::~Dictionary() { release(data_); }
// The returned pointer refers into the vector, so it is only good until an entry is added or
// erased through any handle that shares the block.
const Variant* Dictionary::find(const Variant& key) const {
    if (!data_) return nullptr;
    VariantKeyEq eq;
    for (auto& [k, v] : data_->value)
        if (eq(k, key)) return &v;
    return nullptr;
}
// A missing key is inserted with a Nil value, so merely reading through this operator can grow the
// dictionary; use find() to look without changing it. The reference is lost at the next insertion.
Variant& Dictionary::operator[](const Variant& key) {
    if (!data_) data_ = new Shared<std::vector<std::pair<Variant, Variant>>>();
    VariantKeyEq eq;
    for (auto& [k, v] : data_->value)
        if (eq(k, key)) return v;
    data_->value.emplace_back(key, Variant());
    return data_->value.back().second;
}
bool Dictionary::erase(const Variant& key) {
    if (!data_) return false;
    VariantKeyEq eq;
    auto& e = data_->value;
    for (size_t i = 0; i < e.size(); ++i)
        if (eq(e[i].first, key)) {
            // A plain vector erase instead of a swap with the last entry, so the remaining entries
            // keep their insertion order.
            e.erase(e.begin() + long(i));
            return true;
        }
    return false;
}
const std::vector<std::pair<Variant, Variant>>& Dictionary::entries() const {
    static const std::vector<std::pair<Variant, Variant>> kEmpty;
    return data_ ? data_->value : kEmpty;
}
size_t Dictionary::size() const { return entries().size(); }
void Dictionary::clear() {
    // Empties the shared block, so every handle on it sees the dictionary become empty.
    if (data_) data_->value.clear();
}

// ---- Variant ----

Variant::Variant(const Variant& o) {
    // NOLINTNEXTLINE(bugprone-undefined-memory-manipulation): the engine's 24-byte layout, payload fixed up below
    std::memcpy(static_cast<void*>(this), &o, sizeof(*this));
    // At this point the bytes are a bitwise twin that holds o's pointers without owning anything.
    // The cases below overwrite data_ with placement new, because an assignment would first
    // release a reference this variant never took. Plain inline values are already complete, and
    // so are names, whose table entries are not freed.
    switch (type_) {
        case Type::STRING:
            new (data_) String(o.as_string());
            break;
        case Type::NODE_PATH:
            new (data_) NodePath(o.as_path());
            break;
        case Type::CALLABLE:
            new (data_) Callable(o.as_callable());
            break;
        case Type::DICTIONARY:
            new (data_) Dictionary(o.as_dict());
            break;
        case Type::ARRAY:
            new (data_) Array(o.as_array());
            break;
        case Type::OBJECT: {
            Object* obj = payload<ObjectSlot>().ptr;
            // Only live, refcounted objects gain a reference. object_alive is asked first, so the
            // refcounted field of a freed object is never read. clear() applies the same test
            // before giving the reference back.
            if (obj && object_alive(obj) && obj->refcounted) object_ref(obj);
            break;
        }
        case Type::TRANSFORM2D:
        case Type::AABB:
        case Type::BASIS:
        case Type::TRANSFORM3D:
        case Type::PROJECTION: {
            // These blocks have no count, so the copy gets its own. Sharing the pointer would make
            // both variants free the same block in clear().
            size_t n = heap_size(type_);
            void* copy = ::operator new(n);
            std::memcpy(copy, *reinterpret_cast<void* const*>(o.data_), n);
            *reinterpret_cast<void**>(data_) = copy;
            break;
        }
        default:
            // with_packed turns the runtime tag into the element type T, so the right Packed<T>
            // copy constructor runs.
            if (is_packed(type_)) with_packed(type_, [&]<class T>() { new (data_) Packed<T>(o.as_packed<T>()); });
            break;
    }
}

// Ends ownership according to the tag and leaves the variant zeroed, that is Nil, so a second call
// does nothing.
void Variant::clear() {
    switch (type_) {
        case Type::STRING:
            reinterpret_cast<String*>(data_)->~String();
            break;
        case Type::NODE_PATH:
            reinterpret_cast<NodePath*>(data_)->~NodePath();
            break;
        case Type::CALLABLE:
            reinterpret_cast<Callable*>(data_)->~Callable();
            break;
        case Type::DICTIONARY:
            reinterpret_cast<Dictionary*>(data_)->~Dictionary();
            break;
        case Type::ARRAY:
            reinterpret_cast<Array*>(data_)->~Array();
            break;
        case Type::OBJECT: {
            Object* obj = payload<ObjectSlot>().ptr;
            if (obj && object_alive(obj) && obj->refcounted) {
                // Code run by the release that reaches this variant finds Nil here rather than the
                // object being dropped. obj was copied out first because the memset erases the
                // slot.
                std::memset(static_cast<void*>(this), 0, sizeof(*this));  // the release may re-enter
                object_unref(obj);
            }
            break;
        }
        case Type::TRANSFORM2D:
        case Type::AABB:
        case Type::BASIS:
        case Type::TRANSFORM3D:
        case Type::PROJECTION:
            ::operator delete(*reinterpret_cast<void**>(data_));
            break;
        default:
            if (is_packed(type_))
                with_packed(type_, [&]<class T>() { reinterpret_cast<Packed<T>*>(data_)->~Packed(); });
            break;
    }
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
}

// These constructors start from the zeroed Variant(), so bytes beyond a short payload stay zero.
// operator== needs that, since it compares all 16 payload bytes even for an 8-byte Vector2.
Variant::Variant(bool v) : Variant() { put(Type::BOOL, v); }
Variant::Variant(int64_t v) : Variant() { put(Type::INT, v); }
Variant::Variant(double v) : Variant() { put(Type::FLOAT, v); }
Variant::Variant(const String& v) : Variant() { put(Type::STRING, v); }
Variant::Variant(Vector2 v) : Variant() { put(Type::VECTOR2, v); }
Variant::Variant(Vector2i v) : Variant() { put(Type::VECTOR2I, v); }
Variant::Variant(Rect2 v) : Variant() { put(Type::RECT2, v); }
Variant::Variant(Rect2i v) : Variant() { put(Type::RECT2I, v); }
Variant::Variant(Vector3 v) : Variant() { put(Type::VECTOR3, v); }
Variant::Variant(Vector3i v) : Variant() { put(Type::VECTOR3I, v); }
// Six floats, 24 bytes, don't fit the 16-byte payload, so the value goes to the heap. clear()
// frees the block with ::operator delete and runs no destructor, so Transform2D must stay plain
// data.
Variant::Variant(const Transform2D& v) : Variant() {
    type_ = Type::TRANSFORM2D;
    *reinterpret_cast<Transform2D**>(data_) = new Transform2D(v);
}
Variant::Variant(Vector4 v) : Variant() { put(Type::VECTOR4, v); }
Variant::Variant(Vector4i v) : Variant() { put(Type::VECTOR4I, v); }
Variant::Variant(Color v) : Variant() { put(Type::COLOR, v); }
Variant::Variant(StringName v) : Variant() { put(Type::STRING_NAME, v); }
Variant::Variant(const NodePath& v) : Variant() { put(Type::NODE_PATH, v); }
Variant::Variant(const Callable& v) : Variant() { put(Type::CALLABLE, v); }
Variant::Variant(const Signal& v) : Variant() { put(Type::SIGNAL, v); }
Variant::Variant(const Dictionary& v) : Variant() { put(Type::DICTIONARY, v); }
Variant::Variant(const Array& v) : Variant() { put(Type::ARRAY, v); }
Variant::Variant(Object* o) : Variant() {
    // Stores the id next to the pointer so object() can later tell whether the object still
    // exists. A null object still has type OBJECT, with id 0, and is not Nil.
    put(Type::OBJECT, ObjectSlot{o, o ? o->id : 0});
    if (o && o->refcounted) object_ref(o);
}
Variant Variant::rid(uint64_t id) {
    Variant v;
    v.put(Type::RID, id);
    return v;
}
Variant Variant::plane(Vector4 p) {
    Variant v;
    v.put(Type::PLANE, p);
    return v;
}
Variant Variant::quaternion(Vector4 q) {
    Variant v;
    v.put(Type::QUATERNION, q);
    return v;
}

// Gives the value a type has when nothing is supplied. Color is opaque black, a quaternion is the
// identity, and arrays and dictionaries get real storage. Heap types must get a block here,
// because copying or converting them dereferences the pointer.
Variant Variant::default_of(Type type) {
    if (type == Type::OBJECT) return Variant(static_cast<Object*>(nullptr));
    if (type == Type::QUATERNION) return quaternion({0, 0, 0, 1});
    if (type == Type::TRANSFORM2D) return Variant(Transform2D());
    if (type == Type::COLOR) return Variant(Color{0, 0, 0, 1});
    if (type == Type::DICTIONARY) return Variant(Dictionary());
    if (type == Type::ARRAY) return Variant(Array());
    if (type == Type::AABB || type == Type::BASIS || type == Type::TRANSFORM3D || type == Type::PROJECTION) {
        // 64 bytes covers the largest heap type, Projection.
        unsigned char zero[64] = {};
        if (type == Type::BASIS || type == Type::TRANSFORM3D) {
            float one = 1;
            // Sets the diagonal of the 3x3 part: floats 0, 4 and 8, at byte offsets 0, 16 and 32.
            // For Transform3D the remaining 12 bytes stay zero.
            for (std::ptrdiff_t i : {0, 4, 8}) std::memcpy(zero + i * 4, &one, 4);
        }
        if (type == Type::PROJECTION) {
            float one = 1;
            for (std::ptrdiff_t i : {0, 5, 10, 15}) std::memcpy(zero + i * 4, &one, 4);
        }
        // The buffer is not null, so from_type() copies it and doesn't come back here through its
        // own null check.
        return from_type(type, zero);
    }
    Variant v;
    v.type_ = type;  // the payload is zero: the default of every other type
    return v;
}

// Floats are truncated toward zero, so 2.9 gives 2 and -2.9 gives -2. NaN and infinities give 0,
// because converting them to an integer is undefined. Types that aren't numbers or bool also give
// 0.
int64_t Variant::inum() const {
    if (type_ == Type::INT) return as_int();
    if (type_ == Type::FLOAT) return std::isfinite(as_float()) ? int64_t(as_float()) : 0;
    if (type_ == Type::BOOL) return as_bool() ? 1 : 0;
    return 0;
}

// Converts the integer vector and otherwise reads the payload as it stands, so callers must first
// check that the type is VECTOR2 or VECTOR2I.
Vector2 Variant::as_vector2() const {
    if (type_ == Type::VECTOR2I) return {float(as_vector2i().x), float(as_vector2i().y)};
    return payload<Vector2>();
}

// Types without text give an empty string, which looks the same as empty text; check the type if
// the difference matters.
std::string Variant::text() const {
    switch (type_) {
        case Type::STRING:
            return as_string().str();
        case Type::STRING_NAME:
            return as_name().str();
        case Type::NODE_PATH:
            return as_path().str();
        default:
            return {};
    }
}

// Looks the object up by id and never dereferences the stored pointer, which may be stale.
// Comparing the found object with that pointer means a freed object gives null even if its address
// has been reused.
Object* Variant::object() const {
    if (type_ != Type::OBJECT) return nullptr;
    const ObjectSlot& s = payload<ObjectSlot>();
    if (!s.ptr) return nullptr;
    Object* live = object_lookup(s.id);
    return live == s.ptr ? live : nullptr;
}

// Copies a value out of raw memory that holds the bare type, leaving the source untouched; handles
// gain a reference of their own. A null pointer gives the type's default. The type must be below
// Type::MAX, since the size table at the end covers only the non-packed types.
Variant Variant::from_type(Type type, const void* bare) {
    if (!bare) return default_of(type);
    Variant v;
    switch (type) {
        case Type::NIL:
            return v;
        case Type::BOOL:
            // A bare bool is one byte, and any non-zero value counts as true.
            return Variant(*static_cast<const uint8_t*>(bare) != 0);
        case Type::INT:
            return Variant(*static_cast<const int64_t*>(bare));
        case Type::FLOAT:
            return Variant(*static_cast<const double*>(bare));
        case Type::STRING:
            return Variant(*static_cast<const String*>(bare));
        case Type::STRING_NAME:
            return Variant(*static_cast<const StringName*>(bare));
        case Type::NODE_PATH:
            return Variant(*static_cast<const NodePath*>(bare));
        case Type::CALLABLE:
            return Variant(*static_cast<const Callable*>(bare));
        case Type::DICTIONARY:
            return Variant(*static_cast<const Dictionary*>(bare));
        case Type::ARRAY:
            return Variant(*static_cast<const Array*>(bare));
        case Type::OBJECT:
            // The memory holds an object pointer, not the object. The constructor records the id
            // and takes a reference if the object is refcounted.
            return Variant(*static_cast<Object* const*>(bare));
        case Type::TRANSFORM2D:
            return Variant(*static_cast<const Transform2D*>(bare));
        case Type::AABB:
        case Type::BASIS:
        case Type::TRANSFORM3D:
        case Type::PROJECTION: {
            size_t n = heap_size(type);
            void* copy = ::operator new(n);
            std::memcpy(copy, bare, n);
            v.type_ = type;
            *reinterpret_cast<void**>(v.data_) = copy;
            return v;
        }
        default:
            if (is_packed(type)) {
                with_packed(type, [&]<class T>() { v.put(type, *static_cast<const Packed<T>*>(bare)); });
                return v;
            }
            // plain values of at most 16 bytes
            static const size_t kSizes[] = {0,  1,  8,  8,  8,  8,  8, 16, 16, 12, 12, 24, 16, 16, 16,
                                            16, 24, 36, 48, 64, 16, 8, 8,  8,  8,  16, 16, 8,  8};
            // The table is indexed by Type and its entries above 16 belong to types already
            // handled, so the copy always fits data_. Vector3 is index 9 and copies 12 bytes,
            // leaving the last 4 zero for operator==.
            v.type_ = type;
            std::memcpy(v.data_, bare, kSizes[uint32_t(type)]);
            return v;
    }
}

// Reverse of from_type(). raw is treated as uninitialized memory: handles are built with placement
// new, so an old value there would not be released, and the caller must destroy the new one. The
// buffer must be large enough for the type; Nil writes nothing.
void Variant::to_type(void* raw) const {
    switch (type_) {
        case Type::NIL:
            return;
        case Type::BOOL:
            *static_cast<uint8_t*>(raw) = as_bool() ? 1 : 0;
            return;
        case Type::STRING:
            new (raw) String(as_string());
            return;
        case Type::STRING_NAME:
            new (raw) StringName(as_name());
            return;
        case Type::NODE_PATH:
            new (raw) NodePath(as_path());
            return;
        case Type::CALLABLE:
            new (raw) Callable(as_callable());
            return;
        case Type::DICTIONARY:
            new (raw) Dictionary(as_dict());
            return;
        case Type::ARRAY:
            new (raw) Array(as_array());
            return;
        case Type::OBJECT:
            *static_cast<Object**>(raw) = object();
            return;
        case Type::TRANSFORM2D:
        case Type::AABB:
        case Type::BASIS:
        case Type::TRANSFORM3D:
        case Type::PROJECTION:
            // Copies the contents of the heap block, not the pointer to it.
            std::memcpy(raw, *reinterpret_cast<void* const*>(data_), heap_size(type_));
            return;
        default:
            if (is_packed(type_)) {
                with_packed(type_, [&]<class T>() { new (raw) Packed<T>(as_packed<T>()); });
                return;
            }
            // Same order as Type. Int and float have no case of their own here and use their
            // 8-byte entries.
            static const size_t kSizes[] = {0,  1,  8,  8,  8,  8,  8, 16, 16, 12, 12, 24, 16, 16, 16,
                                            16, 24, 36, 48, 64, 16, 8, 8,  8,  8,  16, 16, 8,  8};
            std::memcpy(raw, data_, kSizes[uint32_t(type_)]);
    }
}

bool Variant::booleanize() const {
    switch (type_) {
        case Type::NIL:
            return false;
        case Type::BOOL:
            return as_bool();
        case Type::INT:
            return as_int() != 0;
        case Type::FLOAT:
            return as_float() != 0;
        case Type::STRING:
            return !as_string().empty();
        case Type::STRING_NAME:
            return !as_name().empty();
        case Type::NODE_PATH:
            return !as_path().empty();
        case Type::OBJECT:
            // A variant whose object has been freed is false, just like one holding null.
            return object() != nullptr;
        case Type::ARRAY:
            return as_array().size() > 0;
        case Type::DICTIONARY:
            return as_dict().size() > 0;
        case Type::CALLABLE:
            return !as_callable().is_null();
        default:
            // The remaining types are false when they equal their default, which is not always all
            // zeros: opaque black is false for a Color, while fully transparent black is true.
            return !(*this == default_of(type_));
    }
}

namespace {
std::string quote(std::string_view s) {
    std::string out = "\"";
    for (char c : s) {
        // Escapes only quotes and backslashes; other characters, line breaks included, pass
        // through unchanged. The text a"b becomes "a\"b".
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}
std::string fmt_vec(std::initializer_list<float> v) {
    std::string out = "(";
    bool first = true;
    for (float f : v) {
        if (!first) out += ", ";
        first = false;
        out += format_float32(f);
    }
    return out + ")";
}
std::string fmt_ivec(std::initializer_list<int32_t> v) {
    std::string out = "(";
    bool first = true;
    for (int32_t f : v) {
        if (!first) out += ", ";
        first = false;
        out += std::to_string(f);
    }
    return out + ")";
}
// Inside containers, text is quoted as the engine does.
std::string nested(const Variant& v, int depth) {
    // Strings get quotes, names get &"..." and paths get ^"...", so the element types can be told
    // apart. At the top level stringify() returns the same text bare. Everything else recurses
    // with depth + 1, which is what eventually stops nested containers.
    if (v.type() == Type::STRING) return quote(v.text());
    if (v.type() == Type::STRING_NAME) return "&" + quote(v.text());
    if (v.type() == Type::NODE_PATH) return "^" + quote(v.text());
    return v.stringify(depth + 1).str();
}
}  // namespace

std::string format_float(double v) {
    // NaN and infinity return early because the suffix check below would turn them into "nan.0"
    // and "inf.0".
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
    char buf[64];
    // The engine prints 14 significant digits and trims trailing zeros, keeping one decimal.
    int n = std::snprintf(buf, sizeof buf, "%.14g", v);
    std::string s(buf, size_t(n));
    // Marks the result as a float: 1 prints as "1" and becomes "1.0". Text with an exponent, such
    // as "1e+20", is left alone because ".0" after it would be malformed.
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}
std::string format_float32(float v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
    char buf[64];
    // to_chars writes the shortest text that reads back as the same float. 0.1f gives "0.1",
    // whereas widening it to double and using format_float() would give "0.10000000149012".
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, res.ptr);
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

// depth counts the containers around this value. Only dictionaries and arrays test it, since they
// can hold further containers.
String Variant::stringify(int depth) const {
    switch (type_) {
        case Type::NIL:
            return String("<null>");
        case Type::BOOL:
            return String(as_bool() ? "true" : "false");
        case Type::INT:
            return String(std::to_string(as_int()));
        case Type::FLOAT:
            return String(format_float(as_float()));
        case Type::STRING:
            return as_string();
        case Type::STRING_NAME:
            return String(as_name().str());
        case Type::NODE_PATH:
            return String(as_path().str());
        case Type::VECTOR2:
            return String(fmt_vec({as_vector2().x, as_vector2().y}));
        case Type::VECTOR2I:
            return String(fmt_ivec({as_vector2i().x, as_vector2i().y}));
        case Type::RECT2: {
            Rect2 r = as_rect2();
            return String("[P: " + fmt_vec({r.position.x, r.position.y}) + ", S: " + fmt_vec({r.size.x, r.size.y}) +
                          "]");
        }
        case Type::RECT2I: {
            Rect2i r = as_rect2i();
            return String("[P: " + fmt_ivec({r.position.x, r.position.y}) + ", S: " + fmt_ivec({r.size.x, r.size.y}) +
                          "]");
        }
        case Type::VECTOR3:
            return String(fmt_vec({as_vector3().x, as_vector3().y, as_vector3().z}));
        case Type::VECTOR4:
        case Type::PLANE:
        case Type::QUATERNION: {
            Vector4 q = as_vector4();
            return String(fmt_vec({q.x, q.y, q.z, q.w}));
        }
        case Type::COLOR: {
            Color c = as_color();
            return String(fmt_vec({c.r, c.g, c.b, c.a}));
        }
        case Type::TRANSFORM2D: {
            const Transform2D& t = as_transform2d();
            return String("[X: " + fmt_vec({t.x.x, t.x.y}) + ", Y: " + fmt_vec({t.y.x, t.y.y}) +
                          ", O: " + fmt_vec({t.origin.x, t.origin.y}) + "]");
        }
        case Type::RID:
            return String("RID(" + std::to_string(as_rid()) + ")");
        case Type::OBJECT: {
            // Separates a slot that was set to null from one whose object has since been freed.
            if (!object_pointer()) return String("<null>");
            Object* o = object();
            if (!o) return String("<Freed Object>");
            return String(o->describe());
        }
        case Type::CALLABLE: {
            const CallableData* d = as_callable().data();
            if (!d) return String("null::null");
            // The target is resolved by id on each call, so a callable to a freed object prints
            // "null" as its target instead of touching dead memory.
            Object* o = object_lookup(d->object_id);
            std::string target = o ? o->describe() : "null";
            if (d->kind == CallableData::Kind::METHOD) return String(target + "::" + d->method.str());
            return String("<custom callable>");
        }
        case Type::SIGNAL: {
            Signal s = as_signal();
            Object* o = object_lookup(s.object_id);
            return String((o ? o->describe() : "null") + "::[signal]" + s.name.str());
        }
        case Type::DICTIONARY: {
            // Beyond 64 levels the content is replaced with dots, so a dictionary that contains
            // itself ends instead of recursing forever.
            if (depth > 64) return String("{...}");
            const auto& e = as_dict().entries();
            if (e.empty()) return String("{}");
            std::string out = "{ ";
            bool first = true;
            for (auto& [k, v] : e) {
                if (!first) out += ", ";
                first = false;
                out += nested(k, depth) + ": " + nested(v, depth);
            }
            return String(out + " }");
        }
        case Type::ARRAY: {
            if (depth > 64) return String("[...]");
            std::string out = "[";
            bool first = true;
            for (auto& v : as_array().items()) {
                if (!first) out += ", ";
                first = false;
                out += nested(v, depth);
            }
            return String(out + "]");
        }
        default:
            if (is_packed(type_)) {
                return with_packed(type_, [&]<class T>() {
                    std::string out = "[";
                    bool first = true;
                    for (auto& e : as_packed<T>().items()) {
                        if (!first) out += ", ";
                        first = false;
                        // Elements go through nested() as variants, so packed strings are quoted
                        // just as they are in an ordinary array.
                        out += nested(element_to_variant(e), depth);
                    }
                    return String(out + "]");
                });
            }
            return String(std::string("<") + type_name(type_) + ">");
    }
}

bool Variant::operator==(const Variant& o) const {
    if (type_ != o.type_) {
        // Values of different types can still be equal: int 1 equals float 1.0, and a String
        // equals a StringName with the same text. Dictionary keys must not follow the numeric
        // rule, which is why VariantKeyEq checks types first.
        if (is_num() && o.is_num()) return num() == o.num();
        if (is_string_like() && o.is_string_like()) return text() == o.text();
        return false;
    }
    switch (type_) {
        case Type::NIL:
            return true;
        case Type::BOOL:
            return as_bool() == o.as_bool();
        case Type::INT:
            return as_int() == o.as_int();
        case Type::FLOAT:
            return as_float() == o.as_float();
        case Type::STRING:
            return as_string() == o.as_string();
        case Type::STRING_NAME:
            return as_name() == o.as_name();
        case Type::NODE_PATH:
            return as_path() == o.as_path();
        case Type::OBJECT:
            // Compares ids, so no object is dereferenced and two variants of the same freed object
            // still match.
            return object_id() == o.object_id();
        case Type::CALLABLE:
            return as_callable() == o.as_callable();
        case Type::SIGNAL:
            return as_signal() == o.as_signal();
        case Type::ARRAY: {
            const auto &a = as_array().items(), &b = o.as_array().items();
            if (a.size() != b.size()) return false;
            for (size_t i = 0; i < a.size(); ++i)
                if (a[i] != b[i]) return false;
            return true;
        }
        case Type::DICTIONARY: {
            const auto &a = as_dict().entries(), &b = o.as_dict().entries();
            if (a.size() != b.size()) return false;
            // Insertion order doesn't matter. Keys are unique within a dictionary, so equal sizes
            // plus a match for each key of a prove both sides hold the same keys. Keys are matched
            // strictly by find(), values loosely by operator==: {"a": 1} equals {"a": 1.0}, but
            // {1: "a"} doesn't equal {1.0: "a"}.
            for (auto& [k, v] : a) {
                const Variant* other = o.as_dict().find(k);
                if (!other || *other != v) return false;
            }
            return true;
        }
        case Type::TRANSFORM2D:
        case Type::AABB:
        case Type::BASIS:
        case Type::TRANSFORM3D:
        case Type::PROJECTION:
            // Compares the blocks the pointers lead to; comparing data_ itself would only detect
            // the same block, and each copy has its own.
            return std::memcmp(*reinterpret_cast<void* const*>(data_), *reinterpret_cast<void* const*>(o.data_),
                               heap_size(type_)) == 0;
        default:
            if (is_packed(type_)) {
                return with_packed(type_,
                                   [&]<class T>() { return as_packed<T>().items() == o.as_packed<T>().items(); });
            }
            // Compares the full payload, including the zeroed bytes after a short value.
            return std::memcmp(data_, o.data_, 16) == 0;
    }
}

size_t Variant::hash() const {
    switch (type_) {
        case Type::NIL:
            return 0;
        case Type::BOOL:
            return as_bool() ? 1 : 2;
        case Type::INT:
            return std::hash<int64_t>()(as_int());
        case Type::FLOAT:
            return std::hash<double>()(as_float());
        case Type::STRING:
        case Type::STRING_NAME:
        case Type::NODE_PATH:
            // Strings and names hash by text because VariantKeyEq treats them as the same key, and
            // equal keys must have equal hashes.
            return std::hash<std::string>()(text());
        case Type::OBJECT:
            return std::hash<uint64_t>()(object_id());
        default:
            // Uses only the tag and the length of the printed form, and leaves the rest to the
            // equality test. Vector2 is type 5 and "(1.0, 2.0)" has 10 characters, giving 5 * 31 +
            // 10 = 165; (3.0, 4.0) lands on the same value.
            return size_t(type_) * 31 + stringify().str().size();
    }
}

size_t VariantHash::operator()(const Variant& v) const { return v.hash(); }
bool VariantKeyEq::operator()(const Variant& a, const Variant& b) const {
    // Keys keep int and float apart, but text keys match whether String or StringName.
    if (a.is_string_like() && b.is_string_like()) return a.text() == b.text();
    // Must come before operator==, which would call int 1 and float 1.0 equal and merge the two
    // keys.
    if (a.type() != b.type()) return false;
    return a == b;
}

// Converts a variant to one element of a packed array, with the accepted source types chosen at
// compile time from T. On a mismatch it returns false and leaves out untouched. The last branch
// handles Vector4 and also catches any T not named above it.
template <class T>
bool element_from_variant(const Variant& v, T& out) {
    if constexpr (std::is_same_v<T, uint8_t> || std::is_same_v<T, int32_t> || std::is_same_v<T, int64_t>) {
        if (!v.is_num() && v.type() != Type::BOOL) return false;
        // Fractions are dropped by inum(), and the cast then keeps only the low bits that fit T:
        // 300 stored in a byte becomes 300 - 256 = 44.
        out = T(v.inum());
        return true;
    } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
        if (!v.is_num()) return false;
        out = T(v.num());
        return true;
    } else if constexpr (std::is_same_v<T, String>) {
        if (!v.is_string_like() && v.type() != Type::NODE_PATH) return false;
        out = String(v.text());
        return true;
    } else if constexpr (std::is_same_v<T, Vector2>) {
        if (v.type() != Type::VECTOR2 && v.type() != Type::VECTOR2I) return false;
        out = v.as_vector2();
        return true;
    } else if constexpr (std::is_same_v<T, Vector3>) {
        if (v.type() != Type::VECTOR3) return false;
        out = v.as_vector3();
        return true;
    } else if constexpr (std::is_same_v<T, Color>) {
        if (v.type() != Type::COLOR) return false;
        out = v.as_color();
        return true;
    } else {
        if (v.type() != Type::VECTOR4) return false;
        out = v.as_vector4();
        return true;
    }
}
// The template body is only in this source file, so each element type used elsewhere needs an
// instantiation here, or its callers won't link.
template bool element_from_variant<uint8_t>(const Variant&, uint8_t&);
template bool element_from_variant<int32_t>(const Variant&, int32_t&);
template bool element_from_variant<int64_t>(const Variant&, int64_t&);
template bool element_from_variant<float>(const Variant&, float&);
template bool element_from_variant<double>(const Variant&, double&);
template bool element_from_variant<String>(const Variant&, String&);
template bool element_from_variant<Vector2>(const Variant&, Vector2&);
template bool element_from_variant<Vector3>(const Variant&, Vector3&);
template bool element_from_variant<Color>(const Variant&, Color&);
template bool element_from_variant<Vector4>(const Variant&, Vector4&);

// Decodes UTF-8 and replaces malformed input with U+FFFD instead of failing. If errors is not
// null, it receives the number of replacements made for bad input. Example: E2 82 AC starts with
// cp = 2, then (2 << 6) | 2 = 0x82, then (0x82 << 6) | 0x2C = 0x20AC.
std::u32string utf8_decode(std::string_view s, int64_t* errors) {
    std::u32string out;
    // No more than one code point comes out per input byte, so this reservation is enough.
    out.reserve(s.size());
    int64_t bad = 0;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp;
        int len;
        if (c < 0x80) {
            cp = c;
            len = 1;
        } else if ((c >> 5) == 6) {
            cp = c & 0x1F;
            len = 2;
        } else if ((c >> 4) == 14) {
            cp = c & 0x0F;
            len = 3;
        } else if ((c >> 3) == 30) {
            cp = c & 0x07;
            len = 4;
        } else {
            // A stray continuation byte or an impossible lead byte costs one replacement, and
            // decoding resumes at the next byte.
            ++bad;
            ++i;
            out += U'\uFFFD';
            continue;
        }
        // Checked before the continuation bytes are read, so the loop below stays inside s. A
        // sequence cut off by the end of the input gives one replacement for all the bytes left,
        // and decoding stops.
        if (i + size_t(len) > s.size()) {
            ++bad;
            out += U'\uFFFD';
            break;
        }
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + size_t(k)]);
            if ((cc & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            ++bad;
            out += U'\uFFFD';
            // Skips only the lead byte, so valid characters after it survive: E2 41 42 decodes to
            // U+FFFD, "A", "B".
            ++i;
            continue;
        }
        out += cp;
        i += size_t(len);
    }
    if (errors) *errors = bad;
    return out;
}

// Picks the shortest form by range and puts 6 bits in each trailing byte. 0x20AC falls in the
// three-byte range: E0 | 2 = E2, 80 | 2 = 82, 80 | 2C = AC.
std::string utf8_encode(std::u32string_view s) {
    std::string out;
    // Only a lower bound, exact for pure ASCII; the string grows as needed for longer sequences.
    out.reserve(s.size());
    for (char32_t cp : s) {
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

}  // namespace ov::host
