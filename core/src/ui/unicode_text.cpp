#include "ui/unicode_text.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <cstdint>

namespace ov {

std::string_view trim_unicode(std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t begin = 0;
    while (begin < length) {
        std::int32_t next = begin;
        UChar32 c = 0;
        U8_NEXT(bytes, next, length, c);
        if (c < 0 || !u_isUWhiteSpace(c)) break;
        begin = next;
    }
    std::int32_t end = length;
    while (end > begin) {
        std::int32_t prev = end;
        UChar32 c = 0;
        U8_PREV(bytes, begin, prev, c);
        if (c < 0 || !u_isUWhiteSpace(c)) break;
        end = prev;
    }
    return text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin));
}

std::string lower_unicode(std::string_view text) {
    auto unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    unicode.toLower(icu::Locale::getRoot());
    std::string out;
    unicode.toUTF8String(out);
    return out;
}

std::string upper_unicode(std::string_view text) {
    auto unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    unicode.toUpper(icu::Locale::getRoot());
    std::string out;
    unicode.toUTF8String(out);
    return out;
}

namespace {

constexpr std::string_view kDottedCircle = "\u25CC";
constexpr UChar32 kLineFeed = 0x0A;
constexpr UChar32 kZeroWidthSpace = 0x200B;
constexpr UChar32 kZeroWidthNonJoiner = 0x200C;

// A block whose every code point is, or will be, a combining mark.
bool in_block_of_marks(UChar32 c) {
    switch (ublock_getCode(c)) {
        case UBLOCK_COMBINING_DIACRITICAL_MARKS:
        case UBLOCK_COMBINING_DIACRITICAL_MARKS_EXTENDED:
        case UBLOCK_COMBINING_DIACRITICAL_MARKS_SUPPLEMENT:
        case UBLOCK_COMBINING_MARKS_FOR_SYMBOLS:
        case UBLOCK_COMBINING_HALF_MARKS:
        case UBLOCK_VARIATION_SELECTORS:
        case UBLOCK_VARIATION_SELECTORS_SUPPLEMENT:
            return true;
        default:
            return false;
    }
}

// What the engine's shaper puts into the cluster of the character before it: a combining mark, the joiner, a tag
// character (what grapheme clusters take as an extension), but neither the non-joiner nor a skin-tone modifier,
// which it shapes as an emoji of its own. A code point that this build's Unicode tables do not know counts only in
// a block of marks, where the engine's newer tables know it as one (U+1AD6); elsewhere it is a new letter or emoji
// (U+1FAE9), which the engine lays out as a base.
bool is_mark(UChar32 c) {
    const auto category = U_GET_GC_MASK(c);
    if ((category & U_GC_CN_MASK) != 0) return in_block_of_marks(c);
    if ((category & U_GC_M_MASK) != 0) return true;
    if (c == kZeroWidthNonJoiner || u_hasBinaryProperty(c, UCHAR_EMOJI_MODIFIER)) return false;
    switch (u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK)) {
        case U_GCB_EXTEND:
        case U_GCB_ZWJ:
        case U_GCB_SPACING_MARK:
            return true;
        default:
            return false;
    }
}

// What a mark after `c` sits on: anything but white space or a zero-width space, where a wrapping label may break
// its line. A line feed is the exception: what follows it begins a paragraph, which no break splits from its mark.
bool bears_marks(UChar32 c) { return c < 0 || c == kLineFeed || (!u_isUWhiteSpace(c) && c != kZeroWidthSpace); }

// Calls `missing(at)` with the byte offset of every mark that needs a base, in order.
template <class F>
void for_each_bare_mark(std::string_view text, bool markup, F&& missing) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    bool based = false;  // the last character shown bears marks (or is one that got its base)
    for (std::int32_t i = 0; i < length;) {
        if (markup && bytes[i] == '[') {
            const auto open = static_cast<std::size_t>(i);
            const std::size_t close = text.find(']', open);
            if (close != std::string_view::npos) {
                const std::string_view tag = text.substr(open, close + 1 - open);
                // "[lb]" and "[rb]" show a bracket; every other tag shows nothing.
                if (tag == "[lb]" || tag == "[rb]") based = true;
                i = static_cast<std::int32_t>(close + 1);
                continue;
            }
        }
        const std::int32_t at = i;
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (c >= 0 && is_mark(c)) {
            if (!based) missing(static_cast<std::size_t>(at));
            based = true;
        } else {
            based = bears_marks(c);
        }
    }
}

}  // namespace

std::string with_mark_bases(std::string_view text, bool markup) {
    std::string out;
    out.reserve(text.size());
    std::size_t copied = 0;
    for_each_bare_mark(text, markup, [&](std::size_t at) {
        out.append(text.substr(copied, at - copied));
        out.append(kDottedCircle);
        copied = at;
    });
    out.append(text.substr(copied));
    return out;
}

std::size_t missing_mark_bases(std::string_view text) {
    std::size_t n = 0;
    for_each_bare_mark(text, false, [&](std::size_t) { ++n; });
    return n;
}

}  // namespace ov
