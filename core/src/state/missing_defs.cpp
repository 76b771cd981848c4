#include "state/missing_defs.h"

#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "common/log.h"

namespace ov {

void warn_missing_definition(std::string_view table, std::string_view id) {
    // The ship context pass looks hulls up from several threads at once.
    static std::mutex mutex;
    static std::set<std::pair<std::string, std::string>, std::less<>> reported;
    {
        std::lock_guard lock(mutex);
        if (!reported.emplace(std::string(table), std::string(id)).second) return;
    }
    log_warn("[tick] unknown definition, skipping what needs it table={} id=\"{}\"", table, id);
}

}  // namespace ov
