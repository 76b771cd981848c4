/*
 * Checks and decodes JSON text with one cursor, at_, that only moves forward from begin_ to end_.
 * A caller uses peek() to pass whitespace and see the first byte of a token, then calls string(),
 * number() or literal(), which start exactly at that byte. Strings without escapes come out as
 * views into the input, while others are rebuilt in scratch_. A failure stores its text and
 * position in error_ and returns false, which each caller hands straight up. skip_value() and
 * invalid_type() choose by first byte among these same readers, so skipped or mistyped scalars
 * meet the same syntax checks as wanted ones.
 */
#include "protocol/json_reader.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

#include "common/utf8.h"

namespace ov {

std::string JsonReadError::to_string() const { return fmt::format("{} at line {} column {}", message, line, column); }

namespace json {

namespace {
// Compares ASCII codes directly, so a negative char is harmless and the locale plays no part.
bool is_digit(char c) noexcept { return c >= '0' && c <= '9'; }

}  // namespace

// Finds the line and column by rescanning the input from the start, so the readers need not track
// them and only a failure pays for it. index counts the bytes up to and including the reported
// one, which makes the column 1-based. With "[1,\nx" and index 5, one newline is passed,
// line_start is 4 and the column is 1.
bool Reader::fail_at(std::string message, std::size_t index) {
    JsonReadError e;
    e.message = std::move(message);
    std::size_t line_start = 0;
    for (std::size_t i = 0; i < index; ++i) {
        if (begin_[i] == '\n') {
            ++e.line;
            line_start = i + 1;
        }
    }
    e.column = index - line_start;
    error_ = std::move(e);
    return false;
}

// Blames the byte not yet consumed, hence one more than offset(). At the end of the input there is
// no such byte, and the index is held to the input size.
bool Reader::fail_peek(std::string_view message) {
    const std::size_t size = static_cast<std::size_t>(end_ - begin_);
    const std::size_t here = offset();
    return fail_at(std::string(message), here < size ? here + 1 : size);
}

bool Reader::fail_here(std::string_view message) { return fail_at(std::string(message), offset()); }

bool Reader::eof_in(char close) {
    return fail_here(close == ']' ? "EOF while parsing a list" : "EOF while parsing an object");
}

bool Reader::no_comma(char close) { return fail_peek(close == ']' ? "expected `,` or `]`" : "expected `,` or `}`"); }

// member_colon() has already peeked, so whitespace is behind the cursor. Input that ends here gets
// the end-of-input text instead of the missing-colon one.
bool Reader::no_colon() {
    if (peek() == kEnd) return fail_here("EOF while parsing an object");
    return fail_peek("expected `:`");
}

// Matches byte by byte so that an error points at the first wrong letter. What follows the word is
// not examined: "nullx" passes here and the x is left for the next read.
bool Reader::literal(std::string_view word) {
    for (char c : word) {
        if (at_ == end_) return eof_value();
        if (*at_ != c) return fail_peek("expected ident");
        ++at_;
    }
    return true;
}

bool Reader::string(std::string_view& out, bool check) {
    ++at_;  // the opening quote
    const char* start = at_;
    for (const char* p = at_; p != end_; ++p) {
        // Without the unsigned cast, bytes from 0x80 up would be negative where char is signed and
        // would be taken for control characters below.
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '"') {
            out = std::string_view(start, static_cast<std::size_t>(p - start));
            at_ = p + 1;
            // The cursor is already behind the closing quote, so the error position is the end of
            // the string, not the bad byte.
            if (check && check_utf8_ && !is_valid_utf8(out)) return fail_here("invalid unicode code point");
            return true;
        }
        if (c == '\\') {
            // The cursor must stand on the backslash here, because string_slow() copies everything
            // before it and resumes from it.
            at_ = p;
            return string_slow(start, out, check);
        }
        if (c < 0x20) {
            at_ = p;
            return fail_peek("control character (\\u0000-\\u001F) found while parsing a string");
        }
    }
    at_ = end_;
    return fail_here("EOF while parsing a string");
}

// Reads exactly four hex digits, four bits each, from the cursor and leaves it behind the last
// one. For "00e9" out goes 0, 0, 0xe, 0xe9.
bool Reader::hex4(std::uint32_t& out) {
    out = 0;
    for (int i = 0; i < 4; ++i) {
        if (at_ == end_) return fail_here("EOF while parsing a string");
        const char c = *at_;
        std::uint32_t v;
        if (c >= '0' && c <= '9') {
            v = static_cast<std::uint32_t>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            v = static_cast<std::uint32_t>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            v = static_cast<std::uint32_t>(c - 'A' + 10);
        } else {
            return fail_peek("invalid escape");
        }
        out = out << 4 | v;
        ++at_;
    }
    return true;
}

bool Reader::string_slow(const char* start, std::string_view& out, bool check) {
    // Keeps the plain text already scanned between the opening quote and the first backslash.
    // assign() also drops whatever an earlier string left in the buffer.
    scratch_.assign(start, at_);
    while (at_ != end_) {
        const unsigned char c = static_cast<unsigned char>(*at_);
        if (c == '"') {
            ++at_;
            out = scratch_;
            if (check && check_utf8_ && !is_valid_utf8(out)) return fail_here("invalid unicode code point");
            return true;
        }
        if (c < 0x20) return fail_peek("control character (\\u0000-\\u001F) found while parsing a string");
        if (c != '\\') {
            scratch_.push_back(static_cast<char>(c));
            ++at_;
            continue;
        }
        ++at_;
        // Leaves the while loop, so a backslash as the last byte ends in the end-of-input error at
        // the bottom.
        if (at_ == end_) break;
        const char e = *at_;
        switch (e) {
            case '"':
                scratch_.push_back('"');
                break;
            case '\\':
                scratch_.push_back('\\');
                break;
            case '/':
                scratch_.push_back('/');
                break;
            case 'b':
                scratch_.push_back('\b');
                break;
            case 'f':
                scratch_.push_back('\f');
                break;
            case 'n':
                scratch_.push_back('\n');
                break;
            case 'r':
                scratch_.push_back('\r');
                break;
            case 't':
                scratch_.push_back('\t');
                break;
            case 'u': {
                ++at_;
                std::uint32_t cp = 0;
                if (!hex4(cp)) return false;
                // A low surrogate is valid only as the second half of a pair, which is read
                // further down, so one met first is an error.
                if (cp >= 0xDC00 && cp <= 0xDFFF) return fail_here("lone leading surrogate in hex escape");
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    if (end_ - at_ < 2 || at_[0] != '\\' || at_[1] != 'u') {
                        if (at_ == end_) return fail_here("EOF while parsing a string");
                        return fail_peek("unexpected end of hex escape");
                    }
                    at_ += 2;
                    std::uint32_t lo = 0;
                    if (!hex4(lo)) return false;
                    if (lo < 0xDC00 || lo > 0xDFFF) return fail_here("lone leading surrogate in hex escape");
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                }
                append_utf8(scratch_, static_cast<char32_t>(cp));
                continue;  // hex4 has moved past the digits
            }
            default:
                return fail_peek("invalid escape");
        }
        ++at_;
    }
    at_ = end_;
    return fail_here("EOF while parsing a string");
}

// Scans the number once for syntax while collecting its digits, then picks the narrowest form:
// unsigned, negative integer or double. The cursor must be on a digit or a minus sign, since the
// first byte is read without an end check. Digits are gathered in mag with the point ignored, and
// frac_digits remembers how far to shift back: 1.25e1 gives mag 125, frac_digits 2 and exp 1, so
// 125 / 10 = 12.5.
bool Reader::number(Number& out) {
    const char* s = at_;
    const char* p = at_;
    const bool negative = *p == '-';
    if (negative) ++p;
    // A sign, point or exponent mark needs its digits even where the input ends.
    if (p == end_) {
        at_ = p;
        return fail_here("invalid number");
    }
    std::uint64_t mag = 0;
    bool overflow = false;
    bool exact_digits = true;  // every digit fits the mantissa below
    std::int64_t frac_digits = 0;
    bool is_float = false;
    std::size_t int_digits = 0;  // significant integer digits, for telling an overflow from an underflow
    // A leading zero must stand alone, so "01" fails at the 1. int_digits stays 0 in this branch,
    // which the range check near the end relies on.
    if (*p == '0') {
        ++p;
        if (p != end_ && is_digit(*p)) {
            at_ = p;
            return fail_peek("invalid number");
        }
    } else if (is_digit(*p)) {
        while (p != end_ && is_digit(*p)) {
            const auto d = static_cast<std::uint64_t>(*p - '0');
            // Nineteen digits always fit; only the twentieth can overflow.
            if (int_digits >= 19 && mag > (std::numeric_limits<std::uint64_t>::max() - d) / 10) overflow = true;
            if (!overflow) mag = mag * 10 + d;
            ++int_digits;
            ++p;
        }
        if (int_digits > 19) exact_digits = false;
    } else {
        at_ = p;
        return fail_peek("invalid number");
    }
    std::int64_t lead_frac_zeros = 0;
    if (p != end_ && *p == '.') {
        ++p;
        is_float = true;
        if (p == end_) {
            at_ = p;
            return fail_here("invalid number");
        }
        if (!is_digit(*p)) {
            at_ = p;
            return fail_peek("invalid number");
        }
        bool nonzero = false;
        while (p != end_ && is_digit(*p)) {
            if (!nonzero && *p == '0') ++lead_frac_zeros;
            nonzero = nonzero || *p != '0';
            // Stops collecting before mag could grow far past 2^53. A digit dropped here clears
            // exact_digits, so the shortcut below is not taken with an incomplete mantissa.
            if (exact_digits && mag <= (std::uint64_t{1} << 53) / 10) {
                mag = mag * 10 + static_cast<std::uint64_t>(*p - '0');
                ++frac_digits;
            } else {
                exact_digits = false;
            }
            ++p;
        }
    }
    std::int64_t exp = 0;
    if (p != end_ && (*p == 'e' || *p == 'E')) {
        ++p;
        is_float = true;
        bool exp_negative = false;
        if (p != end_ && (*p == '+' || *p == '-')) exp_negative = *p++ == '-';
        if (p == end_) {
            at_ = p;
            return fail_here("invalid number");
        }
        if (!is_digit(*p)) {
            at_ = p;
            return fail_peek("invalid number");
        }
        while (p != end_ && is_digit(*p)) {
            // Further digits are checked but no longer added, so exp stays below 1000000 and a
            // very long exponent cannot overflow it.
            if (exp < 100000) exp = exp * 10 + (*p - '0');
            ++p;
        }
        if (exp_negative) exp = -exp;
    }
    // Set before any conversion, so range errors below are reported just behind the number.
    at_ = p;
    if (!is_float && !overflow) {
        if (!negative) {
            out.kind = Number::Unsigned;
            out.u = mag;
            return true;
        }
        if (mag != 0 && mag <= (std::uint64_t{1} << 63)) {
            out.kind = Number::Negative;
            // Negating in unsigned arithmetic keeps a magnitude of 2^63 defined; it becomes the
            // lowest int64 value.
            out.i = static_cast<std::int64_t>(0 - mag);
            return true;
        }
        // -0 is a floating-point number (negative zero); so is anything below the i64 range
    }
    out.kind = Number::Float;
    // A mantissa of at most 53 bits and a power of ten up to 22 are both exact doubles, so one multiplication or
    // division rounds correctly; anything else goes to the full conversion.
    static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const std::int64_t exp10 = exp - frac_digits;
    if (exact_digits && !overflow && mag <= (std::uint64_t{1} << 53) && exp10 >= -22 && exp10 <= 22) {
        double v = static_cast<double>(mag);
        v = exp10 >= 0 ? v * kPow10[exp10] : v / kPow10[-exp10];
        out.d = negative ? -v : v;
        return true;
    }
    double d = 0.0;
    const auto [ptr, ec] = std::from_chars(s, p, d);
    if (ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: the decimal magnitude tells which.
        const std::int64_t magnitude = int_digits > 0 && !(int_digits == 1 && s[negative ? 1 : 0] == '0')
                                           ? static_cast<std::int64_t>(int_digits) - 1 + exp
                                           : exp - lead_frac_zeros - 1;
        if (magnitude >= 0) return fail_here("number out of range");
        d = negative ? -0.0 : 0.0;
    } else if (ec != std::errc() || ptr != p) {
        return fail_here("invalid number");
    }
    if (std::isinf(d)) return fail_here("number out of range");
    out.d = d;
    return true;
}

// Each round reads one scalar or opening bracket, then the inner loop closes what ends there. In
// [1,{"a":2}] the 2 is followed by both closers, which are popped in turn until open is empty.
// Input after the value is left untouched.
bool Reader::skip_value() {
    // The closers of the open arrays and objects live here, not on the call stack: any depth is fine.
    std::string open;
    for (;;) {
        const int c = peek();
        std::string_view sv;
        Number n;
        bool opened = false;
        switch (c) {
            case kEnd:
                return eof_value();
            case '"':
                if (!string(sv, false)) return false;
                break;
            case 'n':
                if (!literal("null")) return false;
                break;
            case 't':
                if (!literal("true")) return false;
                break;
            case 'f':
                if (!literal("false")) return false;
                break;
            case '[':
            case '{':
                bump();
                open.push_back(c == '[' ? ']' : '}');
                opened = true;
                break;
            default:
                if (c == '-' || (c >= '0' && c <= '9')) {
                    if (!number(n)) return false;
                    break;
                }
                return fail_peek("expected value");
        }
        // Close what ends here, then go on to the next element of the innermost array or object still open.
        for (bool first = opened;; first = false) {
            if (open.empty()) return true;
            const int next = next_element(first, open.back());
            if (next < 0) return false;
            if (next > 0) break;
            bump();
            open.pop_back();
        }
        // In an object the name and colon are consumed here, so the next round always starts at a
        // value.
        if (open.back() == '}' && !(member_name(sv, false) && member_colon())) return false;
    }
}

bool Reader::invalid_type_found(std::string_view found, std::string_view expected) {
    return fail_here(fmt::format("invalid type: {}, expected {}", found, expected));
}

// Returns false on every path. Scalars are read first, so a malformed one reports its own syntax
// error instead of the type mismatch. Arrays and objects are not read, and the error points at
// their opening bracket.
bool Reader::invalid_type(std::string_view expected) {
    const int c = peek();
    std::string_view sv;
    Number n;
    switch (c) {
        case kEnd:
            return eof_value();
        case 'n':
            return literal("null") && invalid_type_found("null", expected);
        case 't':
            return literal("true") && invalid_type_found("boolean `true`", expected);
        case 'f':
            return literal("false") && invalid_type_found("boolean `false`", expected);
        case '"':
            return string(sv, false) && invalid_type_found(describe_string(sv), expected);
        case '[':
            return fail_peek(fmt::format("invalid type: sequence, expected {}", expected));
        case '{':
            return fail_peek(fmt::format("invalid type: map, expected {}", expected));
        default:
            if (c == '-' || (c >= '0' && c <= '9')) {
                if (!number(n)) return false;
                return invalid_type_found(n.kind == Number::Float ? describe_float(n.d) : describe_integer(n),
                                          expected);
            }
            return fail_peek("expected value");
    }
}

std::string describe_integer(const Number& n) {
    return n.kind == Number::Negative ? fmt::format("integer `{}`", n.i) : fmt::format("integer `{}`", n.u);
}

std::string describe_float(double d) {
    std::string s = fmt::format("{}", d);
    // Whole values print without a point, so 5.0 would look like an integer; text with an
    // exponent, "inf" or "nan" contains other characters and stays as it is.
    if (s.find_first_not_of("-0123456789") == std::string::npos) s += ".0";
    return fmt::format("floating point `{}`", s);
}

// Quotes the text so that the message stays valid UTF-8. Bytes from 0x80 up are kept if the whole
// string is valid, otherwise each is written as \x and two hex digits. Backslashes are escaped
// too, so such a sequence cannot be confused with the same characters in the input.
std::string describe_string(std::string_view s) {
    std::string out = "string \"";
    const bool utf8 = is_valid_utf8(s);
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(static_cast<char>(c));
        } else if (c < 0x20 || (!utf8 && c >= 0x80)) {
            out += fmt::format("\\x{:02x}", c);
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    out.push_back('"');
    return out;
}

}  // namespace json
}  // namespace ov
