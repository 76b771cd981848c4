#pragma once
// A record lists its fields once, with OV_FIELDS; that one list drives binary reading and writing, JSON reading
// and anything else that walks a record field by field, in declared order.
//
//     struct SellShipOk {
//         std::uint8_t hangar_slot = 0;
//         std::int64_t refund = 0, new_funds = 0;
//         OV_FIELDS(hangar_slot, refund, new_funds)
//     };
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

#define OV_FIELDS(...)                                                    \
    static constexpr std::string_view ov_field_list = #__VA_ARGS__;       \
    constexpr auto ov_fields() noexcept { return std::tie(__VA_ARGS__); } \
    constexpr auto ov_fields() const noexcept { return std::tie(__VA_ARGS__); }

// A payload-free enum whose variant names are known: OV_ENUM(ErrorCode, TooManyUsers, Kicked, ...). Index order is
// declared order. Use at namespace scope.
#define OV_ENUM(Name, ...)                          \
    enum class Name : std::uint8_t { __VA_ARGS__ }; \
    [[maybe_unused]] constexpr std::string_view ov_enum_list(Name) noexcept { return #__VA_ARGS__; }

// One alternative of a tagged union (a std::variant of such structs): its shown name and its shape, which only the
// JSON form cares about. Unit carries nothing, Newtype one value, Tuple several unnamed values, Record named fields.
#define OV_VARIANT(name, shape)                       \
    static constexpr std::string_view ov_name = name; \
    static constexpr ::ov::Shape ov_shape = ::ov::Shape::shape;

// The name a record shows in messages about it, where it differs from its type's name (templates, shared forms).
#define OV_NAME(name) static constexpr std::string_view ov_name = name;

// Fields that the JSON form may leave out, taking the value the record is built with; in the array form they may
// only be left off the end. Names as in OV_FIELDS.
#define OV_JSON_DEFAULTS(...) static constexpr std::string_view ov_json_default_list = #__VA_ARGS__;

namespace ov {

enum class Shape : std::uint8_t { Unit, Newtype, Tuple, Record };

template <class T>
concept Described = requires(T& t) {
    { T::ov_field_list } -> std::convertible_to<std::string_view>;
    t.ov_fields();
};

namespace detail {

constexpr bool is_name_space(char c) noexcept { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }

constexpr std::string_view trim_name(std::string_view s) noexcept {
    while (!s.empty() && is_name_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_name_space(s.back())) s.remove_suffix(1);
    return s;
}

constexpr std::size_t count_names(std::string_view list) noexcept {
    if (trim_name(list).empty()) return 0;
    std::size_t n = 1;
    for (char c : list) n += c == ',' ? 1 : 0;
    return n;
}

template <std::size_t N>
constexpr std::array<std::string_view, N> split_names(std::string_view list) noexcept {
    std::array<std::string_view, N> out{};
    std::size_t at = 0;
    for (std::size_t i = 0; i < N; ++i) {
        std::size_t end = list.find(',', at);
        if (end == std::string_view::npos) end = list.size();
        out[i] = trim_name(list.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

}  // namespace detail

template <Described T>
inline constexpr std::size_t field_count = detail::count_names(T::ov_field_list);

// The fields' names in declared order, as written in the record.
template <Described T>
inline constexpr std::array<std::string_view, field_count<T>> field_names =
    detail::split_names<field_count<T>>(T::ov_field_list);

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
    ov_enum_list(e);
};

template <NamedEnum E>
inline constexpr std::size_t enum_count = detail::count_names(ov_enum_list(E{}));

template <NamedEnum E>
inline constexpr std::array<std::string_view, enum_count<E>> enum_names =
    detail::split_names<enum_count<E>>(ov_enum_list(E{}));

template <NamedEnum E>
constexpr std::string_view enum_name(E e) noexcept {
    const auto i = static_cast<std::size_t>(e);
    return i < enum_count<E> ? enum_names<E>[i] : std::string_view{};
}

// Tagged unions are std::variant, or a struct deriving from one (to carry helpers): variant_base_t finds it.
template <class... Ts>
std::variant<Ts...> as_variant_base(const std::variant<Ts...>&);

template <class T>
concept VariantLike = requires(const T& t) {
    as_variant_base(t);
};

template <VariantLike T>
using variant_base_t = decltype(as_variant_base(std::declval<const T&>()));

// The type's own name without namespaces, as the compiler spells it; the fallback of shown_name.
template <class T>
constexpr std::string_view type_name() noexcept {
#if defined(_MSC_VER) && !defined(__clang__)
    std::string_view s = __FUNCSIG__;
    // "... type_name<struct ns::Name>(void) noexcept"
    s.remove_prefix(s.find("type_name<") + 10);
    s = s.substr(0, s.rfind(">("));
    for (std::string_view tag : {"struct ", "class ", "enum "})
        if (s.substr(0, tag.size()) == tag) s.remove_prefix(tag.size());
#else
    std::string_view s = __PRETTY_FUNCTION__;
    // "... [with T = ns::Name; ...]" (g++) or "... [T = ns::Name]" (clang)
    s.remove_prefix(s.find("T = ") + 4);
    s = s.substr(0, s.find_first_of(";]"));
#endif
    std::size_t depth = 0, cut = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '<') ++depth;
        if (s[i] == '>') --depth;
        if (depth == 0 && s[i] == ':') cut = i + 1;
    }
    return s.substr(cut);
}

// The name that messages about a record or tagged union show: its ov_name, else its type's name.
template <class T>
inline constexpr std::string_view shown_name = [] {
    if constexpr (requires { T::ov_name; }) {
        return std::string_view(T::ov_name);
    } else {
        return type_name<T>();
    }
}();

// What an alternative of a tagged union carries: its declared shape, else Unit without fields and Record with them.
template <class T>
inline constexpr Shape shape_of = [] {
    if constexpr (requires { T::ov_shape; }) {
        return T::ov_shape;
    } else if constexpr (Described<T>) {
        return field_count<T> == 0 ? Shape::Unit : Shape::Record;
    } else {
        return Shape::Newtype;
    }
}();

// Per field, whether the JSON form may leave it out (OV_JSON_DEFAULTS).
template <Described T>
inline constexpr std::array<bool, field_count<T>> json_defaulted = [] {
    std::array<bool, field_count<T>> out{};
    if constexpr (requires { T::ov_json_default_list; }) {
        constexpr std::string_view list = T::ov_json_default_list;
        constexpr auto names = detail::split_names<detail::count_names(list)>(list);
        for (std::size_t i = 0; i < out.size(); ++i)
            for (auto n : names) out[i] = out[i] || n == field_names<T>[i];
    }
    return out;
}();

// Calls f(name, field) for each field in declared order; works on const and mutable records.
template <class T, class F>
requires Described<std::remove_const_t<T>>
constexpr void for_each_field(T& record, F&& f) {
    using R = std::remove_const_t<T>;
    auto refs = record.ov_fields();
    [&]<std::size_t... I>(std::index_sequence<I...>) { (f(field_names<R>[I], std::get<I>(refs)), ...); }
    (std::make_index_sequence<field_count<R>>{});
}

}  // namespace ov
