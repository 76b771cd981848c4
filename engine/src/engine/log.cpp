#include "engine/log.h"

#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/failure.h"
#include "common/log.h"
#include "common/log_limit.h"
#include "engine/interface.h"
#include "engine/raw.h"
#include "engine/singletons.h"
#include "engine/variant.h"

namespace ov::engine {
namespace {

gd::Utility g_print = nullptr;

// A kind of warning: its call site, and the kind a caller names beside it. The texts are compared by address: each
// call from one place passes the same ones.
struct WarningKind {
    const char* file = nullptr;
    const char* function = nullptr;
    std::uint_least32_t line = 0;
    std::size_t kind = 0;  // hash of the kind's name; 0 for the call site alone
    friend bool operator==(const WarningKind&, const WarningKind&) = default;
};
struct WarningKindHash {
    std::size_t operator()(const WarningKind& k) const noexcept {
        return std::hash<const void*>()(k.file) ^ (std::hash<std::uint_least32_t>()(k.line) << 1) ^ (k.kind << 2);
    }
};
using Limit = LogRateLimit<WarningKind, WarningKindHash>;

// Warnings of the main thread are timed by the engine's clock (a stand-in engine steps its own); those of other
// threads, which only reach standard error, by the machine's.
std::mutex g_limit_mutex;
Limit g_main_limit;
Limit g_other_limit;
// The names of the kinds callers named, by their hash, for the count lines: a handful, one per place in the code.
std::unordered_map<std::size_t, std::string> g_kind_names;

// A new engine session starts with no warning held back, the core's included.
const detail::CacheHooks kHooks{[] {},
                                [] {
                                    g_print = nullptr;
                                    {
                                        std::lock_guard lock(g_limit_mutex);
                                        g_main_limit.clear();
                                        g_other_limit.clear();
                                        g_kind_names.clear();
                                    }
                                    ov::reset_warning_limits();
                                }};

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

namespace {

void write_warning(std::string_view message, const char* function_name, const char* file, std::uint_least32_t line,
                   bool main_thread) {
    std::string text = one_line(message), function = short_name(function_name);
    if (main_thread) {
        gd::api().print_warning(text.c_str(), function.c_str(), file, static_cast<std::int32_t>(line), 0);
    } else {
        std::fprintf(stderr, "WARNING: %s (in %s)\n", text.c_str(), function.c_str());
    }
}

std::uint64_t clock_ms(bool main_thread) {
    if (main_thread) {
        try {
            return Time::singleton().get_ticks_msec();
        } catch (const std::exception&) {  // an engine on its way down: the machine's clock serves
        }
    }
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The count line names its kind as the core's does: by the name a caller gave it, or else by its call site.
void write_counts(const std::vector<std::pair<WarningKind, std::uint64_t>>& counts, bool main_thread) {
    for (const auto& [kind, count] : counts) {
        std::string named;
        if (kind.kind != 0) {
            std::lock_guard lock(g_limit_mutex);
            if (auto it = g_kind_names.find(kind.kind); it != g_kind_names.end()) named = it->second;
        }
        const std::string line =
            suppressed_line(count, named.empty() ? fmt::format("{}:{}", kind.file, kind.line) : named);
        write_warning(line, kind.function, kind.file, kind.line, main_thread);
    }
}

}  // namespace

void warn(std::string_view message, SourceLocation where) { warn_as({}, message, where); }

void warn_as(std::string_view kind, std::string_view message, SourceLocation where) {
    const bool main_thread = gd::on_main_thread();
    const WarningKind key{where.file_name(), where.function_name(), where.line(),
                          kind.empty() ? 0 : std::hash<std::string_view>()(kind)};
    const std::uint64_t now = clock_ms(main_thread);
    Limit::Verdict verdict;
    std::vector<std::pair<WarningKind, std::uint64_t>> counts;
    {
        std::lock_guard lock(g_limit_mutex);
        Limit& limit = main_thread ? g_main_limit : g_other_limit;
        if (key.kind != 0) g_kind_names.try_emplace(key.kind, kind);
        verdict = limit.admit(key, now);
        counts = limit.expired(now);
    }
    if (verdict.suppressed != 0) write_counts({{key, verdict.suppressed}}, main_thread);
    write_counts(counts, main_thread);
    if (verdict.write) write_warning(message, where.function_name(), where.file_name(), where.line(), main_thread);
}

void write_suppressed_warnings() {
    const bool main_thread = gd::on_main_thread();
    const std::uint64_t now = clock_ms(main_thread);
    std::vector<std::pair<WarningKind, std::uint64_t>> counts;
    {
        std::lock_guard lock(g_limit_mutex);
        counts = (main_thread ? g_main_limit : g_other_limit).expired(now);
    }
    write_counts(counts, main_thread);
    ov::write_suppressed_warnings();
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
