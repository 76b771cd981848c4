#pragma once
// The levelled log of the core and the network code: one logger, written to standard error.
//
//     log_warn("unknown hull ship={} hull={}", ship_id, hull_id);
//
// Fields go into the text as name=value pairs, so a line reads on its own and greps well.
#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <string>
#include <string_view>
#include <utility>

namespace ov {

enum class LogLevel { Trace, Debug, Info, Warn, Error, Off };

// The shared logger, made on first use (thread-safe); it prints at Info and above until told otherwise.
spdlog::logger& logger();

void set_log_level(LogLevel level);
LogLevel log_level();

// Whether a line at this level would be written: lets a caller skip building costly fields.
bool log_enabled(LogLevel level);

// `text` fit to be one line of a log: each control character in it (a line break, a terminal code, ASCII's or
// Unicode's) is written as an escape, so that a text from a server or a file can neither break its line nor forge
// the next one. Tabs and all other text stay as they are.
std::string one_line(std::string_view text);

// `text` as a quoted field of a log line: between double quotes, with each quote and backslash escaped, each control
// character escaped as `one_line` writes it (a tab as \t), and each byte that is not part of well-formed UTF-8 as
// \xNN. The field ends at its closing quote and the line stays UTF-8, whatever bytes a server sent. Ours alone: no
// formatting library sees the text.
std::string quoted(std::string_view text);

// The core's plain warning form beside the levelled log: one line "WARN: <text>" on standard error, written whole.
// Each call site writes a few lines a second at most; the rest are counted and the count written as one line.
void warn_line(std::string_view text, const char* file = __builtin_FILE(), unsigned line = __builtin_LINE());

// Writes the counts of warnings left out whose second has passed; a loop that runs every frame calls it, so a burst
// that stops is still accounted for. Cheap when nothing is held back.
void write_suppressed_warnings();

// Writes every count still held back, whether or not its second has passed, and lets each kind write afresh: where
// a new run of work begins (a new engine session), no warning of the one before holds its lines back.
void reset_warning_limits();

namespace detail {
// Whether a warning of this format (its text's address) is written now; writes the count of those left out first.
bool admit_warning(fmt::string_view format);

template <class... Args>
void log_at(spdlog::level::level_enum level, fmt::format_string<Args...> format, Args&&... args) {
    spdlog::logger& to = logger();
    if (!to.should_log(level)) return;
    // Warnings are what a server's bad values raise: one kind may not flood the log.
    if (level == spdlog::level::warn && !admit_warning(fmt::string_view(format))) return;
    to.log(level, "{}", one_line(fmt::format(format, std::forward<Args>(args)...)));
}
}  // namespace detail

template <class... Args>
void log_trace(fmt::format_string<Args...> format, Args&&... args) {
    detail::log_at(spdlog::level::trace, format, std::forward<Args>(args)...);
}
template <class... Args>
void log_debug(fmt::format_string<Args...> format, Args&&... args) {
    detail::log_at(spdlog::level::debug, format, std::forward<Args>(args)...);
}
template <class... Args>
void log_info(fmt::format_string<Args...> format, Args&&... args) {
    detail::log_at(spdlog::level::info, format, std::forward<Args>(args)...);
}
template <class... Args>
void log_warn(fmt::format_string<Args...> format, Args&&... args) {
    detail::log_at(spdlog::level::warn, format, std::forward<Args>(args)...);
}
template <class... Args>
void log_error(fmt::format_string<Args...> format, Args&&... args) {
    detail::log_at(spdlog::level::err, format, std::forward<Args>(args)...);
}

}  // namespace ov
