#pragma once
// The compact binary encoding of the zone link: little-endian f32, LEB128 varints, zigzag signed integers,
// length-prefixed strings and sequences. The writer appends to one growing buffer; the reader walks a borrowed slice
// once, forward, and stops at the first error.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/utf8.h"

namespace ov {

enum class DecodeError : std::uint8_t { UnexpectedEnd, BadVarint, BadBool, BadUtf8, BadOption, InvalidValue };

// One line that callers put into their log lines.
std::string_view describe(DecodeError e) noexcept;

// A forged count may reserve no more than this many bytes before its elements have decoded.
inline constexpr std::size_t PREALLOC_LIMIT_BYTES = 1u << 20;

class WireWriter {
public:
    WireWriter() = default;
    explicit WireWriter(std::vector<std::uint8_t> buffer) : buf_(std::move(buffer)) {}

    void write_u8(std::uint8_t v) { buf_.push_back(v); }
    void write_bool(bool v) { buf_.push_back(v ? 1 : 0); }
    void write_varint_u32(std::uint32_t v) { write_varint_u64(v); }
    void write_varint_u64(std::uint64_t v) {
        std::uint8_t tmp[10];
        std::size_t n = 0;
        while (v >= 0x80) {
            tmp[n++] = static_cast<std::uint8_t>(v | 0x80);
            v >>= 7;
        }
        tmp[n++] = static_cast<std::uint8_t>(v);
        buf_.insert(buf_.end(), tmp, tmp + n);
    }
    void write_len(std::uint64_t n) { write_varint_u64(n); }
    void write_zigzag_i32(std::int32_t v) {
        write_varint_u32((static_cast<std::uint32_t>(v) << 1) ^ static_cast<std::uint32_t>(v >> 31));
    }
    void write_zigzag_i64(std::int64_t v) {
        write_varint_u64((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63));
    }
    void write_f32(float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        const std::uint8_t b[4] = {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
                                   static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
        buf_.insert(buf_.end(), b, b + 4);
    }
    void write_bytes(const std::uint8_t* p, std::size_t n) {
        write_len(n);
        buf_.insert(buf_.end(), p, p + n);
    }
    void write_str(std::string_view s) { write_bytes(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()); }
    void write_option_tag(bool present) { write_u8(present ? 1 : 0); }
    void write_variant_index(std::uint32_t index) { write_varint_u32(index); }

    const std::vector<std::uint8_t>& bytes() const noexcept { return buf_; }
    std::vector<std::uint8_t> take() && { return std::move(buf_); }

private:
    std::vector<std::uint8_t> buf_;
};

// Each read_* returns false on failure and leaves the reason in error(); the cursor is then of no further use.
class WireReader {
public:
    explicit WireReader(std::span<const std::uint8_t> bytes) noexcept
        : at_(bytes.data()), end_(bytes.data() + bytes.size()) {}

    DecodeError error() const noexcept { return error_; }
    std::size_t remaining() const noexcept { return static_cast<std::size_t>(end_ - at_); }
    bool fail(DecodeError e) noexcept {
        error_ = e;
        return false;
    }

    bool read_u8(std::uint8_t& out) noexcept {
        if (at_ == end_) return fail(DecodeError::UnexpectedEnd);
        out = *at_++;
        return true;
    }
    bool read_bool(bool& out) noexcept {
        if (at_ == end_) return fail(DecodeError::UnexpectedEnd);
        if (*at_ > 1) return fail(DecodeError::BadBool);
        out = *at_++ == 1;
        return true;
    }
    bool read_option_tag(bool& present) noexcept {
        if (at_ == end_) return fail(DecodeError::UnexpectedEnd);
        if (*at_ > 1) return fail(DecodeError::BadOption);
        present = *at_++ == 1;
        return true;
    }
    // One byte inline, longer forms out of line, so that the common case costs no call.
    bool read_varint_u32(std::uint32_t& out) noexcept {
        if (at_ != end_ && *at_ < 0x80) {
            out = *at_++;
            return true;
        }
        return read_long_varint_u32(out);
    }
    bool read_varint_u64(std::uint64_t& out) noexcept {
        if (at_ != end_ && *at_ < 0x80) {
            out = *at_++;
            return true;
        }
        return read_long_varint_u64(out);
    }
    bool read_len(std::uint64_t& out) noexcept { return read_varint_u64(out); }
    bool read_zigzag_i32(std::int32_t& out) noexcept {
        std::uint32_t v = 0;
        if (!read_varint_u32(v)) return false;
        out = static_cast<std::int32_t>((v >> 1) ^ (0u - (v & 1)));
        return true;
    }
    bool read_zigzag_i64(std::int64_t& out) noexcept {
        std::uint64_t v = 0;
        if (!read_varint_u64(v)) return false;
        out = static_cast<std::int64_t>((v >> 1) ^ (0ull - (v & 1)));
        return true;
    }
    bool read_f32(float& out) noexcept {
        if (remaining() < 4) return fail(DecodeError::UnexpectedEnd);
        const std::uint32_t bits = static_cast<std::uint32_t>(at_[0]) | static_cast<std::uint32_t>(at_[1]) << 8 |
                                   static_cast<std::uint32_t>(at_[2]) << 16 | static_cast<std::uint32_t>(at_[3]) << 24;
        std::memcpy(&out, &bits, 4);
        at_ += 4;
        return true;
    }
    // A length-prefixed run of bytes, borrowed from the input.
    bool read_bytes(std::span<const std::uint8_t>& out) noexcept {
        std::uint64_t n = 0;
        if (!read_len(n)) return false;
        if (n > remaining()) return fail(DecodeError::UnexpectedEnd);
        out = {at_, static_cast<std::size_t>(n)};
        at_ += n;
        return true;
    }
    bool read_string(std::string& out) {
        std::span<const std::uint8_t> b;
        if (!read_bytes(b)) return false;
        if (!is_short_ascii(b) && !is_valid_utf8(b.data(), b.size())) return fail(DecodeError::BadUtf8);
        out.assign(reinterpret_cast<const char*>(b.data()), b.size());
        return true;
    }
    bool read_variant_index(std::uint32_t count, std::uint32_t& out) noexcept {
        if (!read_varint_u32(out)) return false;
        if (out >= count) return fail(DecodeError::InvalidValue);
        return true;
    }

private:
    // Keys, cloak states and most names: a few ASCII bytes, checked here without a call.
    static bool is_short_ascii(std::span<const std::uint8_t> b) noexcept {
        if (b.size() > 16) return false;
        std::uint8_t any = 0;
        for (std::uint8_t c : b) any |= c;
        return any < 0x80;
    }
    bool read_long_varint_u32(std::uint32_t& out) noexcept;
    bool read_long_varint_u64(std::uint64_t& out) noexcept;

    template <int L, std::uint8_t B>
    bool read_varint(std::uint64_t& out) noexcept {
        std::uint64_t v = 0;
        for (int k = 0; k < L; ++k) {
            if (at_ == end_) return fail(DecodeError::UnexpectedEnd);
            const std::uint8_t b = *at_++;
            if (k == L - 1) {
                if (b > B) return fail(DecodeError::BadVarint);
                out = v | static_cast<std::uint64_t>(b) << (7 * k);
                return true;
            }
            v |= static_cast<std::uint64_t>(b & 0x7F) << (7 * k);
            if (!(b & 0x80)) {
                out = v;
                return true;
            }
        }
        return fail(DecodeError::BadVarint);  // not reached: the last byte always returns
    }

    const std::uint8_t* at_;
    const std::uint8_t* end_;
    DecodeError error_ = DecodeError::UnexpectedEnd;
};

}  // namespace ov
