#pragma once
// Engine objects: plain views of an object, counted references, checked handles, and the method binds through which
// typed wrappers call the engine.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/variant.h"

namespace ov::engine {

class Callable;

namespace detail {

// A string usable as a template argument: the class and method names of a method bind.
template <std::size_t N>
struct Name {
    char text[N];
    constexpr Name(const char (&s)[N]) { std::copy_n(s, N, text); }
};

// One engine method, looked up once by class, name and hash.
class MethodBind {
public:
    MethodBind(const char* owner, const char* name, std::int64_t hash);
    void* get() const;  // throws when the engine lacks the method
    const char* owner() const { return owner_; }
    const char* name() const { return name_; }
    void load() const;
    void forget() const { bind_ = nullptr, looked_up_ = false; }
    bool looked_up() const { return looked_up_; }

private:
    const char* owner_;
    const char* name_;
    std::int64_t hash_;
    mutable void* bind_ = nullptr;
    mutable bool looked_up_ = false;
};
void load_method_binds();

template <Name C, Name M, std::int64_t H>
inline const MethodBind method_bind{C.text, M.text, H};

Variant call_bind(const MethodBind& bind, void* object, std::span<const Variant* const> args);
Variant call_by_name(void* object, std::string_view method, std::span<const Variant* const> args);
void* singleton(const char* name);
void* class_tag(const char* name);
void* cast_to(void* object, const char* class_name);
void* object_from_id(std::uint64_t id);
std::uint64_t id_of(void* object);
void* object_of(const Variant& value);  // the live object a variant holds, or null
void post_initialize(void* object);
void* construct(const char* class_name);

template <class... A>
struct Packed {
    Variant values[sizeof...(A) + 1];
    const Variant* pointers[sizeof...(A) + 1];
    explicit Packed(const A&... args) : values{Variant(args)..., Variant()} {
        for (std::size_t i = 0; i < sizeof...(A); ++i) pointers[i] = &values[i];
    }
    std::span<const Variant* const> span() const { return {pointers, sizeof...(A)}; }
};

// Instances of the library's own classes, by instance id, so that handles and casts can find them.
void track_instance(std::uint64_t id, void* value, const void* tag);
void untrack_instance(std::uint64_t id);
void* find_instance(std::uint64_t id, const void* tag);

template <class T>
struct TypeTag {
    static constexpr char tag = 0;
};
template <class T>
constexpr const void* tag_of() {
    return &TypeTag<T>::tag;
}

template <class T>
concept ExtensionClass = requires {
    typename T::ExtensionOf;
};

template <class R>
R convert_result(const Variant& value, const char* owner, const char* method);
std::string_view registered_name(const void* tag);  // the engine name of one of the library's classes

}  // namespace detail

// A plain view of an engine object. It owns nothing and may outlive the object: keep a Handle across frames.
class Object {
public:
    static constexpr const char* kClass = "Object";
    Object() = default;
    explicit Object(void* object) : object_(object) {}
    void* ptr() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }
    const Object* operator->() const { return this; }
    Variant to_variant() const;

    std::uint64_t instance_id() const { return object_ ? detail::id_of(object_) : 0; }
    std::string get_class() const;
    bool is_class(std::string_view name) const;
    Variant get(std::string_view property) const;
    void set(std::string_view property, const Variant& value) const;
    bool has_method(std::string_view method) const;
    bool has_signal(std::string_view signal) const;
    void set_meta(std::string_view name, const Variant& value) const;
    Variant get_meta(std::string_view name, const Variant& fallback = {}) const;
    bool has_meta(std::string_view name) const;
    void set_block_signals(bool block) const;
    void connect(std::string_view signal, const Callable& target, std::int64_t flags = 0) const;
    void disconnect(std::string_view signal, const Callable& target) const;

    // A dynamic call by name, as a script would make it.
    template <class... A>
    Variant call(std::string_view method, const A&... args) const {
        return invoke<Variant, "Object", "call", 3400424181>(StringName(method), args...);
    }
    template <class... A>
    void emit_signal(std::string_view signal, const A&... args) const {
        invoke<Variant, "Object", "emit_signal", 4047867050>(StringName(signal), args...);
    }

protected:
    // One engine method of the declaring class C; its hash comes from the engine's class list.
    template <class R, detail::Name C, detail::Name M, std::int64_t H, class... A>
    R invoke(const A&... args) const {
        const auto& bind = detail::method_bind<C, M, H>;
        detail::Packed<A...> packed(args...);
        Variant result = detail::call_bind(bind, checked(bind), packed.span());
        if constexpr (!std::is_void_v<R>) return detail::convert_result<R>(result, C.text, M.text);
    }
    template <class R, detail::Name C, detail::Name M, std::int64_t H, class... A>
    static R invoke_static(const A&... args) {
        const auto& bind = detail::method_bind<C, M, H>;
        detail::Packed<A...> packed(args...);
        Variant result = detail::call_bind(bind, nullptr, packed.span());
        if constexpr (!std::is_void_v<R>) return detail::convert_result<R>(result, C.text, M.text);
    }
    // Methods whose hash changed after 4.5 are called by name.
    template <class R, detail::Name C, detail::Name M, class... A>
    R invoke_by_name(const A&... args) const {
        if (object_ == nullptr) empty_view(C.text, M.text);
        detail::Packed<A...> packed(args...);
        Variant result = detail::call_by_name(object_, M.text, packed.span());
        if constexpr (!std::is_void_v<R>) return detail::convert_result<R>(result, C.text, M.text);
    }

private:
    void* checked(const detail::MethodBind& bind) const {
        if (object_ == nullptr) empty_view(bind.owner(), bind.name());
        return object_;
    }
    [[noreturn]] static void empty_view(const char* owner, const char* method);
    void* object_ = nullptr;
};

// Declares a typed view of engine class Name deriving from the view of its engine base.
#define OV_ENGINE_VIEW(Name, Base)                                \
public:                                                           \
    [[maybe_unused]] static constexpr const char* kClass = #Name; \
    using Base::Base;                                             \
    Name() = default;                                             \
    const Name* operator->() const { return this; }

// A counted reference to a reference-counted object: the object lives as long as some reference holds it.
template <class T>
class Ref {
public:
    Ref() = default;
    // A reference to a derived class is a reference to its base.
    template <class U>
    requires(std::is_base_of_v<T, U> && !std::is_same_v<T, U>) Ref(const Ref<U>& other)
        : holder_(other.to_variant()), view_(other ? T(other.get().ptr()) : T()) {}
    // Holds the object that `value` refers to; empty for nil or for an object that is not a T.
    static Ref from_variant(const Variant& value) {
        Ref out;
        void* object = detail::object_of(value);
        if (object != nullptr && detail::cast_to(object, T::kClass) != nullptr)
            out.holder_ = value, out.view_ = T(object);
        return out;
    }
    // Wraps an object that nothing holds yet, such as a new one.
    static Ref adopt(void* object) {
        Ref out;
        if (object != nullptr) out.holder_ = Variant::from_raw(Type::Object, &object), out.view_ = T(object);
        return out;
    }
    template <class U>
    Ref<U> cast() const {
        return Ref<U>::from_variant(holder_);
    }
    explicit operator bool() const { return static_cast<bool>(view_); }
    const T* operator->() const { return &view_; }
    const T& operator*() const { return view_; }
    const T& get() const { return view_; }
    Variant to_variant() const { return view_ ? holder_ : Object().to_variant(); }
    void reset() { *this = Ref(); }

private:
    Variant holder_;
    T view_;
};

// What a lookup of T yields: a view (empty when absent) for engine classes, a pointer for the library's own.
template <class T>
using Found = std::conditional_t<detail::ExtensionClass<T>, T*, T>;

// The object as a T, or empty when it is absent, freed or of another class.
template <class T>
Found<T> cast(const Object& object) {
    if constexpr (detail::ExtensionClass<T>) {
        return object ? static_cast<T*>(detail::find_instance(object.instance_id(), detail::tag_of<T>())) : nullptr;
    } else {
        return T(object ? detail::cast_to(object.ptr(), T::kClass) : nullptr);
    }
}

// A stored reference to an object that the engine owns, such as a node. It keeps only the instance id, so once the
// object is freed it reads as empty instead of dangling.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(const T& object) : id_(object.instance_id()) {}
    Handle(const T* object) : id_(object ? object->instance_id() : 0) {}
    static Handle from_id(std::uint64_t id) {
        Handle out;
        out.id_ = id;
        return out;
    }
    Found<T> get() const {
        // The library's own objects are found by their id alone, and that lookup asks the engine whether the object
        // still lives.
        if constexpr (detail::ExtensionClass<T>) {
            return id_ ? static_cast<T*>(detail::find_instance(id_, detail::tag_of<T>())) : nullptr;
        } else {
            return cast<T>(Object(id_ ? detail::object_from_id(id_) : nullptr));
        }
    }
    // The object while it lives, taken as the T that the handle was made from: an object's class never changes and
    // its id never names another object, so the one question is whether it lives, where get also asks its class.
    // Not for a handle made from a bare id.
    T get_as_made() const requires(!detail::ExtensionClass<T>) {
        return T(id_ ? detail::object_from_id(id_) : nullptr);
    }
    bool alive() const { return static_cast<bool>(get()); }
    std::uint64_t id() const { return id_; }
    void reset() { id_ = 0; }
    friend bool operator==(const Handle&, const Handle&) = default;

private:
    std::uint64_t id_ = 0;
};

class RefCounted : public Object {
    OV_ENGINE_VIEW(RefCounted, Object)
};

// Makes a new engine object of class T (or of the library's class T) and completes its initialisation. A node made
// this way belongs to nobody until it is added to the tree; a reference-counted object comes back already held.
template <class T>
auto make() {
    if constexpr (std::is_base_of_v<RefCounted, T>) {
        void* object = detail::construct(T::kClass);
        auto out = Ref<T>::adopt(object);
        detail::post_initialize(object);
        return out;
    } else if constexpr (detail::ExtensionClass<T>) {
        void* object = detail::construct(std::string(detail::registered_name(detail::tag_of<T>())).c_str());
        detail::post_initialize(object);
        return cast<T>(Object(object));
    } else {
        void* object = detail::construct(T::kClass);
        detail::post_initialize(object);
        return T(object);
    }
}

// Frees an object at once. Only for objects without an owner; a node in the tree takes queue_free.
void destroy(const Object& object);

}  // namespace ov::engine
