/*
 * Maps each supported C++ type to a Convert specialization with one common set of static members.
 * Checked traffic uses to and from, which go through a Variant and look at its type; pointer
 * traffic uses from_ptr and to_ptr, which read and write raw memory whose layout the caller must
 * already have right. Both reading functions report a Refusal instead of throwing, and
 * convert_result turns a refusal into an exception for callers that want the value itself. Wrapper
 * types such as enums and handles delegate to the Convert of what they wrap.
 */
#pragma once
// How each C++ type crosses the engine boundary: its engine type, its form in a Variant (checked on the way in) and
// its plain form in a pointer call or a virtual callback.
#include <cmath>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "engine/object.h"
#include "engine/variant.h"

namespace ov::engine {

namespace detail {
std::string_view registered_name(const void* tag);
std::string utf8_of_string(const void* string);  // the engine name of one of the library's classes
void assign_raw(Type type, const Variant& value, void* live);
Variant from_raw_copy(Type type, const void* raw);
void* ref_get(const void* ref);
void ref_set(void* ref, void* object);
}  // namespace detail

// Why a value was refused.
enum class Refusal { None, WrongType, OutOfRange };

// Argument metadata numbers of the engine's method records.
enum class Meta : std::uint32_t {
    None = 0,
    Int8 = 1,
    Int16 = 2,
    Int32 = 3,
    Int64 = 4,
    UInt8 = 5,
    UInt16 = 6,
    UInt32 = 7,
    UInt64 = 8,
    Float = 9,
    Double = 10,
};

// Declared without a definition, so a type that no specialization matches has no Convert::type and
// fails the Convertible concept.
template <class T>
struct Convert;

template <class T>
concept Convertible = requires {
    Convert<T>::type;
};

namespace detail {
// Defaults that a specialization inherits and hides by declaring its own member: numbers replace
// meta, object types replace class_name, and Ref sets resource to true.
struct Plain {
    static constexpr Meta meta = Meta::None;
    static std::string class_name() { return {}; }
    static constexpr bool resource = false;
};

// Stores a 64-bit engine integer in I, or refuses it and leaves out untouched. For an 8-bit
// unsigned I, 255 is stored, while 256 and -1 give OutOfRange.
template <class I>
Refusal narrow_int(std::int64_t wide, I& out) {
    if constexpr (std::is_same_v<I, std::int64_t>) {
        out = wide;
    } else if constexpr (std::is_same_v<I, std::uint64_t>) {
        // Unsigned 64-bit needs its own branch: its maximum cast to int64 would become -1, and the
        // general comparison below would then refuse everything.
        if (wide < 0) return Refusal::OutOfRange;
        out = static_cast<I>(wide);
    } else {
        if (wide < static_cast<std::int64_t>(std::numeric_limits<I>::min()) ||
            wide > static_cast<std::int64_t>(std::numeric_limits<I>::max()))
            return Refusal::OutOfRange;
        out = static_cast<I>(wide);
    }
    return Refusal::None;
}

// Picks by size and sign rather than by type name, so differently named types of equal width share
// a number. A two-byte unsigned type gives UInt16.
template <class I>
constexpr Meta int_meta() {
    constexpr bool s = std::is_signed_v<I>;
    switch (sizeof(I)) {
        case 1:
            return s ? Meta::Int8 : Meta::UInt8;
        case 2:
            return s ? Meta::Int16 : Meta::UInt16;
        case 4:
            return s ? Meta::Int32 : Meta::UInt32;
        default:
            return s ? Meta::Int64 : Meta::UInt64;
    }
}
}  // namespace detail

template <>
struct Convert<bool> : detail::Plain {
    static constexpr Type type = Type::Bool;
    static Variant to(bool v) { return Variant(v); }
    // Accepts Bool and Int, where any nonzero integer such as 5 is true. A Float is a WrongType
    // here, although the integer conversion below accepts one.
    static Refusal from(const Variant& v, bool& out) {
        Type t = v.type();
        if (t == Type::Bool) {
            std::uint8_t raw = 0;
            v.to_raw(Type::Bool, &raw);
            out = raw != 0;
        } else if (t == Type::Int) {
            std::int64_t raw = 0;
            v.to_raw(Type::Int, &raw);
            out = raw != 0;
        } else {
            return Refusal::WrongType;
        }
        return Refusal::None;
    }
    static Refusal from_ptr(const void* p, bool& out) {
        // A bool takes one byte in a pointer call, and any nonzero byte reads as true.
        return out = *static_cast<const std::uint8_t*>(p) != 0, Refusal::None;
    }
    static void to_ptr(bool v, void* live) { *static_cast<std::uint8_t*>(live) = v ? 1 : 0; }
};

template <class I>
requires(std::integral<I> && !std::same_as<I, bool> && !std::same_as<I, char>) struct Convert<I> : detail::Plain {
    static constexpr Type type = Type::Int;
    static constexpr Meta meta = detail::int_meta<I>();
    static Variant to(I v) {
        if constexpr (std::is_same_v<I, std::uint64_t>) {
            // A Variant holds a signed 64-bit integer, so a larger unsigned value would turn
            // negative in the cast. Throwing here keeps that from reaching the engine.
            if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                throw std::range_error("an unsigned value beyond the engine's int range");
        }
        return Variant(static_cast<std::int64_t>(v));
    }
    static Refusal from(const Variant& v, I& out) {
        Type t = v.type();
        std::int64_t wide = 0;
        if (t == Type::Int) {
            v.to_raw(Type::Int, &wide);
        } else if (t == Type::Bool) {
            std::uint8_t raw = 0;
            v.to_raw(Type::Bool, &raw);
            wide = raw;
        } else if (t == Type::Float) {
            // The engine passes whole floats where ints are wanted; it truncates, and so do we, within range.
            double raw = 0;
            v.to_raw(Type::Float, &raw);
            // Casting a double outside the int64 range is undefined behaviour, so NaN, infinities
            // and large values must be refused before the cast. The bounds are -2^63, which fits
            // and is allowed, and 2^63, which is one too many and is refused.
            if (!std::isfinite(raw) || raw < -9.2233720368547758e18 || raw >= 9.2233720368547758e18)
                return Refusal::OutOfRange;
            // Truncates toward zero before narrowing, so for an 8-bit unsigned I, 255.9 becomes
            // 255 and passes, while 256.0 is refused.
            wide = static_cast<std::int64_t>(raw);
        } else {
            return Refusal::WrongType;
        }
        return detail::narrow_int(wide, out);
    }
    // The slot is always eight bytes, whatever the size of I; p must not point at a bare 32-bit
    // integer. The copy by memcpy puts no alignment demand on p.
    static Refusal from_ptr(const void* p, I& out) {
        std::int64_t wide = 0;
        std::memcpy(&wide, p, sizeof wide);
        return detail::narrow_int(wide, out);
    }
    // Widens to the full eight bytes, so a small negative value keeps its sign: an 8-bit -1 is
    // written as a 64-bit -1.
    static void to_ptr(I v, void* live) {
        auto wide = static_cast<std::int64_t>(v);
        std::memcpy(live, &wide, sizeof wide);
    }
};

template <class E>
requires std::is_enum_v<E>
struct Convert<E> : detail::Plain {
    using U = std::underlying_type_t<E>;
    static constexpr Type type = Type::Int;
    static constexpr Meta meta = detail::int_meta<U>();
    static Variant to(E v) { return Convert<U>::to(static_cast<U>(v)); }
    // Checks only the range of the underlying type, not whether the number is a named enumerator.
    // On a refusal out becomes the enumerator value zero, so callers must look at the result
    // first.
    static Refusal from(const Variant& v, E& out) {
        U raw{};
        Refusal r = Convert<U>::from(v, raw);
        out = static_cast<E>(raw);
        return r;
    }
    static Refusal from_ptr(const void* p, E& out) {
        U raw{};
        Refusal r = Convert<U>::from_ptr(p, raw);
        out = static_cast<E>(raw);
        return r;
    }
    static void to_ptr(E v, void* live) { Convert<U>::to_ptr(static_cast<U>(v), live); }
};

template <std::floating_point F>
struct Convert<F> : detail::Plain {
    static constexpr Type type = Type::Float;
    static constexpr Meta meta = std::is_same_v<F, float> ? Meta::Float : Meta::Double;
    static Variant to(F v) { return Variant(static_cast<double>(v)); }
    // An Int is accepted as well as a Float. Integers too large for the mantissa of F are rounded,
    // not refused.
    static Refusal from(const Variant& v, F& out) {
        Type t = v.type();
        if (t == Type::Float) {
            double raw = 0;
            v.to_raw(Type::Float, &raw);
            out = static_cast<F>(raw);
        } else if (t == Type::Int) {
            std::int64_t raw = 0;
            v.to_raw(Type::Int, &raw);
            out = static_cast<F>(raw);
        } else {
            return Refusal::WrongType;
        }
        return Refusal::None;
    }
    // Pointer calls carry a double even when F is float, so eight bytes are read and then
    // narrowed.
    static Refusal from_ptr(const void* p, F& out) {
        double raw = 0;
        std::memcpy(&raw, p, sizeof raw);
        out = static_cast<F>(raw);
        return Refusal::None;
    }
    static void to_ptr(F v, void* live) {
        auto raw = static_cast<double>(v);
        std::memcpy(live, &raw, sizeof raw);
    }
};

// Plain structs that the engine stores as they are.
template <class T, Type K>
struct ConvertPod : detail::Plain {
    static constexpr Type type = K;
    static Variant to(const T& v) { return Variant(v); }
    static Refusal from(const Variant& v, T& out) {
        if (v.type() != K) return Refusal::WrongType;
        v.to_raw(K, &out);
        return Refusal::None;
    }
    static Refusal from_ptr(const void* p, T& out) { return std::memcpy(&out, p, sizeof out), Refusal::None; }
    static void to_ptr(const T& v, void* live) { std::memcpy(live, &v, sizeof v); }
};
template <>
struct Convert<Vector2> : ConvertPod<Vector2, Type::Vector2> {};
template <>
struct Convert<Color> : ConvertPod<Color, Type::Color> {};
template <>
struct Convert<Rect2> : ConvertPod<Rect2, Type::Rect2> {};
template <>
struct Convert<Transform2D> : ConvertPod<Transform2D, Type::Transform2D> {};

namespace detail {
// The three engine types that can stand in for each other wherever text is wanted.
constexpr bool is_text(Type t) { return t == Type::String || t == Type::StringName || t == Type::NodePath; }
}  // namespace detail

// The library's own UTF-8 text crosses as an engine String.
template <>
struct Convert<std::string> : detail::Plain {
    static constexpr Type type = Type::String;
    static Variant to(const std::string& v) { return Variant(std::string_view(v)); }
    // Takes any of the text types through stringify. Numbers and other values are refused, even
    // though they might also have a printable form.
    static Refusal from(const Variant& v, std::string& out) {
        if (!detail::is_text(v.type())) return Refusal::WrongType;
        out = v.stringify();
        return Refusal::None;
    }
    static Refusal from_ptr(const void* p, std::string& out) { return out = detail::utf8_of_string(p), Refusal::None; }
    // An engine String is not plain bytes, so the text goes through a Variant and assign_raw
    // instead of the memcpy that plain structs use.
    static void to_ptr(const std::string& v, void* live) { detail::assign_raw(Type::String, Variant(v), live); }
};

// Engine values held in a Variant: text, arrays, dictionaries, packed arrays, callables.
template <class H>
requires requires {
    H::kType;
    H::adopt(Variant());
}
// Chosen by shape: any class with a kType and an adopt that takes a Variant matches, so a new
// holder class needs no specialization of its own.
struct Convert<H> : detail::Plain {
    static constexpr Type type = H::kType;
    static Variant to(const H& v) { return v.variant(); }
    static Refusal from(const Variant& v, H& out) {
        Type t = v.type();
        if (t == type) {
            // A Variant of the exact type is adopted as it is, without a detour through UTF-8.
            out = H::adopt(v);
        } else if constexpr (detail::is_text(H::kType)) {
            // A text holder also takes the other text types by rebuilding itself from the
            // characters: a holder whose kType is StringName accepts a String. This branch exists
            // only for text, so other holders need no constructor from a string.
            if (!detail::is_text(t)) return Refusal::WrongType;
            out = H(v.stringify());
        } else {
            return Refusal::WrongType;
        }
        return Refusal::None;
    }
    static Refusal from_ptr(const void* p, H& out) {
        return out = H::adopt(detail::from_raw_copy(type, p)), Refusal::None;
    }
    static void to_ptr(const H& v, void* live) { detail::assign_raw(type, v.variant(), live); }
};

template <>
struct Convert<Variant> : detail::Plain {
    // Nil does not limit what is accepted here: from and from_ptr take a value of any type and
    // never refuse.
    static constexpr Type type = Type::Nil;
    static Variant to(const Variant& v) { return v; }
    static Refusal from(const Variant& v, Variant& out) { return out = v, Refusal::None; }
    static Refusal from_ptr(const void* p, Variant& out) { return out = Variant::from_engine(p), Refusal::None; }
    // Treats the slot as a Variant in place and assigns to it, so live must already hold a valid
    // Variant.
    static void to_ptr(const Variant& v, void* live) { Variant::from_engine(live) = v; }
};

// Views of engine objects; in pointer calls an object is a pointer to its pointer.
template <class T>
requires(std::is_base_of_v<Object, T> && !detail::ExtensionClass<T> &&
         !std::is_base_of_v<RefCounted, T>) struct Convert<T> : detail::Plain {
    static constexpr Type type = Type::Object;
    static std::string class_name() { return T::kClass; }
    static Variant to(const T& v) { return v.to_variant(); }
    // Null is a valid value and gives an empty view. A non-null object must pass cast_to for T's
    // class, and the view is built from the pointer that cast returns. On WrongType out keeps its
    // old value.
    static Refusal check(void* object, T& out) {
        if (object == nullptr) return out = T(), Refusal::None;
        void* cast = detail::cast_to(object, T::kClass);
        if (cast == nullptr) return Refusal::WrongType;
        return out = T(cast), Refusal::None;
    }
    static Refusal from(const Variant& v, T& out) {
        Type t = v.type();
        if (t == Type::Nil) return out = T(), Refusal::None;
        if (t != Type::Object) return Refusal::WrongType;
        return check(detail::object_of(v), out);
    }
    // p is the address of a slot holding the object pointer, hence the one dereference before the
    // check.
    static Refusal from_ptr(const void* p, T& out) { return check(*static_cast<void* const*>(p), out); }
    static void to_ptr(const T& v, void* live) { *static_cast<void**>(live) = v.ptr(); }
};

template <class T>
struct Convert<Ref<T>> : detail::Plain {
    static constexpr Type type = Type::Object;
    static constexpr bool resource = true;
    static std::string class_name() { return T::kClass; }
    static Variant to(const Ref<T>& v) { return v.to_variant(); }
    static Refusal from(const Variant& v, Ref<T>& out) {
        Type t = v.type();
        if (t == Type::Nil) return out = Ref<T>(), Refusal::None;
        if (t != Type::Object) return Refusal::WrongType;
        // from_variant leaves out empty both for a null object and for one of another class. The
        // next line tells them apart by asking whether the Variant held an object at all, so only
        // the second is refused.
        out = Ref<T>::from_variant(v);
        return (out || detail::object_of(v) == nullptr) ? Refusal::None : Refusal::WrongType;
    }
    static Refusal from_ptr(const void* p, Ref<T>& out) {
        // The slot holds an engine reference, not a bare object pointer, so it is read with
        // ref_get and written with ref_set.
        void* object = detail::ref_get(p);
        if (object == nullptr) return out = Ref<T>(), Refusal::None;
        // Passes the address of the local pointer, since the raw form of an Object is a pointer to
        // its pointer.
        out = Ref<T>::from_variant(Variant::from_raw(Type::Object, &object));
        return out ? Refusal::None : Refusal::WrongType;
    }
    static void to_ptr(const Ref<T>& v, void* live) { detail::ref_set(live, v.get().ptr()); }
};

// The library's own classes, by pointer.
template <detail::ExtensionClass T>
struct Convert<T*> : detail::Plain {
    static constexpr Type type = Type::Object;
    // The name is looked up by the class's tag when called, as these classes have no kClass
    // constant to rely on here.
    static std::string class_name() { return std::string(detail::registered_name(detail::tag_of<T>())); }
    // A null pointer crosses as the Variant of an empty Object, so v is never dereferenced when
    // null.
    static Variant to(T* v) { return v ? v->to_variant() : Object().to_variant(); }
    static Refusal check(void* object, T*& out) {
        // Cleared first, so a refused object leaves a null pointer behind and not a stale one.
        out = nullptr;
        if (object == nullptr) return Refusal::None;
        out = cast<T>(Object(object));
        return out ? Refusal::None : Refusal::WrongType;
    }
    static Refusal from(const Variant& v, T*& out) {
        Type t = v.type();
        if (t == Type::Nil) return out = nullptr, Refusal::None;
        if (t != Type::Object) return Refusal::WrongType;
        return check(detail::object_of(v), out);
    }
    static Refusal from_ptr(const void* p, T*& out) { return check(*static_cast<void* const*>(p), out); }
    static void to_ptr(T* v, void* live) { *static_cast<void**>(live) = v ? v->ptr() : nullptr; }
};

// A handle crosses as the object it refers to, or as null once that object is gone.
template <class T>
struct Convert<Handle<T>> : detail::Plain {
    using Inner = Convert<Found<T>>;
    static constexpr Type type = Type::Object;
    static std::string class_name() { return Inner::class_name(); }
    // The handle is resolved at the moment of crossing, so the result depends on whether the
    // object still exists then.
    static Variant to(const Handle<T>& v) { return Inner::to(v.get()); }
    static Refusal from(const Variant& v, Handle<T>& out) {
        Found<T> found{};
        Refusal r = Inner::from(v, found);
        // The handle is replaced only on success; after a refusal it still refers to its earlier
        // object.
        if (r == Refusal::None) out = Handle<T>(found);
        return r;
    }
    static Refusal from_ptr(const void* p, Handle<T>& out) {
        Found<T> found{};
        Refusal r = Inner::from_ptr(p, found);
        if (r == Refusal::None) out = Handle<T>(found);
        return r;
    }
    static void to_ptr(const Handle<T>& v, void* live) { Inner::to_ptr(v.get(), live); }
};

namespace detail {
// Converts a call's result or throws; owner and method serve only the message. R must be default
// constructible, because out exists before the conversion fills it.
template <class R>
R convert_result(const Variant& value, const char* owner, const char* method) {
    R out{};
    if (Convert<R>::from(value, out) != Refusal::None)
        throw std::runtime_error(std::string(owner) + "." + method + " returned " +
                                 std::string(type_name(value.type())) + ", not " +
                                 std::string(type_name(Convert<R>::type)));
    return out;
}
}  // namespace detail

// The value as a T; throws when it is of another type or out of T's range.
template <Convertible T>
T as(const Variant& value) {
    // Follows the same rules as Convert::from, so it is not an exact type test: an Int 5 read as
    // bool gives true, and a Nil read as an object view gives an empty view instead of throwing.
    return detail::convert_result<T>(value, "Variant", "as");
}

}  // namespace ov::engine
