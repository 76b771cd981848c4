#pragma once
// A definition id in the world that the registry lacks (from a snapshot, a server message or a loadout) must not
// stop the simulation: the tick uses the may-miss lookups, skips only the work that needs the definition, and says
// so once per id.
#include <string_view>

namespace ov {

// Warns the first time this (table, id) pair is reported in the process; later reports are silent.
void warn_missing_definition(std::string_view table, std::string_view id);

// The found definition, or nullptr after a warning.
template <class Def>
const Def* require_def(const Def* found, std::string_view table, std::string_view id) {
    if (found == nullptr) warn_missing_definition(table, id);
    return found;
}

}  // namespace ov
