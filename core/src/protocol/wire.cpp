#include "protocol/wire.h"

namespace ov {

std::string_view describe(DecodeError e) noexcept {
    switch (e) {
        case DecodeError::UnexpectedEnd:
            return "Hit the end of buffer, expected more data";
        case DecodeError::BadVarint:
            return "A varint did not terminate within its allowed length";
        case DecodeError::BadBool:
            return "Found a bool that wasn't 0 or 1";
        case DecodeError::BadUtf8:
            return "Tried to parse invalid utf-8";
        case DecodeError::BadOption:
            return "Found an Option discriminant that wasn't 0 or 1";
        case DecodeError::InvalidValue:
            return "Deserialization failed: a variant index out of range";
    }
    return "Deserialization failed";
}

bool WireReader::read_long_varint_u32(std::uint32_t& out) noexcept {
    std::uint64_t v = 0;
    if (!read_varint<5, 0x0F>(v)) return false;
    out = static_cast<std::uint32_t>(v);
    return true;
}

bool WireReader::read_long_varint_u64(std::uint64_t& out) noexcept { return read_varint<10, 0x01>(out); }

bool is_valid_utf8(const std::uint8_t* p, std::size_t n) noexcept {
    const std::uint8_t* end = p + n;
    while (p < end) {
        // Eight ASCII bytes at a time: names and ids are mostly ASCII.
        if (end - p >= 8) {
            std::uint64_t w;
            std::memcpy(&w, p, 8);
            if ((w & 0x8080808080808080ull) == 0) {
                p += 8;
                continue;
            }
        }
        const std::uint8_t b = *p;
        if (b < 0x80) {
            ++p;
            continue;
        }
        std::size_t len;
        std::uint8_t lo = 0x80, hi = 0xBF;  // bounds of the second byte
        if (b >= 0xC2 && b <= 0xDF) {
            len = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            len = 3;
            if (b == 0xE0) lo = 0xA0;  // no overlong forms
            if (b == 0xED) hi = 0x9F;  // no surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            len = 4;
            if (b == 0xF0) lo = 0x90;
            if (b == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
        } else {
            return false;
        }
        if (static_cast<std::size_t>(end - p) < len) return false;
        if (p[1] < lo || p[1] > hi) return false;
        for (std::size_t i = 2; i < len; ++i)
            if ((p[i] & 0xC0) != 0x80) return false;
        p += len;
    }
    return true;
}

}  // namespace ov
