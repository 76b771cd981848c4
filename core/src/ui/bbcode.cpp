#include "ui/bbcode.h"

namespace ov {

std::string escape_bbcode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '[')
            out += "[lb]";
        else
            out.push_back(c);
    }
    return out;
}

}  // namespace ov
