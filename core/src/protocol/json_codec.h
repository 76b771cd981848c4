/*
 * Reads JSON straight into C++ values, picking the routine for each type at compile time.
 * read_document makes the Reader and the result, calls read for the outermost value and then
 * checks that the text ends there; read works down through read_record, read_enum and itself for
 * fields, variants and elements. They all share the one Reader, which holds the position and the
 * error. A routine returns false only once an error is recorded there, and callers pass that false
 * straight up, so nothing reads on after a failure. Names of fields and variants come from the
 * description of the type, not from tables kept here.
 */
#pragma once
// The JSON form of every described type, derived from its field list, under one set of rules. Heavy templates:
// include this only where a record family is instantiated.
#include <fmt/format.h>

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "common/fields.h"
#include "protocol/json.h"
#include "protocol/json_reader.h"
#include "protocol/wire_codec.h"

namespace ov::json {

using wire::always_false;
using wire::is_optional;
using wire::is_std_array;
using wire::is_tuple_like;
using wire::is_vector;

// The name used in error texts. Types are matched exactly, so an integer type outside this list,
// such as char, stops the build instead of appearing under a wrong name.
template <class T>
constexpr std::string_view int_name() {
    if constexpr (std::is_same_v<T, std::uint8_t>)
        return "u8";
    else if constexpr (std::is_same_v<T, std::uint16_t>)
        return "u16";
    else if constexpr (std::is_same_v<T, std::uint32_t>)
        return "u32";
    else if constexpr (std::is_same_v<T, std::uint64_t>)
        return "u64";
    else if constexpr (std::is_same_v<T, std::int8_t>)
        return "i8";
    else if constexpr (std::is_same_v<T, std::int16_t>)
        return "i16";
    else if constexpr (std::is_same_v<T, std::int32_t>)
        return "i32";
    else if constexpr (std::is_same_v<T, std::int64_t>)
        return "i64";
    else
        static_assert(always_false<T>);
}

// Nearest f32 with the sign kept; beyond the f32 range an infinity, without the undefined narrowing of the cast.
inline float narrow_to_f32(double d) noexcept {
    constexpr double overflow = 0x1.ffffffp127;  // halfway between the largest f32 and 2^128
    // The halfway value itself becomes infinity, since a tie goes to the even neighbour. From the
    // largest f32 up to that point the nearest f32 is still the largest one, which the two later
    // checks return.
    if (d >= overflow) return std::numeric_limits<float>::infinity();
    if (d <= -overflow) return -std::numeric_limits<float>::infinity();
    if (d > static_cast<double>(std::numeric_limits<float>::max())) return std::numeric_limits<float>::max();
    if (d < -static_cast<double>(std::numeric_limits<float>::max())) return -std::numeric_limits<float>::max();
    // By now d lies within the f32 range, so the cast is defined and rounds to a neighbouring f32.
    return static_cast<float>(d);
}

// For "a thing" this gives "a thing with 1 element" or "a thing with 2 elements".
inline std::string length_text(std::string_view expected, std::size_t n) {
    return fmt::format("{} with {} element{}", expected, n, n == 1 ? "" : "s");
}

// Always fails, with a wording that depends on the number of names. For PresenceKind the name Bot
// gives: unknown variant `Bot`, expected `Human` or `Ai`. From three names on, the list starts
// with "one of" and is parted by commas.
template <std::size_t N>
bool unknown_variant(Reader& r, std::string_view name, const std::array<std::string_view, N>& names) {
    std::string list;
    if (N == 1) {
        list = fmt::format("`{}`", names[0]);
    } else if (N == 2) {
        list = fmt::format("`{}` or `{}`", names[0], names[1]);
    } else {
        list = "one of ";
        for (std::size_t i = 0; i < N; ++i) list += fmt::format("{}`{}`", i ? ", " : "", names[i]);
    }
    return r.fail_here(fmt::format("unknown variant `{}`, expected {}", name, list));
}

// Names are short: comparing them in place costs less than a call to memcmp.
inline bool same_name(std::string_view a, std::string_view b) noexcept {
    // Equal sizes are what lets the loop index both strings by one counter.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// The index of `name`, or N. Keys mostly come in field order, so the search starts at `from`, the field after the
// last one found, and wraps around.
template <std::size_t N>
std::size_t find_name(std::string_view name, const std::array<std::string_view, N>& names,
                      std::size_t from = 0) noexcept {
    for (std::size_t k = 0; k < N; ++k) {
        // With N = 3 and from = 2 the order is 2, 0, 1. A single subtraction is enough because
        // from is below N, which read_record keeps true by resetting its start to 0 after the last
        // field.
        const std::size_t i = from + k < N ? from + k : from + k - N;
        if (same_name(names[i], name)) return i;
    }
    return N;
}

// Declared ahead because read_record and read_content call it, and it calls them in turn for
// nested values.
template <class T>
bool read(Reader& r, T& out);

// After the last element of a fixed-length array: only the closing bracket may follow.
inline bool close_fixed(Reader& r) {
    // For a pair given as [1,2,3], the comma after 2 is taken and the 3 is reported as trailing
    // characters; for [1,2,] the bracket after the comma gives "trailing comma" instead.
    const int c = r.peek();
    if (c == ']') {
        r.bump();
        // Matches the enter that the caller made at the opening bracket.
        r.leave();
        return true;
    }
    if (c == Reader::kEnd) return r.fail_here("EOF while parsing a list");
    if (c == ',') {
        r.bump();
        if (r.peek() == ']') return r.fail_peek("trailing comma");
    }
    return r.fail_peek("trailing characters");
}

// A record in either form. expected: "struct Name", or "struct variant Enum::Name" for the fields of a variant.
template <class T>
bool read_record(Reader& r, T& out, std::string_view enum_name) {
    constexpr std::size_t N = field_count<T>;
    constexpr auto& names = field_names<T>;
    constexpr auto& defaulted = json_defaulted<T>;
    // A lambda, so that the text is formatted only when an error needs it.
    auto expected = [&] {
        return enum_name.empty() ? fmt::format("struct {}", shown_name<T>)
                                 : fmt::format("struct variant {}::{}", enum_name, shown_name<T>);
    };
    // A tuple of references into out: reading into an element fills the record itself.
    auto refs = out.ov_fields();
    auto read_field = [&](std::size_t index) {
        return [&]<std::size_t... I>(std::index_sequence<I...>) {
            // Turns the run-time index into a compile-time one. The fold stops at the matching
            // field whether or not its read succeeded, because the comma expression yields true;
            // the outcome travels in ok.
            bool ok = true;
            (void)((index == I ? (ok = read(r, std::get<I>(refs)), true) : false) || ...);
            return ok;
        }
        (std::make_index_sequence<N>{});
    };
    constexpr auto optional_field = []<std::size_t... I>(std::index_sequence<I...>) {
        // The tuple holds references, so they are stripped before asking whether the field is an
        // optional.
        return std::array<bool, N>{is_optional<std::remove_cvref_t<std::tuple_element_t<I, decltype(refs)>>>::value...};
    }
    (std::make_index_sequence<N>{});

    const int c = r.peek();
    if (c == '{') {
        if (!r.enter()) return false;
        r.bump();
        // Kept apart from the values, since a field that was read may well equal its default.
        std::array<bool, N> seen{};
        std::size_t next_field = 0;
        for (bool first = true;; first = false) {
            const int n = r.next_element(first, '}');
            if (n < 0) return false;
            if (n == 0) break;
            std::string_view key;
            if (!r.member_name(key, true)) return false;
            const std::size_t index = find_name(key, names, next_field);
            // Checked before the value is read, so a second value never overwrites the first.
            // Unknown keys are not tracked and may repeat.
            if (index < N && seen[index]) return r.fail_here(fmt::format("duplicate field `{}`", names[index]));
            if (!r.member_colon()) return false;
            if (index < N) {
                if (!read_field(index)) return false;
                seen[index] = true;
                // Keys arriving in field order are then found at the first comparison. After the
                // last field the search starts from 0 again.
                next_field = index + 1 < N ? index + 1 : 0;
            } else if (!r.skip_value()) {
                return false;
            }
        }
        // next_element leaves the closing brace unread, so it is consumed here.
        r.bump();
        r.leave();
        // Can only be judged after the closing brace, as keys may come in any order. The first gap
        // in field order is the one reported. An absent optional or defaulted field is not
        // assigned and keeps its initial value, which is right because the callers here pass a
        // freshly built record.
        for (std::size_t i = 0; i < N; ++i)
            if (!seen[i] && !optional_field[i] && !defaulted[i])
                return r.fail_here(fmt::format("missing field `{}`", names[i]));
        return true;
    }
    if (c == '[') {
        if (!r.enter()) return false;
        r.bump();
        for (std::size_t i = 0; i < N; ++i) {
            const int n = r.next_element(i == 0, ']');
            if (n < 0) return false;
            if (n == 0) {
                // Fields with a default may be left off the end.
                bool rest_defaulted = true;
                // Every field from i on needs a default. Being optional is not enough in the array
                // form, where an empty optional has to be written as null.
                for (std::size_t k = i; k < N; ++k) rest_defaulted = rest_defaulted && defaulted[k];
                if (rest_defaulted) break;
                r.bump();
                // A record of two fields without defaults, given one element, fails with i = 1:
                // "invalid length 1", followed by the expected form "with 2 elements".
                return r.fail_here(fmt::format("invalid length {}, expected {}", i, length_text(expected(), N)));
            }
            if (!read_field(i)) return false;
        }
        // Also reached after the early break, with the closing bracket still unread, so both ways
        // end in the same check.
        return close_fixed(r);
    }
    if (c == Reader::kEnd) return r.eof_value();
    return r.invalid_type(expected());
}

// Reads what stands after the colon in {"Name": ...}. A unit variant accepts only null, a newtype
// takes its value directly, and the other shapes go through read_record.
template <class V, class Alt>
bool read_content(Reader& r, Alt& alt, std::string_view enum_name) {
    constexpr Shape shape = shape_of<Alt>;
    if constexpr (shape == Shape::Unit) {
        if (r.peek() == 'n') return r.literal("null");
        return r.invalid_type("unit");
    } else if constexpr (shape == Shape::Newtype) {
        return read(r, std::get<0>(alt.ov_fields()));
    } else {
        return read_record(r, alt, enum_name);
    }
}

// Says what was found when a variant with data is given as a bare name. A unit variant would fall
// into the last branch, but read_enum does not look up the text for one.
template <class Alt>
constexpr std::string_view bare_name_refusal() {
    constexpr Shape shape = shape_of<Alt>;
    if constexpr (shape == Shape::Newtype)
        return "newtype variant";
    else if constexpr (shape == Shape::Tuple)
        return "tuple variant";
    else
        return "struct variant";
}

// Takes the variant apart into its alternatives and builds tables indexed like them, so that an
// index found at run time can pick code compiled for one alternative.
template <class V, class Base>
struct VariantJson;
template <class V, class... Ts>
struct VariantJson<V, std::variant<Ts...>> {
    static constexpr std::array<std::string_view, sizeof...(Ts)> names{shown_name<Ts>...};
    static constexpr std::array<bool, sizeof...(Ts)> unit{(shape_of<Ts> == Shape::Unit)...};
    static constexpr std::array<std::string_view, sizeof...(Ts)> refusal{bare_name_refusal<Ts>()...};

    using Fn = bool (*)(Reader&, V&);
    template <std::size_t I>
    static bool content(Reader& r, V& out) {
        // emplace discards whatever out held and starts from a default-built alternative, so
        // absent fields have their defaults.
        auto& alt = out.template emplace<I>();
        return read_content<V>(r, alt, shown_name<V>);
    }
    template <std::size_t I>
    static bool bare(Reader&, V& out) {
        out.template emplace<I>();
        return true;
    }
    // One function pointer per alternative, in declaration order, matching names and unit.
    static constexpr auto contents = []<std::size_t... I>(std::index_sequence<I...>) {
        return std::array<Fn, sizeof...(Ts)>{&content<I>...};
    }
    (std::index_sequence_for<Ts...>{});
    static constexpr auto bares = []<std::size_t... I>(std::index_sequence<I...>) {
        return std::array<Fn, sizeof...(Ts)>{&bare<I>...};
    }
    (std::index_sequence_for<Ts...>{});
};

// An enum: a bare variant name for a variant without data, or an object of exactly one member, the name and the
// variant's data. names, unit and refusal describe the variants; set builds variant i (bare) or reads its data.
template <std::size_t N, class Bare, class Content>
bool read_enum(Reader& r, const std::array<std::string_view, N>& names, const std::array<bool, N>& unit,
               const std::array<std::string_view, N>& refusal, Bare&& bare, Content&& content) {
    int c = r.peek();
    if (c == '"') {
        std::string_view name;
        if (!r.string(name, true)) return false;
        const std::size_t i = find_name(name, names);
        if (i == N) return unknown_variant(r, name, names);
        // Tested before bare is called, so an alternative with data is never built empty from its
        // name alone.
        if (!unit[i]) return r.invalid_type_found("unit variant", refusal[i]);
        return bare(i);
    }
    if (c == '{') {
        if (!r.enter()) return false;
        r.bump();
        c = r.peek();
        if (c == Reader::kEnd) return r.eof_value();
        // An empty object ends up here too, since its closing brace is not a quote.
        if (c != '"') return r.invalid_type("variant identifier");
        std::string_view name;
        if (!r.string(name, true)) return false;
        const std::size_t i = find_name(name, names);
        if (i == N) return unknown_variant(r, name, names);
        if (!r.member_colon()) return false;
        if (!content(i)) return false;
        r.leave();
        c = r.peek();
        if (c == '}') {
            r.bump();
            return true;
        }
        if (c == Reader::kEnd) return r.fail_here("EOF while parsing an object");
        // A second member or a trailing comma lands here: after the data only the closing brace is
        // accepted.
        return r.fail_peek("expected value");
    }
    if (c == Reader::kEnd) return r.eof_value();
    return r.fail_peek("expected value");
}

template <class T>
bool read_integer(Reader& r, T& out) {
    const int c = r.peek();
    if (c == '-' || (c >= '0' && c <= '9')) {
        Number n;
        if (!r.number(n)) return false;
        constexpr std::string_view name = int_name<T>();
        // A number read as a float is refused for an integer type, with no rounding.
        if (n.kind == Number::Float) return r.invalid_type_found(describe_float(n.d), name);
        bool fits;
        if (n.kind == Number::Unsigned) {
            // Compared in 64 bits before the cast, so 300 for a u8 fails against 255 instead of
            // becoming 44.
            fits = n.u <= static_cast<std::uint64_t>(std::numeric_limits<T>::max());
            if (fits) out = static_cast<T>(n.u);
        } else {
            // For an unsigned T the first test already refuses the value. For an i8, -128 fits and
            // -129 does not; a negative value needs no upper check.
            fits = std::is_signed_v<T> && n.i >= static_cast<std::int64_t>(std::numeric_limits<T>::min());
            if (fits) out = static_cast<T>(n.i);
        }
        if (!fits) return r.fail_here(fmt::format("invalid value: {}, expected {}", describe_integer(n), name));
        return true;
    }
    if (c == Reader::kEnd) return r.eof_value();
    return r.invalid_type(int_name<T>());
}

template <class T>
bool read(Reader& r, T& out) {
    // bool comes before the integers because std::is_integral_v holds for it too. In the other
    // order it would reach int_name and fail to build.
    if constexpr (std::is_same_v<T, bool>) {
        const int c = r.peek();
        if (c == 't') {
            out = true;
            return r.literal("true");
        }
        if (c == 'f') {
            out = false;
            return r.literal("false");
        }
        if (c == Reader::kEnd) return r.eof_value();
        return r.invalid_type("a boolean");
    } else if constexpr (std::is_integral_v<T>) {
        return read_integer(r, out);
    } else if constexpr (std::is_same_v<T, float>) {
        const int c = r.peek();
        // A value beyond the f32 range is accepted: 1e39 is above the limit in narrow_to_f32 and
        // becomes infinity.
        if (c == '-' || (c >= '0' && c <= '9')) {
            Number n;
            if (!r.number(n)) return false;
            // Integers go to the nearest f32 directly, not through a double.
            out = n.kind == Number::Unsigned   ? static_cast<float>(n.u)
                  : n.kind == Number::Negative ? static_cast<float>(n.i)
                                               : narrow_to_f32(n.d);
            return true;
        }
        if (c == Reader::kEnd) return r.eof_value();
        return r.invalid_type("f32");
    } else if constexpr (std::is_same_v<T, std::string>) {
        const int c = r.peek();
        if (c == '"') {
            std::string_view s;
            if (!r.string(s, true)) return false;
            // s is only a view, so the text is copied into the record here.
            out.assign(s);
            return true;
        }
        if (c == Reader::kEnd) return r.eof_value();
        return r.invalid_type("a string");
    } else if constexpr (is_optional<T>::value) {
        // The first letter decides: anything starting with n has to be the whole word null, and
        // any other value is read as the contained type.
        if (r.peek() == 'n') {
            out.reset();
            return r.literal("null");
        }
        return read(r, out.emplace());
    } else if constexpr (is_vector<T>::value) {
        const int c = r.peek();
        if (c != '[') {
            if (c == Reader::kEnd) return r.eof_value();
            return r.invalid_type("a sequence");
        }
        if (!r.enter()) return false;
        r.bump();
        out.clear();
        for (bool first = true;; first = false) {
            const int n = r.next_element(first, ']');
            if (n < 0) return false;
            if (n == 0) break;
            // Each element is default-built in place and then filled. After a failure a partly
            // read element stays behind, but read_document replaces the whole result with the
            // error.
            if (!read(r, out.emplace_back())) return false;
        }
        r.bump();
        r.leave();
        return true;
    } else if constexpr (is_std_array<T>::value || is_tuple_like<T>::value) {
        auto expected = [] {
            return is_std_array<T>::value ? fmt::format("an array of length {}", std::tuple_size_v<T>)
                                          : fmt::format("a tuple of size {}", std::tuple_size_v<T>);
        };
        const int c = r.peek();
        if (c != '[') {
            if (c == Reader::kEnd) return r.eof_value();
            return r.invalid_type(expected());
        }
        if (!r.enter()) return false;
        r.bump();
        std::size_t i = 0;
        // std::apply hands over the elements as references, which lets arrays, pairs and tuples
        // with mixed types share one routine.
        const bool ok = std::apply(
            [&](auto&... e) {
                auto one = [&](auto& elem) {
                    const int n = r.next_element(i == 0, ']');
                    if (n < 0) return false;
                    if (n == 0) {
                        r.bump();
                        // i counts the elements present so far: [1.5] for a pair gives "invalid
                        // length 1, expected a tuple of size 2".
                        return r.fail_here(fmt::format("invalid length {}, expected {}", i, expected()));
                    }
                    ++i;
                    return read(r, elem);
                };
                // The fold runs from left to right and stops at the first failure, so elements
                // match the text by position.
                return (one(e) && ...);
            },
            out);
        return ok && close_fixed(r);
    } else if constexpr (NamedEnum<T>) {
        constexpr std::size_t N = enum_count<T>;
        static constexpr std::array<bool, N> unit = [] {
            std::array<bool, N> a{};
            a.fill(true);
            return a;
        }();
        // Empty texts suffice, because every entry of unit is true and refusal is read only where
        // unit is false.
        static constexpr std::array<std::string_view, N> refusal{};
        return read_enum(
            r, enum_names<T>, unit, refusal,
            [&](std::size_t i) {
                // Relies on the enumerators having the values 0, 1, 2 and so on in the order of
                // enum_names.
                out = static_cast<T>(i);
                return true;
            },
            [&](std::size_t i) {
                out = static_cast<T>(i);
                if (r.peek() == 'n') return r.literal("null");
                return r.invalid_type("unit");
            });
    } else if constexpr (VariantLike<T>) {
        using J = VariantJson<T, variant_base_t<T>>;
        return read_enum(
            r, J::names, J::unit, J::refusal, [&](std::size_t i) { return J::bares[i](r, out); },
            [&](std::size_t i) { return J::contents[i](r, out); });
    } else if constexpr (Described<T>) {
        return read_record(r, out, {});
    } else {
        static_assert(always_false<T>, "no JSON form for this type");
    }
}

// One whole document: the value, then nothing but whitespace.
template <class T>
Result<T, JsonReadError> read_document(std::string_view input, bool check_utf8) {
    Reader r(input, check_utf8);
    Result<T, JsonReadError> out(std::in_place);  // built in place: no copy of the message on the way out
    if (r.peek() == Reader::kEnd) {
        // Nothing but whitespace: reported at the very start, whatever the whitespace was.
        r.fail_at("EOF while parsing a value", 0);
        out = Failure{std::move(*r.error())};
    } else if (!read(r, out.value())) {
        // Dereferences the error without a test, so a new reading routine must record one before
        // it returns false.
        out = Failure{std::move(*r.error())};
    } else if (r.peek() != Reader::kEnd) {
        // Replaces a value that was read in full: one stray character after the document makes the
        // whole read fail.
        r.fail_peek("trailing characters");
        out = Failure{std::move(*r.error())};
    }
    return out;
}

}  // namespace ov::json

// Explicit instantiation of the two entry points for a record type.
#define OV_JSON_RECORD(T)                                                                              \
    template <>                                                                                        \
    ::ov::Result<T, ::ov::JsonReadError> ov::read_json_text<T>(std::string_view text) {                \
        return ::ov::json::read_document<T>(text, false);                                              \
    }                                                                                                  \
    template <>                                                                                        \
    ::ov::Result<T, ::ov::JsonReadError> ov::read_json_bytes<T>(std::span<const std::uint8_t> bytes) { \
        return ::ov::json::read_document<T>(                                                           \
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), true);        \
    }
