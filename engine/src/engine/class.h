#pragma once
// The library's own engine classes. A class derives from Extension<its engine base>, lists what the engine sees in
// `static void bind(engine::Class<T>&)`, and records itself with OV_CLASS in its source file; further blocks of
// methods in other files record themselves with OV_METHODS. Each method gets both engine entry points (a call with
// checked variants, and a pointer call from typed scripts); a failure inside any of them is reported under the
// method's name and fails that call only.
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/convert.h"
#include "engine/interface.h"
#include "engine/log.h"
#include "engine/object.h"

namespace ov::engine {

template <class T>
class Class;

// How a method shows to the engine: const when its C++ declaration is, or not const although it is, for a method
// that changes what the node shows (its children) and so does not count as a query.
enum class Constness : std::uint8_t { AsDeclared, NotConst };
inline constexpr Constness not_const = Constness::NotConst;

namespace detail {

void* construction_object();

struct PropertyDecl {
    Type type = Type::Nil;
    std::string name, class_name;
    std::uint32_t hint = gd::kHintNone;
    std::string hint_string;
    std::uint32_t usage = gd::kUsageDefault;
    Meta meta = Meta::None;
};

template <class V>
PropertyDecl decl_of(std::string_view name) {
    using C = Convert<V>;
    PropertyDecl out;
    out.type = C::type;
    out.name = name;
    out.class_name = C::class_name();
    out.meta = C::meta;
    if constexpr (C::resource) {
        out.hint = gd::kHintResourceType;
        out.hint_string = out.class_name;
    }
    if constexpr (std::is_same_v<V, Variant>) out.usage |= gd::kUsageNilIsVariant;
    return out;
}

// What a method call needs beyond its code: its name for reports and its parameter names.
struct MethodData {
    std::string label;
    std::vector<std::string> parameters;
};

struct MethodDecl {
    std::string name;
    gd::CallFn call;
    gd::PtrCallFn ptrcall;
    bool is_const = false;
    bool has_return = false;
    PropertyDecl result;
    std::vector<PropertyDecl> parameters;
};

// The type-erased side of Class<T>: hands each piece to the engine as it is declared.
class ClassBuilder {
public:
    struct Entry;
    explicit ClassBuilder(Entry& entry) : entry_(entry) {}
    void add_method(MethodDecl decl);
    void add_property(const PropertyDecl& property, std::string_view getter, std::string_view setter);
    void add_signal(std::string_view name, std::vector<PropertyDecl> arguments);
    void add_callback(std::string_view name, gd::VirtualFn function, std::string& label);
    bool has_method(std::string_view name) const;
    void describe(std::string_view text);
    void doc(std::string_view text);
    const std::string& class_name() const;

private:
    Entry& entry_;
};

struct Holding {
    std::uint32_t shared = 0;
    const std::string* alone = nullptr;  // the label of the call that holds the object alone
};

// One call's hold on an object, released however the call ends. A refused hold holds nothing.
class Hold {
public:
    Hold() = default;  // for classes that are not held
    // An engine call's hold: a refusal is reported under the call's label and leaves the hold refused.
    Hold(Holding& holding, bool shared, const std::string& label);
    // A hold of the library's own code on an object of the library's class tagged `owner`: a refusal throws.
    Hold(Holding& holding, bool shared, const void* owner, const std::string& label);
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    ~Hold();
    bool refused() const { return refused_; }

private:
    // Takes the hold, or refuses it when it conflicts with those already taken.
    bool take(Holding& holding, const std::string& label);

    Holding* holding_ = nullptr;
    bool shared_ = false, refused_ = false;
};

}  // namespace detail

// A class whose engine entry points hold its object for the length of each call derives from Held beside its
// Extension base. Queries (const methods) hold it together, any other method or callback alone. A call that finds a
// conflicting hold (a signal handler or script calling back into the object while one of its calls runs) fails as
// an engine call error before it converts an argument or runs.
class Held {
public:
    detail::Holding& holding() noexcept { return holding_; }

private:
    detail::Holding holding_;
};

template <class T>
concept HeldPerCall = std::is_base_of_v<Held, T>;

// How a call of the library's own code into another object held per call holds it.
enum class Access : std::uint8_t { Shared, Alone };

// Holds `object` for one call of the library's own code into it, as an engine call would: a call from one node into
// another takes the other for that call. A conflicting hold throws the refusal, which fails the engine call in
// progress. `call` names this call in the refusals it causes in turn, and outlives the hold.
template <HeldPerCall T>
[[nodiscard]] detail::Hold hold(T& object, Access access, const std::string& call) {
    return detail::Hold(static_cast<Held&>(object).holding(), access == Access::Shared, detail::tag_of<T>(), call);
}
// The same for an object that may be absent, which holds nothing.
template <HeldPerCall T>
[[nodiscard]] detail::Hold hold(T* object, Access access, const std::string& call) {
    if (object == nullptr) return detail::Hold();
    return hold(*object, access, call);
}

namespace detail {

template <class T>
struct Instance {
    explicit Instance(std::uint64_t engine_id) : id(engine_id) {}
    std::uint64_t id;
    T value;
};

template <class T>
Hold hold_for_call(void* instance, bool shared, const std::string& label) {
    if constexpr (HeldPerCall<T>) {
        return Hold(static_cast<engine::Held&>(static_cast<Instance<T>*>(instance)->value).holding(), shared, label);
    } else {
        return Hold();
    }
}

template <class T>
T& self_of(void* instance) {
    return static_cast<Instance<T>*>(instance)->value;
}

template <class M>
struct MemberTraits;
template <class C, class R, class... A>
struct MemberTraits<R (C::*)(A...)> {
    using Ret = R;
    using Args = std::tuple<std::decay_t<A>...>;
    static constexpr bool is_const = false;
};
template <class C, class R, class... A>
struct MemberTraits<R (C::*)(A...) const> : MemberTraits<R (C::*)(A...)> {
    static constexpr bool is_const = true;
};
template <class C, class R, class... A>
struct MemberTraits<R (C::*)(A...) noexcept> : MemberTraits<R (C::*)(A...)> {};
template <class C, class R, class... A>
struct MemberTraits<R (C::*)(A...) const noexcept> : MemberTraits<R (C::*)(A...) const> {};

template <class T, auto F>
struct MemberCall : MemberTraits<decltype(F)> {
    using Traits = MemberTraits<decltype(F)>;
    static decltype(auto) run(T& self, typename Traits::Args& args) {
        return std::apply([&](auto&... a) -> decltype(auto) { return (self.*F)(a...); }, args);
    }
};

template <class M>
struct FieldTraits;
template <class C, class M>
struct FieldTraits<M C::*> {
    using Type = M;
};

template <class T, auto Field>
struct FieldGet {
    using Ret = typename FieldTraits<decltype(Field)>::Type;
    using Args = std::tuple<>;
    static constexpr bool is_const = true;
    static Ret run(T& self, Args&) { return self.*Field; }
};

template <class T, auto Field>
struct FieldSet {
    using Ret = void;
    using Args = std::tuple<typename FieldTraits<decltype(Field)>::Type>;
    static constexpr bool is_const = false;
    static void run(T& self, Args& args) { self.*Field = std::move(std::get<0>(args)); }
};

void refuse(const MethodData& data, std::size_t index, Refusal refusal, std::string_view type);

// How a refusal names the type it wanted: "32-bit int" rather than the engine's plain "int".
template <class A>
std::string wanted_type() {
    constexpr Meta m = Convert<A>::meta;
    if constexpr (m == Meta::None || m == Meta::Int64 || m == Meta::Float || m == Meta::Double) {
        return std::string(type_name(Convert<A>::type));
    } else {
        constexpr auto k = static_cast<std::uint32_t>(m);
        return std::string(k >= 5 ? "unsigned " : "") + std::to_string(8 << ((k - 1) % 4)) + "-bit int";
    }
}

// Both engine entry points of one method described by the policy P.
template <class T, class P>
struct Invoker {
    using Args = typename P::Args;
    using Ret = typename P::Ret;
    static constexpr std::size_t kCount = std::tuple_size_v<Args>;

    template <std::size_t... I>
    static bool take_variants([[maybe_unused]] const MethodData& data, [[maybe_unused]] gd::Args args,
                              [[maybe_unused]] Args& values, [[maybe_unused]] gd::CallError* error,
                              std::index_sequence<I...>) {
        bool ok = true;
        (
            [&] {
                if (!ok) return;
                using A = std::tuple_element_t<I, Args>;
                Refusal r = Convert<A>::from(Variant::from_engine(args[I]), std::get<I>(values));
                if (r == Refusal::None) return;
                ok = false;
                if (r == Refusal::OutOfRange) refuse(data, I, r, wanted_type<A>());
                *error = {gd::kCallInvalidArgument, static_cast<std::int32_t>(I),
                          static_cast<std::int32_t>(Convert<A>::type)};
            }(),
            ...);
        return ok;
    }

    template <std::size_t... I>
    static bool take_plain([[maybe_unused]] const MethodData& data, [[maybe_unused]] gd::Args args,
                           [[maybe_unused]] Args& values, std::index_sequence<I...>) {
        bool ok = true;
        (
            [&] {
                if (!ok) return;
                using A = std::tuple_element_t<I, Args>;
                Refusal r = Convert<A>::from_ptr(args[I], std::get<I>(values));
                if (r == Refusal::None) return;
                ok = false;
                refuse(data, I, r, wanted_type<A>());
            }(),
            ...);
        return ok;
    }

    static void call(void* userdata, void* instance, gd::Args args, std::int64_t count, void* ret,
                     gd::CallError* error) {
        const auto& data = *static_cast<const MethodData*>(userdata);
        *error = {};
        if (count != static_cast<std::int64_t>(kCount)) {
            *error = {count < static_cast<std::int64_t>(kCount) ? gd::kCallTooFewArguments : gd::kCallTooManyArguments,
                      0, static_cast<std::int32_t>(kCount)};
            return;
        }
        try {
            const Hold hold = hold_for_call<T>(instance, P::is_const, data.label);
            if (hold.refused()) {
                *error = {gd::kCallInvalidMethod, 0, 0};
                return;
            }
            Args values{};
            if (!take_variants(data, args, values, error, std::make_index_sequence<kCount>{})) return;
            if constexpr (std::is_void_v<Ret>) {
                P::run(self_of<T>(instance), values);
            } else {
                Variant::from_engine(ret) = Convert<std::decay_t<Ret>>::to(P::run(self_of<T>(instance), values));
            }
        } catch (const std::exception& failure) {
            engine::report_failure(data.label, failure);
            *error = {gd::kCallInvalidMethod, 0, 0};
        } catch (...) {
            report_failure(data.label, "unknown failure");
            *error = {gd::kCallInvalidMethod, 0, 0};
        }
    }

    static void ptrcall(void* userdata, void* instance, gd::Args args, void* ret) {
        const auto& data = *static_cast<const MethodData*>(userdata);
        try {
            const Hold hold = hold_for_call<T>(instance, P::is_const, data.label);
            if (hold.refused()) return;
            Args values{};
            if (!take_plain(data, args, values, std::make_index_sequence<kCount>{})) return;
            if constexpr (std::is_void_v<Ret>) {
                P::run(self_of<T>(instance), values);
            } else {
                Convert<std::decay_t<Ret>>::to_ptr(P::run(self_of<T>(instance), values), ret);
            }
        } catch (const std::exception& failure) {
            engine::report_failure(data.label, failure);
        } catch (...) {
            report_failure(data.label, "unknown failure");
        }
    }
};

// An engine virtual method: raw values in, as in a pointer call, with no user data of its own.
template <class T, auto F>
struct Callback {
    static inline std::string label;
    static void run(void* instance, gd::Args args, void* ret) {
        using P = MemberCall<T, F>;
        static const MethodData data{label, {}};
        try {
            const Hold hold = hold_for_call<T>(instance, false, label);
            if (hold.refused()) return;
            typename P::Args values{};
            if (!Invoker<T, P>::take_plain(data, args, values, std::make_index_sequence<Invoker<T, P>::kCount>{}))
                return;
            if constexpr (std::is_void_v<typename P::Ret>) {
                P::run(self_of<T>(instance), values);
            } else {
                Convert<std::decay_t<typename P::Ret>>::to_ptr(P::run(self_of<T>(instance), values), ret);
            }
        } catch (const std::exception& failure) {
            engine::report_failure(label, failure);
        } catch (...) {
            report_failure(label, "unknown failure");
        }
    }
};

template <class T, class P>
MethodDecl method_decl(std::string_view name, std::vector<std::string_view> parameter_names,
                       Constness constness = Constness::AsDeclared) {
    MethodDecl decl;
    decl.name = name;
    decl.call = &Invoker<T, P>::call;
    decl.ptrcall = &Invoker<T, P>::ptrcall;
    decl.is_const = P::is_const && constness == Constness::AsDeclared;
    using R = typename P::Ret;
    if constexpr (!std::is_void_v<R>) {
        decl.has_return = true;
        decl.result = decl_of<std::decay_t<R>>("");
    }
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (decl.parameters.push_back(decl_of<std::tuple_element_t<I, typename P::Args>>(parameter_names[I])), ...);
    }
    (std::make_index_sequence<std::tuple_size_v<typename P::Args>>{});
    return decl;
}

// Static records, made before the engine calls anything and joined at the Scene level.
struct ClassRecord {
    const void* tag;
    std::string_view name;
    std::string_view base;
    void (*bind)(ClassBuilder&);
    void* (*make)(std::uint64_t id);  // a new instance holder
    void (*free)(void* holder);
    void* (*value)(void* holder);
    std::uint64_t (*id)(void* holder);
};
struct BlockRecord {
    const void* tag;
    void (*bind)(ClassBuilder&);
};
void record_class(const ClassRecord& record);
void record_block(const BlockRecord& record);

template <class T>
struct ClassRegistrar {
    explicit ClassRegistrar(std::string_view name) {
        record_class({tag_of<T>(), name, T::ExtensionOf::kClass,
                      [](ClassBuilder& builder) {
                          Class<T> c(builder);
                          T::bind(c);
                      },
                      [](std::uint64_t id) -> void* { return new Instance<T>(id); },
                      [](void* holder) { delete static_cast<Instance<T>*>(holder); },
                      [](void* holder) -> void* { return &static_cast<Instance<T>*>(holder)->value; },
                      [](void* holder) { return static_cast<Instance<T>*>(holder)->id; }});
    }
};

}  // namespace detail

// The base of every class of the library: the engine view of its engine base class, bound to its own object.
template <class Base>
class Extension : public Base {
public:
    using ExtensionOf = Base;
    Extension() : Base(detail::construction_object()) {}
    Extension(const Extension&) = delete;
    Extension& operator=(const Extension&) = delete;
};

// What one class shows the engine.
template <class T>
class Class {
public:
    explicit Class(detail::ClassBuilder& builder) : builder_(builder) {}

    // The class description in the engine's BBCode; the text up to the first [br] is its brief.
    Class& describe(std::string_view text) { return builder_.describe(text), *this; }
    // Documents the member declared last.
    Class& doc(std::string_view text) { return builder_.doc(text), *this; }

    // A method, its parameters named in order: c.method<&T::set_values>("set_values", "current", "max_val"). It
    // is const to the engine when it is in C++, unless registered as c.method<&T::update, engine::not_const>(...).
    template <auto F, Constness K = Constness::AsDeclared, class... Names>
    Class& method(std::string_view name, Names... parameters) {
        using P = detail::MemberCall<T, F>;
        static_assert(sizeof...(Names) == std::tuple_size_v<typename P::Args>, "name every parameter");
        builder_.add_method(detail::method_decl<T, P>(name, {std::string_view(parameters)...}, K));
        return *this;
    }

    // An exported property (stored with scenes, shown in the inspector) over a field, with a generated get_ and
    // set_ accessor; or with the class's own setter, which then stores the value and refreshes what it shows. The
    // setter's argument is named after the property unless `argument` names it. An own setter already registered
    // with `method`, to stand in the class's own order of methods, is not registered again.
    template <auto Field>
    Class& exported(std::string_view name) {
        return property<Field, nullptr>(name, gd::kUsageDefault, {});
    }
    template <auto Field, auto Setter>
    Class& exported(std::string_view name, std::string_view argument = {}) {
        return property<Field, Setter>(name, gd::kUsageDefault, argument);
    }
    // The same for a property that scripts and code reach by name but scenes neither store nor show.
    template <auto Field>
    Class& script_only(std::string_view name) {
        return property<Field, nullptr>(name, gd::kUsageNone, {});
    }
    template <auto Field, auto Setter>
    Class& script_only(std::string_view name, std::string_view argument = {}) {
        return property<Field, Setter>(name, gd::kUsageNone, argument);
    }

    // A signal with typed arguments: c.signal<double>("pinged", "value").
    template <class... A, class... Names>
    Class& signal(std::string_view name, Names... arguments) {
        static_assert(sizeof...(A) == sizeof...(Names), "name every argument");
        builder_.add_signal(name, {detail::decl_of<A>(std::string_view(arguments))...});
        return *this;
    }

    // An engine callback, by the engine's name for it: c.callback<&T::process>("_process").
    template <auto F>
    Class& callback(std::string_view engine_name) {
        builder_.add_callback(engine_name, &detail::Callback<T, F>::run, detail::Callback<T, F>::label);
        return *this;
    }

private:
    template <auto Field, auto Setter>
    Class& property(std::string_view name, std::uint32_t usage, std::string_view argument) {
        using M = typename detail::FieldTraits<decltype(Field)>::Type;
        std::string getter = "get_" + std::string(name), setter = "set_" + std::string(name);
        // By default the setter's argument is named after the property, less a leading underscore ("_is_kos" takes
        // "is_kos").
        if (argument.empty()) argument = name.starts_with('_') ? name.substr(1) : name;
        builder_.add_method(detail::method_decl<T, detail::FieldGet<T, Field>>(getter, {}));
        if constexpr (std::is_same_v<decltype(Setter), std::nullptr_t>) {
            builder_.add_method(detail::method_decl<T, detail::FieldSet<T, Field>>(setter, {argument}));
        } else if (!builder_.has_method(setter)) {
            builder_.add_method(detail::method_decl<T, detail::MemberCall<T, Setter>>(setter, {argument}));
        }
        detail::PropertyDecl decl = detail::decl_of<M>(name);
        decl.usage = usage;
        builder_.add_property(decl, getter, setter);
        return *this;
    }

    detail::ClassBuilder& builder_;
};

}  // namespace ov::engine

// Records class T under its C++ name (or `name`) for registration at the Scene level.
#define OV_CLASS(T) \
    static const ::ov::engine::detail::ClassRegistrar<T> ov_engine_class_record_##T { #T }
#define OV_CLASS_NAMED(T, name) \
    static const ::ov::engine::detail::ClassRegistrar<T> ov_engine_class_record_##T { name }

// A further block of methods of class T, in a source file of its own:
//   OV_METHODS(OvWorld, economy) { c.method<&OvWorld::buy>("buy", "item"); }
#define OV_METHODS(T, block)                                                                       \
    static void ov_engine_methods_##block(::ov::engine::Class<T>& c);                              \
    static const ::ov::engine::detail::BlockRecord ov_engine_block_record_##block = [] {           \
        ::ov::engine::detail::BlockRecord record{::ov::engine::detail::tag_of<T>(),                \
                                                 [](::ov::engine::detail::ClassBuilder& builder) { \
                                                     ::ov::engine::Class<T> c(builder);            \
                                                     ov_engine_methods_##block(c);                 \
                                                 }};                                               \
        ::ov::engine::detail::record_block(record);                                                \
        return record;                                                                             \
    }();                                                                                           \
    static void ov_engine_methods_##block(::ov::engine::Class<T>& c)
