#include "ui/bbcode.h"

#include "ui/unicode_text.h"

namespace ov {

std::string escape_bbcode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '[')
            out += "[lb]";
        else if (c != '\0')  // the engine's text ends at a NUL: the tags after it would be lost
            out.push_back(c);
    }
    return out;
}

namespace {

// Where `text` is cut to `limit` characters (its size when it has no more), and the characters before that.
struct Cut {
    std::size_t at;
    std::size_t characters;
};

Cut cut_of(std::string_view text, std::size_t limit) {
    // A character starts at every byte that is not a continuation byte (10xxxxxx); stray continuation bytes stay
    // with the character before them.
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0U) == 0x80U) continue;
        if (characters == limit) return {i, characters};
        ++characters;
    }
    return {text.size(), characters};
}

}  // namespace

std::string shown_text(std::string_view text, TextForm form, std::size_t limit) {
    const std::size_t cut = cut_of(text, limit).at;
    std::string_view kept = text.substr(0, cut);
    if (cut < text.size() && form == TextForm::Markup) {
        const std::size_t open = kept.rfind('[');
        if (open != std::string_view::npos && kept.find(']', open) == std::string_view::npos)
            kept = kept.substr(0, open);
    }
    std::string out = with_mark_bases(kept, form == TextForm::Markup);
    if (cut < text.size()) out += "\u2026";
    return out;
}

std::size_t shown_length(std::string_view text, std::size_t limit) {
    const Cut cut = cut_of(text, limit);
    // The ellipsis is one character, and so is each base given to a mark.
    return cut.characters + missing_mark_bases(text.substr(0, cut.at)) + (cut.at < text.size() ? 1 : 0);
}

}  // namespace ov
