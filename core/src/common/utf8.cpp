/*
 * Both functions walk the bytes with utf8_sequence: one stops at the first bad sequence, the other
 * replaces it and goes on.
 */
#include "common/utf8.h"

#include <algorithm>
#include <cstring>

namespace ov {

bool is_valid_utf8(const std::uint8_t* p, std::size_t n) noexcept {
    const std::uint8_t* end = p + n;
    while (p < end) {
        // Eight ASCII bytes at a time: names and ids are mostly ASCII.
        if (end - p >= 8) {
            std::uint64_t w;
            // Copied because p may be unaligned; the mask then finds a set top bit in any byte,
            // whatever the byte order.
            std::memcpy(&w, p, 8);
            if ((w & 0x8080808080808080ull) == 0) {
                p += 8;
                continue;
            }
        }
        if (*p < 0x80) {
            ++p;
            continue;
        }
        const Utf8Sequence s = utf8_sequence(p, static_cast<std::size_t>(end - p));
        if (s.len == 0 || s.good != s.len) return false;
        p += s.len;
    }
    return true;
}

std::string lossy_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const Utf8Sequence s = utf8_sequence(data + i, bytes.size() - i);
        if (s.len != 0 && s.good == s.len) {
            out.append(bytes.substr(i, s.len));
            i += s.len;
        } else {
            out.append("\xEF\xBF\xBD");
            // For E2 82 41 good is 2: one U+FFFD covers both bytes and 41 is read next. With good
            // 0 the step is still 1, so the loop ends.
            i += std::max<std::size_t>(s.good, 1);
        }
    }
    return out;
}

}  // namespace ov
