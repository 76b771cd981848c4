#pragma once
// The JSON form of every described type, written from its field list: records as objects keyed by field name,
// tagged unions as a bare name (unit variants) or a one-member object holding the variant's data, optional values
// as null. The client's readers take exactly this form back.
#include <array>
#include <boost/json.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "common/fields.h"

namespace ov::loopback {

namespace detail {
template <class T>
struct is_vector : std::false_type {};
template <class T, class A>
struct is_vector<std::vector<T, A>> : std::true_type {};
template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};
template <class T>
struct is_array : std::false_type {};
template <class T, std::size_t N>
struct is_array<std::array<T, N>> : std::true_type {};
template <class T>
struct is_pair : std::false_type {};
template <class A, class B>
struct is_pair<std::pair<A, B>> : std::true_type {};
template <class T>
inline constexpr bool always_false = false;
}  // namespace detail

template <class T>
boost::json::value to_json(const T& v);

template <Described T>
boost::json::object record_json(const T& record) {
    boost::json::object o;
    for_each_field(record, [&](std::string_view name, const auto& field) { o[name] = to_json(field); });
    return o;
}

template <class Alt>
boost::json::value alternative_json(const Alt& alt) {
    constexpr std::string_view name = shown_name<Alt>;
    constexpr Shape shape = shape_of<Alt>;
    if constexpr (shape == Shape::Unit) {
        return boost::json::string(name);
    } else {
        boost::json::object o;
        if constexpr (shape == Shape::Newtype) {
            o[name] = to_json(std::get<0>(alt.ov_fields()));
        } else if constexpr (shape == Shape::Tuple) {
            boost::json::array a;
            std::apply([&](const auto&... f) { (a.push_back(to_json(f)), ...); }, alt.ov_fields());
            o[name] = std::move(a);
        } else {
            o[name] = record_json(alt);
        }
        return o;
    }
}

template <class T>
boost::json::value to_json(const T& v) {
    if constexpr (std::is_same_v<T, bool>) {
        return boost::json::value(v);
    } else if constexpr (std::is_same_v<T, float>) {
        return boost::json::value(static_cast<double>(v));
    } else if constexpr (std::is_integral_v<T> && std::is_unsigned_v<T>) {
        return boost::json::value(static_cast<std::uint64_t>(v));
    } else if constexpr (std::is_integral_v<T>) {
        return boost::json::value(static_cast<std::int64_t>(v));
    } else if constexpr (std::is_same_v<T, std::string>) {
        return boost::json::value(boost::json::string(v));
    } else if constexpr (NamedEnum<T>) {
        return boost::json::string(enum_name(v));
    } else if constexpr (detail::is_optional<T>::value) {
        if (!v) return nullptr;
        return to_json(*v);
    } else if constexpr (detail::is_vector<T>::value || detail::is_array<T>::value) {
        boost::json::array a;
        for (const auto& e : v) a.push_back(to_json(e));
        return a;
    } else if constexpr (detail::is_pair<T>::value) {
        return boost::json::array{to_json(v.first), to_json(v.second)};
    } else if constexpr (VariantLike<T>) {
        return std::visit([](const auto& alt) { return alternative_json(alt); },
                          static_cast<const variant_base_t<T>&>(v));
    } else if constexpr (Described<T>) {
        return record_json(v);
    } else {
        static_assert(detail::always_false<T>, "no JSON form for this type");
    }
}

}  // namespace ov::loopback
