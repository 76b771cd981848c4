// The probe, unchanged, prints what the real engine printed for it and exits with the code it asked for.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Runs the host executable through a shell on a temporary copy of the probe project and its
// library, then compares the filtered standard output and the exit code with the recorded ones.
// Standard error is discarded.
std::string read(const fs::path& p) {
    std::ifstream in(p);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct Outcome {
    std::string out;
    int status = -1;
};

// Status stays -1 when the pipe cannot be opened or the command does not exit normally; real exit
// codes run from 0 to 255, so the two cannot be confused.
Outcome execute(const std::string& command) {
    Outcome r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) r.out.append(buf, n);
    int status = pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

fs::path fresh_dir(const std::string& name) {
    fs::path dir = fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

TEST(Probe, PrintsWhatTheEngineRecordedAndExitsWithItsCode) {
    fs::path dir = fresh_dir("ov-probe");
    fs::copy(fs::path(OV_PROBE_DIR) / "project", dir, fs::copy_options::recursive);
    fs::copy_file(OV_PROBE_LIB, dir / "libprobe.so");
    Outcome r =
        execute(std::string(OV_HOST_EXE) + " --headless --fixed-fps 60 --path " + dir.string() + " 2>/dev/null");
    std::string kept;
    std::istringstream lines(r.out);
    // getline drops the newline and the loop puts it back, so expected.txt has to end in a newline
    // too.
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with(">")) kept += line + "\n";
    EXPECT_EQ(kept, read(fs::path(OV_PROBE_DIR) / "expected.txt"));
    EXPECT_EQ(r.status, 3);
    fs::remove_all(dir);
}

}  // namespace
