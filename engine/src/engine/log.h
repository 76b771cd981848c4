#pragma once
// The engine's output: print lines, warnings and errors. Warnings and errors carry the function that raised them.
#include <cstdint>
#include <exception>
#include <source_location>
#include <string_view>

#include <fmt/format.h>

namespace ov::engine {

#if defined(__cpp_lib_source_location)
using SourceLocation = std::source_location;
#else
// Compilers whose standard library cannot build std::source_location (clang 14 with libstdc++ 12, which the
// sanitizer and fuzz builds use) still have the builtins it is made of.
struct SourceLocation {
    static constexpr SourceLocation current(const char* file = __builtin_FILE(),
                                            const char* function = __builtin_FUNCTION(),
                                            std::uint_least32_t line = __builtin_LINE()) noexcept {
        return {file, function, line};
    }
    constexpr const char* file_name() const noexcept { return file_; }
    constexpr const char* function_name() const noexcept { return function_; }
    constexpr std::uint_least32_t line() const noexcept { return line_; }
    const char* file_ = "";
    const char* function_ = "";
    std::uint_least32_t line_ = 0;
};
#endif

void print(std::string_view line);
// A warning, with the function and the place that raised it. Each place writes a few lines a second at most: those
// past that are counted, and the count is written from the same place as "N more like it suppressed (file:line)".
void warn(std::string_view message, SourceLocation where = SourceLocation::current());
// The same for a place that raises warnings of several kinds: each kind is counted on its own, and its count line
// names it: "N more like it suppressed (kind)".
void warn_as(std::string_view kind, std::string_view message, SourceLocation where = SourceLocation::current());
// Writes the counts of the warnings held back whose second has passed (the core's as well); called once a frame,
// so a burst that stops is still accounted for.
void write_suppressed_warnings();
void error(std::string_view message, SourceLocation where = SourceLocation::current());

template <class... A>
void print(fmt::format_string<A...> format, A&&... args) {
    print(std::string_view(fmt::format(format, std::forward<A>(args)...)));
}

// Reports a failure that ended an engine call, under the name of the function it ended: on the main thread through
// the engine's error output, elsewhere on standard error (the engine may only be called from its main thread).
void report_failure(std::string_view function, std::string_view what);
// The same for a caught failure; one that names its place in the game's source is reported with that place.
void report_failure(std::string_view function, const std::exception& failure);

}  // namespace ov::engine
