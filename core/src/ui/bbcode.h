#pragma once
// Text from players (names, chat) must never become markup in a rich-text label, and no text from the server may
// be long enough to stall the engine's text layout or hold what its line breaker cannot place.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ov {

// Every "[" written as "[lb]", so that a name or message shows as typed and cannot open a tag (a forged staff
// line, an image that loads a resource), and every NUL left out, at which the engine's text would end and the tags
// after it be lost. Escape when rendering; keep the raw text in properties.
std::string escape_bbcode(std::string_view text);

// The most characters (code points) a label is given of one message. The engine lays text out on the main thread,
// in time that grows faster than the text: a message of 100 KB held it up for seconds.
inline constexpr std::size_t kShownTextLimit = 2000;

enum class TextForm : std::uint8_t {
    Plain,   // shown as it is, or escaped after the cut
    Markup,  // BBCode that the label reads as markup
};

// `text` when it has at most `limit` characters; else its first `limit` characters and "…". The cut falls between
// characters, never inside a UTF-8 sequence. In markup a tag that the cut leaves open ("[url=...") is dropped
// whole, so that the ellipsis cannot become part of a tag. Cut plain text before escaping it: a cut afterwards
// could split "[lb]". A combining mark without a character to sit on gets one (see `with_mark_bases`): this is
// the one step by which the server's texts become a label's, so every label that shows them goes through it.
std::string shown_text(std::string_view text, TextForm form = TextForm::Plain, std::size_t limit = kShownTextLimit);
// The characters that `shown_text` of plain `text` shows, the ellipsis included, without building it.
std::size_t shown_length(std::string_view text, std::size_t limit = kShownTextLimit);

}  // namespace ov
