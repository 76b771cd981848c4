#pragma once
// The game project copied into a folder that a test owns, for the stand-in engine to run from.
//
// An import of game/ may run beside the tests (each scenario imports it when an engine is named): it rewrites the
// engine's cache in game/.godot at every run, and writes each file it makes under a temporary name that it then
// renames over the file. The copy takes nothing of that cache, and passes over a file that is gone by the time it
// reaches it.
#include <filesystem>
#include <fstream>
#include <system_error>

namespace ov::test {

namespace detail {

inline void copy_entry(const std::filesystem::directory_entry& entry, const std::filesystem::path& target) {
    namespace fs = std::filesystem;
    std::error_code failure;
    if (entry.is_directory(failure)) {
        fs::create_directories(target);
        for (const fs::directory_entry& inner : fs::directory_iterator(entry.path()))
            copy_entry(inner, target / inner.path().filename());
    } else if (!fs::copy_file(entry.path(), target, failure) && fs::exists(entry.path())) {
        throw fs::filesystem_error("cannot copy the game project", entry.path(), target, failure);
    }
}

}  // namespace detail

// Copies the project at `from` into `to`, all but its built library (bin/: the host loads the library under test)
// and the engine's cache (.godot/), and lists the project's extensions in a .godot of the copy's own, as an import
// does.
inline void copy_game_project(const std::filesystem::path& from, const std::filesystem::path& to) {
    namespace fs = std::filesystem;
    fs::create_directories(to / ".godot");
    std::ofstream extensions(to / ".godot" / "extension_list.cfg");
    for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
        const fs::path name = entry.path().filename();
        if (name == "bin" || name == ".godot") continue;
        if (name.extension() == ".gdextension") extensions << "res://" << name.string() << "\n";
        detail::copy_entry(entry, to / name);
    }
}

}  // namespace ov::test
