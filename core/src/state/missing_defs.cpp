#include "state/missing_defs.h"

#include <fmt/format.h>

#include <bit>
#include <mutex>
#include <utility>

#include "common/log.h"

namespace ov {

namespace {

// An id is remembered and written by its first bytes only: a server's id may be of any length.
constexpr std::size_t kIdBytes = 256;

}  // namespace

std::optional<std::string> MissingDefinitionLog::report(std::string_view table, std::string_view id) {
    const std::string_view kept = id.substr(0, kIdBytes);
    std::pair<std::string, std::string> key{table, kept};
    if (reported_.contains(key)) return std::nullopt;
    if (reported_.size() >= capacity_) {
        ++unnamed_;
        if (!std::has_single_bit(unnamed_)) return std::nullopt;
        return fmt::format("[tick] unknown definitions past the first {} are counted, not named count={}", capacity_,
                           unnamed_);
    }
    reported_.insert(std::move(key));
    // Written as a quoted, escaped literal by our own escaping: a line feed or terminal code in a server's id stays
    // inside this line, and a code point that the cut above split is written as its bytes.
    std::string line = fmt::format("[tick] unknown definition, skipping what needs it table={} id=", table);
    line += quoted(kept);
    if (kept.size() < id.size()) line += fmt::format(" id_bytes={}", id.size());
    return line;
}

void warn_missing_definition(std::string_view table, std::string_view id) {
    // The ship context pass looks hulls up from several threads at once.
    static std::mutex mutex;
    static MissingDefinitionLog reports;
    std::optional<std::string> line;
    {
        std::lock_guard lock(mutex);
        line = reports.report(table, id);
    }
    if (line) log_warn("{}", *line);
}

}  // namespace ov
