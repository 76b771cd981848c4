#pragma once
// The engine's output: print lines, warnings and errors. Warnings and errors carry the function that raised them.
#include <source_location>
#include <string_view>

#include <fmt/format.h>

namespace ov::engine {

void print(std::string_view line);
void warn(std::string_view message, std::source_location where = std::source_location::current());
void error(std::string_view message, std::source_location where = std::source_location::current());

template <class... A>
void print(fmt::format_string<A...> format, A&&... args) {
    print(std::string_view(fmt::format(format, std::forward<A>(args)...)));
}

// Reports a failure that ended an engine call, under the name of the function it ended: on the main thread through
// the engine's error output, elsewhere on standard error (the engine may only be called from its main thread).
void report_failure(std::string_view function, std::string_view what);

}  // namespace ov::engine
