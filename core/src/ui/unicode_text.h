#pragma once
// Unicode rules for text that players type: white space by the Unicode White_Space property, full case mapping.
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

}  // namespace ov
