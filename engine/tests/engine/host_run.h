#pragma once
// Runs the stand-in engine on a copy of the binding's test project, with one of the test extensions loaded, and
// collects what it printed.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ov::engine::testing {

struct Run {
    int exit_code = -1;
    std::vector<std::string> lines;  // stdout and stderr, in order
    bool has(std::string_view line) const;
    bool has_containing(std::string_view part) const;
    std::vector<std::string> containing(std::string_view part) const;
    std::string text() const;
};

struct Session {
    std::string library = "libov_engine_testlib.so";  // in the build's testlib folder
    std::string scene = "res://calls.tscn";
    std::vector<std::string> flags;  // extra engine flags
};

Run run_host(const Session& session);

}  // namespace ov::engine::testing
