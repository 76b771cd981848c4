#pragma once
// Text from players (names, chat) must never become markup in a rich-text label.
#include <string>
#include <string_view>

namespace ov {

// Every "[" written as "[lb]", so that a name or message shows as typed and cannot open a tag (a forged staff
// line, an image that loads a resource). Escape when rendering; keep the raw text in properties.
std::string escape_bbcode(std::string_view text);

}  // namespace ov
