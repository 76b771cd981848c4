#pragma once
// Engine values. A Variant is the engine's own 24-byte dynamic value; every other non-plain value (text, arrays,
// dictionaries, callables) is a typed view over one, so copies follow the engine's rules: arrays and dictionaries
// are shared, packed arrays and text are values.
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ov::engine {

enum class Type : std::uint32_t {
    Nil = 0,
    Bool = 1,
    Int = 2,
    Float = 3,
    String = 4,
    Vector2 = 5,
    Vector2i = 6,
    Rect2 = 7,
    Rect2i = 8,
    Vector3 = 9,
    Vector3i = 10,
    Transform2D = 11,
    Vector4 = 12,
    Vector4i = 13,
    Plane = 14,
    Quaternion = 15,
    Aabb = 16,
    Basis = 17,
    Transform3D = 18,
    Projection = 19,
    Color = 20,
    StringName = 21,
    NodePath = 22,
    Rid = 23,
    Object = 24,
    Callable = 25,
    Signal = 26,
    Dictionary = 27,
    Array = 28,
    PackedByteArray = 29,
    PackedInt32Array = 30,
    PackedInt64Array = 31,
    PackedFloat32Array = 32,
    PackedFloat64Array = 33,
    PackedStringArray = 34,
    PackedVector2Array = 35,
    PackedVector3Array = 36,
    PackedColorArray = 37,
    PackedVector4Array = 38,
};
std::string_view type_name(Type type);

struct Vector2 {
    float x = 0.0F, y = 0.0F;
    friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
    friend constexpr bool operator==(Vector2, Vector2) = default;
};

struct Color {
    float r = 0.0F, g = 0.0F, b = 0.0F, a = 1.0F;
    friend constexpr bool operator==(Color, Color) = default;
};

struct Rect2 {
    Vector2 position, size;
    friend constexpr bool operator==(Rect2, Rect2) = default;
};

// Columns x and y, then the origin, as the engine lays them out.
struct Transform2D {
    Vector2 x{1.0F, 0.0F}, y{0.0F, 1.0F}, origin{};
    friend constexpr bool operator==(Transform2D, Transform2D) = default;
};

class String;
class StringName;
class NodePath;

class Variant {
public:
    Variant() = default;  // nil: all zero
    Variant(const Variant& other);
    Variant(Variant&& other) noexcept;
    Variant& operator=(const Variant& other);
    Variant& operator=(Variant&& other) noexcept;
    ~Variant();

    Variant(bool value);
    Variant(int value) : Variant(std::int64_t{value}) {}
    Variant(std::int64_t value);
    Variant(double value);
    Variant(float value) : Variant(double{value}) {}
    Variant(Vector2 value);
    Variant(Color value);
    Variant(Rect2 value);
    Variant(const Transform2D& value);
    Variant(std::string_view text);
    Variant(const char* text) : Variant(std::string_view(text)) {}
    Variant(const std::string& text) : Variant(std::string_view(text)) {}
    // Text, arrays, dictionaries, callables and objects: anything that knows its variant form.
    template <class T>
    requires requires(const T& value) {
        { value.to_variant() } -> std::same_as<Variant>;
    }
    Variant(const T& value) : Variant(value.to_variant()) {}

    // Builds a variant of `type` from the engine's plain form of that type at `value`.
    static Variant from_raw(Type type, const void* value);
    // Writes this variant's value in the plain form of `type` into uninitialised storage.
    void to_raw(Type type, void* storage) const;

    Type type() const;
    bool is_nil() const { return type() == Type::Nil; }
    std::uint64_t object_id() const;
    std::string stringify() const;

    // Calls a method of the value itself (arrays, dictionaries, text, callables), by name. Throws on failure.
    Variant call_method(std::string_view method, std::span<const Variant* const> args) const;
    template <class... A>
    Variant call(std::string_view method, const A&... args) const {
        const Variant values[sizeof...(A) + 1] = {Variant(args)..., Variant()};
        const Variant* pointers[sizeof...(A) + 1];
        for (std::size_t i = 0; i < sizeof...(A); ++i) pointers[i] = &values[i];
        return call_method(method, std::span<const Variant* const>(pointers, sizeof...(A)));
    }

    void* raw() { return storage_; }
    const void* raw() const { return storage_; }
    static Variant& from_engine(void* variant) { return *static_cast<Variant*>(variant); }
    static const Variant& from_engine(const void* variant) { return *static_cast<const Variant*>(variant); }

private:
    alignas(8) unsigned char storage_[24]{};
};
static_assert(sizeof(Variant) == 24);

namespace detail {
// A value type held in a Variant of one engine type.
template <Type T>
class Held {
public:
    static constexpr Type kType = T;
    const Variant& variant() const { return value_; }
    Variant to_variant() const { return value_; }

protected:
    Held() = default;
    explicit Held(Variant value) : value_(std::move(value)) {}
    Variant value_;
};
}  // namespace detail

class String : public detail::Held<Type::String> {
public:
    String();
    String(std::string_view text);
    String(const char* text) : String(std::string_view(text)) {}
    String(const std::string& text) : String(std::string_view(text)) {}
    explicit String(const StringName& name);
    explicit String(const NodePath& path);
    static String adopt(Variant value) { return String(std::move(value), 0); }

    std::string utf8() const;
    bool empty() const { return utf8().empty(); }
    friend bool operator==(const String& a, const String& b) { return a.utf8() == b.utf8(); }
    friend bool operator==(const String& a, std::string_view b) { return a.utf8() == b; }

private:
    String(Variant value, int) : Held(std::move(value)) {}
};

class StringName : public detail::Held<Type::StringName> {
public:
    StringName();
    StringName(std::string_view text);
    StringName(const char* text) : StringName(std::string_view(text)) {}
    StringName(const std::string& text) : StringName(std::string_view(text)) {}
    static StringName adopt(Variant value) { return StringName(std::move(value), 0); }
    std::string utf8() const { return String(*this).utf8(); }
    friend bool operator==(const StringName& a, std::string_view b) { return a.utf8() == b; }

private:
    StringName(Variant value, int) : Held(std::move(value)) {}
};

class NodePath : public detail::Held<Type::NodePath> {
public:
    NodePath();
    NodePath(std::string_view text);
    NodePath(const char* text) : NodePath(std::string_view(text)) {}
    NodePath(const std::string& text) : NodePath(std::string_view(text)) {}
    static NodePath adopt(Variant value) { return NodePath(std::move(value), 0); }
    std::string utf8() const { return String(*this).utf8(); }

private:
    NodePath(Variant value, int) : Held(std::move(value)) {}
};

// An array of variants. Copies share the one array, as in the engine.
class Array : public detail::Held<Type::Array> {
public:
    Array();
    static Array adopt(Variant value) { return Array(std::move(value), 0); }
    std::int64_t size() const;
    bool empty() const { return size() == 0; }
    Variant get(std::int64_t index) const;
    void set(std::int64_t index, const Variant& value) const;
    void push_back(const Variant& value) const;
    void clear() const;
    Array duplicate() const;

private:
    Array(Variant value, int) : Held(std::move(value)) {}
};

// A dictionary of variants. Copies share the one dictionary, as in the engine.
class Dictionary : public detail::Held<Type::Dictionary> {
public:
    Dictionary();
    static Dictionary adopt(Variant value) { return Dictionary(std::move(value), 0); }
    std::int64_t size() const;
    bool empty() const { return size() == 0; }
    bool has(const Variant& key) const;
    Variant get(const Variant& key, const Variant& fallback = {}) const;
    void set(const Variant& key, const Variant& value) const;
    bool erase(const Variant& key) const;
    Array keys() const;
    void clear() const;

private:
    Dictionary(Variant value, int) : Held(std::move(value)) {}
};

// A packed array of plain elements; a value, copied on write like the engine's.
template <Type T, class E>
class Packed : public detail::Held<T> {
public:
    using Element = E;
    Packed();
    Packed(std::span<const E> elements);
    Packed(std::initializer_list<E> elements) : Packed(std::span<const E>(elements.begin(), elements.size())) {}
    static Packed adopt(Variant value) { return Packed(std::move(value), 0); }
    std::int64_t size() const;
    bool empty() const { return size() == 0; }
    E get(std::int64_t index) const;
    void set(std::int64_t index, const E& value);
    void push_back(const E& value);
    void resize(std::int64_t size);
    std::vector<E> to_vector() const;

private:
    Packed(Variant value, int) : detail::Held<T>(std::move(value)) {}
};

using PackedByteArray = Packed<Type::PackedByteArray, std::uint8_t>;
using PackedInt32Array = Packed<Type::PackedInt32Array, std::int32_t>;
using PackedInt64Array = Packed<Type::PackedInt64Array, std::int64_t>;
using PackedFloat32Array = Packed<Type::PackedFloat32Array, float>;
using PackedFloat64Array = Packed<Type::PackedFloat64Array, double>;
using PackedStringArray = Packed<Type::PackedStringArray, std::string>;
using PackedVector2Array = Packed<Type::PackedVector2Array, Vector2>;
using PackedColorArray = Packed<Type::PackedColorArray, Color>;

extern template class Packed<Type::PackedByteArray, std::uint8_t>;
extern template class Packed<Type::PackedInt32Array, std::int32_t>;
extern template class Packed<Type::PackedInt64Array, std::int64_t>;
extern template class Packed<Type::PackedFloat32Array, float>;
extern template class Packed<Type::PackedFloat64Array, double>;
extern template class Packed<Type::PackedStringArray, std::string>;
extern template class Packed<Type::PackedVector2Array, Vector2>;
extern template class Packed<Type::PackedColorArray, Color>;

}  // namespace ov::engine
