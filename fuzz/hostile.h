#pragma once
// Builds any message of the wire's types with values a hostile or broken server might send: ids nothing knows and
// ids that look like paths, NaN and infinities, the extremes of every integer, BBCode and bytes that are not UTF-8.
// It walks a type as the binary codec does, so every field of every message can be reached. Shared by the client
// fuzz target and the tests that keep what it found.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "common/fields.h"
#include "protocol/wire_codec.h"

namespace ov::hostile {

// The values that have caught clients out before, and some that merely look plausible.
inline const std::array<const char*, 22> kTexts = {
    "",
    "laser",
    "human_hornet",
    "torp1",
    "no_such_def",
    "../../../../etc/passwd",
    "res://scenes/../../project.godot",
    "res://scenes/ships/none.tscn",
    "user://save",
    "/root/World",
    "%Value",
    "..",
    "[b]bold[/b]",
    "[url=https://example.invalid]click[/url]",
    "[color=#ff0000][font_size=400]big",
    "[img]res://resources/none.png[/img]",
    "[/color][/b][/i]",
    "\xff\xfe\xc0\x80 not utf-8",
    "tab\there\nnewline",
    "{}",
    "%s%s%n",
    "\xe2\x80\xae right to left",
};

// Where the bytes come from: the fuzzer's input, read from the front; zeros once it runs out.
class Source {
public:
    Source(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ >= size_; }
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::uint64_t bits(int bytes) {
        std::uint64_t v = 0;
        for (int i = 0; i < bytes; ++i) v = v << 8 | byte();
        return v;
    }
    std::size_t below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(bits(n > 255 ? 2 : 1) % n); }
    // How many elements a list gets: mostly few, now and then enough to matter, and never more than a frame of a
    // real server would carry in all.
    std::size_t count() {
        const std::size_t n = below(16);
        const std::size_t want = n < 12 ? n % 4 : n == 15 ? 200 : 16;
        const std::size_t granted = std::min(want, elements_left_);
        elements_left_ -= granted;
        return granted;
    }
    void new_message() { elements_left_ = 600; }
    std::vector<std::uint8_t> raw(std::size_t most) {
        const std::size_t n = std::min(below(most + 1), size_ - std::min(at_, size_));
        std::vector<std::uint8_t> out(data_ + at_, data_ + at_ + n);
        at_ += n;
        return out;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
    std::size_t elements_left_ = 600;
};

template <class T>
void fill(Source& in, T& out);

template <class I>
I integer(Source& in) {
    using L = std::numeric_limits<I>;
    switch (in.below(8)) {
        case 0:
            return L::max();
        case 1:
            return L::min();
        case 2:
            return static_cast<I>(-1);
        case 3:
            return I{0};
        case 4:
            return static_cast<I>(in.below(8));  // small: slots, teams, kinds
        case 5:
            return static_cast<I>(100 + 100 * in.below(4));  // zone-like
        default:
            return static_cast<I>(in.bits(sizeof(I)));
    }
}

inline float real(Source& in) {
    using L = std::numeric_limits<float>;
    switch (in.below(12)) {
        case 0:
            return L::quiet_NaN();
        case 1:
            return -L::quiet_NaN();
        case 2:
            return L::infinity();
        case 3:
            return -L::infinity();
        case 4:
            return L::max();
        case 5:
            return L::lowest();
        case 6:
            return L::denorm_min();
        case 7:
            return -0.0F;
        case 8:
            return 1e30F;
        case 9:
            return static_cast<float>(static_cast<int>(in.bits(2)) - 32768) * 0.25F;  // on the map
        default: {
            const auto bits = static_cast<std::uint32_t>(in.bits(4));
            float f = 0;
            static_assert(sizeof f == sizeof bits);
            std::memcpy(&f, &bits, sizeof f);
            return f;
        }
    }
}

inline std::string text(Source& in) {
    const std::size_t pick = in.below(kTexts.size() + 4);
    if (pick < kTexts.size()) return kTexts[pick];
    if (pick == kTexts.size()) return std::string(4096 + in.below(4096), 'W');
    if (pick == kTexts.size() + 1) return std::string("\0inside", 7);
    if (pick == kTexts.size() + 2) {
        // Long UTF-8 whose code points straddle every cut a log or a label makes by bytes.
        std::string out(in.below(4), 'c');
        for (int i = 0; i < 120; ++i) out += "\xe2\x82\xac";
        return out;
    }
    const auto bytes = in.raw(24);
    return {bytes.begin(), bytes.end()};
}

template <class V, std::size_t I>
void fill_alternative(Source& in, V& out) {
    fill(in, out.template emplace<I>());
}

template <class V, class Base>
struct Alternatives;
template <class V, class... Ts>
struct Alternatives<V, std::variant<Ts...>> {
    using Fn = void (*)(Source&, V&);
    static constexpr auto table = []<std::size_t... I>(std::index_sequence<I...>) {
        return std::array<Fn, sizeof...(Ts)>{&fill_alternative<V, I>...};
    }
    (std::index_sequence_for<Ts...>{});
};

template <class T>
void fill(Source& in, T& out) {
    if constexpr (std::is_same_v<T, bool>) {
        out = (in.byte() & 1) != 0;
    } else if constexpr (std::is_same_v<T, float>) {
        out = real(in);
    } else if constexpr (std::is_integral_v<T>) {
        out = integer<T>(in);
    } else if constexpr (std::is_same_v<T, std::string>) {
        out = text(in);
    } else if constexpr (NamedEnum<T>) {
        out = static_cast<T>(in.below(enum_count<T>));
    } else if constexpr (wire::is_optional<T>::value) {
        if (in.byte() & 1)
            fill(in, out.emplace());
        else
            out.reset();
    } else if constexpr (wire::is_vector<T>::value) {
        out.clear();
        const std::size_t n = in.count();
        for (std::size_t i = 0; i < n; ++i) fill(in, out.emplace_back());
    } else if constexpr (wire::is_std_array<T>::value) {
        for (auto& e : out) fill(in, e);
    } else if constexpr (wire::is_tuple_like<T>::value) {
        std::apply([&](auto&... e) { (fill(in, e), ...); }, out);
    } else if constexpr (wire::is_map<T>::value) {
        out.clear();
        const std::size_t n = in.count();
        for (std::size_t i = 0; i < n; ++i) {
            typename T::key_type k{};
            typename T::mapped_type v{};
            fill(in, k);
            fill(in, v);
            out.insert_or_assign(std::move(k), std::move(v));
        }
    } else if constexpr (VariantLike<T>) {
        using Base = variant_base_t<T>;
        Alternatives<T, Base>::table[in.below(std::variant_size_v<Base>)](in, out);
    } else if constexpr (Described<T>) {
        std::apply([&](auto&... f) { (fill(in, f), ...); }, out.ov_fields());
    } else {
        static_assert(wire::always_false<T>, "no hostile form for this type");
    }
}

}  // namespace ov::hostile
