// The scenario runner in the stand-in engine with the shipped library: its configuration errors, and runs
// against services that are not there or never answer. Each ends in one "TEST_FAIL:" line and exit code 1.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ov_host/host.h"

namespace {

namespace fs = std::filesystem;
namespace h = ov::host;

constexpr const char* kRunnerScene = "res://scenes/e2e/scenario_runner.tscn";

// Sets an environment variable for one test, and puts back what was there.
class ScopedEnv {
public:
    // A null value removes the variable. The old value is copied first, because the pointer from
    // getenv may not survive the setenv that follows.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnv() { old_ ? ::setenv(name_.c_str(), old_->c_str(), 1) : ::unsetenv(name_.c_str()); }

private:
    std::string name_;
    // Empty when the variable was not set, so the destructor can tell that apart from one set to
    // an empty string.
    std::optional<std::string> old_;
};

struct TempDir {
    TempDir() {
        // The process id keeps parallel test processes apart and the counter keeps directories
        // within one process apart: the first in process 4321 is ov-runner-4321-1.
        dir = fs::temp_directory_path() / ("ov-runner-" + std::to_string(::getpid()) + "-" + std::to_string(++count));
        fs::create_directories(dir);
    }
    ~TempDir() { fs::remove_all(dir); }
    std::string write(const std::string& name, const std::string& text) const {
        // The stream is a temporary, closed and flushed at the end of this statement, so the file
        // is complete when its path is returned. An existing file of that name is overwritten.
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    }
    fs::path dir;
    static inline int count = 0;
};

// One run of the runner's scene until the engine is asked to quit.
struct RunnerRun {
    std::vector<std::string> prints;
    // Stays -1 when the host did not start, so a test expecting 1 fails instead of passing by
    // accident.
    int exit_code = -1;
    bool quit = false;
    int errors = 0;
    std::vector<std::string> error_texts;

    // Keeps the lines beginning with TEST_, so ordinary output does not count against the single
    // result line a test expects.
    std::vector<std::string> results() const {
        std::vector<std::string> out;
        for (const std::string& line : prints)
            if (line.starts_with("TEST_")) out.push_back(line);
        return out;
    }
    bool printed(const std::string& line) const {
        for (const std::string& p : prints)
            if (p == line) return true;
        return false;
    }
};

// Steps the engine at a fixed 1/60 s per frame, so the default of 60 frames is one second of
// engine time. It stops early once the scene asks to quit; `quit` tells which of the two ended the
// run.
RunnerRun run_runner(int max_frames = 60, bool autoloads = true) {
    h::Host host(
        {.project_dir = OV_GAME_DIR, .library = OV_CLIENT_LIB, .main_scene = kRunnerScene, .autoloads = autoloads});
    RunnerRun run;
    if (!host.started()) {
        // Even a failed start is shut down, and its errors are kept for the caller's messages.
        run.errors = host.shutdown();
        run.error_texts = host.errors_text();
        return run;
    }
    for (int frame = 0; frame < max_frames && !host.quit_requested(); ++frame) host.step(1.0 / 60);
    run.quit = host.quit_requested();
    // The exit code and prints are read while the host is running. The errors come after shutdown,
    // so those raised during it are included.
    run.exit_code = host.exit_code();
    run.prints = host.prints();
    run.errors = host.shutdown();
    run.error_texts = host.errors_text();
    return run;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

// Errors whose text starts with `allowed` are the client's own reports of what the run went through.
void expect_failed_with(const RunnerRun& run, const std::string& line, std::string_view allowed = {}) {
    EXPECT_TRUE(run.quit);
    EXPECT_EQ(run.exit_code, 1);
    // Comparing the whole list also rejects a second result line, not just a wrong one.
    EXPECT_EQ(run.results(), std::vector<std::string>{line}) << joined(run.prints);
    // The test for an empty `allowed` is needed because every string starts with an empty prefix:
    // without it, a call that allows nothing would let all errors through.
    std::vector<std::string> errors;
    for (const std::string& text : run.error_texts)
        if (allowed.empty() || !text.starts_with(allowed)) errors.push_back(text);
    EXPECT_TRUE(errors.empty()) << joined(errors);
}

TEST(ScenarioRunner, WithoutAConfigurationTheOnlyOutputIsTheFailLine) {
    // The cast gives both elements of the list one type. With the null pointer, ScopedEnv removes
    // the variable.
    for (const char* value : {static_cast<const char*>(nullptr), ""}) {
        ScopedEnv config("OV_E2E_CONFIG", value);
        const RunnerRun run = run_runner();
        expect_failed_with(run, "TEST_FAIL::OV_E2E_CONFIG env var not set");
    }
}

TEST(ScenarioRunner, AConfigurationThatIsNotAJsonObjectCannotBeRead) {
    TempDir tmp;
    // Only the path is made; the file is never written, so opening it has to fail.
    const std::string missing = (tmp.dir / "absent.json").string();
    // An absent file, two valid JSON documents that are not objects and one text that is not JSON
    // must all end in the same message.
    const std::vector<std::string> paths = {missing, tmp.write("array.json", "[1, 2]"), tmp.write("number.json", "7"),
                                            tmp.write("text.json", "not json {")};
    for (const std::string& path : paths) {
        ScopedEnv config("OV_E2E_CONFIG", path.c_str());
        expect_failed_with(run_runner(), "TEST_FAIL::unable to read config at " + path);
    }
}

TEST(ScenarioRunner, TheScenarioIdMustNameOneOfTheCatalogue) {
    TempDir tmp;
    // A number is not accepted as an id, and a configuration without test_id is reported as
    // "unknown". Matching is exact: neither upper case nor a leading space is forgiven, and the
    // space is kept in the message, which is why that line has two in a row.
    const struct {
        const char* config;
        const char* line;
    } cases[] = {
        {R"({"test_id": "t1", "scenario_id": ""})", "TEST_FAIL:t1:scenario_id missing from config"},
        {R"({"test_id": "t2", "scenario_id": 9})", "TEST_FAIL:t2:scenario_id missing from config"},
        {R"({"scenario_id": "0007"})", "TEST_FAIL:unknown:unknown scenario_id: 0007"},
        {R"({"test_id": "t3", "scenario_id": "0001"})", "TEST_FAIL:t3:unknown scenario_id: 0001"},
        {R"({"test_id": "t4", "scenario_id": "SMOKE"})", "TEST_FAIL:t4:unknown scenario_id: SMOKE"},
        {R"({"test_id": "t5", "scenario_id": " smoke"})", "TEST_FAIL:t5:unknown scenario_id:  smoke"},
    };
    for (const auto& c : cases) {
        // Each case rewrites the same file, which works because the previous run has finished by
        // then.
        const std::string path = tmp.write("config.json", c.config);
        ScopedEnv config("OV_E2E_CONFIG", path.c_str());
        SCOPED_TRACE(c.config);
        expect_failed_with(run_runner(), c.line);
    }
}

TEST(ScenarioRunner, WithoutTheAutoloadsNoControllerIsMade) {
    TempDir tmp;
    const std::string path = tmp.write("config.json", R"({"test_id": "bare", "scenario_id": "smoke"})");
    ScopedEnv config("OV_E2E_CONFIG", path.c_str());
    // The configuration is valid and names a known scenario, so the absent autoloads are left as
    // the cause of the failure.
    const RunnerRun run = run_runner(60, false);
    expect_failed_with(run, "TEST_FAIL:bare:one or more autoloads missing");
}

// A port on the loopback address that nothing listens on.
int closed_port() {
    // Binds with port 0, so the system picks a free port, reads the choice back with getsockname
    // and closes the socket without ever listening on it.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    // The port is stored in network byte order: the bytes 0x1F 0x90 become 8080.
    return ntohs(addr.sin_port);
}

// A service that takes connections and reads requests but never answers one.
class SilentService {
public:
    // The socket is listening before the thread starts, so a client can connect as soon as the
    // constructor returns.
    SilentService() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        ::listen(fd_, 16);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
        thread_ = std::thread([this] {
            while (!stop_) {
                // Blocks until a connection comes, or until the destructor shuts the listening
                // socket down and the call fails.
                const int client = ::accept(fd_, nullptr, nullptr);
                if (client < 0) break;
                // The open descriptor keeps the caller's connection alive, so it waits for a reply
                // instead of seeing a hang-up.
                clients_.push_back(client);
            }
        });
    }
    ~SilentService() {
        // Set before the shutdown that wakes the thread, so the loop ends even if accept had just
        // returned a client.
        stop_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        // The thread appends to clients_, so the list may be walked only after the join.
        thread_.join();
        for (int client : clients_) ::close(client);
    }
    int port = 0;

private:
    int fd_ = -1;
    std::atomic<bool> stop_{false};
    std::vector<int> clients_;
    std::thread thread_;
};

void expect_login_never_completes(int port) {
    TempDir tmp;
    const std::string path =
        tmp.write("config.json", R"({"test_id": "alone", "scenario_id": "smoke", "username": "p", "password": "q"})");
    // Both services get the same base address, so neither can be reached in a useful way.
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    ScopedEnv config("OV_E2E_CONFIG", path.c_str());
    ScopedEnv authd("OV_AUTHD_BASE_URL", base.c_str());
    ScopedEnv zoned("OV_ZONED_BASE_URL", base.c_str());
    // 60 * 50 = 3000 frames are 50 s of engine time, enough to pass the 45 s login limit; the
    // default 60 frames would stop after one second.
    const RunnerRun run = run_runner(60 * 50);
    // The client reports its own failed login attempts as errors starting with "auth error:", and
    // those are allowed here.
    expect_failed_with(run, "TEST_FAIL:alone:login did not complete within 45.0s", "auth error:");
    // One progress line for each ten seconds passed.
    for (const char* t : {"10.0", "20.0", "30.0", "40.0"})
        EXPECT_TRUE(run.printed(std::string("[e2e] scenario=smoke role=actor t=") + t)) << joined(run.prints);
}

// The zone the run enters is the configuration's, zone 200 when it names none; the engine reads every JSON number
// as a float. The login takes it to the client world, which enters that zone.
TEST(ScenarioRunner, TheZoneToEnterComesFromTheConfiguration) {
    const std::pair<const char*, std::int64_t> cases[] = {{R"(, "zone_id": 300)", 300}, {"", 200}};
    for (const auto& [extra, zone] : cases) {
        TempDir tmp;
        // `extra` goes in before the closing brace, so the first case ends in "password": "q",
        // "zone_id": 300} and the second has no zone_id at all.
        const std::string path = tmp.write(
            "config.json",
            std::string(R"({"test_id": "z", "scenario_id": "smoke", "username": "p", "password": "q")") + extra + "}");
        const std::string nowhere = "http://127.0.0.1:" + std::to_string(closed_port());
        ScopedEnv config("OV_E2E_CONFIG", path.c_str());
        ScopedEnv authd("OV_AUTHD_BASE_URL", nowhere.c_str());
        ScopedEnv zoned("OV_ZONED_BASE_URL", nowhere.c_str());
        // Drives the host directly, because the scene tree has to be inspected while the run is
        // still going; run_runner returns after shutdown.
        h::Host host({.project_dir = OV_GAME_DIR, .library = OV_CLIENT_LIB, .main_scene = kRunnerScene});
        ASSERT_TRUE(host.started());
        host.step(1.0 / 60, 2);
        // Stays empty if no controller is found. An empty optional equals no zone, so the check
        // below then fails.
        std::optional<std::int64_t> entered;
        for (const std::string& child : host.children("/root/ScenarioRunner")) {
            const std::string at = "/root/ScenarioRunner/" + child;
            // The controller is found by its class, so the test does not depend on the node's
            // name.
            if (host.class_of(at) == "OvUiController") entered = host.get(at, "zone_id").as_int();
        }
        EXPECT_EQ(entered, zone) << extra;
        // Checked in the world too, so that the zone is known to have been passed on from the
        // controller.
        EXPECT_EQ(host.call("/root/World", "current_zone_id").as_int(), zone) << extra;
        host.shutdown();
    }
}

// Connections to this port are refused at once, yet the run must still go on to the login limit
// and end with the same line as a service that stays silent.
TEST(ScenarioRunner, WithNoServiceAtAllTheLoginTimesOut) { expect_login_never_completes(closed_port()); }

TEST(ScenarioRunner, AgainstAServiceThatWithholdsItsReplyTheLoginTimesOut) {
    // Declared before the run, so it holds the connections open until the run has ended.
    SilentService silent;
    expect_login_never_completes(silent.port);
}

}  // namespace
