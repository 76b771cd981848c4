/*
 * Starts the loopback services as a child process, runs the game inside the test's own process,
 * and takes counts of what that process holds. A Loopback learns the services' addresses from the
 * child's standard output, and a Game takes two such addresses and hands them on through the
 * environment. In this code the game advances by one step when it is made and then through
 * frames_until, so a request is followed by frames until its result shows. The counting functions
 * only read, the first four from the host and the rest from the process itself.
 */
#include "game.h"

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "host/runtime.h"

extern char** environ;

namespace ov::soak_test {

namespace {

using Clock = std::chrono::steady_clock;

// The program's first two lines, the addresses; empty when they do not come within the deadline.
std::string first_two_lines(int fd) {
    // Polls in slices of 100 ms so that the deadline is looked at even while the child is silent.
    // A read of nothing means the child has closed its end, which stops the wait early.
    std::string text;
    const auto deadline = Clock::now() + 10s;
    while (std::count(text.begin(), text.end(), '\n') < 2 && Clock::now() < deadline) {
        pollfd p{.fd = fd, .events = POLLIN, .revents = 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        char buffer[256];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

std::string value_of(const std::string& text, const std::string& name) {
    const auto at = text.find(name + "=");
    if (at == std::string::npos) return {};
    const auto from = at + name.size() + 1;
    return text.substr(from, text.find('\n', from) - from);
}

std::uint16_t port_of(const std::string& url) {
    return static_cast<std::uint16_t>(std::stoi(url.substr(url.rfind(':') + 1)));
}

}  // namespace

Loopback::Loopback(Ports ports, float spinup_seconds, const std::vector<std::string>& extra) {
    const std::string program = OV_LOOPBACK_PROGRAM;
    std::vector<std::string> args = {program,
                                     "--port",
                                     std::to_string(ports.account),
                                     "--zone-port",
                                     std::to_string(ports.zone),
                                     "--spinup",
                                     std::to_string(spinup_seconds)};
    // Account port 0 drops "--zone-port" and its value, items 3 and 4, so ports.zone is then
    // ignored.
    if (ports.account == 0) args.erase(args.begin() + 3, args.begin() + 5);
    args.insert(args.end(), extra.begin(), extra.end());
    // The pointers lead into the strings of args, which must stay unchanged until the spawn. The
    // list ends with a null, as posix_spawn requires.
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int out[2];
    if (::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    if (std::getenv("OV_HOST_ECHO") == nullptr) posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int spawned = ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    // The parent's copy of the write end is closed by now; while it stayed open, a child that died
    // early would never show as end of file.
    if (spawned != 0) {
        pid_ = -1;
        ::close(out[0]);
        return;
    }
    const std::string text = first_two_lines(out[0]);
    ::close(out[0]);
    accounts_ = value_of(text, "OV_AUTHD_BASE_URL");
    zones_ = value_of(text, "OV_ZONED_BASE_URL");
    if (accounts_.empty() || zones_.empty()) {
        kill();
        return;
    }
    // The ports come from the printed addresses, not from the request, so they hold real numbers
    // even where 0 was asked for.
    ports_ = {.account = port_of(accounts_), .zone = port_of(zones_)};
}

Loopback::~Loopback() {
    // A pid of 0 or -1 would make ::kill signal a whole group or every process it may reach.
    // SIGCONT goes out because a stopped child would not act on SIGTERM, and waitpid would then
    // block.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGCONT);
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
}

void Loopback::kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    // The child is reaped, so its number may be reused; -1 turns later calls and the destructor
    // into no-ops. The addresses and ports stay readable.
    pid_ = -1;
}

// A stopped child keeps its sockets open but answers nothing until resume.
void Loopback::pause() {
    if (pid_ > 0) ::kill(pid_, SIGSTOP);
}

void Loopback::resume() {
    if (pid_ > 0) ::kill(pid_, SIGCONT);
}

// The variables belong to the whole process, so two Games alive at once would share the later
// one's addresses.
Game::Game(const std::string& accounts, const std::string& zones, const std::string& main_scene) {
    ::setenv("OV_AUTHD_BASE_URL", accounts.c_str(), 1);
    ::setenv("OV_ZONED_BASE_URL", zones.c_str(), 1);
    host = std::make_unique<h::Host>(h::Options{.project_dir = OV_GAME_DIR,
                                                .library = OV_CLIENT_LIB,
                                                .main_scene = main_scene,
                                                .echo = std::getenv("OV_HOST_ECHO") != nullptr});
    if (host->started()) host->step();
}

Game::~Game() {
    // The host goes first, so the game shuts down with its addresses still set.
    host.reset();
    ::unsetenv("OV_AUTHD_BASE_URL");
    ::unsetenv("OV_ZONED_BASE_URL");
}

bool Game::frames_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    auto last = Clock::now();
    while (!done()) {
        if (Clock::now() > deadline) return false;
        // Each step gets the time that really passed. If a frame starts at 9 ms and runs until 24,
        // the sleep until 17 returns at once and the next step is 0.015 s.
        std::this_thread::sleep_until(last + 8ms);  // the frame's pace, not a wait for a result
        const auto now = Clock::now();
        host->step(std::chrono::duration<double>(now - last).count());
        last = now;
    }
    return true;
}

std::pair<std::string, std::string> Game::message() {
    const std::string body = std::string(kMenu) + "/MessageBody";
    if (!host->has_node(body) || !host->call(body, "is_visible_in_tree").as_bool()) return {};
    return {host->get(body + "/Rows/MessageTitle", "text").text(),
            host->get(body + "/Rows/MessageText", "text").text()};
}

// Calls the handler directly, without the menu's form. The password is the same fixed one that
// log_in sends, so a name signed up here can log in there.
void Game::sign_up(const std::string& name) {
    host->call(kHandler, "_on_signup_requested", {name, std::string("secret"), name + "@example.test"});
}

void Game::log_in(const std::string& name) {
    host->call(kHandler, "_on_login_requested", {name, std::string("secret")});
}

std::vector<std::string> Game::unexpected_errors() const {
    std::vector<std::string> out;
    // Lines with "auth error: " are left out wherever the mark stands in them; the rest keep their
    // order.
    for (const std::string& line : host->errors_text())
        if (line.find("auth error: ") == std::string::npos) out.push_back(line);
    return out;
}

std::size_t nodes(h::Host& host) {
    std::size_t n = 0;
    for (const auto& [id, object] : host.runtime().objects) n += object->node ? 1 : 0;
    return n;
}

// Counts the cells of the first child that has a chat log; 0 means either an empty log or none at
// all.
std::size_t chat_cells(h::Host& host) {
    const std::string controller = "/root/Main/UiController";
    for (const std::string& child : host.children(controller)) {
        const std::string content = controller + "/" + child + "/ChatLog/Rows/Log/Content";
        if (host.has_node(content)) return host.children(content).size();
    }
    return 0;
}

// Takes whatever nodes and resources leave out, so every object of the host falls under at least
// one of the three counts.
std::size_t other_objects(h::Host& host) {
    std::size_t n = 0;
    for (const auto& [id, object] : host.runtime().objects) n += !object->node && !object->is("Resource") ? 1 : 0;
    return n;
}

std::size_t resources(h::Host& host) {
    std::size_t n = 0;
    for (const auto& [id, object] : host.runtime().objects) n += object->is("Resource") ? 1 : 0;
    return n;
}

// Linux lists one entry here for each thread of the process, the calling one included.
std::size_t threads() {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    return n;
}

std::size_t heap_kib() {
    const struct mallinfo2 info = ::mallinfo2();
    // Large blocks that malloc maps on their own are not part of uordblks, so hblkhd is added.
    return (info.uordblks + info.hblkhd) / 1024;
}

std::size_t resident_kib() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    // The second field of statm counts resident pages: with 4096-byte pages, 1000 of them give
    // 4000 KiB. An unreadable file gives 0.
    return resident * (static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) / 1024);
}

}  // namespace ov::soak_test
