#pragma once
// The tokenizer under the JSON records: whitespace, literals, numbers, strings, and skipping a whole value of any
// depth without recursion. Errors carry the serde-style texts and the position where reading stopped.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "protocol/json.h"

namespace ov::json {

// A number as written: an exact integer where it has no fraction or exponent and fits, else a double.
struct Number {
    enum Kind : std::uint8_t { Unsigned, Negative, Float } kind = Unsigned;
    std::uint64_t u = 0;
    std::int64_t i = 0;
    double d = 0.0;
};

class Reader {
public:
    static constexpr int kEnd = -1;

    Reader(std::string_view input, bool check_utf8) noexcept
        : begin_(input.data()), at_(input.data()), end_(input.data() + input.size()), check_utf8_(check_utf8) {}

    // The next byte after whitespace, not consumed; kEnd at the end of the input.
    int peek() noexcept {
        while (at_ != end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\t' || *at_ == '\r')) ++at_;
        return at_ == end_ ? kEnd : static_cast<unsigned char>(*at_);
    }
    void bump() noexcept { ++at_; }
    bool at_end() const noexcept { return at_ == end_; }

    // Opening an array or object that a reader is reading: 127 may be open at once.
    bool enter() {
        if (depth_ == 1) return fail_peek("recursion limit exceeded");
        --depth_;
        return true;
    }
    void leave() noexcept { ++depth_; }

    // A string at the cursor (which is on its quote): the text without escapes, pointing into the input or into the
    // scratch buffer, valid until the next string is read. check: whether this string is kept or compared as a key.
    bool string(std::string_view& out, bool check);
    bool number(Number& out);
    // null, true or false at the cursor, spelled out in full.
    bool literal(std::string_view word);
    // One complete value of any kind, checked and dropped; its nesting is neither counted nor limited.
    bool skip_value();

    // The punctuation of arrays and objects, one for the values read and the values skipped. After the opening
    // (first) or an element of an array (close ']') or object (close '}'): 1 when an element follows, its comma
    // consumed; 0 at the closer, which is left for the caller; -1 on error.
    int next_element(bool first, char close) {
        int c = peek();
        if (c == close) return 0;
        if (c == kEnd) return eof_in(close), -1;
        if (first) return 1;
        if (c != ',') return no_comma(close), -1;
        bump();
        c = peek();
        if (c == close) return fail_peek("trailing comma"), -1;
        if (c == kEnd) return eof_value(), -1;
        return 1;
    }
    // A member's name, decoded as string() does, and the colon after it.
    bool member_name(std::string_view& out, bool check) {
        if (peek() != '"') return fail_peek("key must be a string");
        return string(out, check);
    }
    bool member_colon() {
        if (peek() != ':') return no_colon();
        bump();
        return true;
    }

    // "invalid type: <what is at the cursor>, expected <expected>"; the value found is read to describe it.
    bool invalid_type(std::string_view expected);
    bool invalid_type_found(std::string_view found, std::string_view expected);

    // Failures at the byte under the cursor (peeked) or just behind what was consumed.
    bool fail_peek(std::string_view message);
    bool fail_here(std::string_view message);
    bool fail_at(std::string message, std::size_t index);
    // The usual end-of-input texts.
    bool eof_value() { return fail_here("EOF while parsing a value"); }
    bool eof_in(char close);

    std::optional<JsonReadError>& error() noexcept { return error_; }
    std::size_t offset() const noexcept { return static_cast<std::size_t>(at_ - begin_); }

private:
    bool no_comma(char close);
    bool no_colon();
    bool string_slow(const char* start, std::string_view& out, bool check);
    bool hex4(std::uint32_t& out);

    const char* begin_;
    const char* at_;
    const char* end_;
    bool check_utf8_;
    std::uint8_t depth_ = 128;
    std::string scratch_;
    std::optional<JsonReadError> error_;
};

// Texts of the values found, for "invalid type" and "invalid value".
std::string describe_integer(const Number& n);
std::string describe_float(double d);
std::string describe_string(std::string_view s);

}  // namespace ov::json
