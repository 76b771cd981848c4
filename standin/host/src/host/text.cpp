/*
 * Turns text into Variant values with a recursive descent parser, and adds two helpers that trim
 * and split strings. parse hands over to value, which picks a branch from the next character or
 * word and calls itself for nested items. The methods share one cursor, pos_, which never moves
 * back, and a bool result: false means stop, with the first reason kept in error_. Parsing ends
 * right after one value, so a caller can read several in a row or use at_end to look for
 * leftovers. The parser keeps a view of the text, not a copy, so the text must outlive it.
 */
#include "host/text.h"

#include <charconv>
#include <cmath>

#include "host/runtime.h"

namespace ov::host {

// Blank or empty input gives an empty string. Once a first non-blank character is found, the
// search for the last one cannot fail.
std::string trim(std::string_view s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(b, e - b + 1));
}

// Counts brackets of all three kinds in one depth and ignores separators inside them or inside
// double quotes. `a: Vector2(1, 2), b` gives `a: Vector2(1, 2)` and `b`, since the first comma
// sits at depth 1. The pieces come back trimmed.
std::vector<std::string> split_top_level(std::string_view s, char sep) {
    std::vector<std::string> out;
    int depth = 0;
    bool quoted = false;
    size_t start = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (quoted) {
            // Steps over the escaped character, so that \" does not end the quoted part.
            if (c == '\\')
                ++i;
            else if (c == '"')
                quoted = false;
            continue;
        }
        if (c == '"')
            quoted = true;
        else if (c == '(' || c == '[' || c == '{')
            ++depth;
        else if (c == ')' || c == ']' || c == '}')
            --depth;
        else if (c == sep && depth == 0) {
            out.push_back(trim(s.substr(start, i - start)));
            start = i + 1;
        }
    }
    std::string last = trim(s.substr(start));
    // Blank input gives an empty list, but an empty piece after a separator is kept: `a,` gives
    // `a` and an empty string.
    if (!last.empty() || !out.empty()) out.push_back(last);
    return out;
}

void ValueParser::skip_space() {
    while (pos_ < s_.size()) {
        char c = s_[pos_];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++pos_;
        } else if (c == ';') {  // comment to the end of the line
            while (pos_ < s_.size() && s_[pos_] != '\n') ++pos_;
        } else {
            break;
        }
    }
}
bool ValueParser::at_end() {
    skip_space();
    return pos_ >= s_.size();
}
// Keeps the first error, so the innermost reason survives while callers unwind. Returns false so
// that a caller can fail and return in one statement. A later successful parse does not clear the
// message.
bool ValueParser::fail(std::string why) {
    if (error_.empty()) error_ = std::move(why) + " at offset " + std::to_string(pos_);
    return false;
}
// Skips blanks and comments but leaves the character itself unread. After true the cursor stands
// on c, which is why callers may consume it with a bare ++pos_.
bool ValueParser::peek(char c) {
    skip_space();
    return pos_ < s_.size() && s_[pos_] == c;
}
// On a mismatch the cursor stays at the unexpected character, so the reported offset points to it.
bool ValueParser::expect(char c) {
    skip_space();
    if (pos_ < s_.size() && s_[pos_] == c) {
        ++pos_;
        return true;
    }
    return fail(std::string("expected '") + c + "'");
}

bool ValueParser::parse(Variant& out) { return value(out); }

// Reads a double-quoted string and leaves the cursor after the closing quote. Raw line breaks
// inside the quotes are kept as they are.
bool ValueParser::string_literal(std::string& out) {
    if (!expect('"')) return false;
    out.clear();
    while (pos_ < s_.size()) {
        char c = s_[pos_++];
        if (c == '"') return true;
        if (c == '\\' && pos_ < s_.size()) {
            char e = s_[pos_++];
            switch (e) {
                case 'n':
                    out += '\n';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'u': {
                    if (pos_ + 4 > s_.size()) return fail("short escape");
                    unsigned v = 0;
                    std::from_chars(s_.data() + pos_, s_.data() + pos_ + 4, v, 16);
                    pos_ += 4;
                    out += utf8_encode(std::u32string(1, char32_t(v)));
                    break;
                }
                // Any other escaped character stands for itself, which covers \" and \\.
                default:
                    out += e;
            }
        } else {
            out += c;
        }
    }
    return fail("unterminated string");
}

// Returns false without recording an error when no word is found, so the caller must supply the
// message. A leading digit would be accepted here, but value sends those to number first.
bool ValueParser::identifier(std::string& out) {
    skip_space();
    size_t start = pos_;
    while (pos_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_')) ++pos_;
    out = std::string(s_.substr(start, pos_ - start));
    return !out.empty();
}

// The spelling decides the type: 3 becomes an integer, while 3.0 and 3e0 become floats.
bool ValueParser::number(Variant& out) {
    skip_space();
    size_t start = pos_;
    if (pos_ < s_.size() && (s_[pos_] == '-' || s_[pos_] == '+')) ++pos_;
    // Handled here as well as in value, because signed forms such as -inf and entries in a number
    // list never reach the word branch.
    if (s_.substr(pos_, 3) == "inf") {
        pos_ += 3;
        out = Variant(s_[start] == '-' ? -INFINITY : INFINITY);
        return true;
    }
    if (s_.substr(pos_, 3) == "nan") {
        pos_ += 3;
        out = Variant(NAN);
        return true;
    }
    bool is_float = false;
    while (pos_ < s_.size()) {
        char c = s_[pos_];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            ++pos_;
        } else if (c == '.' || c == 'e' || c == 'E') {
            is_float = true;
            ++pos_;
            // Takes the sign of an exponent along, so 1e-5 is read as one number instead of
            // stopping at the minus.
            if ((c == 'e' || c == 'E') && pos_ < s_.size() && (s_[pos_] == '-' || s_[pos_] == '+')) ++pos_;
        } else {
            break;
        }
    }
    std::string text(s_.substr(start, pos_ - start));
    if (text.empty() || text == "-" || text == "+") return fail("expected a number");
    if (is_float) {
        out = Variant(std::strtod(text.c_str(), nullptr));
    } else {
        out = Variant(int64_t(std::strtoll(text.c_str(), nullptr, 10)));
    }
    return true;
}

// Reads a whole parenthesised list. `()` gives an empty list, and a comma must be followed by
// another number, unlike in arrays and dictionaries, where a trailing comma is accepted.
bool ValueParser::numbers(std::vector<double>& out) {
    if (!expect('(')) return false;
    out.clear();
    if (peek(')')) return expect(')');
    while (true) {
        Variant v;
        if (!number(v)) return false;
        out.push_back(v.num());
        if (peek(',')) {
            ++pos_;
            continue;
        }
        return expect(')');
    }
}

// Punctuation and digits are tried first, then words. Words with their own syntax come before the
// type names whose arguments are plain numbers, and a word that is no type is looked up as a
// global constant.
bool ValueParser::value(Variant& out) {
    skip_space();
    if (pos_ >= s_.size()) return fail("expected a value");
    char c = s_[pos_];
    if (c == '"') {
        std::string text;
        if (!string_literal(text)) return false;
        out = Variant(String(text));
        return true;
    }
    // &"x" makes a StringName and ^"a/b" makes a NodePath. The prefix is consumed here because
    // string_literal expects the quote next.
    if (c == '&' || c == '^') {
        ++pos_;
        std::string text;
        if (!string_literal(text)) return false;
        out = c == '&' ? Variant(StringName(text)) : Variant(NodePath(text));
        return true;
    }
    if (c == '[') {
        ++pos_;
        Array a;
        if (peek(']')) {
            ++pos_;
            out = Variant(a);
            return true;
        }
        while (true) {
            Variant item;
            if (!value(item)) return false;
            a.items().push_back(std::move(item));
            if (peek(',')) {
                ++pos_;
                // A comma may be followed directly by the closing bracket, so `[1, 2,]` has two
                // items.
                if (peek(']')) {
                    ++pos_;
                    break;
                }
                continue;
            }
            if (!expect(']')) return false;
            break;
        }
        out = Variant(a);
        return true;
    }
    if (c == '{') {
        ++pos_;
        Dictionary d;
        if (peek('}')) {
            ++pos_;
            out = Variant(d);
            return true;
        }
        while (true) {
            Variant k, v;
            if (!value(k) || !expect(':') || !value(v)) return false;
            // A repeated key overwrites the earlier entry, so the last one in the text wins.
            d[k] = std::move(v);
            if (peek(',')) {
                ++pos_;
                if (peek('}')) {
                    ++pos_;
                    break;
                }
                continue;
            }
            if (!expect('}')) return false;
            break;
        }
        out = Variant(d);
        return true;
    }
    if (c == '-' || c == '+' || c == '.' || std::isdigit(static_cast<unsigned char>(c))) return number(out);

    std::string id;
    if (!identifier(id)) return fail("unexpected character");
    // The comma operator assigns the result and then makes the return value true, here and in the
    // similar lines below.
    if (id == "null" || id == "nil") return out = Variant(), true;
    if (id == "true") return out = Variant(true), true;
    if (id == "false") return out = Variant(false), true;
    if (id == "inf") return out = Variant(INFINITY), true;
    if (id == "nan") return out = Variant(NAN), true;

    if (id == "Array" || id == "Dictionary") {
        if (peek('[')) {  // typed: Array[int]([...])
            // Skips the element type by counting brackets, so `Array[Array[int]]` ends at the
            // outer one. The type is not recorded; the result comes from the parentheses alone.
            int depth = 0;
            do {
                if (s_[pos_] == '[') ++depth;
                if (s_[pos_] == ']') --depth;
                ++pos_;
            } while (pos_ < s_.size() && depth > 0);
        }
        if (!expect('(')) return false;
        if (peek(')')) {
            ++pos_;
            out = id == "Array" ? Variant(Array()) : Variant(Dictionary());
            return true;
        }
        if (!value(out)) return false;
        return expect(')');
    }
    if (id == "SubResource" || id == "ExtResource") {
        std::string key;
        if (!expect('(')) return false;
        skip_space();
        // The id may be quoted or a bare number. A number is turned into text, so the resolver
        // receives a string key either way.
        if (peek('"')) {
            if (!string_literal(key)) return false;
        } else {
            Variant n;
            if (!number(n)) return false;
            key = n.stringify().str();
        }
        if (!expect(')')) return false;
        // Without a resolver these references have no meaning, so they are an error instead of a
        // null value.
        if (!resolve_) return fail(id + " outside a resource file");
        out = resolve_(id, key);
        return true;
    }
    if (id == "Resource") {
        std::string path;
        if (!expect('(') || !string_literal(path)) return false;
        // The type is parsed to move the cursor past it and then dropped.
        if (peek(',')) {  // Resource("path", "type")
            ++pos_;
            std::string ignored;
            if (!string_literal(ignored)) return false;
        }
        if (!expect(')')) return false;
        out = load_resource(rt_, path);
        return true;
    }
    if (id == "NodePath" || id == "StringName" || id == "String") {
        std::string text;
        if (!expect('(')) return false;
        // Empty parentheses are accepted and leave the text empty.
        if (!peek(')') && !string_literal(text)) return false;
        if (!expect(')')) return false;
        out = id == "NodePath"     ? Variant(NodePath(text))
              : id == "StringName" ? Variant(StringName(text))
                                   : Variant(text);
        return true;
    }
    if (id == "Object") {
        if (!expect('(')) return false;
        std::string cls;
        if (!identifier(cls)) return fail("expected a class");
        Object* o = instantiate_class(rt_, cls);
        if (!o) return fail("unknown class " + cls);
        Variant holder(o);
        while (peek(',')) {
            ++pos_;
            std::string key;
            Variant v;
            if (!string_literal(key) || !expect(':') || !value(v)) return false;
            // Properties are set as they are read, in text order, so setters of earlier entries
            // have already run if a later entry fails to parse. out is assigned after the closing
            // parenthesis.
            set_property(rt_, o, StringName(key), v);
        }
        if (!expect(')')) return false;
        out = holder;
        return true;
    }
    if (id == "PackedStringArray") {
        if (!expect('(')) return false;
        // Has its own branch because the packed types further down read their contents through
        // numbers, which rejects quoted strings.
        std::vector<String> items;
        while (!peek(')')) {
            std::string text;
            if (!string_literal(text)) return false;
            items.emplace_back(text);
            if (peek(',')) ++pos_;
        }
        ++pos_;
        out = Variant(PackedStrings(std::move(items)));
        return true;
    }

    Type t = type_from_name(id);
    std::vector<double> n;
    if (t == Type::MAX) {
        // A bare constant name, as in argument defaults.
        auto it = rt_.global_constants.find(id);
        if (it != rt_.global_constants.end()) return out = Variant(it->second), true;
        return fail("unknown value " + id);
    }
    if (!numbers(n)) return false;
    // Checks the argument count before f or i32 index into n; && in the cases below stops a wrong
    // count from reading past the end.
    auto need = [&](size_t k) { return n.size() == k ? true : fail(id + " needs " + std::to_string(k) + " numbers"); };
    auto f = [&](size_t i) { return float(n[i]); };
    // Drops the fraction toward zero, so 2.7 becomes 2 and -2.7 becomes -2.
    auto i32 = [&](size_t i) { return int32_t(n[i]); };
    switch (t) {
        case Type::VECTOR2:
            return need(2) && (out = Variant(Vector2{f(0), f(1)}), true);
        case Type::VECTOR2I:
            return need(2) && (out = Variant(Vector2i{i32(0), i32(1)}), true);
        case Type::RECT2:
            // Position first, then size: Rect2(10, 20, 30, 40) starts at 10, 20 and is 30 wide and
            // 40 high.
            return need(4) && (out = Variant(Rect2{{f(0), f(1)}, {f(2), f(3)}}), true);
        case Type::RECT2I:
            return need(4) && (out = Variant(Rect2i{{i32(0), i32(1)}, {i32(2), i32(3)}}), true);
        case Type::VECTOR3:
            return need(3) && (out = Variant(Vector3{f(0), f(1), f(2)}), true);
        case Type::VECTOR3I:
            return need(3) && (out = Variant(Vector3i{i32(0), i32(1), i32(2)}), true);
        case Type::VECTOR4:
            return need(4) && (out = Variant(Vector4{f(0), f(1), f(2), f(3)}), true);
        case Type::VECTOR4I:
            return need(4) && (out = Variant(Vector4i{i32(0), i32(1), i32(2), i32(3)}), true);
        case Type::PLANE:
            return need(4) && (out = Variant::plane({f(0), f(1), f(2), f(3)}), true);
        case Type::QUATERNION:
            return need(4) && (out = Variant::quaternion({f(0), f(1), f(2), f(3)}), true);
        case Type::COLOR:
            // Alpha may be left out: Color(1, 0, 0) becomes 1, 0, 0, 1. It has to be added before
            // the count check.
            if (n.size() == 3) n.push_back(1.0);
            return need(4) && (out = Variant(Color{f(0), f(1), f(2), f(3)}), true);
        case Type::TRANSFORM2D: {
            if (!need(6)) return false;
            Transform2D tr;
            tr.x = {f(0), f(1)};
            tr.y = {f(2), f(3)};
            tr.origin = {f(4), f(5)};
            out = Variant(tr);
            return true;
        }
        case Type::RID:
            // The numbers in the parentheses are read but not used; the result is a zero RID.
            out = Variant::rid(0);
            return true;
        default:
            if (is_packed(t)) {
                // The lambda is instantiated with the element type T and groups the flat number
                // list by its size: PackedVector2Array(1, 2, 3, 4) gives (1, 2) and (3, 4).
                // Numbers that do not fill a last element are left out.
                out = with_packed(t, [&]<class T>() {
                    std::vector<T> items;
                    if constexpr (std::is_same_v<T, Vector2>) {
                        for (size_t i = 0; i + 1 < n.size(); i += 2) items.push_back({f(i), f(i + 1)});
                    } else if constexpr (std::is_same_v<T, Vector3>) {
                        for (size_t i = 0; i + 2 < n.size(); i += 3) items.push_back({f(i), f(i + 1), f(i + 2)});
                    } else if constexpr (std::is_same_v<T, Color>) {
                        for (size_t i = 0; i + 3 < n.size(); i += 4)
                            items.push_back({f(i), f(i + 1), f(i + 2), f(i + 3)});
                    } else if constexpr (std::is_same_v<T, Vector4>) {
                        for (size_t i = 0; i + 3 < n.size(); i += 4)
                            items.push_back({f(i), f(i + 1), f(i + 2), f(i + 3)});
                    } else if constexpr (std::is_same_v<T, String>) {
                    } else {
                        // String has an empty branch above so that this cast is not compiled for
                        // it.
                        for (double d : n) items.push_back(T(d));
                    }
                    return Variant(Packed<T>(std::move(items)));
                });
                return true;
            }
            return fail("cannot write " + id + " as text");
    }
}

}  // namespace ov::host
