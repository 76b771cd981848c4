#include "engine/log.h"

#include <cstdio>
#include <string>

#include "common/failure.h"
#include "common/log.h"
#include "engine/interface.h"
#include "engine/raw.h"
#include "engine/variant.h"

namespace ov::engine {
namespace {

gd::Utility g_print = nullptr;
const detail::CacheHooks kHooks{[] {}, [] { g_print = nullptr; }};

// Compilers name functions with their full signature; the engine's log wants the short qualified name.
std::string short_name(std::string_view function) {
    auto open = function.find('(');
    if (open != std::string_view::npos) function = function.substr(0, open);
    auto space = function.rfind(' ');
    if (space != std::string_view::npos) function = function.substr(space + 1);
    return std::string(function);
}

}  // namespace

void print(std::string_view line) {
    if (g_print == nullptr)
        g_print = gd::api().variant_get_ptr_utility_function(detail::interned("print").get(), 2648703342);
    Variant text(one_line(line));
    const void* args[] = {text.raw()};
    g_print(nullptr, args, 1);
}

void warn(std::string_view message, SourceLocation where) {
    std::string text = one_line(message), function = short_name(where.function_name());
    if (gd::on_main_thread()) {
        gd::api().print_warning(text.c_str(), function.c_str(), where.file_name(),
                                static_cast<std::int32_t>(where.line()), 0);
    } else {
        std::fprintf(stderr, "WARNING: %s (in %s)\n", text.c_str(), function.c_str());
    }
}

void error(std::string_view message, SourceLocation where) {
    std::string text = one_line(message), function = short_name(where.function_name());
    if (gd::on_main_thread()) {
        gd::api().print_error(text.c_str(), function.c_str(), where.file_name(),
                              static_cast<std::int32_t>(where.line()), 0);
    } else {
        std::fprintf(stderr, "ERROR: %s (in %s)\n", text.c_str(), function.c_str());
    }
}

namespace {

void report(std::string_view function, std::string_view what, const std::string& file, std::uint32_t line) {
    // The function leads the text as well: not every engine shows the function of an error.
    std::string name(function), text = one_line(name + ": " + std::string(what));
    if (gd::on_main_thread()) {
        gd::api().print_error(text.c_str(), name.c_str(), file.c_str(), static_cast<std::int32_t>(line), 0);
    } else {
        std::fprintf(stderr, "ERROR: %s\n", text.c_str());
    }
}

}  // namespace

void report_failure(std::string_view function, std::string_view what) { report(function, what, {}, 0); }

void report_failure(std::string_view function, const std::exception& failure) {
    const auto* placed = dynamic_cast<const PlacedFailure*>(&failure);
    if (placed == nullptr) return report(function, failure.what(), {}, 0);
    const SourcePlace& at = placed->where();
    const std::string file(at.file);
    report(function, fmt::format("{} (at {}:{}:{})", failure.what(), file, at.line, at.column), file, at.line);
}

namespace detail {
void report_failure(std::string_view function, std::string_view what) { engine::report_failure(function, what); }
}  // namespace detail

}  // namespace ov::engine
