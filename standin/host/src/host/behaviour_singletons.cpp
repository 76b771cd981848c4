// Engine, OS, Time, ProjectSettings, ClassDB and JSON.
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "host/behaviour.h"
#include "host/text.h"

namespace ov::host {

namespace {

// ---- JSON ----

struct JsonParser {
    // The parser keeps a view of the caller's bytes and copies none of them up front, so the text
    // must stay alive until parse() returns. pos is the next unread byte. The methods test it
    // against s.size() before they read, because a view has no terminating zero to stop at.
    std::string_view s;
    size_t pos = 0;
    std::string error;
    // Lines count from 1, and space() adds one for each newline it skips between tokens.
    // json_parse() reads the count after a failure.
    int line = 1;

    void space() {
        while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t' || s[pos] == '\n' || s[pos] == '\r')) {
            if (s[pos] == '\n') ++line;
            ++pos;
        }
    }
    // Keeps the first reason given and returns false, so that callers can write "return fail(...)"
    // and the false travels up through the nested value() calls unchanged.
    bool fail(const char* why) {
        if (error.empty()) error = why;
        return false;
    }
    // Reads one quoted string from the opening quote and leaves pos just past the closing one. The
    // decoded bytes are appended to out, so callers pass in an empty string. Plain bytes,
    // including those of multi-byte UTF-8 characters, are copied as they are.
    bool str(std::string& out) {
        if (pos >= s.size() || s[pos] != '"') return fail("Expected string");
        ++pos;
        while (pos < s.size() && s[pos] != '"') {
            char c = s[pos++];
            if (c != '\\') {
                out += c;
                continue;
            }
            if (pos >= s.size()) return fail("Unterminated string");
            char e = s[pos++];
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
                    if (pos + 4 > s.size()) return fail("Invalid escape");
                    char32_t cp = char32_t(std::strtoul(std::string(s.substr(pos, 4)).c_str(), nullptr, 16));
                    pos += 4;
                    if (cp >= 0xD800 && cp < 0xDC00 && pos + 6 <= s.size() && s[pos] == '\\' && s[pos + 1] == 'u') {
                        char32_t lo = char32_t(std::strtoul(std::string(s.substr(pos + 2, 4)).c_str(), nullptr, 16));
                        pos += 6;
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                    }
                    out += utf8_encode(std::u32string(1, cp));
                    break;
                }
                // The escaped quote, backslash and slash stand for themselves, so the character
                // after the backslash is copied.
                default:
                    out += e;
            }
        }
        if (pos >= s.size()) return fail("Unterminated string");
        ++pos;
        return true;
    }
    // Recursive descent: the first byte after white space picks the branch, and arrays and objects
    // call back in for their members with depth + 1. Each branch assigns out once its value is
    // complete and leaves pos just behind it, so a container that fails halfway leaves out as it
    // was.
    bool value(Variant& out, int depth = 0) {
        // The limit bounds the recursion, since deeply nested input would otherwise use up the
        // stack. The outermost value has depth 0.
        if (depth > 512) return fail("Too deep");
        space();
        if (pos >= s.size()) return fail("Expected value");
        char c = s[pos];
        if (c == '{') {
            ++pos;
            Dictionary d;
            space();
            if (pos < s.size() && s[pos] == '}') {
                ++pos;
                out = Variant(d);
                return true;
            }
            while (true) {
                space();
                std::string key;
                // A key must be a quoted string. This also rejects a trailing comma: in {"a":1,}
                // the loop comes back here, finds the closing brace and fails with "Expected
                // string".
                if (!str(key)) return false;
                space();
                if (pos >= s.size() || s[pos] != ':') return fail("Expected ':'");
                ++pos;
                Variant v;
                if (!value(v, depth + 1)) return false;
                // Assigning through the key means that a repeated key keeps its last value:
                // {"a":1,"a":2} yields 2.
                d[Variant(String(key))] = v;
                space();
                if (pos < s.size() && s[pos] == ',') {
                    ++pos;
                    continue;
                }
                if (pos < s.size() && s[pos] == '}') {
                    ++pos;
                    break;
                }
                return fail("Expected '}' or ','");
            }
            out = Variant(d);
            return true;
        }
        if (c == '[') {
            ++pos;
            Array a;
            space();
            if (pos < s.size() && s[pos] == ']') {
                ++pos;
                out = Variant(a);
                return true;
            }
            while (true) {
                Variant v;
                // After a comma another value is required, so [1,] fails here: the closing bracket
                // starts no value and ends up as "Unexpected character".
                if (!value(v, depth + 1)) return false;
                a.items().push_back(v);
                space();
                if (pos < s.size() && s[pos] == ',') {
                    ++pos;
                    continue;
                }
                if (pos < s.size() && s[pos] == ']') {
                    ++pos;
                    break;
                }
                return fail("Expected ']' or ','");
            }
            out = Variant(a);
            return true;
        }
        if (c == '"') {
            std::string text;
            if (!str(text)) return false;
            out = Variant(String(text));
            return true;
        }
        // substr() cuts the length at the end of the text, so the comparison with a literal is
        // valid even when fewer than four bytes remain.
        if (s.substr(pos, 4) == "true") {
            pos += 4;
            out = Variant(true);
            return true;
        }
        if (s.substr(pos, 5) == "false") {
            pos += 5;
            out = Variant(false);
            return true;
        }
        if (s.substr(pos, 4) == "null") {
            pos += 4;
            out = Variant();
            return true;
        }
        // Every number is a float, as in the engine.
        size_t start = pos;
        if (s[pos] == '-') ++pos;
        while (pos < s.size() && (std::isdigit(static_cast<unsigned char>(s[pos])) || s[pos] == '.' || s[pos] == 'e' ||
                                  s[pos] == 'E' || s[pos] == '+' || s[pos] == '-'))
            ++pos;
        if (pos == start) return fail("Unexpected character");
        out = Variant(std::strtod(std::string(s.substr(start, pos - start)).c_str(), nullptr));
        return true;
    }
    // Accepts exactly one value with white space around it. For input such as "1 x" out already
    // holds 1 when the end check fails, so a caller must go by the return value and not by out.
    bool parse(Variant& out) {
        if (!value(out)) return false;
        space();
        if (pos != s.size()) return fail("Expected 'EOF'");
        return true;
    }
};

std::string json_quote(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += char(c);
                }
        }
    }
    return out + "\"";
}

// Writes v recursively. cur is the indentation of the line that holds v, and members go one indent
// deeper. With an empty indent nl is empty too and everything lands on one line; with two spaces
// the array [1] becomes a bracket, a newline, "  1", a newline and the closing bracket.
std::string json_write(const Variant& v, const std::string& indent, bool sort, bool full, const std::string& cur,
                       int depth) {
    std::string nl = indent.empty() ? "" : "\n";
    std::string colon = indent.empty() ? ":" : ": ";
    switch (v.type()) {
        case Type::NIL:
            return "null";
        case Type::BOOL:
            return v.as_bool() ? "true" : "false";
        case Type::INT:
            return std::to_string(v.as_int());
        case Type::FLOAT: {
            double d = v.as_float();
            // JSON has no spelling for infinity or NaN, so both become null.
            if (!std::isfinite(d)) return "null";
            // Whole floats keep a ".0", so 3.0 is written as "3.0" and can be told from the
            // integer 3. The bound keeps the cast to int64_t in range; 1e15 itself goes to the
            // format below and comes out as "1e+15".
            if (d == std::floor(d) && std::fabs(d) < 1e15) return std::to_string(int64_t(d)) + ".0";
            char buf[64];
            // Seventeen significant digits are enough to read the same double back, but they show
            // rounding: 0.1 becomes 0.10000000000000001. With fourteen digits it stays 0.1.
            std::snprintf(buf, sizeof buf, full ? "%.17g" : "%.14g", d);
            return buf;
        }
        case Type::ARRAY: {
            // Past the limit a quoted placeholder replaces the contents. That ends the recursion
            // and still leaves the output well-formed JSON.
            if (depth > 512) return "\"[...]\"";
            if (v.as_array().size() == 0) return "[]";
            std::string out = "[" + nl;
            bool first = true;
            for (auto& e : v.as_array().items()) {
                if (!first) out += "," + nl;
                first = false;
                out += cur + indent + json_write(e, indent, sort, full, cur + indent, depth + 1);
            }
            return out + nl + cur + "]";
        }
        case Type::DICTIONARY: {
            if (depth > 512) return "\"{...}\"";
            auto entries = v.as_dict().entries();
            if (entries.empty()) return "{}";
            // The sort works on the local entries, so the dictionary keeps its own order. Keys are
            // compared as text, which puts "10" before "9".
            if (sort)
                std::stable_sort(entries.begin(), entries.end(), [](auto& a, auto& b) {
                    return a.first.stringify().str() < b.first.stringify().str();
                });
            std::string out = "{" + nl;
            bool first = true;
            for (auto& [k, e] : entries) {
                if (!first) out += "," + nl;
                first = false;
                // JSON keys must be strings, so other keys are written as their text: the integer
                // key 1 becomes "1".
                out.append(cur).append(indent).append(json_quote(k.stringify().str())).append(colon);
                out += json_write(e, indent, sort, full, cur + indent, depth + 1);
            }
            return out + nl + cur + "}";
        }
        default:
            // A packed array is converted to a plain array and written by the ARRAY branch at the
            // same depth. Values of the remaining types are written as a quoted string of their
            // text form.
            if (is_packed(v.type())) {
                Variant as_array;
                convert_argument(rt(), v, TypeRef{Type::ARRAY, false, {}, {}}, as_array);
                return json_write(as_array, indent, sort, full, cur, depth);
            }
            return json_quote(v.stringify().str());
    }
}

// State kept for each JSON object between JSON.parse and the getters. line is 0 while there is no
// error, which cannot be confused with a real one because the parser counts from 1.
struct JsonState : Extra {
    Variant data;
    std::string text, error;
    int64_t line = 0;
};

// Splits a Unix time into fields, in UTC or in the machine's zone. The C struct counts years from
// 1900 and months from 0, hence the corrections: time 0 in UTC gives year 1970, month 1, day 1,
// and weekday 4, a Thursday, as Sunday is 0.
Dictionary datetime_dict(std::time_t t, bool utc) {
    std::tm tm{};
    if (utc)
        gmtime_r(&t, &tm);
    else
        localtime_r(&t, &tm);
    Dictionary d;
    d[Variant("year")] = Variant(int64_t(tm.tm_year + 1900));
    d[Variant("month")] = Variant(int64_t(tm.tm_mon + 1));
    d[Variant("day")] = Variant(int64_t(tm.tm_mday));
    d[Variant("weekday")] = Variant(int64_t(tm.tm_wday));
    d[Variant("hour")] = Variant(int64_t(tm.tm_hour));
    d[Variant("minute")] = Variant(int64_t(tm.tm_min));
    d[Variant("second")] = Variant(int64_t(tm.tm_sec));
    // tm_isdst is negative when the C library does not know, and that counts as false here.
    d[Variant("dst")] = Variant(tm.tm_isdst > 0);
    return d;
}

// date and time select the parts, and the separator appears only between two present parts. Time 0
// in UTC with both gives "1970-01-01T00:00:00", or a space in place of the T when use_space is
// set.
std::string datetime_string(std::time_t t, bool utc, bool use_space, bool date, bool time) {
    std::tm tm{};
    if (utc)
        gmtime_r(&t, &tm);
    else
        localtime_r(&t, &tm);
    char buf[64];
    std::string out;
    if (date) {
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
        out += buf;
    }
    if (date && time) out += use_space ? " " : "T";
    if (time) {
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
        out += buf;
    }
    return out;
}

}  // namespace

std::string json_stringify(const Variant& v, const std::string& indent, bool sort, bool full) {
    return json_write(v, indent, sort, full, "", 0);
}

// error and line may be null, and both are written only on failure, so callers clear them
// beforehand. out can be changed even when the result is false, which is why the callers below
// parse into a local variable first.
bool json_parse(std::string_view text, Variant& out, std::string* error, int64_t* line) {
    JsonParser p;
    p.s = text;
    bool ok = p.parse(out);
    if (!ok) {
        if (error) *error = p.error;
        if (line) *line = p.line;
    }
    return ok;
}

// Registers one handler for each "Class.method" name. The handlers capture nothing: they run long
// after this function has returned and reach the runtime through the call's own c.rt.
void install_singletons(Runtime& r) {
    // Engine
    on(r, "Engine.get_main_loop", [](Call& c) { c.ret = Variant(c.rt.tree); });
    on(r, "Engine.get_physics_frames", [](Call& c) { c.ret = Variant(int64_t(c.rt.physics_frames)); });
    on(r, "Engine.get_process_frames", [](Call& c) { c.ret = Variant(int64_t(c.rt.process_frames)); });
    on(r, "Engine.get_frames_drawn", [](Call& c) { c.ret = Variant(int64_t(c.rt.process_frames)); });
    // The rate is the inverse of the current frame delta, so a delta of 0.02 gives 50. Before any
    // time has passed the delta may be zero, and 0 is returned instead of dividing.
    on(r, "Engine.get_frames_per_second",
       [](Call& c) { c.ret = Variant(c.rt.process_delta > 0 ? 1.0 / c.rt.process_delta : 0.0); });
    on(r, "Engine.is_in_physics_frame", [](Call& c) { c.ret = Variant(c.rt.in_physics); });
    on(r, "Engine.is_editor_hint", [](Call& c) { c.ret = Variant(false); });
    on(r, "Engine.is_embedded_in_editor", [](Call& c) { c.ret = Variant(false); });
    on(r, "Engine.get_physics_ticks_per_second", [](Call& c) { c.ret = Variant(int64_t(c.rt.physics_ticks)); });
    // Zero and negative rates are ignored and the previous rate stays in force.
    on(r, "Engine.set_physics_ticks_per_second", [](Call& c) {
        if (c.i(0) > 0) c.rt.physics_ticks = int(c.i(0));
    });
    on(r, "Engine.get_time_scale", [](Call& c) { c.ret = Variant(c.rt.time_scale); });
    on(r, "Engine.set_time_scale", [](Call& c) { c.rt.time_scale = c.f(0); });
    // Leftover time multiplied by ticks per second is the share of a physics tick already elapsed:
    // 0.005 seconds at 60 ticks gives 0.3.
    on(r, "Engine.get_physics_interpolation_fraction",
       [](Call& c) { c.ret = Variant(c.rt.physics_accum * c.rt.physics_ticks); });
    on(r, "Engine.get_architecture_name", [](Call& c) { c.ret = Variant(String("x86_64")); });
    on(r, "Engine.get_version_info", [](Call& c) {
        Dictionary d;
        d[Variant("major")] = Variant(int64_t(c.rt.version_major));
        d[Variant("minor")] = Variant(int64_t(c.rt.version_minor));
        d[Variant("patch")] = Variant(int64_t(c.rt.version_patch));
        // One byte each for minor and patch, below the major number, so versions compare as
        // integers. Version 4.3.1 would give 0x040301.
        d[Variant("hex")] =
            Variant(int64_t((c.rt.version_major << 16) | (c.rt.version_minor << 8) | c.rt.version_patch));
        d[Variant("status")] = Variant("stable");
        d[Variant("build")] = Variant("headless");
        d[Variant("string")] =
            Variant(String(std::to_string(c.rt.version_major) + "." + std::to_string(c.rt.version_minor) + "." +
                           std::to_string(c.rt.version_patch) + ".stable"));
        c.ret = Variant(d);
    });
    on(r, "Engine.has_singleton", [](Call& c) { c.ret = Variant(c.rt.singletons.count(c.s(0)) > 0); });
    // An unknown name is reported and yields a null object, not a nil value, so the result has the
    // object type on both paths.
    on(r, "Engine.get_singleton", [](Call& c) {
        auto it = c.rt.singletons.find(c.s(0));
        if (it == c.rt.singletons.end()) {
            c.rt.error("Failed to retrieve non-existent singleton '" + c.s(0) + "'.", "Engine.get_singleton");
            c.ret = Variant(static_cast<Object*>(nullptr));
            return;
        }
        c.ret = Variant(it->second);
    });
    on(r, "Engine.get_singleton_list", [](Call& c) {
        std::vector<String> names;
        for (auto& [n, o] : c.rt.singletons) names.emplace_back(n);
        c.ret = Variant(PackedStrings(std::move(names)));
    });

    // OS
    on(r, "OS.has_feature", [](Call& c) {
        static const char* kFeatures[] = {"linux",          "pc",       "64",     "x86_64",  "debug",
                                          "editor_runtime", "template", "single", "headless"};
        std::string f = c.s(0);
        bool yes = false;
        if (f == "double")
            yes = c.rt.double_precision;
        else
            for (const char* k : kFeatures)
                if (f == k) yes = true;
        // Tags that are not built in may still be listed by the project. The type test must come
        // before as_packed, since a setting can hold any kind of value.
        if (!yes) {
            auto it = c.rt.settings.find("application/config/features");
            if (it != c.rt.settings.end() && it->second.type() == Type::PACKED_STRING_ARRAY)
                for (auto& s : it->second.as_packed<String>().items())
                    if (s.str() == f) yes = true;
        }
        c.ret = Variant(yes);
    });
    on(r, "OS.get_name", [](Call& c) { c.ret = Variant("Linux"); });
    on(r, "OS.get_distribution_name", [](Call& c) { c.ret = Variant("Debian"); });
    on(r, "OS.get_version", [](Call& c) { c.ret = Variant(""); });
    on(r, "OS.get_model_name", [](Call& c) { c.ret = Variant("GenericDevice"); });
    // hardware_concurrency() may return 0 when the count is unknown, so the result is raised to at
    // least 1.
    on(r, "OS.get_processor_count",
       [](Call& c) { c.ret = Variant(int64_t(std::max(1u, std::thread::hardware_concurrency()))); });
    on(r, "OS.get_processor_name", [](Call& c) { c.ret = Variant(""); });
    on(r, "OS.is_debug_build", [](Call& c) { c.ret = Variant(true); });
    on(r, "OS.is_stdout_verbose", [](Call& c) { c.ret = Variant(false); });
    on(r, "OS.is_userfs_persistent", [](Call& c) { c.ret = Variant(true); });
    on(r, "OS.is_sandboxed", [](Call& c) { c.ret = Variant(false); });
    on(r, "OS.get_locale", [](Call& c) { c.ret = Variant("en_US"); });
    on(r, "OS.get_locale_language", [](Call& c) { c.ret = Variant("en"); });
    on(r, "OS.get_unique_id", [](Call& c) { c.ret = Variant("headless-host"); });
    on(r, "OS.get_process_id", [](Call& c) { c.ret = Variant(int64_t(1)); });
    on(r, "OS.get_executable_path", [](Call& c) { c.ret = Variant("ov-host"); });
    on(r, "OS.get_cmdline_args", [](Call& c) { c.ret = Variant(PackedStrings()); });
    on(r, "OS.get_cmdline_user_args", [](Call& c) { c.ret = Variant(PackedStrings()); });
    on(r, "OS.has_environment", [](Call& c) { c.ret = Variant(std::getenv(c.s(0).c_str()) != nullptr); });
    // An unset variable reads as empty text, just like one set to nothing; OS.has_environment
    // tells the two apart.
    on(r, "OS.get_environment", [](Call& c) {
        const char* v = std::getenv(c.s(0).c_str());
        c.ret = Variant(String(v ? v : ""));
    });
    // The last argument 1 makes setenv replace an existing value. The change applies to the
    // environment of the whole host process.
    on(r, "OS.set_environment", [](Call& c) { setenv(c.s(0).c_str(), c.s(1).c_str(), 1); });
    on(r, "OS.unset_environment", [](Call& c) { unsetenv(c.s(0).c_str()); });
    on(r, "OS.get_user_data_dir", [](Call& c) { c.ret = Variant(String(globalize_path(c.rt, "user://"))); });
    on(r, "OS.get_data_dir", [](Call& c) { c.ret = Variant(String(globalize_path(c.rt, "user://"))); });
    on(r, "OS.get_config_dir", [](Call& c) { c.ret = Variant(String(globalize_path(c.rt, "user://"))); });
    on(r, "OS.get_cache_dir", [](Call& c) { c.ret = Variant(String(globalize_path(c.rt, "user://"))); });
    on(r, "OS.get_temp_dir", [](Call& c) { c.ret = Variant("/tmp"); });
    on(r, "OS.get_static_memory_usage", [](Call& c) { c.ret = Variant(int64_t(0)); });
    on(r, "OS.get_static_memory_peak_usage", [](Call& c) { c.ret = Variant(int64_t(0)); });
    on(r, "OS.get_thread_caller_id", [](Call& c) {
        c.ret = Variant(int64_t(std::hash<std::thread::id>()(std::this_thread::get_id()) & 0x7fffffffffff));
    });
    on(r, "OS.get_main_thread_id", [](Call& c) { c.ret = Variant(int64_t(1)); });
    on(r, "OS.delay_msec", [](Call&) {});  // no real waiting in a stepped host
    on(r, "OS.delay_usec", [](Call&) {});
    // Looks the code up among the global constants whose names start with KEY_ and returns the
    // rest of the name, so a constant KEY_X would give "X". If none matches, a printable ASCII
    // code from 32 to 126 becomes that character, and other codes give empty text.
    on(r, "OS.get_keycode_string", [](Call& c) {
        int64_t k = c.i(0);
        std::string out;
        for (auto& [name, value] : c.rt.global_constants)
            if (name.starts_with("KEY_") && value == k && name != "KEY_NONE") out = name.substr(4);
        if (out.empty() && k >= 32 && k < 127) out = std::string(1, char(k));
        c.ret = Variant(String(out));
    });
    on(r, "OS.shell_open", [](Call& c) {
        c.rt.warning("OS.shell_open(\"" + c.s(0) + "\") is not carried out by this host.", "OS.shell_open");
        c.ret = Variant(int64_t(0));
    });
    on(r, "OS.alert", [](Call& c) { c.rt.printerr("ALERT: " + c.s(1) + ": " + c.s(0)); });

    // Time
    // Ticks follow the frames stepped, so that a test stepping a second of frames sees a second pass.
    on(r, "Time.get_ticks_msec", [](Call& c) { c.ret = Variant(int64_t(c.rt.clock * 1000.0)); });
    on(r, "Time.get_ticks_usec", [](Call& c) { c.ret = Variant(int64_t(c.rt.clock * 1000000.0)); });
    // This and the other "from_system" functions read the real clock. They do not move with the
    // stepped frames, so elapsed time in a stepped run has to come from the ticks.
    on(r, "Time.get_unix_time_from_system", [](Call& c) {
        c.ret = Variant(std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count());
    });
    on(r, "Time.get_datetime_dict_from_system",
       [](Call& c) { c.ret = Variant(datetime_dict(std::time(nullptr), c.b(0))); });
    on(r, "Time.get_date_dict_from_system",
       [](Call& c) { c.ret = Variant(datetime_dict(std::time(nullptr), c.b(0))); });
    on(r, "Time.get_time_dict_from_system",
       [](Call& c) { c.ret = Variant(datetime_dict(std::time(nullptr), c.b(0))); });
    // Conversions from a given Unix time use UTC, so the result does not depend on the zone of the
    // machine.
    on(r, "Time.get_datetime_dict_from_unix_time",
       [](Call& c) { c.ret = Variant(datetime_dict(std::time_t(c.i(0)), true)); });
    on(r, "Time.get_datetime_string_from_system",
       [](Call& c) { c.ret = Variant(String(datetime_string(std::time(nullptr), c.b(0), c.b(1), true, true))); });
    on(r, "Time.get_date_string_from_system",
       [](Call& c) { c.ret = Variant(String(datetime_string(std::time(nullptr), c.b(0), false, true, false))); });
    on(r, "Time.get_time_string_from_system",
       [](Call& c) { c.ret = Variant(String(datetime_string(std::time(nullptr), c.b(0), false, false, true))); });
    on(r, "Time.get_datetime_string_from_unix_time",
       [](Call& c) { c.ret = Variant(String(datetime_string(std::time_t(c.i(0)), true, c.b(1), true, true))); });
    on(r, "Time.get_date_string_from_unix_time",
       [](Call& c) { c.ret = Variant(String(datetime_string(std::time_t(c.i(0)), true, false, true, false))); });
    on(r, "Time.get_time_string_from_unix_time",
       [](Call& c) { c.ret = Variant(String(datetime_string(std::time_t(c.i(0)), true, false, false, true))); });

    // ProjectSettings
    on(r, "ProjectSettings.has_setting", [](Call& c) { c.ret = Variant(c.rt.settings.count(c.s(0)) > 0); });
    // A missing setting yields the second argument.
    on(r, "ProjectSettings.get_setting", [](Call& c) {
        auto it = c.rt.settings.find(c.s(0));
        c.ret = it == c.rt.settings.end() ? c.arg(1) : it->second;
    });
    on(r, "ProjectSettings.get_setting_with_override", [](Call& c) {
        auto it = c.rt.settings.find(c.s(0));
        if (it == c.rt.settings.end()) {
            c.rt.error("Property not found: '" + c.s(0) + "'.", "ProjectSettings.get_setting_with_override");
            return;
        }
        c.ret = it->second;
    });
    // Storing nil removes the entry, so ProjectSettings.has_setting is false afterwards.
    on(r, "ProjectSettings.set_setting", [](Call& c) {
        if (c.arg(1).is_nil())
            c.rt.settings.erase(c.s(0));
        else
            c.rt.settings[c.s(0)] = c.arg(1);
    });
    on(r, "ProjectSettings.clear", [](Call& c) { c.rt.settings.erase(c.s(0)); });
    on(r, "ProjectSettings.globalize_path", [](Call& c) { c.ret = Variant(String(globalize_path(c.rt, c.s(0)))); });
    on(r, "ProjectSettings.localize_path", [](Call& c) {
        std::string p = c.s(0), dir = c.rt.project_dir;
        if (!dir.empty() && p.starts_with(dir + "/")) p = "res://" + p.substr(dir.size() + 1);
        c.ret = Variant(String(p));
    });
    // These calls describe how a setting is shown or ordered. They are accepted and do nothing, so
    // a project that makes them still runs.
    on(r, "ProjectSettings.set_initial_value", [](Call&) {});
    on(r, "ProjectSettings.set_as_basic", [](Call&) {});
    on(r, "ProjectSettings.set_as_internal", [](Call&) {});
    on(r, "ProjectSettings.set_restart_if_changed", [](Call&) {});
    on(r, "ProjectSettings.add_property_info", [](Call&) {});
    on(r, "ProjectSettings.set_order", [](Call&) {});

    // ClassDB
    on(r, "ClassDB.class_exists", [](Call& c) { c.ret = Variant(c.rt.find_class(c.s(0)) != nullptr); });
    on(r, "ClassDB.is_parent_class", [](Call& c) {
        ClassInfo* k = c.rt.find_class(c.s(0));
        c.ret = Variant(k && k->derives(c.s(1)));
    });
    on(r, "ClassDB.get_parent_class", [](Call& c) {
        ClassInfo* k = c.rt.find_class(c.s(0));
        c.ret = Variant(StringName(k && k->parent ? k->parent->name : ""));
    });
    // An unknown class and a singleton give false. Extension classes must also have a create
    // function and not be abstract.
    on(r, "ClassDB.can_instantiate", [](Call& c) {
        ClassInfo* k = c.rt.find_class(c.s(0));
        c.ret = Variant(k && !k->singleton && (!k->is_ext || (k->ext.create_instance_func && !k->ext.is_abstract)));
    });
    on(r, "ClassDB.instantiate", [](Call& c) {
        Object* o = instantiate_class(c.rt, c.s(0));
        c.ret = o ? Variant(o) : Variant();
    });
    on(r, "ClassDB.class_has_method", [](Call& c) {
        ClassInfo* k = c.rt.find_class(c.s(0));
        MethodSig* m = nullptr;
        // With the third argument true only the class's own table counts, otherwise find_method()
        // decides. The count() test comes before the index operator because that operator would
        // add an empty entry for a missing name.
        if (k) m = c.b(2) ? (k->methods.count(c.n(1)) ? k->methods[c.n(1)] : nullptr) : k->find_method(c.n(1));
        c.ret = Variant(m != nullptr && !m->hidden);
    });
    on(r, "ClassDB.class_has_signal", [](Call& c) {
        ClassInfo* k = c.rt.find_class(c.s(0));
        c.ret = Variant(k && k->find_signal(c.n(1)));
    });
    // Walks from the class up through its parents and takes the first match, so a subclass can
    // hide a parent's constant. A miss gives 0, which may also be a real value;
    // ClassDB.class_has_integer_constant tells them apart.
    on(r, "ClassDB.class_get_integer_constant", [](Call& c) {
        ClassInfo* k = c.rt.find_class(c.s(0));
        int64_t v = 0;
        for (; k; k = k->parent)
            if (auto it = k->constants.find(c.s(1)); it != k->constants.end()) {
                v = it->second;
                break;
            }
        c.ret = Variant(v);
    });
    on(r, "ClassDB.class_has_integer_constant", [](Call& c) {
        ClassInfo* k = c.rt.find_class(c.s(0));
        bool yes = false;
        for (; k && !yes; k = k->parent) yes = k->constants.count(c.s(1)) > 0;
        c.ret = Variant(yes);
    });
    on(r, "ClassDB.get_class_list", [](Call& c) {
        std::vector<String> names;
        for (auto& [n, k] : c.rt.classes) names.emplace_back(n);
        // Sorted so that the list does not depend on the order of the class table.
        std::sort(names.begin(), names.end());
        c.ret = Variant(PackedStrings(std::move(names)));
    });

    // JSON
    on(r, "JSON.stringify", [](Call& c) { c.ret = Variant(String(json_stringify(c.arg(0), c.s(1), c.b(2), c.b(3)))); });
    // A failed parse is logged and returns nil. The valid text "null" returns nil as well, so only
    // the logged error marks the difference.
    on(r, "JSON.parse_string", [](Call& c) {
        Variant out;
        std::string error;
        int64_t line = 0;
        if (!json_parse(c.s(0), out, &error, &line)) {
            c.rt.error("Parse JSON failed. Error at line " + std::to_string(line) + ": " + error, "JSON.parse_string");
            c.ret = Variant();
            return;
        }
        c.ret = out;
    });
    // Unlike JSON.parse_string this reports failure through its return code and keeps the message
    // and line on the object. Both are cleared first so that an earlier failure does not show
    // after a success.
    on(r, "JSON.parse", [](Call& c) {
        auto& st = c.self->state<JsonState>();
        st.text = c.s(0);
        st.error.clear();
        st.line = 0;
        Variant out;
        if (!json_parse(st.text, out, &st.error, &st.line)) {
            c.ret = Variant(int64_t(43));  // ERR_PARSE_ERROR
            return;
        }
        // Reached only on success: after a failed parse JSON.get_data still returns the previous
        // data.
        st.data = out;
        c.ret = Variant(int64_t(0));
    });
    on(r, "JSON.get_data", [](Call& c) { c.ret = c.self->state<JsonState>().data; });
    on(r, "JSON.set_data", [](Call& c) { c.self->state<JsonState>().data = c.arg(0); });
    on(r, "JSON.get_parsed_text", [](Call& c) { c.ret = Variant(String(c.self->state<JsonState>().text)); });
    on(r, "JSON.get_error_line", [](Call& c) { c.ret = Variant(c.self->state<JsonState>().line); });
    on(r, "JSON.get_error_message", [](Call& c) { c.ret = Variant(String(c.self->state<JsonState>().error)); });
}

}  // namespace ov::host
