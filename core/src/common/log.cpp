#include "common/log.h"

#include <spdlog/sinks/stdout_sinks.h>

#include <chrono>
#include <cstdio>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/log_limit.h"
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

namespace {

void write_warn_line(std::string_view text) {
    std::string line = "WARN: ";
    line.append(one_line(text));
    line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stderr);
}

// A kind of warning: a format's text, or a call site's file and line. Each keeps its address, which stays the same
// for every call from one place, so telling kinds apart costs no hashing of text.
struct WarningKind {
    const char* text = nullptr;
    std::size_t size = 0;
    unsigned line = 0;  // 0 for a format
    friend bool operator==(const WarningKind&, const WarningKind&) = default;
};
struct WarningKindHash {
    std::size_t operator()(const WarningKind& k) const noexcept {
        return std::hash<const void*>()(k.text) ^ (std::hash<unsigned>()(k.line) << 1);
    }
};

std::uint64_t now_ms() {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::mutex g_limit_mutex;
LogRateLimit<WarningKind, WarningKindHash> g_limit;

void write_count(const WarningKind& kind, std::uint64_t count) {
    const std::string_view text(kind.text, kind.size);
    if (kind.line == 0)
        logger().log(spdlog::level::warn, "{}", suppressed_line(count, one_line(text)));
    else
        write_warn_line(suppressed_line(count, fmt::format("{}:{}", text, kind.line)));
}

// Whether a line of `kind` is written now, writing first the count of those of its kind left out, and those of
// other kinds whose second has passed.
bool admit(const WarningKind& kind) {
    std::vector<std::pair<WarningKind, std::uint64_t>> counts;
    LogRateLimit<WarningKind, WarningKindHash>::Verdict verdict;
    {
        const std::uint64_t now = now_ms();
        std::lock_guard lock(g_limit_mutex);
        verdict = g_limit.admit(kind, now);
        counts = g_limit.expired(now);
    }
    if (verdict.suppressed != 0) write_count(kind, verdict.suppressed);
    for (const auto& [other, count] : counts) write_count(other, count);
    return verdict.write;
}

}  // namespace

std::string suppressed_line(std::uint64_t count, std::string_view kind) {
    return fmt::format("{} more like it suppressed ({})", count, kind);
}

void warn_line(std::string_view text, const char* file, unsigned line) {
    if (admit(WarningKind{file, std::char_traits<char>::length(file), line == 0 ? 1 : line})) write_warn_line(text);
}

void write_suppressed_warnings() {
    std::vector<std::pair<WarningKind, std::uint64_t>> counts;
    {
        std::lock_guard lock(g_limit_mutex);
        counts = g_limit.expired(now_ms());
    }
    for (const auto& [kind, count] : counts) write_count(kind, count);
}

void reset_warning_limits() {
    std::vector<std::pair<WarningKind, std::uint64_t>> counts;
    {
        std::lock_guard lock(g_limit_mutex);
        // No window is open at the clock's end: every count is handed over.
        counts = g_limit.expired(std::numeric_limits<std::uint64_t>::max());
        g_limit.clear();
    }
    for (const auto& [kind, count] : counts) write_count(kind, count);
}

namespace detail {
bool admit_warning(fmt::string_view format) { return admit(WarningKind{format.data(), format.size(), 0}); }
}  // namespace detail

bool log_enabled(LogLevel level) { return level != LogLevel::Off && logger().should_log(to_spdlog(level)); }

}  // namespace ov
