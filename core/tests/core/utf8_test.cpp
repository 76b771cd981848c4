#include "common/utf8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace ov {
namespace {

TEST(Utf8, ValidTextPassesAndEachBrokenSequenceBecomesOneReplacement) {
    const std::string r = "\xEF\xBF\xBD";  // U+FFFD
    struct Case {
        std::string bytes;
        std::string lossy;  // the same bytes when they are valid
    };
    const Case cases[] = {
        {"", ""},
        {"plain ascii", "plain ascii"},
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},  // U+10FFFF, the last code point
        {"a\xFF"
         "b",
         "a" + r + "b"},
        {"\xE2\x82", r},  // a sequence cut short by the end is replaced as one
        {"\xE2\x82"
         "A",
         r + "A"},
        {"\xC0\xAF", r + r},  // overlong: neither byte begins a sequence
        {"\xE0\x80\x80", r + r + r},
        {"\xED\xA0\x80", r + r + r},          // a surrogate
        {"\xF4\x90\x80\x80", r + r + r + r},  // above U+10FFFF
        {"\xF0\x9F\x98"
         "x",
         r + "x"},
        {"\x80", r},
        {std::string(9, 'a') + "\xFF", std::string(9, 'a') + r},  // past the eight-byte ASCII run
        {std::string(16, 'a') + "\xC3\xA9", std::string(16, 'a') + "\xC3\xA9"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lossy_utf8(c.bytes), c.lossy) << c.bytes;
        EXPECT_EQ(is_valid_utf8(c.bytes), c.bytes == c.lossy) << c.bytes;
    }
    // A view ends where it says, whatever byte follows it.
    EXPECT_EQ(lossy_utf8(std::string_view("ab\xFF", 2)), "ab");
}

// Each length's first and last code point, so that a wrong boundary or a dropped bit shows.
TEST(Utf8, ACodePointIsAppendedInItsShortestForm) {
    const struct {
        char32_t c;
        std::string bytes;
    } cases[] = {
        {0x0, std::string(1, '\0')},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (const auto& c : cases) {
        std::string out = "a";
        append_utf8(out, c.c);
        EXPECT_EQ(out, "a" + c.bytes) << static_cast<std::uint32_t>(c.c);
    }
}

}  // namespace
}  // namespace ov
