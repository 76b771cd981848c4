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
#include <string_view>
#include <tuple>
#include <utility>

#define OV_FIELDS(...)                                                    \
    static constexpr std::string_view ov_field_list = #__VA_ARGS__;       \
    constexpr auto ov_fields() noexcept { return std::tie(__VA_ARGS__); } \
    constexpr auto ov_fields() const noexcept { return std::tie(__VA_ARGS__); }

namespace ov {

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
