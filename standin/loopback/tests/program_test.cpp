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

// POSIX leaves this declaration to the program. It is handed to posix_spawn so that the child gets
// the test's own environment.
extern char** environ;

namespace ov::loopback::test {
namespace {

// The program's standard output up to its second line, read with a deadline.
std::string first_two_lines(int fd) {
    std::string out;
    // One deadline for both lines together: each pass waits only for the time still left, so
    // output that trickles in cannot stretch it.
    const auto deadline = std::chrono::steady_clock::now() + kDeadline;
    while (std::count(out.begin(), out.end(), '\n') < 2) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{.fd = fd, .events = POLLIN, .revents = 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        char chunk[256];
        // A read may bring half a line or both lines at once, which is why newlines are counted
        // over everything collected. Zero bytes means the child has closed its output, and what
        // came so far is returned.
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n <= 0) break;
        out.append(chunk, static_cast<std::size_t>(n));
    }
    return out;
}

std::uint16_t port_of(const std::string& line, const std::string& name) {
    const std::string prefix = name + "=http://127.0.0.1:";
    EXPECT_TRUE(line.starts_with(prefix)) << line;
    // The conversion stops at the first character that is not a digit, so a line may still carry
    // its newline: 40123 followed by a newline gives 40123.
    return static_cast<std::uint16_t>(std::stoi(line.substr(prefix.size())));
}

// The program is built beside the test binary.
std::string program_path() {
    // The link points at the running test binary, so the result does not depend on the working
    // directory.
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "ov-loopback").string();
}

TEST(Program, PrintsBothAddressesServesThemAndStopsOnTerm) {
    const std::string program = program_path();
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output becomes the write end of the pipe. The read end is of no use to
    // it and is closed there.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("--port"), const_cast<char*>("0"), nullptr};
    pid_t child = 0;
    // posix_spawn returns the error number itself instead of setting errno, so zero is success.
    ASSERT_EQ(posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);

    // The parent has closed its own write end by now. While it was open, a child that died early
    // would not show as end of file.
    const std::string text = first_two_lines(out[0]);
    const auto eol = text.find('\n');
    ASSERT_NE(eol, std::string::npos) << text;
    const std::uint16_t accounts = port_of(text.substr(0, eol), "OV_AUTHD_BASE_URL");
    const std::uint16_t zones = port_of(text.substr(eol + 1), "OV_ZONED_BASE_URL");
    EXPECT_NE(accounts, zones);

    const Pilot p = sign_up(accounts, "ann");
    // The account service issues the token and the zone service has to accept it, so the matching
    // player id below shows that the two addresses belong together.
    ZoneClient link(zones, zone_token(accounts, p, 200));
    EXPECT_EQ(link.next<server_msg::LoginOk>().player_id, p.login.player_id);

    // The zone link is still open here, so the program has to end cleanly with a client connected.
    ASSERT_EQ(::kill(child, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A process killed by the signal itself has not exited in this sense, so the check passes only
    // if the program handles SIGTERM and returns 0.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    ::close(out[0]);
}

// The program with these arguments after "--port 0", its output read up to both addresses: the child's id and the
// account service's port.
std::pair<pid_t, std::uint16_t> start(const std::vector<std::string>& args) {
    const std::string program = program_path();
    int out[2];
    if (::pipe(out) != 0) return {0, 0};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> all{program, "--port", "0"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of the vector above, which must therefore be complete
    // by now; adding to it later could move them.
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    // After a failed spawn there is no output to wait for, and the empty text takes the failure
    // path below.
    const std::string text = spawned == 0 ? first_two_lines(out[0]) : std::string();
    ::close(out[0]);
    const auto eol = text.find('\n');
    if (eol == std::string::npos) {
        ADD_FAILURE() << "no addresses: " << text;
        return {child, 0};
    }
    return {child, port_of(text.substr(0, eol), "OV_AUTHD_BASE_URL")};
}

// Waits until the process is gone, so the next run on the same accounts file does not overlap with
// this one.
void terminate(pid_t child) {
    ASSERT_EQ(::kill(child, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

// A pilot signed up in one run logs in in the next, whatever was bought in between; --reset-accounts forgets it.
TEST(Program, KeepsItsAccountsInTheFileItIsGivenUntilReset) {
    std::string dir = (std::filesystem::temp_directory_path() / "ov-program-test.XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so the string has to be writable and holds
    // the real directory name afterwards.
    ASSERT_NE(::mkdtemp(dir.data()), nullptr);
    const std::string file = dir + "/accounts.json";
    // Returns the bare status because a refusal is an expected result here, while log_in would
    // fail the test on one. The password is the default one of sign_up.
    auto login = [](std::uint16_t port) {
        return post(port, "/v1/auth/login", R"({"password":"secret","username":"ann"})").status;
    };

    auto [first, first_port] = start({"--accounts", file});
    ASSERT_NE(first_port, 0);
    sign_up(first_port, "ann");
    terminate(first);

    auto [second, second_port] = start({"--accounts", file});
    ASSERT_NE(second_port, 0);
    // This run never registered the pilot, so the account can only have come from the file.
    EXPECT_EQ(login(second_port), 200u);
    terminate(second);

    auto [third, third_port] = start({"--accounts", file, "--reset-accounts"});
    ASSERT_NE(third_port, 0);
    EXPECT_EQ(login(third_port), 401u);
    terminate(third);
    std::filesystem::remove_all(dir);
}

TEST(Program, RefusesArgumentsItDoesNotKnow) {
    const std::string program = program_path();
    // In turn: nothing at all, an option without its value, a port that is no number, one above
    // 65535, an unknown option, an accounts file that is missing or has an empty name, and a reset
    // without a file to reset.
    const std::vector<std::vector<std::string>> cases = {{},
                                                         {"--port"},
                                                         {"--port", "x"},
                                                         {"--port", "70000"},
                                                         {"--verbose"},
                                                         {"--port", "0", "--accounts"},
                                                         {"--port", "0", "--accounts", ""},
                                                         {"--port", "0", "--reset-accounts"}};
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
        // The exact status is checked so that a crash or some other failure does not pass for a
        // refusal.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << args.size() << " arguments gave " << status;
    }
}

}  // namespace
}  // namespace ov::loopback::test
