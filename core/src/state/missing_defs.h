#pragma once
// A definition id in the world that the registry lacks (from a snapshot, a server message or a loadout) must not
// stop the simulation: the tick uses the may-miss lookups, skips only the work that needs the definition, and says
// so once per id.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace ov {

// The lines to write for reports of missing definitions: one for the first report of each (table, id), and silence
// for its repeats. The ids come from the server, so it remembers only the first `capacity` pairs; reports past that
// are counted, and the count is written when it reaches a power of two. Ids are written escaped, so that no control
// character in one can break or forge a log line.
class MissingDefinitionLog {
public:
    static constexpr std::size_t kCapacity = 4096;

    explicit MissingDefinitionLog(std::size_t capacity = kCapacity) : capacity_(capacity) {}

    // The line to write for this report, or nothing.
    std::optional<std::string> report(std::string_view table, std::string_view id);

    std::size_t remembered() const noexcept { return reported_.size(); }
    std::uint64_t unnamed() const noexcept { return unnamed_; }

private:
    std::size_t capacity_;
    std::set<std::pair<std::string, std::string>> reported_;
    std::uint64_t unnamed_ = 0;
};

// Warns the first time this (table, id) pair is reported in the process; later reports are silent.
void warn_missing_definition(std::string_view table, std::string_view id);

// The found definition, or nullptr after a warning.
template <class Def>
const Def* require_def(const Def* found, std::string_view table, std::string_view id) {
    if (found == nullptr) warn_missing_definition(table, id);
    return found;
}

}  // namespace ov
