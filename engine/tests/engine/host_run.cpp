/*
 * Runs one session from start to end: it builds a throwaway project in the temp directory, starts
 * the host on it through a shell, and reads its output until the pipe closes. The output is split
 * into lines that Run's search methods then look through, and the exit code is kept beside them.
 * The project must be complete before the host starts, and it is removed after the host has been
 * waited for.
 */
#include "host_run.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <random>
#include <stdexcept>

#include <sys/wait.h>

namespace ov::engine::testing {
namespace fs = std::filesystem;

namespace {

std::string env(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) throw std::runtime_error(std::string("ctest sets ") + name + "; run the tests through ctest");
    return value;
}

// Single quotes stop the shell from expanding anything inside. A quote in the text closes the
// string, adds an escaped quote and opens it again, so it's becomes 'it'\''s'.
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

}  // namespace

bool Run::has(std::string_view line) const {
    for (const auto& l : lines)
        if (l == line) return true;
    return false;
}

bool Run::has_containing(std::string_view part) const { return !containing(part).empty(); }

std::vector<std::string> Run::containing(std::string_view part) const {
    std::vector<std::string> out;
    for (const auto& l : lines)
        if (l.find(part) != std::string::npos) out.push_back(l);
    return out;
}

std::string Run::text() const {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

Run run_host(const Session& session) {
    fs::path source = fs::path(env("OV_SOURCE_DIR")) / "engine/testlib/project";
    fs::path binary = env("OV_BINARY_DIR");
    // The random suffix keeps test processes running at the same time out of each other's project.
    fs::path project = fs::temp_directory_path() / ("ov-binding-" + std::to_string(std::random_device{}()));
    fs::create_directories(project / "bin");
    fs::create_directories(project / ".godot");
    fs::copy(source, project, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // Whatever library the session picks gets the same name in the copy. copy_file throws if the
    // target exists, so the source project must not hold a file of that name.
    fs::copy_file(binary / "testlib" / session.library, project / "bin/libtestlib.so");
    // The unnamed stream is closed at the end of this statement, so the list is on disk before the
    // host starts.
    std::ofstream(project / ".godot/extension_list.cfg") << "res://testlib.gdextension\n";

    std::string command = quoted((binary / "bin/ov-host").string()) + " --headless --fixed-fps 60";
    for (const auto& flag : session.flags) command += " " + quoted(flag);
    command += " --path " + quoted(project.string()) + " " + quoted(session.scene) + " 2>&1";

    Run run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) throw std::runtime_error("cannot start " + command);
    std::string line;
    std::array<char, 4096> buffer{};
    // fgets hands over at most 4095 characters, so a longer line arrives in pieces; they collect
    // in line until one ends in a newline.
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) {
        line += buffer.data();
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
            run.lines.push_back(line);
            line.clear();
        }
    }
    // Output that stops without a final newline still counts as a line.
    if (!line.empty()) run.lines.push_back(line);
    int status = pclose(pipe);
    // The status is that of the shell popen started; -1 means it did not exit normally.
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    fs::remove_all(project);
    return run;
}

}  // namespace ov::engine::testing
