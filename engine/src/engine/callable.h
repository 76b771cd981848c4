#pragma once
// Callables: a method of an object by name, or a C++ function that the engine calls like one.
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "engine/convert.h"
#include "engine/object.h"
#include "engine/variant.h"

namespace ov::engine {

namespace detail {
// Arguments that the engine passes to a custom callable; `error` is filled for a refused call.
struct CallableCall {
    const Variant* const* args;
    std::int64_t count;
    Variant* result;
    void* error;
};
using CallableBody = std::function<void(const CallableCall&)>;
Variant make_custom_callable(std::uint64_t owner_id, std::string label, CallableBody body);
void refuse_call(void* error, std::uint32_t kind, std::int32_t argument, std::int32_t expected);
void report_failure(std::string_view function, std::string_view what);

template <class F>
struct LambdaSignature : LambdaSignature<decltype(&F::operator())> {};
template <class C, class R, class... A>
struct LambdaSignature<R (C::*)(A...) const> {
    using Result = R;
    using Args = std::tuple<std::decay_t<A>...>;
};
template <class C, class R, class... A>
struct LambdaSignature<R (C::*)(A...)> {
    using Result = R;
    using Args = std::tuple<std::decay_t<A>...>;
};
}  // namespace detail

class Callable : public detail::Held<Type::Callable> {
public:
    Callable();  // the empty callable
    // The method `method` of `target`, called by name.
    Callable(const Object& target, std::string_view method);
    static Callable adopt(Variant value) { return Callable(std::move(value), 0); }

    // A C++ function with typed arguments. The engine drops it when `owner` is freed; a failure inside it is
    // reported under `label` and fails that call only.
    template <class F>
    static Callable from(const Object& owner, const std::string& label, F function) {
        using Sig = detail::LambdaSignature<F>;
        using Args = typename Sig::Args;
        return adopt(detail::make_custom_callable(
            owner.instance_id(), label,
            [function = std::move(function), label](const detail::CallableCall& call) mutable {
                constexpr auto n = std::tuple_size_v<Args>;
                if (call.count < static_cast<std::int64_t>(n))
                    return detail::refuse_call(call.error, 4, 0, static_cast<std::int32_t>(n));
                Args args{};
                bool ok = true;
                [&]<std::size_t... I>(std::index_sequence<I...>) {
                    ((ok = ok && accept<I>(call, std::get<I>(args))), ...);
                }
                (std::make_index_sequence<n>{});
                if (!ok) return;
                if constexpr (std::is_void_v<typename Sig::Result>) {
                    std::apply(function, args);
                } else {
                    *call.result = Convert<std::decay_t<typename Sig::Result>>::to(std::apply(function, args));
                }
            }));
    }

    bool is_valid() const;
    // The same callable with `args` appended to every call's arguments.
    template <class... A>
    Callable bind(const A&... args) const {
        return adopt(value_.call("bind", args...));
    }
    template <class... A>
    Variant call(const A&... args) const {
        return value_.call("call", args...);
    }

private:
    Callable(Variant value, int) : Held(std::move(value)) {}
    template <std::size_t I, class T>
    static bool accept(const detail::CallableCall& call, T& out) {
        if (Convert<T>::from(*call.args[I], out) == Refusal::None) return true;
        detail::refuse_call(call.error, 2, static_cast<std::int32_t>(I), static_cast<std::int32_t>(Convert<T>::type));
        return false;
    }
};

}  // namespace ov::engine
