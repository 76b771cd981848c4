// The program as the scenario scripts start it: it prints both base addresses, serves them, and ends cleanly on
// SIGTERM.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "harness.h"

extern char** environ;

namespace ov::loopback::test {
namespace {

// The program's standard output up to its second line, read with a deadline.
std::string first_two_lines(int fd) {
    std::string out;
    const auto deadline = std::chrono::steady_clock::now() + kDeadline;
    while (std::count(out.begin(), out.end(), '\n') < 2) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{.fd = fd, .events = POLLIN, .revents = 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        char chunk[256];
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n <= 0) break;
        out.append(chunk, static_cast<std::size_t>(n));
    }
    return out;
}

std::uint16_t port_of(const std::string& line, const std::string& name) {
    const std::string prefix = name + "=http://127.0.0.1:";
    EXPECT_TRUE(line.starts_with(prefix)) << line;
    return static_cast<std::uint16_t>(std::stoi(line.substr(prefix.size())));
}

// The program is built beside the test binary.
std::string program_path() {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "ov-loopback").string();
}

TEST(Program, PrintsBothAddressesServesThemAndStopsOnTerm) {
    const std::string program = program_path();
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("--port"), const_cast<char*>("0"), nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);

    const std::string text = first_two_lines(out[0]);
    const auto eol = text.find('\n');
    ASSERT_NE(eol, std::string::npos) << text;
    const std::uint16_t accounts = port_of(text.substr(0, eol), "OV_AUTHD_BASE_URL");
    const std::uint16_t zones = port_of(text.substr(eol + 1), "OV_ZONED_BASE_URL");
    EXPECT_NE(accounts, zones);

    const Pilot p = sign_up(accounts, "ann");
    ZoneClient link(zones, zone_token(accounts, p, 200));
    EXPECT_EQ(link.next<server_msg::LoginOk>().player_id, p.login.player_id);

    ASSERT_EQ(::kill(child, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    ::close(out[0]);
}

TEST(Program, RefusesArgumentsItDoesNotKnow) {
    const std::string program = program_path();
    const std::vector<std::vector<std::string>> cases = {
        {}, {"--port"}, {"--port", "x"}, {"--port", "70000"}, {"--verbose"}};
    for (const auto& args : cases) {
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t child = 0;
        ASSERT_EQ(posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << args.size() << " arguments gave " << status;
    }
}

}  // namespace
}  // namespace ov::loopback::test
