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
#include "protocol/wire_codec.h"

namespace ov::loopback {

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
    } else if constexpr (wire::is_optional<T>::value) {
        if (!v) return nullptr;
        return to_json(*v);
    } else if constexpr (wire::is_vector<T>::value || wire::is_std_array<T>::value) {
        boost::json::array a;
        for (const auto& e : v) a.push_back(to_json(e));
        return a;
    } else if constexpr (wire::is_tuple_like<T>::value) {
        return std::apply([](const auto&... e) { return boost::json::array{to_json(e)...}; }, v);
    } else if constexpr (VariantLike<T>) {
        return std::visit([](const auto& alt) { return alternative_json(alt); },
                          static_cast<const variant_base_t<T>&>(v));
    } else if constexpr (Described<T>) {
        return record_json(v);
    } else {
        static_assert(wire::always_false<T>, "no JSON form for this type");
    }
}

}  // namespace ov::loopback
