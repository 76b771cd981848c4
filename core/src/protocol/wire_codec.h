#pragma once
// The binary form of every described type, derived from its field list: records are their fields back to back,
// tagged unions their index and then the alternative's fields, unit-only enums their index alone. Heavy templates:
// include this only where a message family is instantiated.
#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "common/fields.h"
#include "protocol/result.h"
#include "protocol/wire.h"

namespace ov::wire {

template <class T>
struct is_vector : std::false_type {};
template <class T, class A>
struct is_vector<std::vector<T, A>> : std::true_type {};
template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};
template <class T>
struct is_std_array : std::false_type {};
template <class T, std::size_t N>
struct is_std_array<std::array<T, N>> : std::true_type {};
template <class T>
struct is_tuple_like : std::false_type {};
template <class A, class B>
struct is_tuple_like<std::pair<A, B>> : std::true_type {};
template <class... Ts>
struct is_tuple_like<std::tuple<Ts...>> : std::true_type {};
template <class T>
struct is_map : std::false_type {};
template <class K, class V, class C, class A>
struct is_map<std::map<K, V, C, A>> : std::true_type {};
template <class K, class V, class H, class E, class A>
struct is_map<std::unordered_map<K, V, H, E, A>> : std::true_type {};
template <class T>
struct is_hash_map : std::false_type {};
template <class K, class V, class H, class E, class A>
struct is_hash_map<std::unordered_map<K, V, H, E, A>> : std::true_type {};

template <class T>
inline constexpr bool always_false = false;

// Room for elements before any has decoded: none when the count cannot fit in what is left (every element takes at
// least one byte), else at most PREALLOC_LIMIT_BYTES of element storage.
template <class Elem>
std::size_t prealloc(std::uint64_t count, std::size_t remaining) noexcept {
    if (count > remaining) return 0;
    constexpr std::size_t cap = PREALLOC_LIMIT_BYTES / sizeof(Elem) > 0 ? PREALLOC_LIMIT_BYTES / sizeof(Elem) : 1;
    return count < cap ? static_cast<std::size_t>(count) : cap;
}

template <class T>
bool read(WireReader& r, T& out);

template <class V, std::size_t I>
bool read_alternative(WireReader& r, V& out) {
    auto& alt = out.template emplace<I>();
    return read(r, alt);
}

template <class V, class Base>
struct VariantReader;
template <class V, class... Ts>
struct VariantReader<V, std::variant<Ts...>> {
    using Fn = bool (*)(WireReader&, V&);
    static constexpr auto table = []<std::size_t... I>(std::index_sequence<I...>) {
        return std::array<Fn, sizeof...(Ts)>{&read_alternative<V, I>...};
    }
    (std::index_sequence_for<Ts...>{});
};

template <class T>
bool read(WireReader& r, T& out) {
    if constexpr (std::is_same_v<T, bool>) {
        return r.read_bool(out);
    } else if constexpr (std::is_same_v<T, std::uint8_t> || std::is_same_v<T, std::int8_t>) {
        std::uint8_t b = 0;
        if (!r.read_u8(b)) return false;
        out = static_cast<T>(b);
        return true;
    } else if constexpr (std::is_same_v<T, std::uint32_t>) {
        return r.read_varint_u32(out);
    } else if constexpr (std::is_same_v<T, std::uint64_t>) {
        return r.read_varint_u64(out);
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
        return r.read_zigzag_i32(out);
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        return r.read_zigzag_i64(out);
    } else if constexpr (std::is_same_v<T, float>) {
        return r.read_f32(out);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return r.read_string(out);
    } else if constexpr (NamedEnum<T>) {
        std::uint32_t i = 0;
        if (!r.read_variant_index(static_cast<std::uint32_t>(enum_count<T>), i)) return false;
        out = static_cast<T>(i);
        return true;
    } else if constexpr (is_optional<T>::value) {
        bool present = false;
        if (!r.read_option_tag(present)) return false;
        if (!present) {
            out.reset();
            return true;
        }
        return read(r, out.emplace());
    } else if constexpr (is_vector<T>::value) {
        using E = typename T::value_type;
        if constexpr (std::is_same_v<E, std::uint8_t>) {
            std::span<const std::uint8_t> b;
            if (!r.read_bytes(b)) return false;
            // Present bytes are taken as any list's elements are: the capped reservation, then normal growth.
            out.clear();
            out.reserve(prealloc<E>(b.size(), b.size()));
            for (std::size_t at = 0; at < b.size(); at += PREALLOC_LIMIT_BYTES) {
                const auto chunk = b.subspan(at, std::min(PREALLOC_LIMIT_BYTES, b.size() - at));
                out.insert(out.end(), chunk.begin(), chunk.end());
            }
            return true;
        } else {
            std::uint64_t n = 0;
            if (!r.read_len(n)) return false;
            out.clear();
            out.reserve(prealloc<E>(n, r.remaining()));
            for (std::uint64_t i = 0; i < n; ++i)
                if (!read(r, out.emplace_back())) return false;
            return true;
        }
    } else if constexpr (is_std_array<T>::value) {
        for (auto& e : out)
            if (!read(r, e)) return false;
        return true;
    } else if constexpr (is_tuple_like<T>::value) {
        return std::apply([&](auto&... e) { return (read(r, e) && ...); }, out);
    } else if constexpr (is_map<T>::value) {
        std::uint64_t n = 0;
        if (!r.read_len(n)) return false;
        out.clear();
        if constexpr (requires { out.reserve(std::size_t{}); })
            out.reserve(prealloc<typename T::value_type>(n, r.remaining()));
        for (std::uint64_t i = 0; i < n; ++i) {
            typename T::key_type k{};
            typename T::mapped_type v{};
            if (!read(r, k) || !read(r, v)) return false;
            out.insert_or_assign(std::move(k), std::move(v));  // a repeated key: the later entry wins
        }
        return true;
    } else if constexpr (VariantLike<T>) {
        using Base = variant_base_t<T>;
        std::uint32_t i = 0;
        if (!r.read_variant_index(static_cast<std::uint32_t>(std::variant_size_v<Base>), i)) return false;
        return VariantReader<T, Base>::table[i](r, out);
    } else if constexpr (Described<T>) {
        return std::apply([&](auto&... f) { return (read(r, f) && ...); }, out.ov_fields());
    } else {
        static_assert(always_false<T>, "no binary form for this type");
    }
}

template <class T>
void write(WireWriter& w, const T& v) {
    if constexpr (std::is_same_v<T, bool>) {
        w.write_bool(v);
    } else if constexpr (std::is_same_v<T, std::uint8_t> || std::is_same_v<T, std::int8_t>) {
        w.write_u8(static_cast<std::uint8_t>(v));
    } else if constexpr (std::is_same_v<T, std::uint32_t>) {
        w.write_varint_u32(v);
    } else if constexpr (std::is_same_v<T, std::uint64_t>) {
        w.write_varint_u64(v);
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
        w.write_zigzag_i32(v);
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        w.write_zigzag_i64(v);
    } else if constexpr (std::is_same_v<T, float>) {
        w.write_f32(v);
    } else if constexpr (std::is_same_v<T, std::string>) {
        w.write_str(v);
    } else if constexpr (NamedEnum<T>) {
        w.write_variant_index(static_cast<std::uint32_t>(v));
    } else if constexpr (is_optional<T>::value) {
        w.write_option_tag(v.has_value());
        if (v) write(w, *v);
    } else if constexpr (is_vector<T>::value) {
        if constexpr (std::is_same_v<typename T::value_type, std::uint8_t>) {
            w.write_bytes(v.data(), v.size());
        } else {
            w.write_len(v.size());
            for (const auto& e : v) write(w, e);
        }
    } else if constexpr (is_std_array<T>::value) {
        for (const auto& e : v) write(w, e);
    } else if constexpr (is_tuple_like<T>::value) {
        std::apply([&](const auto&... e) { (write(w, e), ...); }, v);
    } else if constexpr (is_hash_map<T>::value) {
        // A hash map's order is its seed's: its entries go out in key order, so that equal maps encode alike.
        std::vector<const typename T::value_type*> entries;
        entries.reserve(v.size());
        for (const auto& entry : v) entries.push_back(&entry);
        std::sort(entries.begin(), entries.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
        w.write_len(entries.size());
        for (const auto* entry : entries) {
            write(w, entry->first);
            write(w, entry->second);
        }
    } else if constexpr (is_map<T>::value) {
        w.write_len(v.size());
        for (const auto& [k, val] : v) {
            write(w, k);
            write(w, val);
        }
    } else if constexpr (VariantLike<T>) {
        const auto& base = static_cast<const variant_base_t<T>&>(v);
        w.write_variant_index(static_cast<std::uint32_t>(base.index()));
        std::visit([&](const auto& alt) { write(w, alt); }, base);
    } else if constexpr (Described<T>) {
        std::apply([&](const auto&... f) { (write(w, f), ...); }, v.ov_fields());
    } else {
        static_assert(always_false<T>, "no binary form for this type");
    }
}

// A tagged union whose index has been read: the alternative is built where the caller receives it, not a default one
// first that is then destroyed and replaced. It is moved from a braced one because a value-initialised one would have
// all its bytes zeroed first, which costs more than the whole rest of a small message.
template <class V, class Base, std::size_t I>
Result<V, DecodeError> decode_alternative(WireReader& r) {
    Result<V, DecodeError> out(std::in_place, std::in_place_index<I>, std::variant_alternative_t<I, Base>{});
    if (!read(r, std::get<I>(static_cast<Base&>(out.value())))) out = Failure{r.error()};
    return out;
}

template <class V, class Base>
struct AlternativeDecoder;
template <class V, class... Ts>
struct AlternativeDecoder<V, std::variant<Ts...>> {
    using Fn = Result<V, DecodeError> (*)(WireReader&);
    static constexpr auto table = []<std::size_t... I>(std::index_sequence<I...>) {
        return std::array<Fn, sizeof...(Ts)>{&decode_alternative<V, std::variant<Ts...>, I>...};
    }
    (std::index_sequence_for<Ts...>{});
};

// One value from the start of the bytes; whatever follows it is not looked at.
template <class T>
Result<T, DecodeError> decode(std::span<const std::uint8_t> bytes) {
    WireReader r(bytes);
    if constexpr (VariantLike<T>) {
        using Base = variant_base_t<T>;
        std::uint32_t i = 0;
        if (!r.read_variant_index(static_cast<std::uint32_t>(std::variant_size_v<Base>), i)) return Failure{r.error()};
        return AlternativeDecoder<T, Base>::table[i](r);
    } else {
        Result<T, DecodeError> out(std::in_place);  // built in place: no copy of the value on the way out
        if (!read(r, out.value())) out = Failure{r.error()};
        return out;
    }
}

}  // namespace ov::wire
