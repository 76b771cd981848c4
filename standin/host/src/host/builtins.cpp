// Methods of values (text, arrays, dictionaries, packed arrays, callables, vectors), keyed access and
// construction from arguments.
#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <unordered_map>

#include "host/runtime.h"

namespace ov::host {

namespace {

// One call of a method on a value: the receiver, its arguments, and the places for result and
// status. The references and argument pointers belong to the caller of call_builtin(), so a B must
// not outlive that call; whatever has to live longer must be copied out of it.
struct B {
    Runtime& r;
    Variant& self;
    const Variant* const* args;
    int count;
    Variant& ret;
    CallStatus& st;
    std::string where;

    // Checks the argument count, reporting and recording a failure in st. need(1) means exactly
    // one, need(1, 2) one or two. Handlers that read an argument through a() call this first, as
    // a() does not check its index.
    bool need(int min, int max = -1) {
        if (max < 0) max = min;
        if (count < min) {
            st.result = CallResult::TOO_FEW;
            st.expected = min;
            r.error("Invalid call to function '" + where + "'. Expected " + std::to_string(min) + " argument(s).");
            return false;
        }
        if (count > max) {
            st.result = CallResult::TOO_MANY;
            st.expected = max;
            r.error("Invalid call to function '" + where + "'. Expected " + std::to_string(max) + " argument(s).");
            return false;
        }
        return true;
    }
    const Variant& a(int i) const { return *args[i]; }
    // Tests whether argument i may be used as type t, and converts nothing. Integers and floats
    // stand in for each other, String and StringName likewise, and a NodePath is accepted as a
    // String. Any other type must match exactly. The message counts arguments from 1, st.argument
    // from 0.
    bool typed(int i, Type t) {
        const Variant& v = a(i);
        bool ok = v.type() == t || (t == Type::FLOAT && v.type() == Type::INT) ||
                  (t == Type::INT && v.type() == Type::FLOAT) ||
                  ((t == Type::STRING || t == Type::STRING_NAME) && v.is_string_like()) ||
                  (t == Type::STRING && v.type() == Type::NODE_PATH);
        if (!ok) {
            st.result = CallResult::INVALID_ARGUMENT;
            st.argument = i;
            st.expected = int(t);
            r.error("Invalid type in function '" + where + "'. Cannot convert argument " + std::to_string(i + 1) +
                    " from " + type_name(v.type()) + " to " + type_name(t) + ".");
        }
        return ok;
    }
    // These readers return the default for an argument that was not passed, which is how optional
    // parameters work. They convert loosely, without the error that typed() gives.
    int64_t i(int k, int64_t def = 0) const { return k < count ? a(k).inum() : def; }
    double f(int k, double def = 0) const { return k < count ? a(k).num() : def; }
    bool b(int k, bool def = false) const { return k < count ? a(k).booleanize() : def; }
    std::string s(int k, std::string def = {}) const { return k < count ? a(k).text() : std::move(def); }
};

using BFn = void (*)(B&);

// Positions and lengths in scripts count characters, while the stored text is UTF-8. Methods that
// index into text therefore go through u32() and back through u8(); those that only search or join
// can work on the bytes.
std::u32string u32(const std::string& s) { return utf8_decode(s); }
std::string u8(const std::u32string& s) { return utf8_encode(s); }

Variant str(const std::string& s) { return Variant(String(s)); }

// ---- String ----

std::string str_self(B& c) { return c.self.text(); }

// Splits on a byte sequence. max above 0 limits the number of cuts, and the rest then stays in one
// piece: "a,b,c" with max 1 gives "a" and "b,c". An empty delimiter splits into single characters
// and ignores the other two settings; without that branch find() would match forever at the same
// place.
std::vector<std::string> split(const std::string& s, const std::string& delim, bool allow_empty, int64_t max) {
    std::vector<std::string> out;
    if (delim.empty()) {
        for (char32_t ch : u32(s)) out.push_back(u8(std::u32string(1, ch)));
        return out;
    }
    size_t start = 0;
    while (true) {
        if (max > 0 && int64_t(out.size()) == max) {
            out.push_back(s.substr(start));
            break;
        }
        size_t at = s.find(delim, start);
        std::string part = s.substr(start, at == std::string::npos ? std::string::npos : at - start);
        // Dropped empty parts do not enter out, so they do not count towards max either.
        if (allow_empty || !part.empty()) out.push_back(part);
        if (at == std::string::npos) break;
        start = at + delim.size();
    }
    return out;
}

bool is_space(char32_t c) { return c <= 32 || c == 0x00A0 || c == 0x3000 || (c >= 0x2000 && c <= 0x200A); }

// The table is built on first use and then shared. Its handlers leave the receiver alone and put
// new text in c.ret, which lets call_builtin() pass them a temporary copy.
const std::unordered_map<std::string, BFn>& string_methods() {
    static const std::unordered_map<std::string, BFn> m = {
        {"length", [](B& c) { c.ret = Variant(int64_t(u32(str_self(c)).size())); }},
        {"is_empty", [](B& c) { c.ret = Variant(str_self(c).empty()); }},
        {"to_upper",
         [](B& c) {
             std::u32string t = u32(str_self(c));
             for (char32_t& ch : t) ch = char32_t(u_toupper(UChar32(ch)));
             c.ret = str(u8(t));
         }},
        {"to_lower",
         [](B& c) {
             std::u32string t = u32(str_self(c));
             for (char32_t& ch : t) ch = char32_t(u_tolower(UChar32(ch)));
             c.ret = str(u8(t));
         }},
        {"substr",
         [](B& c) {
             if (!c.need(1, 2)) return;
             std::u32string t = u32(str_self(c));
             // The start is clamped because substr() throws when it lies beyond the end. A length
             // past the end needs no such care, as substr() cuts it off.
             int64_t from = std::clamp<int64_t>(c.i(0), 0, int64_t(t.size()));
             int64_t len = c.i(1, -1);
             c.ret = str(u8(len < 0 ? t.substr(size_t(from)) : t.substr(size_t(from), size_t(len))));
         }},
        {"left",
         [](B& c) {
             if (!c.need(1)) return;
             std::u32string t = u32(str_self(c));
             int64_t n = c.i(0);
             // A negative count drops characters from the far end: "hello".left(-2) keeps 5 - 2 =
             // 3 characters, "hel". A count that drops more than there is gives empty text.
             if (n < 0) n = std::max<int64_t>(0, int64_t(t.size()) + n);
             c.ret = str(u8(t.substr(0, size_t(n))));
         }},
        {"right",
         [](B& c) {
             if (!c.need(1)) return;
             std::u32string t = u32(str_self(c));
             int64_t n = c.i(0);
             if (n < 0) n = std::max<int64_t>(0, int64_t(t.size()) + n);
             // Without this cap t.size() - n would wrap around below zero. right(9) on "hello"
             // returns the whole text.
             n = std::min<int64_t>(n, int64_t(t.size()));
             c.ret = str(u8(t.substr(t.size() - size_t(n))));
         }},
        {"begins_with", [](B& c) { c.need(1) && (c.ret = Variant(str_self(c).starts_with(c.s(0))), true); }},
        {"ends_with", [](B& c) { c.need(1) && (c.ret = Variant(str_self(c).ends_with(c.s(0))), true); }},
        {"contains", [](B& c) { c.need(1) && (c.ret = Variant(str_self(c).find(c.s(0)) != std::string::npos), true); }},
        {"find",
         [](B& c) {
             if (!c.need(1, 2)) return;
             std::u32string t = u32(str_self(c)), w = u32(c.s(0));
             // The position is counted in characters, and a negative start means 0. A start beyond
             // the end finds nothing and gives -1.
             size_t at = t.find(w, size_t(std::max<int64_t>(0, c.i(1))));
             c.ret = Variant(at == std::u32string::npos ? int64_t(-1) : int64_t(at));
         }},
        {"rfind",
         [](B& c) {
             if (!c.need(1, 2)) return;
             std::u32string t = u32(str_self(c)), w = u32(c.s(0));
             // A missing or negative start searches from the end of the text.
             int64_t from = c.i(1, -1);
             size_t at = t.rfind(w, from < 0 ? std::u32string::npos : size_t(from));
             c.ret = Variant(at == std::u32string::npos ? int64_t(-1) : int64_t(at));
         }},
        {"count",
         [](B& c) {
             if (!c.need(1, 3)) return;
             std::string t = str_self(c), w = c.s(0);
             int64_t n = 0;
             // Matches do not overlap, as the search goes on behind each one: "aaaa" holds "aa"
             // twice. The empty needle is left out because the step would be zero and the loop
             // would not end.
             if (!w.empty())
                 for (size_t at = t.find(w); at != std::string::npos; at = t.find(w, at + w.size())) ++n;
             c.ret = Variant(n);
         }},
        {"replace",
         [](B& c) {
             if (!c.need(2)) return;
             std::string t = str_self(c), w = c.s(0), by = c.s(1);
             if (!w.empty())
                 for (size_t at = t.find(w); at != std::string::npos; at = t.find(w, at + by.size()))
                     t.replace(at, w.size(), by);
             c.ret = str(t);
         }},
        {"split",
         [](B& c) {
             if (!c.need(0, 3)) return;
             std::vector<String> parts;
             for (auto& p : split(str_self(c), c.count > 0 ? c.s(0) : std::string(), c.b(1, true), c.i(2, 0)))
                 parts.emplace_back(p);
             c.ret = Variant(PackedStrings(std::move(parts)));
         }},
        {"get_slice",
         [](B& c) {
             if (!c.need(2)) return;
             auto parts = split(str_self(c), c.s(0), true, 0);
             int64_t k = c.i(1);
             // Slices count from 0, and an index outside the parts gives empty text without an
             // error.
             c.ret = str(k >= 0 && size_t(k) < parts.size() ? parts[size_t(k)] : "");
         }},
        {"get_slice_count",
         [](B& c) { c.need(1) && (c.ret = Variant(int64_t(split(str_self(c), c.s(0), true, 0).size())), true); }},
        {"strip_edges",
         [](B& c) {
             if (!c.need(0, 2)) return;
             std::u32string t = u32(str_self(c));
             // b and e close in on the text from both sides. The test b < e stops them from
             // crossing when the text is white space throughout.
             size_t b = 0, e = t.size();
             if (c.b(0, true))
                 while (b < e && is_space(t[b])) ++b;
             if (c.b(1, true))
                 while (e > b && is_space(t[e - 1])) --e;
             c.ret = str(u8(t.substr(b, e - b)));
         }},
        {"strip_escapes",
         [](B& c) {
             std::string out;
             // Drops the control characters below 32. The unsigned type matters: with a signed
             // char the bytes of UTF-8 sequences would be negative and be dropped too.
             for (unsigned char ch : str_self(c))
                 if (ch >= 32) out += char(ch);
             c.ret = str(out);
         }},
        {"trim_prefix",
         [](B& c) {
             if (!c.need(1)) return;
             std::string t = str_self(c), p = c.s(0);
             c.ret = str(!p.empty() && t.starts_with(p) ? t.substr(p.size()) : t);
         }},
        {"trim_suffix",
         [](B& c) {
             if (!c.need(1)) return;
             std::string t = str_self(c), p = c.s(0);
             c.ret = str(!p.empty() && t.ends_with(p) ? t.substr(0, t.size() - p.size()) : t);
         }},
        {"repeat",
         [](B& c) {
             if (!c.need(1)) return;
             std::string out, t = str_self(c);
             for (int64_t k = 0; k < c.i(0); ++k) out += t;
             c.ret = str(out);
         }},
        {"lpad",
         [](B& c) {
             if (!c.need(1, 2)) return;
             std::u32string t = u32(str_self(c)), pad = u32(c.s(1, " "));
             while (int64_t(t.size()) < c.i(0) && !pad.empty()) t.insert(0, pad);
             c.ret = str(u8(t));
         }},
        {"rpad",
         [](B& c) {
             if (!c.need(1, 2)) return;
             std::u32string t = u32(str_self(c)), pad = u32(c.s(1, " "));
             while (int64_t(t.size()) < c.i(0) && !pad.empty()) t += pad;
             c.ret = str(u8(t));
         }},
        {"pad_zeros",
         [](B& c) {
             if (!c.need(1)) return;
             std::string t = str_self(c);
             // The sign is set aside and the fraction is not counted, so only the integer part is
             // filled: "-7.5" padded to 3 becomes "-007.5".
             bool neg = !t.empty() && t[0] == '-';
             if (neg) t = t.substr(1);
             size_t dot = t.find('.');
             int64_t int_len = int64_t(dot == std::string::npos ? t.size() : dot);
             while (int_len < c.i(0)) {
                 t.insert(0, "0");
                 ++int_len;
             }
             c.ret = str(neg ? "-" + t : t);
         }},
        {"to_int",
         [](B& c) {
             std::string t = str_self(c);
             std::string digits;
             // Collects digits up to the first point and passes over other characters, so "12px3"
             // gives 123 and "-12.7" gives -12. A minus counts only before the first digit.
             // strtoll returns 0 for text without digits and the nearest limit for a number that
             // is too large.
             for (char ch : t)
                 if (std::isdigit(static_cast<unsigned char>(ch)) || (ch == '-' && digits.empty()))
                     digits += ch;
                 else if (ch == '.')
                     break;
             c.ret = Variant(int64_t(std::strtoll(digits.c_str(), nullptr, 10)));
         }},
        {"to_float", [](B& c) { c.ret = Variant(std::strtod(str_self(c).c_str(), nullptr)); }},
        {"is_valid_int",
         [](B& c) {
             std::string t = str_self(c);
             size_t k = (!t.empty() && (t[0] == '-' || t[0] == '+')) ? 1 : 0;
             // A sign alone is not a number, so something has to follow it.
             bool ok = k < t.size();
             for (; k < t.size(); ++k) ok = ok && std::isdigit(static_cast<unsigned char>(t[k]));
             c.ret = Variant(ok);
         }},
        {"is_valid_float",
         [](B& c) {
             std::string t = str_self(c);
             char* end = nullptr;
             std::strtod(t.c_str(), &end);
             // strtod sets end to where it stopped reading, so the text is valid only if that is
             // its very end: "1.5" passes and "1.5x" does not.
             c.ret = Variant(!t.empty() && end && *end == '\0');
         }},
        {"is_valid_identifier",
         [](B& c) {
             std::string t = str_self(c);
             bool ok = !t.empty() && !std::isdigit(static_cast<unsigned char>(t[0]));
             for (char ch : t) ok = ok && (std::isalnum(static_cast<unsigned char>(ch)) || ch == '_');
             c.ret = Variant(ok);
         }},
        {"unicode_at",
         [](B& c) {
             if (!c.need(1)) return;
             std::u32string t = u32(str_self(c));
             int64_t k = c.i(0);
             if (k < 0 || size_t(k) >= t.size()) {
                 c.r.error("Index " + std::to_string(k) + " is out of bounds.", "String.unicode_at");
                 c.ret = Variant(int64_t(0));
                 return;
             }
             c.ret = Variant(int64_t(t[size_t(k)]));
         }},
        {"join",
         [](B& c) {
             // The receiver is the separator and the argument holds the pieces: "," joined with
             // "a" and "b" gives "a,b".
             if (!c.need(1) || !c.typed(0, Type::PACKED_STRING_ARRAY)) return;
             std::string out, sep = str_self(c);
             bool first = true;
             for (auto& p : c.a(0).as_packed<String>().items()) {
                 if (!first) out += sep;
                 first = false;
                 out += p.str();
             }
             c.ret = str(out);
         }},
        {"to_utf8_buffer",
         [](B& c) {
             std::string t = str_self(c);
             c.ret = Variant(PackedBytes(std::vector<uint8_t>(t.begin(), t.end())));
         }},
        {"to_ascii_buffer",
         [](B& c) {
             std::string t = str_self(c);
             c.ret = Variant(PackedBytes(std::vector<uint8_t>(t.begin(), t.end())));
         }},
        {"hash", [](B& c) { c.ret = Variant(int64_t(uint32_t(std::hash<std::string>()(str_self(c))))); }},
        {"casecmp_to",
         [](B& c) {
             if (!c.need(1)) return;
             int k = str_self(c).compare(c.s(0));
             // compare() promises only the sign of its result, which is reduced to -1, 0 or 1.
             c.ret = Variant(int64_t(k < 0 ? -1 : k > 0 ? 1 : 0));
         }},
        {"nocasecmp_to",
         [](B& c) {
             if (!c.need(1)) return;
             std::u32string a = u32(str_self(c)), b = u32(c.s(0));
             for (auto& ch : a) ch = char32_t(u_tolower(UChar32(ch)));
             for (auto& ch : b) ch = char32_t(u_tolower(UChar32(ch)));
             c.ret = Variant(int64_t(a < b ? -1 : a > b ? 1 : 0));
         }},
        {"get_extension",
         [](B& c) {
             std::string t = str_self(c);
             size_t dot = t.rfind('.'), slash = t.rfind('/');
             // A point before the last slash belongs to a directory name, so "a.b/c" has no
             // extension. "a.tar.gz" gives "gz", as the last point counts.
             c.ret =
                 str(dot == std::string::npos || (slash != std::string::npos && slash > dot) ? "" : t.substr(dot + 1));
         }},
        {"get_file",
         [](B& c) {
             std::string t = str_self(c);
             size_t slash = t.rfind('/');
             c.ret = str(slash == std::string::npos ? t : t.substr(slash + 1));
         }},
        {"get_base_dir",
         [](B& c) {
             std::string t = str_self(c);
             size_t slash = t.rfind('/');
             std::string base = slash == std::string::npos ? "" : t.substr(0, slash);
             if (base.ends_with(":/")) base += "/";
             c.ret = str(base);
         }},
        {"get_basename",
         [](B& c) {
             std::string t = str_self(c);
             size_t dot = t.rfind('.'), slash = t.rfind('/');
             c.ret =
                 str(dot == std::string::npos || (slash != std::string::npos && slash > dot) ? t : t.substr(0, dot));
         }},
        {"path_join",
         [](B& c) {
             if (!c.need(1)) return;
             std::string t = str_self(c), p = c.s(0);
             // Adds a slash only if the left part does not end in one. An empty left part returns
             // the right part alone, as a leading slash would make the path absolute.
             c.ret = str(t.empty() ? p : (t.ends_with("/") ? t + p : t + "/" + p));
         }},
        {"capitalize",
         [](B& c) {
             std::string t = str_self(c), out;
             // up is set at the start and after each gap, so "move_left" becomes "Move Left".
             // Other letters keep their case.
             bool up = true;
             for (char ch : t) {
                 if (ch == '_' || ch == ' ') {
                     out += ' ';
                     up = true;
                     continue;
                 }
                 out += up ? char(std::toupper(static_cast<unsigned char>(ch))) : ch;
                 up = false;
             }
             c.ret = str(out);
         }},
        {"c_escape",
         [](B& c) {
             std::string out;
             for (char ch : str_self(c)) {
                 switch (ch) {
                     case '\n':
                         out += "\\n";
                         break;
                     case '\t':
                         out += "\\t";
                         break;
                     case '\\':
                         out += "\\\\";
                         break;
                     case '"':
                         out += "\\\"";
                         break;
                     default:
                         out += ch;
                 }
             }
             c.ret = str(out);
         }},
        {"xml_escape",
         [](B& c) {
             std::string out;
             for (char ch : str_self(c)) {
                 switch (ch) {
                     case '&':
                         out += "&amp;";
                         break;
                     case '<':
                         out += "&lt;";
                         break;
                     case '>':
                         out += "&gt;";
                         break;
                     case '"':
                         out += "&quot;";
                         break;
                     case '\'':
                         out += "&apos;";
                         break;
                     default:
                         out += ch;
                 }
             }
             c.ret = str(out);
         }},
        {"uri_encode",
         [](B& c) {
             std::string out;
             for (unsigned char ch : str_self(c)) {
                 // Unreserved characters stay and each other byte becomes a percent sign with two
                 // hex digits. A multi-byte character is therefore encoded byte by byte: "é" gives
                 // "%C3%A9".
                 if (std::isalnum(ch) || ch == '-' || ch == '_' || ch == '.' || ch == '~') {
                     out += char(ch);
                 } else {
                     char buf[4];
                     std::snprintf(buf, sizeof buf, "%%%02X", ch);
                     out += buf;
                 }
             }
             c.ret = str(out);
         }},
    };
    return m;
}

// ---- Array ----

Array& arr(B& c) { return c.self.array_mut(); }

// Counts a negative index from the end and writes the result back to k, so the caller must use k
// after the call and not the original argument: with size 3, -1 becomes 2. False means that the
// error has been reported; in an empty array no index passes.
bool index_ok(B& c, int64_t& k, size_t size) {
    if (k < 0) k += int64_t(size);
    if (k < 0 || size_t(k) >= size) {
        c.r.error("Index p_index = " + std::to_string(k) + " is out of bounds (size() = " + std::to_string(size) + ").",
                  c.where);
        return false;
    }
    return true;
}

// The order used by sort, min and max. Integers and floats compare by value and the two string
// types as text. Values of other, different types are ordered by type, and two of the same type by
// their text form.
bool less_than(const Variant& a, const Variant& b) {
    if (a.is_num() && b.is_num()) return a.num() < b.num();
    if (a.is_string_like() && b.is_string_like()) return a.text() < b.text();
    if (a.type() != b.type()) return a.type() < b.type();
    return a.stringify().str() < b.stringify().str();
}

// Calls a script function with values held in a local list. call_callable() takes pointers, so
// args must live until it returns, and as a parameter it does. The result starts as nil, which
// counts as false in the predicates below.
Variant call_with(B& c, const Callable& fn, const std::vector<Variant>& args) {
    std::vector<const Variant*> ptrs;
    ptrs.reserve(args.size());
    for (const auto& a : args) ptrs.push_back(&a);
    Variant out;
    call_callable(c.r, fn, ptrs.data(), int(ptrs.size()), out);
    return out;
}

const std::unordered_map<std::string, BFn>& array_methods() {
    static const std::unordered_map<std::string, BFn> m = {
        {"size", [](B& c) { c.ret = Variant(int64_t(arr(c).size())); }},
        {"is_empty", [](B& c) { c.ret = Variant(arr(c).size() == 0); }},
        {"clear", [](B& c) { arr(c).items().clear(); }},
        {"get",
         [](B& c) {
             if (!c.need(1)) return;
             int64_t k = c.i(0);
             // c.ret stays as it was after a bad index, so the caller sees the reported error and
             // no element.
             if (index_ok(c, k, arr(c).size())) c.ret = arr(c).items()[size_t(k)];
         }},
        {"set",
         [](B& c) {
             if (!c.need(2)) return;
             int64_t k = c.i(0);
             if (index_ok(c, k, arr(c).size())) arr(c).items()[size_t(k)] = c.a(1);
         }},
        {"push_back", [](B& c) { c.need(1) && (arr(c).items().push_back(c.a(0)), true); }},
        {"append", [](B& c) { c.need(1) && (arr(c).items().push_back(c.a(0)), true); }},
        {"push_front", [](B& c) { c.need(1) && (arr(c).items().insert(arr(c).items().begin(), c.a(0)), true); }},
        {"append_array",
         [](B& c) {
             if (!c.need(1) || !c.typed(0, Type::ARRAY)) return;
             // The copy allows an array to be appended to itself. Pushing while reading the same
             // list would invalidate the loop's iterators.
             std::vector<Variant> add = c.a(0).as_array().items();
             for (auto& v : add) arr(c).items().push_back(v);
         }},
        {"resize",
         [](B& c) {
             if (!c.need(1)) return;
             // A negative size counts as 0. Slots added by growing hold nil.
             arr(c).items().resize(size_t(std::max<int64_t>(0, c.i(0))));
             c.ret = Variant(int64_t(0));
         }},
        {"insert",
         [](B& c) {
             if (!c.need(2)) return;
             auto& v = arr(c).items();
             int64_t k = c.i(0);
             if (k < 0) k += int64_t(v.size());
             // The position may equal the size, which appends. A negative one was counted from the
             // end just above: -1 on three elements inserts at 2, before the last.
             if (k < 0 || size_t(k) > v.size()) {
                 c.r.error("Index out of bounds.", c.where);
                 c.ret = Variant(int64_t(31));
                 return;
             }
             v.insert(v.begin() + k, c.a(1));
             c.ret = Variant(int64_t(0));
         }},
        {"remove_at",
         [](B& c) {
             if (!c.need(1)) return;
             int64_t k = c.i(0);
             if (index_ok(c, k, arr(c).size())) arr(c).items().erase(arr(c).items().begin() + k);
         }},
        {"fill",
         [](B& c) {
             if (!c.need(1)) return;
             for (auto& v : arr(c).items()) v = c.a(0);
         }},
        {"erase",
         [](B& c) {
             if (!c.need(1)) return;
             auto& v = arr(c).items();
             // Removes the first match only, and a missing value is no error.
             auto it = std::find(v.begin(), v.end(), c.a(0));
             if (it != v.end()) v.erase(it);
         }},
        {"front",
         [](B& c) {
             if (arr(c).size() == 0)
                 c.r.error("Can't take value from empty array.", c.where);
             else
                 c.ret = arr(c).items().front();
         }},
        {"back",
         [](B& c) {
             if (arr(c).size() == 0)
                 c.r.error("Can't take value from empty array.", c.where);
             else
                 c.ret = arr(c).items().back();
         }},
        {"find",
         [](B& c) {
             if (!c.need(1, 2)) return;
             auto& v = arr(c).items();
             // The type is compared along with the value, so searching for the integer 1 does not
             // stop at the float 1.0.
             for (size_t k = size_t(std::max<int64_t>(0, c.i(1))); k < v.size(); ++k)
                 if (v[k] == c.a(0) && v[k].type() == c.a(0).type()) {
                     c.ret = Variant(int64_t(k));
                     return;
                 }
             c.ret = Variant(int64_t(-1));
         }},
        {"rfind",
         [](B& c) {
             if (!c.need(1, 2)) return;
             auto& v = arr(c).items();
             int64_t from = c.i(1, -1);
             if (from < 0) from += int64_t(v.size());
             for (int64_t k = std::min<int64_t>(from, int64_t(v.size()) - 1); k >= 0; --k)
                 if (v[size_t(k)] == c.a(0)) {
                     c.ret = Variant(k);
                     return;
                 }
             c.ret = Variant(int64_t(-1));
         }},
        {"count",
         [](B& c) {
             if (!c.need(1)) return;
             auto& v = arr(c).items();
             c.ret = Variant(int64_t(std::count(v.begin(), v.end(), c.a(0))));
         }},
        {"has",
         [](B& c) {
             if (!c.need(1)) return;
             auto& v = arr(c).items();
             c.ret = Variant(std::find(v.begin(), v.end(), c.a(0)) != v.end());
         }},
        {"pop_back",
         [](B& c) {
             auto& v = arr(c).items();
             // An empty array is not an error here, unlike for front and back; the result is
             // simply not set.
             if (v.empty()) return;
             c.ret = v.back();
             v.pop_back();
         }},
        {"pop_front",
         [](B& c) {
             auto& v = arr(c).items();
             if (v.empty()) return;
             c.ret = v.front();
             v.erase(v.begin());
         }},
        {"pop_at",
         [](B& c) {
             if (!c.need(1)) return;
             auto& v = arr(c).items();
             int64_t k = c.i(0);
             if (!index_ok(c, k, v.size())) return;
             c.ret = v[size_t(k)];
             v.erase(v.begin() + k);
         }},
        {"sort",
         [](B& c) {
             auto& v = arr(c).items();
             std::stable_sort(v.begin(), v.end(), less_than);
         }},
        {"sort_custom",
         [](B& c) {
             if (!c.need(1) || !c.typed(0, Type::CALLABLE)) return;
             Callable fn = c.a(0).as_callable();
             auto& v = arr(c).items();
             // The comparison runs script code, which may change this very array. Sorting a copy
             // keeps the iterators valid in that case. The sorted copy then replaces the contents,
             // including whatever the script changed meanwhile.
             std::vector<Variant> copy = v;
             std::stable_sort(copy.begin(), copy.end(), [&](const Variant& x, const Variant& y) {
                 return call_with(c, fn, {x, y}).booleanize();
             });
             arr(c).items() = std::move(copy);
         }},
        {"reverse",
         [](B& c) {
             auto& v = arr(c).items();
             std::reverse(v.begin(), v.end());
         }},
        {"duplicate",
         [](B& c) {
             // With the first argument true, nested arrays and dictionaries are rebuilt
             // recursively; otherwise each element is taken over as it is. std::function gives the
             // lambda a name that it can call itself by. Dictionary keys are reused and not
             // duplicated.
             std::function<Variant(const Variant&)> dup = [&](const Variant& x) -> Variant {
                 if (c.b(0) && x.type() == Type::ARRAY) {
                     Array a;
                     for (auto& e : x.as_array().items()) a.items().push_back(dup(e));
                     return Variant(a);
                 }
                 if (c.b(0) && x.type() == Type::DICTIONARY) {
                     Dictionary d;
                     for (auto& [k, e] : x.as_dict().entries()) d[k] = dup(e);
                     return Variant(d);
                 }
                 return x;
             };
             Array out;
             for (auto& e : arr(c).items()) out.items().push_back(dup(e));
             c.ret = Variant(out);
         }},
        {"slice",
         [](B& c) {
             if (!c.need(1, 4)) return;
             auto& v = arr(c).items();
             int64_t n = int64_t(v.size());
             int64_t begin = c.i(0), end = c.i(1, 2147483647), step = c.i(2, 1);
             // Negative bounds count from the end, and both are then clamped into the array. With
             // four elements, slice(1, -1) turns the end into 3 and returns the elements at 1 and
             // 2.
             if (begin < 0) begin += n;
             if (end < 0) end += n;
             begin = std::clamp<int64_t>(begin, 0, n);
             end = std::clamp<int64_t>(end, 0, n);
             Array out;
             if (step > 0)
                 for (int64_t k = begin; k < end; k += step) out.items().push_back(v[size_t(k)]);
             c.ret = Variant(out);
         }},
        {"filter",
         [](B& c) {
             if (!c.need(1) || !c.typed(0, Type::CALLABLE)) return;
             Array out;
             // The loop runs over a copy, since the callable may add or remove elements of the
             // array while it is being filtered.
             std::vector<Variant> copy = arr(c).items();
             for (auto& e : copy)
                 if (call_with(c, c.a(0).as_callable(), {e}).booleanize()) out.items().push_back(e);
             c.ret = Variant(out);
         }},
        {"map",
         [](B& c) {
             if (!c.need(1) || !c.typed(0, Type::CALLABLE)) return;
             Array out;
             std::vector<Variant> copy = arr(c).items();
             for (auto& e : copy) out.items().push_back(call_with(c, c.a(0).as_callable(), {e}));
             c.ret = Variant(out);
         }},
        {"reduce",
         [](B& c) {
             if (!c.need(1, 2) || !c.typed(0, Type::CALLABLE)) return;
             std::vector<Variant> copy = arr(c).items();
             size_t k = 0;
             // Without a start value the first element takes its place and the loop begins at the
             // second. For 1, 2, 3 and an adding function the accumulator goes 1, 3, 6. An empty
             // array without a start value gives nil.
             Variant acc = c.count > 1 ? c.a(1) : Variant();
             if (c.count < 2 && !copy.empty()) acc = copy[k++];
             for (; k < copy.size(); ++k) acc = call_with(c, c.a(0).as_callable(), {acc, copy[k]});
             c.ret = acc;
         }},
        {"any",
         [](B& c) {
             if (!c.need(1) || !c.typed(0, Type::CALLABLE)) return;
             bool any = false;
             // Once one element has matched, || no longer makes the call, so the callable does not
             // run for the rest. An empty array gives false.
             for (auto& e : std::vector<Variant>(arr(c).items()))
                 any = any || call_with(c, c.a(0).as_callable(), {e}).booleanize();
             c.ret = Variant(any);
         }},
        {"all",
         [](B& c) {
             if (!c.need(1) || !c.typed(0, Type::CALLABLE)) return;
             bool all = true;
             // The mirror image of any: calls stop after the first false, and an empty array gives
             // true.
             for (auto& e : std::vector<Variant>(arr(c).items()))
                 all = all && call_with(c, c.a(0).as_callable(), {e}).booleanize();
             c.ret = Variant(all);
         }},
        {"max",
         [](B& c) {
             auto& v = arr(c).items();
             if (v.empty()) return;
             c.ret = *std::max_element(v.begin(), v.end(), less_than);
         }},
        {"min",
         [](B& c) {
             auto& v = arr(c).items();
             if (v.empty()) return;
             c.ret = *std::min_element(v.begin(), v.end(), less_than);
         }},
        {"hash", [](B& c) { c.ret = Variant(int64_t(uint32_t(c.self.stringify().str().size() * 2654435761u))); }},
        {"assign",
         [](B& c) {
             if (!c.need(1) || !c.typed(0, Type::ARRAY)) return;
             // The contents are copied to a temporary first, so assigning an array to itself is
             // harmless.
             arr(c).items() = std::vector<Variant>(c.a(0).as_array().items());
         }},
        {"pick_random",
         [](B& c) {
             auto& v = arr(c).items();
             if (v.empty()) return;
             // Draws from the runtime's own generator, so the choice is tied to its state. The
             // test for an empty array also prevents a division by zero.
             c.ret = v[next_random(c.r) % v.size()];
         }},
        {"shuffle",
         [](B& c) {
             auto& v = arr(c).items();
             // A Fisher-Yates shuffle: going down from the end, position k - 1 is swapped with one
             // of the first k positions, itself included. Positions already passed are not touched
             // again.
             for (size_t k = v.size(); k > 1; --k) std::swap(v[k - 1], v[next_random(c.r) % k]);
         }},
        {"is_typed", [](B& c) { c.ret = Variant(false); }},
        {"is_read_only", [](B& c) { c.ret = Variant(false); }},
        {"get_typed_builtin", [](B& c) { c.ret = Variant(int64_t(0)); }},
        {"find_custom",
         [](B& c) {
             if (!c.need(1, 2) || !c.typed(0, Type::CALLABLE)) return;
             std::vector<Variant> copy = arr(c).items();
             for (size_t k = size_t(std::max<int64_t>(0, c.i(1))); k < copy.size(); ++k)
                 if (call_with(c, c.a(0).as_callable(), {copy[k]}).booleanize()) {
                     c.ret = Variant(int64_t(k));
                     return;
                 }
             c.ret = Variant(int64_t(-1));
         }},
    };
    return m;
}

// ---- Dictionary ----

Dictionary& dict(B& c) { return c.self.dict_mut(); }

// Lookups here use find(), which gives null for a missing key, and not the index operator, which
// would add the key. Both kinds of use appear side by side below, so keep them apart when changing
// a handler.
const std::unordered_map<std::string, BFn>& dictionary_methods() {
    static const std::unordered_map<std::string, BFn> m = {
        {"size", [](B& c) { c.ret = Variant(int64_t(dict(c).size())); }},
        {"is_empty", [](B& c) { c.ret = Variant(dict(c).size() == 0); }},
        {"clear", [](B& c) { dict(c).clear(); }},
        {"has", [](B& c) { c.need(1) && (c.ret = Variant(dict(c).find(c.a(0)) != nullptr), true); }},
        {"has_all",
         [](B& c) {
             if (!c.need(1) || !c.typed(0, Type::ARRAY)) return;
             bool all = true;
             for (auto& k : c.a(0).as_array().items()) all = all && dict(c).find(k);
             c.ret = Variant(all);
         }},
        {"erase", [](B& c) { c.need(1) && (c.ret = Variant(dict(c).erase(c.a(0))), true); }},
        {"get",
         [](B& c) {
             if (!c.need(1, 2)) return;
             const Variant* v = dict(c).find(c.a(0));
             // A key stored with a nil value counts as present and returns nil, not the default.
             c.ret = v ? *v : (c.count > 1 ? c.a(1) : Variant());
         }},
        {"get_or_add",
         [](B& c) {
             if (!c.need(1, 2)) return;
             // An existing entry is returned untouched, even if its value is nil. Only a missing
             // key is stored with the default.
             if (const Variant* v = dict(c).find(c.a(0))) {
                 c.ret = *v;
                 return;
             }
             dict(c)[c.a(0)] = c.count > 1 ? c.a(1) : Variant();
             c.ret = c.count > 1 ? c.a(1) : Variant();
         }},
        {"set",
         [](B& c) {
             if (!c.need(2)) return;
             dict(c)[c.a(0)] = c.a(1);
             c.ret = Variant(true);
         }},
        {"keys",
         [](B& c) {
             Array a;
             for (auto& [k, v] : dict(c).entries()) a.items().push_back(k);
             c.ret = Variant(a);
         }},
        {"values",
         [](B& c) {
             Array a;
             for (auto& [k, v] : dict(c).entries()) a.items().push_back(v);
             c.ret = Variant(a);
         }},
        {"duplicate",
         [](B& c) {
             Dictionary d;
             for (auto& [k, v] : dict(c).entries()) d[k] = v;
             c.ret = Variant(d);
         }},
        {"merge",
         [](B& c) {
             if (!c.need(1, 2) || !c.typed(0, Type::DICTIONARY)) return;
             // The entries are copied before the loop writes, which keeps it valid when a
             // dictionary is merged into itself. Existing keys win unless the second argument is
             // true: merging a:2, b:3 into a:1 gives a:1, b:3, or a:2, b:3 with it.
             auto entries = c.a(0).as_dict().entries();
             for (auto& [k, v] : entries)
                 if (c.b(1) || !dict(c).find(k)) dict(c)[k] = v;
         }},
        {"merged",
         [](B& c) {
             if (!c.need(1, 2) || !c.typed(0, Type::DICTIONARY)) return;
             // The same rule as merge, but applied to a new dictionary, so neither source changes.
             Dictionary d;
             for (auto& [k, v] : dict(c).entries()) d[k] = v;
             for (auto& [k, v] : c.a(0).as_dict().entries())
                 if (c.b(1) || !d.find(k)) d[k] = v;
             c.ret = Variant(d);
         }},
        {"find_key",
         [](B& c) {
             if (!c.need(1)) return;
             // Returns the first key in entry order that holds the value. Without a match the
             // result is not set, so a script cannot tell a miss from a nil key.
             for (auto& [k, v] : dict(c).entries())
                 if (v == c.a(0)) {
                     c.ret = k;
                     return;
                 }
         }},
        {"assign",
         [](B& c) {
             if (!c.need(1) || !c.typed(0, Type::DICTIONARY)) return;
             // The entries must be copied before clear(), since the argument may be the dictionary
             // that is being emptied.
             auto entries = c.a(0).as_dict().entries();
             dict(c).clear();
             for (auto& [k, v] : entries) dict(c)[k] = v;
         }},
        {"sort",
         [](B& c) {
             // A dictionary is sorted by taking its entries out, ordering them by key and putting
             // them back one by one. This relies on entries() following the order of insertion.
             auto entries = dict(c).entries();
             std::stable_sort(entries.begin(), entries.end(),
                              [](auto& x, auto& y) { return less_than(x.first, y.first); });
             dict(c).clear();
             for (auto& [k, v] : entries) dict(c)[k] = v;
         }},
        {"hash", [](B& c) { c.ret = Variant(int64_t(uint32_t(c.self.stringify().str().size() * 2654435761u))); }},
        {"is_typed", [](B& c) { c.ret = Variant(false); }},
        {"is_read_only", [](B& c) { c.ret = Variant(false); }},
    };
    return m;
}

// ---- Packed arrays ----

template <class T>
bool packed_method(B& c, const std::string& name) {
    auto& p = c.self.packed_mut<T>();
    // Converts argument k to the element type, or records and reports why it cannot. The changing
    // branches call it before p.write(), so a value of the wrong type leaves the array as it was.
    auto elem = [&](int k, T& out) {
        if (!element_from_variant(c.a(k), out)) {
            c.st.result = CallResult::INVALID_ARGUMENT;
            c.st.argument = k;
            c.r.error("Invalid type in function '" + c.where + "'. Cannot convert argument " + std::to_string(k + 1) +
                      " from " + type_name(c.a(k).type()) + ".");
            return false;
        }
        return true;
    };
    T v{};
    if (name == "size")
        c.ret = Variant(int64_t(p.size()));
    else if (name == "is_empty")
        c.ret = Variant(p.size() == 0);
    else if (name == "get") {
        if (!c.need(1)) return true;
        int64_t k = c.i(0);
        if (index_ok(c, k, p.size())) c.ret = element_to_variant(p.items()[size_t(k)]);
    } else if (name == "set") {
        if (!c.need(2)) return true;
        int64_t k = c.i(0);
        if (index_ok(c, k, p.size()) && elem(1, v)) p.write()[size_t(k)] = v;
    } else if (name == "push_back" || name == "append") {
        if (!c.need(1) || !elem(0, v)) return true;
        p.write().push_back(v);
        c.ret = Variant(false);
    } else if (name == "append_array") {
        if (!c.need(1) || !c.typed(0, c.self.type())) return true;
        // Copied first so that appending an array to itself does not read from the storage that
        // insert() is moving.
        std::vector<T> add = c.a(0).as_packed<T>().items();
        auto& w = p.write();
        w.insert(w.end(), add.begin(), add.end());
    } else if (name == "remove_at") {
        if (!c.need(1)) return true;
        int64_t k = c.i(0);
        if (index_ok(c, k, p.size())) p.write().erase(p.write().begin() + k);
    } else if (name == "insert") {
        if (!c.need(2) || !elem(1, v)) return true;
        int64_t k = c.i(0);
        // Valid positions run from 0 to the size, and the size itself appends.
        if (k < 0 || size_t(k) > p.size()) {
            c.r.error("Index out of bounds.", c.where);
            c.ret = Variant(int64_t(31));
            return true;
        }
        p.write().insert(p.write().begin() + k, v);
        c.ret = Variant(int64_t(0));
    } else if (name == "fill") {
        if (!c.need(1) || !elem(0, v)) return true;
        for (auto& e : p.write()) e = v;
    } else if (name == "resize") {
        if (!c.need(1)) return true;
        p.write().resize(size_t(std::max<int64_t>(0, c.i(0))));
        c.ret = Variant(int64_t(0));
    } else if (name == "clear") {
        p.write().clear();
    } else if (name == "has") {
        if (!c.need(1) || !elem(0, v)) return true;
        c.ret = Variant(std::find(p.items().begin(), p.items().end(), v) != p.items().end());
    } else if (name == "find") {
        if (!c.need(1, 2) || !elem(0, v)) return true;
        auto& items = p.items();
        int64_t found = -1;
        for (size_t k = size_t(std::max<int64_t>(0, c.i(1))); k < items.size(); ++k)
            if (items[k] == v) {
                found = int64_t(k);
                break;
            }
        c.ret = Variant(found);
    } else if (name == "count") {
        if (!c.need(1) || !elem(0, v)) return true;
        c.ret = Variant(int64_t(std::count(p.items().begin(), p.items().end(), v)));
    } else if (name == "erase") {
        if (!c.need(1) || !elem(0, v)) return true;
        auto& w = p.write();
        auto it = std::find(w.begin(), w.end(), v);
        bool found = it != w.end();
        if (found) w.erase(it);
        c.ret = Variant(found);
    } else if (name == "reverse") {
        std::reverse(p.write().begin(), p.write().end());
    } else if (name == "duplicate") {
        c.ret = Variant(Packed<T>(p.items()));
    } else if (name == "slice") {
        if (!c.need(1, 2)) return true;
        int64_t n = int64_t(p.size());
        int64_t b = c.i(0), e = c.i(1, 2147483647);
        if (b < 0) b += n;
        if (e < 0) e += n;
        b = std::clamp<int64_t>(b, 0, n);
        // The lower limit is b and not 0, so the range cannot run backwards: slice(3, 1) on four
        // elements gives b = 3, e = 3 and an empty result.
        e = std::clamp<int64_t>(e, b, n);
        c.ret = Variant(Packed<T>(std::vector<T>(p.items().begin() + b, p.items().begin() + e)));
    } else if (name == "sort") {
        // if constexpr is needed because element types without an ordering would not compile in
        // the sort. For them the method counts as nonexistent.
        if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, String>)
            std::stable_sort(p.write().begin(), p.write().end());
        else
            return false;
    } else if (name == "to_byte_array") {
        std::vector<uint8_t> bytes;
        // Strings are written out one after another, each closed by a zero byte, so "ab" and "c"
        // give five bytes: 61 62 00 63 00. The other element types are copied as they lie in
        // memory, in the byte order of the machine.
        if constexpr (std::is_same_v<T, String>) {
            for (auto& s : p.items()) {
                bytes.insert(bytes.end(), s.str().begin(), s.str().end());
                bytes.push_back(0);
            }
        } else {
            const uint8_t* raw = reinterpret_cast<const uint8_t*>(p.items().data());
            bytes.assign(raw, raw + p.size() * sizeof(T));
        }
        c.ret = Variant(PackedBytes(std::move(bytes)));
    } else {
        return false;
    }
    return true;
}

// Methods that exist for byte arrays alone. call_builtin() comes here after packed_method() has
// declined the name.
bool bytes_method(B& c, const std::string& name) {
    const auto& v = c.self.as_packed<uint8_t>().items();
    auto& w = c.self.packed_mut<uint8_t>();
    if (name == "get_string_from_utf8" || name == "get_string_from_ascii") {
        std::string s(v.begin(), v.end());
        // Text ends at the first zero byte, if there is one, so a fixed-size buffer filled up with
        // zeros reads correctly.
        size_t zero = s.find('\0');
        if (zero != std::string::npos) s.resize(zero);
        c.ret = str(utf8_encode(utf8_decode(s)));
    } else if (name == "hex_encode") {
        std::string out;
        // Two hex digits and the terminating zero. The bytes 10 and 255 give "0aff".
        char buf[3];
        for (uint8_t b : v) {
            std::snprintf(buf, sizeof buf, "%02x", b);
            out += buf;
        }
        c.ret = str(out);
    } else if (name.starts_with("decode_")) {
        if (!c.need(1)) return true;
        int64_t at = c.i(0);
        std::string t = name.substr(7);
        size_t size = t == "u8" || t == "s8"                     ? 1
                      : t == "u16" || t == "s16" || t == "half"  ? 2
                      : t == "u32" || t == "s32" || t == "float" ? 4
                                                                 : 8;
        // The sign is tested before the cast, as a negative offset would become a huge unsigned
        // one. In eight bytes a four-byte read may start at 4 at the latest; at 5 it would need
        // nine.
        if (at < 0 || size_t(at) + size > v.size()) {
            c.r.error("Decoding past the end of the array.", c.where);
            c.ret = Variant(int64_t(0));
            return true;
        }
        const uint8_t* p = v.data() + at;
        // The argument only carries the type to read. memcpy is used because the offset need not
        // be aligned, and the bytes are taken in the order of the machine.
        auto load = [&](auto x) {
            std::memcpy(&x, p, sizeof x);
            return x;
        };
        if (t == "u8")
            c.ret = Variant(int64_t(load(uint8_t{})));
        else if (t == "s8")
            c.ret = Variant(int64_t(load(int8_t{})));
        else if (t == "u16")
            c.ret = Variant(int64_t(load(uint16_t{})));
        else if (t == "s16")
            c.ret = Variant(int64_t(load(int16_t{})));
        else if (t == "u32")
            c.ret = Variant(int64_t(load(uint32_t{})));
        else if (t == "s32")
            c.ret = Variant(int64_t(load(int32_t{})));
        else if (t == "u64" || t == "s64")
            c.ret = Variant(load(int64_t{}));
        else if (t == "float")
            c.ret = Variant(double(load(float{})));
        else if (t == "double")
            c.ret = Variant(load(double{}));
        else
            return false;
    } else if (name.starts_with("encode_")) {
        if (!c.need(2)) return true;
        int64_t at = c.i(0);
        std::string t = name.substr(7);
        size_t size = t == "u8" || t == "s8"                     ? 1
                      : t == "u16" || t == "s16" || t == "half"  ? 2
                      : t == "u32" || t == "s32" || t == "float" ? 4
                                                                 : 8;
        if (at < 0 || size_t(at) + size > v.size()) {
            c.r.error("Encoding past the end of the array.", c.where);
            return true;
        }
        uint8_t* p = w.write().data() + at;
        // Signed and unsigned names share a store, because the casts below keep the low bits
        // either way: -1 as 16 bits is ff ff. Values that do not fit are cut, so 300 stored in one
        // byte becomes 44.
        auto store = [&](auto x) { std::memcpy(p, &x, sizeof x); };
        if (t == "u8" || t == "s8")
            store(uint8_t(c.i(1)));
        else if (t == "u16" || t == "s16")
            store(uint16_t(c.i(1)));
        else if (t == "u32" || t == "s32")
            store(uint32_t(c.i(1)));
        else if (t == "u64" || t == "s64")
            store(int64_t(c.i(1)));
        else if (t == "float")
            store(float(c.f(1)));
        else if (t == "double")
            store(double(c.f(1)));
        else
            return false;
    } else if (name == "to_int32_array" || name == "to_int64_array" || name == "to_float32_array" ||
               name == "to_float64_array") {
        // Reinterprets the bytes as elements of type T. The division drops an incomplete element
        // at the end: ten bytes give two 32-bit values and the last two bytes are left out. No
        // parameter mentions T, so the calls below must name it explicitly.
        auto conv = [&]<class T>() {
            std::vector<T> out(v.size() / sizeof(T));
            std::memcpy(out.data(), v.data(), out.size() * sizeof(T));
            c.ret = Variant(Packed<T>(std::move(out)));
        };
        if (name == "to_int32_array")
            conv.template operator()<int32_t>();
        else if (name == "to_int64_array")
            conv.template operator()<int64_t>();
        else if (name == "to_float32_array")
            conv.template operator()<float>();
        else
            conv.template operator()<double>();
    } else {
        return false;
    }
    return true;
}

// ---- Callable and Signal ----

bool callable_method(B& c, const std::string& name) {
    const Callable& fn = c.self.as_callable();
    const CallableData* d = fn.data();
    if (name == "call" || name == "call_deferred") {
        if (name == "call_deferred") {
            // The job gets its own copies of the arguments, since c.args points to values that
            // need not exist any more when the queue is worked off. Nothing is returned now, as
            // the call has not happened yet.
            Deferred job{0, fn, {}, {}, false};
            for (int k = 0; k < c.count; ++k) job.args.push_back(c.a(k));
            c.r.deferred.push_back(std::move(job));
            return true;
        }
        CallStatus st = call_callable(c.r, fn, c.args, c.count, c.ret);
        (void)st;
    } else if (name == "callv") {
        if (!c.need(1) || !c.typed(0, Type::ARRAY)) return true;
        std::vector<const Variant*> ptrs;
        for (auto& a : c.a(0).as_array().items()) ptrs.push_back(&a);
        call_callable(c.r, fn, ptrs.data(), int(ptrs.size()), c.ret);
    } else if (name == "is_valid")
        c.ret = Variant(callable_valid(c.r, fn));
    else if (name == "is_null")
        c.ret = Variant(fn.is_null());
    else if (name == "is_custom")
        c.ret = Variant(d && d->kind != CallableData::Kind::METHOD);
    else if (name == "is_standard")
        c.ret = Variant(d && d->kind == CallableData::Kind::METHOD);
    else if (name == "get_object")
        c.ret = Variant(object_lookup(fn.object_id()));
    else if (name == "get_object_id")
        c.ret = Variant(int64_t(fn.object_id()));
    else if (name == "get_method")
        c.ret = Variant(fn.method());
    else if (name == "get_bound_arguments_count")
        c.ret = Variant(int64_t(d && d->bound ? d->bound->size() : 0));
    else if (name == "get_bound_arguments") {
        Array a;
        if (d && d->bound) a.items() = *d->bound;
        c.ret = Variant(a);
    } else if (name == "get_argument_count") {
        // A method takes its count from the declared signature and a custom callable from its own
        // function. Bound arguments are subtracted because the caller no longer passes them: three
        // parameters with one bound leave 2.
        int64_t n = 0;
        if (d && d->kind == CallableData::Kind::METHOD)
            if (Object* o = object_lookup(d->object_id))
                if (MethodSig* m = o->cls->find_method(d->method)) n = int64_t(m->args.size());
        if (d && d->kind == CallableData::Kind::CUSTOM && d->argument_count) {
            uint8_t valid = 0;
            n = d->argument_count(d->userdata, &valid);
        }
        if (d && d->bound) n -= int64_t(d->bound->size());
        c.ret = Variant(n);
    } else if (name == "bind" || name == "bindv") {
        if (!d) {
            c.r.error("Can't bind arguments to a null callable.", c.where);
            return true;
        }
        // A callable that is not a plain method cannot be rebuilt from object and method name. It
        // is wrapped in a native one that adds the extra arguments behind those of the call.
        if (d->kind != CallableData::Kind::METHOD) {
            // bound custom callables wrap the original
            Callable inner = fn;
            std::vector<Variant> extra;
            if (name == "bind")
                for (int k = 0; k < c.count; ++k) extra.push_back(c.a(k));
            else if (c.count > 0 && c.a(0).type() == Type::ARRAY)
                extra = c.a(0).as_array().items();
            c.ret =
                Variant(Callable::native(d->object_id, [inner, extra](const Variant* const* a, int n, Variant& ret) {
                    std::vector<const Variant*> all(a, a + n);
                    for (auto& e : extra) all.push_back(&e);
                    call_callable(rt(), inner, all.data(), int(all.size()), ret);
                }));
            return true;
        }
        Callable bound(d->object_id, d->method);
        // The cast away from const is sound because bound was made on the line above and nothing
        // else shares its data yet. The callable the script called bind on stays unchanged.
        auto* bd = const_cast<CallableData*>(bound.data());
        bd->bound = new std::vector<Variant>();
        if (name == "bind")
            for (int k = 0; k < c.count; ++k) bd->bound->push_back(c.a(k));
        else if (c.count > 0 && c.a(0).type() == Type::ARRAY)
            *bd->bound = c.a(0).as_array().items();
        // Newly bound arguments go before the older ones: binding 1 and then binding 2 on the
        // result leaves the list 2, 1.
        if (d->bound) bd->bound->insert(bd->bound->end(), d->bound->begin(), d->bound->end());
        c.ret = Variant(bound);
    } else if (name == "hash") {
        c.ret = Variant(int64_t(d ? (d->object_id * 31 + d->method.hash()) & 0xffffffff : 0));
    } else {
        return false;
    }
    return true;
}

bool signal_method(B& c, const std::string& name) {
    Signal s = c.self.as_signal();
    Object* o = object_lookup(s.object_id);
    // A signal is an object id and a name. The queries up to get_object_id work without a living
    // object; everything after the check below needs one.
    if (name == "is_null") {
        c.ret = Variant(!o);
        return true;
    }
    if (name == "get_name") {
        c.ret = Variant(s.name);
        return true;
    }
    if (name == "get_object") {
        c.ret = Variant(o);
        return true;
    }
    if (name == "get_object_id") {
        c.ret = Variant(int64_t(s.object_id));
        return true;
    }
    if (!o) {
        c.r.error("Signal '" + s.name.str() + "' belongs to a freed or null object.", c.where);
        return true;
    }
    // The object's own methods take the signal name first, so it is put in front of the script's
    // arguments: connect(f) on the signal becomes connect(name, f) on the object. emit() gets the
    // name separately and therefore uses the bare arguments.
    std::vector<Variant> args{Variant(s.name)};
    for (int k = 0; k < c.count; ++k) args.push_back(c.a(k));
    if (name == "emit") {
        std::vector<const Variant*> ptrs;
        ptrs.reserve(size_t(c.count));
        for (int k = 0; k < c.count; ++k) ptrs.push_back(c.args[k]);
        emit(c.r, o, s.name, ptrs.data(), int(ptrs.size()));
    } else if (name == "connect")
        c.ret = call(c.r, o, "connect", args);
    else if (name == "disconnect")
        c.ret = call(c.r, o, "disconnect", args);
    else if (name == "is_connected")
        c.ret = call(c.r, o, "is_connected", args);
    else if (name == "get_connections")
        c.ret = call(c.r, o, "get_signal_connection_list", {Variant(s.name)});
    else if (name == "has_connections")
        c.ret = call(c.r, o, "has_connections", {Variant(s.name)});
    else
        return false;
    return true;
}

// ---- math values ----

bool vector2_method(B& c, const std::string& name) {
    Vector2 v = c.self.as_vector2();
    auto arg = [&](int k) { return c.a(k).as_vector2(); };
    float len = std::sqrt(v.x * v.x + v.y * v.y);
    if (name == "length")
        c.ret = Variant(double(len));
    else if (name == "length_squared")
        c.ret = Variant(double(v.x * v.x + v.y * v.y));
    else if (name == "normalized")
        c.ret = Variant(len > 0 ? v * (1.0f / len) : Vector2{});
    else if (name == "angle")
        c.ret = Variant(double(std::atan2(v.y, v.x)));
    else if (name == "abs")
        c.ret = Variant(Vector2{std::fabs(v.x), std::fabs(v.y)});
    else if (name == "round")
        c.ret = Variant(Vector2{std::round(v.x), std::round(v.y)});
    else if (name == "floor")
        c.ret = Variant(Vector2{std::floor(v.x), std::floor(v.y)});
    else if (name == "ceil")
        c.ret = Variant(Vector2{std::ceil(v.x), std::ceil(v.y)});
    else if (name == "distance_to" && c.need(1)) {
        Vector2 d = arg(0) - v;
        c.ret = Variant(double(std::sqrt(d.x * d.x + d.y * d.y)));
    } else if (name == "dot" && c.need(1))
        c.ret = Variant(double(v.x * arg(0).x + v.y * arg(0).y));
    else if (name == "cross" && c.need(1))
        c.ret = Variant(double(v.x * arg(0).y - v.y * arg(0).x));
    else if (name == "angle_to_point" && c.need(1)) {
        // The angle of the line from this point to the argument, not the angle between the two
        // vectors.
        Vector2 d = arg(0) - v;
        c.ret = Variant(double(std::atan2(d.y, d.x)));
    } else if (name == "rotated" && c.need(1)) {
        float a = float(c.f(0));
        // A rotation by a radians: (1, 0) turned by a quarter of a circle comes to (0, 1), apart
        // from rounding.
        c.ret = Variant(Vector2{v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a)});
    } else if (name == "lerp" && c.need(2)) {
        float t = float(c.f(1));
        // The weight is not limited, so values outside 0 to 1 go beyond the end points. From (0,
        // 0) to (10, 0) a weight of 0.25 gives (2.5, 0).
        c.ret = Variant(v + (arg(0) - v) * t);
    } else
        return false;
    return true;
}

bool color_method(B& c, const std::string& name) {
    Color col = c.self.as_color();
    auto hex = [](float f) {
        char buf[3];
        // The clamp guarantees two digits, which is what buf has room for besides the zero. A
        // channel of 0.5 is 127.5, is rounded to 128 and becomes "80".
        std::snprintf(buf, sizeof buf, "%02x", int(std::lround(std::clamp(f, 0.0f, 1.0f) * 255)));
        return std::string(buf);
    };
    if (name == "to_html") {
        std::string out = hex(col.r) + hex(col.g) + hex(col.b);
        // Alpha comes last and is included unless the argument says otherwise.
        if (c.b(0, true)) out += hex(col.a);
        c.ret = str(out);
    } else if (name == "lerp" && c.need(2)) {
        Color o = c.a(0).as_color();
        float t = float(c.f(1));
        c.ret = Variant(Color{col.r + (o.r - col.r) * t, col.g + (o.g - col.g) * t, col.b + (o.b - col.b) * t,
                              col.a + (o.a - col.a) * t});
    } else if (name == "darkened" && c.need(1)) {
        // Scales the channels towards black and keeps alpha: 0.5 darkened by 0.2 is 0.5 * 0.8 =
        // 0.4.
        float k = 1 - float(c.f(0));
        c.ret = Variant(Color{col.r * k, col.g * k, col.b * k, col.a});
    } else if (name == "lightened" && c.need(1)) {
        float k = float(c.f(0));
        // Moves each channel towards 1 by the given share of what is left: 0.5 lightened by 0.2 is
        // 0.5 + 0.5 * 0.2 = 0.6. Alpha stays.
        c.ret = Variant(Color{col.r + (1 - col.r) * k, col.g + (1 - col.g) * k, col.b + (1 - col.b) * k, col.a});
    } else
        return false;
    return true;
}

bool node_path_method(B& c, const std::string& name) {
    const PathData& d = c.self.as_path().data();
    if (name == "is_absolute")
        c.ret = Variant(d.absolute);
    else if (name == "is_empty")
        c.ret = Variant(d.text.empty());
    else if (name == "get_name_count")
        c.ret = Variant(int64_t(d.names.size()));
    else if (name == "get_subname_count")
        c.ret = Variant(int64_t(d.subnames.size()));
    else if (name == "get_name" && c.need(1)) {
        int64_t k = c.i(0);
        // index_ok() also accepts negative positions, so -1 returns the last name.
        if (index_ok(c, k, d.names.size())) c.ret = Variant(d.names[size_t(k)]);
    } else if (name == "get_subname" && c.need(1)) {
        int64_t k = c.i(0);
        if (index_ok(c, k, d.subnames.size())) c.ret = Variant(d.subnames[size_t(k)]);
    } else if (name == "get_concatenated_names") {
        std::string out;
        // The separator is written only once out holds something, so none leads the result: the
        // names a and b give "a/b".
        for (auto& n : d.names) out += (out.empty() ? "" : "/") + n.str();
        c.ret = Variant(StringName(out));
    } else if (name == "get_concatenated_subnames") {
        std::string out;
        for (auto& n : d.subnames) out += (out.empty() ? "" : ":") + n.str();
        c.ret = Variant(StringName(out));
    } else
        return false;
    return true;
}

}  // namespace

// Entry point for methods on values: the type of self picks a table or a function, which looks up
// the name. The result tells whether the method exists, not whether the call succeeded. Wrong
// arguments still return true, and the failure is then found in status.
bool call_builtin(Runtime& r, Variant& self, StringName method, const Variant* const* args, int count, Variant& ret,
                  CallStatus& status) {
    const std::string& name = method.str();
    B c{r, self, args, count, ret, status, std::string(type_name(self.type())) + "." + name};
    bool found = false;
    switch (self.type()) {
        case Type::STRING:
        case Type::STRING_NAME: {
            auto& m = string_methods();
            auto it = m.find(name);
            if (it != m.end()) {
                // String handlers work on a String, so a StringName is converted first. They run
                // on this copy through a second B, which keeps the original name in where for the
                // error messages.
                Variant text = self.type() == Type::STRING ? self : Variant(String(self.text()));
                B sc{r, text, args, count, ret, status, c.where};
                it->second(sc);
                found = true;
            }
            break;
        }
        case Type::ARRAY: {
            auto& m = array_methods();
            auto it = m.find(name);
            if (it != m.end()) {
                it->second(c);
                found = true;
            }
            break;
        }
        case Type::DICTIONARY: {
            auto& m = dictionary_methods();
            auto it = m.find(name);
            if (it != m.end()) {
                it->second(c);
                found = true;
            }
            break;
        }
        case Type::CALLABLE:
            found = callable_method(c, name);
            break;
        case Type::SIGNAL:
            found = signal_method(c, name);
            break;
        case Type::VECTOR2:
            found = vector2_method(c, name);
            break;
        case Type::COLOR:
            found = color_method(c, name);
            break;
        case Type::NODE_PATH:
            found = node_path_method(c, name);
            break;
        default:
            if (is_packed(self.type())) {
                // with_packed() calls the lambda with the element type that belongs to the array
                // type. Byte arrays get a second chance in bytes_method() when the common methods
                // do not know the name.
                found = with_packed(self.type(), [&]<class T>() { return packed_method<T>(c, name); });
                if (!found && self.type() == Type::PACKED_BYTE_ARRAY) found = bytes_method(c, name);
            }
            break;
    }
    if (!found) {
        status.result = CallResult::NO_METHOD;
        std::string key = c.where;
        // Separates a method that is registered but has no implementation here from one that does
        // not exist at all, so that the message does not blame the script for a gap in the host.
        if (r.builtin_handlers.count(key))
            r.error("Builtin method '" + key + "' has no behaviour in this host.", key);
        else
            r.error("Invalid call. Nonexistent function '" + name + "' in base '" + type_name(self.type()) + "'.", key);
    }
    return found;
}

// Reads self[key] or self.key. False means that there is no such entry and is not reported here,
// and out is then left alone. A stored nil is a hit and returns true, which out alone could not
// show.
bool variant_get_key(Runtime& r, const Variant& self, const Variant& key, Variant& out) {
    std::string k = key.text();
    switch (self.type()) {
        case Type::OBJECT: {
            Object* o = self.object();
            if (!o) return false;
            if (!key.is_string_like()) return false;
            Variant v;
            // A class of the host must declare the property. Extension classes may answer for
            // names they have not declared, so they are always asked through get_property().
            if (!o->cls->find_prop(StringName(k)) && !o->cls->is_ext) return false;
            if (!get_property(r, o, StringName(k), v, false)) return false;
            out = v;
            return true;
        }
        case Type::DICTIONARY: {
            const Variant* v = self.as_dict().find(key);
            if (!v) return false;
            out = *v;
            return true;
        }
        case Type::ARRAY: {
            if (!key.is_num()) return false;
            int64_t i = key.inum();
            auto& items = self.as_array().items();
            // Negative indexes count from the end, so with three elements -1 reads the one at 2
            // and -4 is a miss.
            if (i < 0) i += int64_t(items.size());
            if (i < 0 || size_t(i) >= items.size()) return false;
            out = items[size_t(i)];
            return true;
        }
        case Type::VECTOR2: {
            Vector2 v = self.as_vector2();
            // The comma operator assigns out and then returns true, which puts both into one
            // statement. The cases below do the same.
            if (k == "x") return out = Variant(double(v.x)), true;
            if (k == "y") return out = Variant(double(v.y)), true;
            return false;
        }
        case Type::VECTOR2I: {
            Vector2i v = self.as_vector2i();
            if (k == "x") return out = Variant(int64_t(v.x)), true;
            if (k == "y") return out = Variant(int64_t(v.y)), true;
            return false;
        }
        case Type::COLOR: {
            Color c = self.as_color();
            if (k == "r") return out = Variant(double(c.r)), true;
            if (k == "g") return out = Variant(double(c.g)), true;
            if (k == "b") return out = Variant(double(c.b)), true;
            if (k == "a") return out = Variant(double(c.a)), true;
            return false;
        }
        case Type::RECT2: {
            Rect2 rc = self.as_rect2();
            if (k == "position") return out = Variant(rc.position), true;
            if (k == "size") return out = Variant(rc.size), true;
            // end is not stored but computed: position (1, 2) and size (3, 4) give (4, 6).
            if (k == "end") return out = Variant(rc.position + rc.size), true;
            return false;
        }
        case Type::VECTOR3: {
            Vector3 v = self.as_vector3();
            if (k == "x") return out = Variant(double(v.x)), true;
            if (k == "y") return out = Variant(double(v.y)), true;
            if (k == "z") return out = Variant(double(v.z)), true;
            return false;
        }
        default:
            if (is_packed(self.type()) && key.is_num()) {
                return with_packed(self.type(), [&]<class T>() {
                    auto& items = self.as_packed<T>().items();
                    int64_t i = key.inum();
                    if (i < 0 || size_t(i) >= items.size()) return false;
                    out = element_to_variant(items[size_t(i)]);
                    return true;
                });
            }
            return false;
    }
}

// Writes self[key] or self.key, returning false without a report when key or value do not fit. A
// dictionary adds a missing key, whereas arrays accept existing positions only and do not grow.
bool variant_set_key(Runtime& r, Variant& self, const Variant& key, const Variant& value) {
    std::string k = key.text();
    switch (self.type()) {
        case Type::OBJECT: {
            Object* o = self.object();
            if (!o || !key.is_string_like()) return false;
            return set_property(r, o, StringName(k), value, false);
        }
        case Type::DICTIONARY:
            self.dict_mut()[key] = value;
            return true;
        case Type::ARRAY: {
            if (!key.is_num()) return false;
            int64_t i = key.inum();
            auto& items = self.array_mut().items();
            if (i < 0) i += int64_t(items.size());
            if (i < 0 || size_t(i) >= items.size()) return false;
            items[size_t(i)] = value;
            return true;
        }
        case Type::VECTOR2: {
            if (!value.is_num()) return false;
            // Small values are read out as a copy, changed and stored back as a whole; changing
            // the copy alone would have no effect on self. Color and Rect2 work the same way.
            Vector2 v = self.as_vector2();
            if (k == "x")
                v.x = float(value.num());
            else if (k == "y")
                v.y = float(value.num());
            else
                return false;
            self = Variant(v);
            return true;
        }
        case Type::COLOR: {
            if (!value.is_num()) return false;
            Color c = self.as_color();
            float f = float(value.num());
            if (k == "r")
                c.r = f;
            else if (k == "g")
                c.g = f;
            else if (k == "b")
                c.b = f;
            else if (k == "a")
                c.a = f;
            else
                return false;
            self = Variant(c);
            return true;
        }
        case Type::RECT2: {
            // Members of a rectangle are vectors, so a number is refused. Only the two stored
            // members can be set.
            if (value.type() != Type::VECTOR2) return false;
            Rect2 rc = self.as_rect2();
            if (k == "position")
                rc.position = value.as_vector2();
            else if (k == "size")
                rc.size = value.as_vector2();
            else
                return false;
            self = Variant(rc);
            return true;
        }
        default:
            if (is_packed(self.type()) && key.is_num()) {
                return with_packed(self.type(), [&]<class T>() {
                    auto& p = self.packed_mut<T>();
                    int64_t i = key.inum();
                    T v{};
                    // The value is converted before write() is called, so an index or value that
                    // does not fit leaves the array untouched.
                    if (i < 0 || size_t(i) >= p.size() || !element_from_variant(value, v)) return false;
                    p.write()[size_t(i)] = v;
                    return true;
                });
            }
            return false;
    }
}

// Builds a value of the given type the way a script constructor does. Without arguments it is the
// default of the type, and one argument of the same type is passed through; the switch handles the
// real conversions. False means that no constructor fits, and out is then unchanged unless a
// conversion helper has written to it.
bool construct_variant(Runtime& r, Type type, const Variant* const* args, int count, Variant& out) {
    auto a = [&](int k) -> const Variant& { return *args[k]; };
    // True if there are exactly n arguments and all are numbers. The count is tested first, so the
    // loop stays within args.
    auto nums = [&](int n) {
        if (count != n) return false;
        for (int k = 0; k < n; ++k)
            if (!a(k).is_num()) return false;
        return true;
    };
    if (count == 0) {
        out = Variant::default_of(type);
        return true;
    }
    if (count == 1 && a(0).type() == type) {
        out = a(0);
        return true;
    }
    switch (type) {
        case Type::BOOL:
            if (count == 1 && a(0).is_num()) return out = Variant(a(0).booleanize()), true;
            return false;
        case Type::INT:
            if (count == 1 && (a(0).is_num() || a(0).type() == Type::BOOL)) return out = Variant(a(0).inum()), true;
            if (count == 1 && a(0).type() == Type::STRING)
                return out = Variant(int64_t(std::strtoll(a(0).text().c_str(), nullptr, 10))), true;
            return false;
        case Type::FLOAT:
            if (count == 1 && (a(0).is_num() || a(0).type() == Type::BOOL))
                return out = Variant(a(0).type() == Type::BOOL ? double(a(0).inum()) : a(0).num()), true;
            if (count == 1 && a(0).type() == Type::STRING)
                return out = Variant(std::strtod(a(0).text().c_str(), nullptr)), true;
            return false;
        case Type::STRING:
            if (count == 1 && (a(0).is_string_like() || a(0).type() == Type::NODE_PATH))
                return out = Variant(String(a(0).text())), true;
            return false;
        case Type::STRING_NAME:
            if (count == 1 && a(0).type() == Type::STRING) return out = Variant(StringName(a(0).text())), true;
            return false;
        case Type::NODE_PATH:
            if (count == 1 && a(0).is_string_like()) return out = Variant(NodePath(a(0).text())), true;
            return false;
        case Type::VECTOR2:
            if (nums(2)) return out = Variant(Vector2{float(a(0).num()), float(a(1).num())}), true;
            if (count == 1 && a(0).type() == Type::VECTOR2I) return out = Variant(a(0).as_vector2()), true;
            return false;
        case Type::VECTOR2I:
            if (nums(2)) return out = Variant(Vector2i{int32_t(a(0).inum()), int32_t(a(1).inum())}), true;
            if (count == 1 && a(0).type() == Type::VECTOR2) {
                Vector2 v = a(0).as_vector2();
                // The casts cut towards zero instead of rounding: (1.9, -1.9) becomes (1, -1).
                return out = Variant(Vector2i{int32_t(v.x), int32_t(v.y)}), true;
            }
            return false;
        case Type::RECT2:
            if (nums(4))
                return out = Variant(
                           Rect2{{float(a(0).num()), float(a(1).num())}, {float(a(2).num()), float(a(3).num())}}),
                       true;
            if (count == 2 && a(0).type() == Type::VECTOR2 && a(1).type() == Type::VECTOR2)
                return out = Variant(Rect2{a(0).as_vector2(), a(1).as_vector2()}), true;
            return false;
        case Type::RECT2I:
            if (nums(4))
                return out = Variant(Rect2i{{int32_t(a(0).inum()), int32_t(a(1).inum())},
                                            {int32_t(a(2).inum()), int32_t(a(3).inum())}}),
                       true;
            return false;
        case Type::VECTOR3:
            if (nums(3)) return out = Variant(Vector3{float(a(0).num()), float(a(1).num()), float(a(2).num())}), true;
            return false;
        case Type::VECTOR4:
            if (nums(4))
                return out =
                           Variant(Vector4{float(a(0).num()), float(a(1).num()), float(a(2).num()), float(a(3).num())}),
                       true;
            return false;
        case Type::COLOR:
            // Three numbers leave out alpha, which is then 1, fully opaque.
            if (nums(3)) return out = Variant(Color{float(a(0).num()), float(a(1).num()), float(a(2).num()), 1}), true;
            if (nums(4))
                return out = Variant(Color{float(a(0).num()), float(a(1).num()), float(a(2).num()), float(a(3).num())}),
                       true;
            // An existing color with a new alpha; the other channels are kept.
            if (count == 2 && a(0).type() == Type::COLOR && a(1).is_num()) {
                Color c = a(0).as_color();
                c.a = float(a(1).num());
                return out = Variant(c), true;
            }
            if (count == 1 && a(0).type() == Type::STRING) {
                std::string h = a(0).text();
                // The leading # is optional, and after it six digits or eight with alpha are
                // accepted. "#ff8000" gives red 255 / 255 = 1, green 128 / 255, about 0.502, blue
                // 0 and, as no alpha is given, 1.
                if (!h.empty() && h[0] == '#') h = h.substr(1);
                if (h.size() != 6 && h.size() != 8) return false;
                auto byte = [&](size_t at) {
                    return float(std::strtoul(h.substr(at, 2).c_str(), nullptr, 16)) / 255.0f;
                };
                return out = Variant(Color{byte(0), byte(2), byte(4), h.size() == 8 ? byte(6) : 1.0f}), true;
            }
            return false;
        case Type::TRANSFORM2D:
            // A rotation and an origin, with scale 1 and no skew. The form with three vectors
            // below sets the two axes and the origin directly.
            if (count == 2 && a(0).is_num() && a(1).type() == Type::VECTOR2)
                return out = Variant(Transform2D::from(float(a(0).num()), {1, 1}, 0, a(1).as_vector2())), true;
            if (count == 3 && a(0).type() == Type::VECTOR2 && a(1).type() == Type::VECTOR2 &&
                a(2).type() == Type::VECTOR2) {
                Transform2D t;
                t.x = a(0).as_vector2();
                t.y = a(1).as_vector2();
                t.origin = a(2).as_vector2();
                return out = Variant(t), true;
            }
            return false;
        case Type::CALLABLE:
            if (count == 2 && a(0).type() == Type::OBJECT && a(1).is_string_like()) {
                Object* o = a(0).object();
                if (!o) return false;
                // The callable stores the id of the object and not its pointer. Whether the method
                // exists is not checked here, but a null object is refused because it has no id to
                // store.
                return out = Variant(Callable(o->id, StringName(a(1).text()))), true;
            }
            return false;
        case Type::SIGNAL:
            if (count == 2 && a(0).type() == Type::OBJECT && a(1).is_string_like()) {
                Object* o = a(0).object();
                if (!o) return false;
                return out = Variant(Signal{o->id, StringName(a(1).text())}), true;
            }
            return false;
        case Type::ARRAY:
            if (count == 1 && is_packed(a(0).type()))
                return convert_argument(r, a(0), TypeRef{Type::ARRAY, false, {}, {}}, out);
            if (count == 4 && a(0).type() == Type::ARRAY) return out = a(0), true;  // typed: the elements as they are
            return false;
        case Type::DICTIONARY:
            // The form with type information for keys and values: the dictionary in the first
            // argument is taken as it is and the other six arguments are not looked at.
            if (count == 7 && a(0).type() == Type::DICTIONARY) return out = a(0), true;
            return false;
        default:
            // A plain array becomes a packed one through the common argument conversion, whose
            // result tells whether it succeeded.
            if (is_packed(type) && count == 1 && a(0).type() == Type::ARRAY)
                return convert_argument(r, a(0), TypeRef{type, false, {}, {}}, out);
            return false;
    }
}

}  // namespace ov::host
