#pragma once
// Unicode rules for text that players type: white space by the Unicode White_Space property, full case mapping,
// and combining marks that the engine's line breaker cannot place.
#include <cstddef>
#include <string>
#include <string_view>

namespace ov {

// The text without leading and trailing Unicode white space (blanks, tabs, line breaks, no-break and ideographic
// spaces ...). Bytes that are not valid UTF-8 count as text and stop the trim.
std::string_view trim_unicode(std::string_view text);

// Full Unicode lower-casing of UTF-8 text, locale independent.
std::string lower_unicode(std::string_view text);

// Full Unicode upper-casing of UTF-8 text, locale independent: one character may become several ("ß" is "SS").
std::string upper_unicode(std::string_view text);

// The text with U+25CC DOTTED CIRCLE before every combining mark that has no character to sit on: one that begins
// the text (a label may show it after words of its own) or follows white space other than a line feed, or a
// zero-width space (a run of marks gets one circle). The joiner and tag characters count as marks here, and so does
// a code point that these Unicode tables do not know in a block of combining marks, since the engine's newer ones
// know it as one; a skin-tone modifier, the non-joiner and other unknown code points (a newer emoji) show as typed.
// When a wrapping label breaks its line at that space, the engine's line breaker loses the line (it reports an
// error at every layout and shows nothing of it); on the circle the mark is laid out and shown as a mark without a
// base is. In markup, tags are passed over: a mark after "[b]" sits on what precedes the tag. Bytes that are not
// UTF-8 count as a base.
std::string with_mark_bases(std::string_view text, bool markup = false);
// How many circles `with_mark_bases` puts into plain `text`.
std::size_t missing_mark_bases(std::string_view text);

}  // namespace ov
