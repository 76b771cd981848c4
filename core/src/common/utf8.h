#pragma once
// UTF-8 as the standard has it: no overlong forms, no surrogates, nothing above U+10FFFF.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ov {

// The sequence that begins at p (n > 0 bytes left): len is the length its first byte announces (0 for a byte that
// begins none), good how many of its bytes are there and belong to it. It is valid when len > 0 and good == len.
struct Utf8Sequence {
    std::size_t len = 0;
    std::size_t good = 0;
};

inline Utf8Sequence utf8_sequence(const std::uint8_t* p, std::size_t n) noexcept {
    const std::uint8_t c = p[0];
    Utf8Sequence s;
    std::uint8_t lo = 0x80, hi = 0xBF;  // the range of the second byte
    if (c < 0x80) {
        s.len = 1;
    } else if (c >= 0xC2 && c <= 0xDF) {
        s.len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        s.len = 3;
        if (c == 0xE0) lo = 0xA0;  // no overlong forms
        if (c == 0xED) hi = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        s.len = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
    } else {
        return s;
    }
    s.good = 1;
    while (s.good < s.len && s.good < n) {
        const std::uint8_t cc = p[s.good];
        if (s.good == 1 ? (cc < lo || cc > hi) : (cc & 0xC0) != 0x80) break;
        ++s.good;
    }
    return s;
}

bool is_valid_utf8(const std::uint8_t* p, std::size_t n) noexcept;
inline bool is_valid_utf8(std::string_view s) noexcept {
    return is_valid_utf8(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
}

// Appends code point `c` (at most U+10FFFF, no surrogate) to `out` in its shortest form.
inline void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// `bytes` as UTF-8, each invalid sequence replaced by U+FFFD: the longest start of a valid sequence is replaced as
// one, as is a byte that starts none.
std::string lossy_utf8(std::string_view bytes);

}  // namespace ov
