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
void warn(std::string_view message, SourceLocation where = SourceLocation::current());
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
