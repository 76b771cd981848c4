#include "common/log.h"

#include <spdlog/sinks/stdout_sinks.h>

#include <cstdio>
#include <memory>
#include <string>

#include "common/utf8.h"

namespace ov {

namespace {

spdlog::level::level_enum to_spdlog(LogLevel level) {
    switch (level) {
        case LogLevel::Trace:
            return spdlog::level::trace;
        case LogLevel::Debug:
            return spdlog::level::debug;
        case LogLevel::Info:
            return spdlog::level::info;
        case LogLevel::Warn:
            return spdlog::level::warn;
        case LogLevel::Error:
            return spdlog::level::err;
        case LogLevel::Off:
            return spdlog::level::off;
    }
    return spdlog::level::info;
}

LogLevel from_spdlog(spdlog::level::level_enum level) {
    switch (level) {
        case spdlog::level::trace:
            return LogLevel::Trace;
        case spdlog::level::debug:
            return LogLevel::Debug;
        case spdlog::level::info:
            return LogLevel::Info;
        case spdlog::level::warn:
            return LogLevel::Warn;
        case spdlog::level::err:
        case spdlog::level::critical:
            return LogLevel::Error;
        default:
            return LogLevel::Off;
    }
}

}  // namespace

spdlog::logger& logger() {
    // Kept out of spdlog's global registry, so nobody else's set-up can replace or drop it.
    static const std::shared_ptr<spdlog::logger> instance = [] {
        auto sink = std::make_shared<spdlog::sinks::stderr_sink_mt>();
        auto made = std::make_shared<spdlog::logger>("ov", std::move(sink));
        made->set_pattern("%Y-%m-%dT%H:%M:%S.%e %^%l%$ %v");
        made->set_level(spdlog::level::info);
        made->flush_on(spdlog::level::warn);
        return made;
    }();
    return *instance;
}

void set_log_level(LogLevel level) { logger().set_level(to_spdlog(level)); }

LogLevel log_level() { return from_spdlog(logger().level()); }

namespace {

void append_hex(std::string& out, const char* prefix, unsigned value, int digits) {
    static constexpr char kDigits[] = "0123456789abcdef";
    out += prefix;
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kDigits[(value >> shift) & 0xf];
}

// The length of the well-formed UTF-8 sequence that starts `text` (1 for ASCII), or 0 when it starts with none.
std::size_t utf8_length(std::string_view text) {
    const Utf8Sequence s = utf8_sequence(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    return s.len != 0 && s.good == s.len ? s.len : 0;
}

// Appends `text` with its control characters escaped; with `literal`, also its quotes, backslashes, tabs and every
// byte outside well-formed UTF-8.
void append_escaped(std::string& out, std::string_view text, bool literal) {
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\n') {
            out += "\\n";
        } else if (byte == '\r') {
            out += "\\r";
        } else if (byte == '\t' && literal) {
            out += "\\t";
        } else if (literal && (byte == '"' || byte == '\\')) {
            out += '\\';
            out += static_cast<char>(byte);
        } else if ((byte < 0x20 && byte != '\t') || byte == 0x7f) {
            append_hex(out, "\\x", byte, 2);
        } else if (byte == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
            // U+0080 to U+009F, whose CSI and others some terminals obey as they do ESC sequences.
            append_hex(out, "\\u", static_cast<unsigned char>(text[i + 1]), 4);
            i += 2;
            continue;
        } else if (byte >= 0x80 && literal) {
            const std::size_t len = utf8_length(text.substr(i));
            if (len == 0) {
                append_hex(out, "\\x", byte, 2);
                ++i;
            } else {
                out.append(text.substr(i, len));
                i += len;
            }
            continue;
        } else {
            out += static_cast<char>(byte);
        }
        ++i;
    }
}

}  // namespace

std::string one_line(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    append_escaped(out, text, false);
    return out;
}

std::string quoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    append_escaped(out, text, true);
    out += '"';
    return out;
}

void warn_line(std::string_view text) {
    std::string line = "WARN: ";
    line.append(one_line(text));
    line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stderr);
}

bool log_enabled(LogLevel level) { return level != LogLevel::Off && logger().should_log(to_spdlog(level)); }

}  // namespace ov
