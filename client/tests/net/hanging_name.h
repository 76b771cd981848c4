#pragma once
// A host name whose lookup never returns, by a means of this machine's own: for a name without a dot the system's
// resolver reads the aliases file that HOSTALIASES names before it asks any name server. Here that file is a pipe
// whose writer is open and never writes, so every lookup of the name waits on it for ever, and no query leaves the
// machine.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>

namespace ov::test {

class HangingName {
public:
    static constexpr const char* kName = "ov-never-answered";

    // Make it before the lookups start: they read the environment.
    HangingName() : path_(std::filesystem::temp_directory_path() / ("ov-aliases-" + std::to_string(::getpid()))) {
        std::filesystem::remove(path_);
        if (::mkfifo(path_.c_str(), 0600) != 0) throw std::runtime_error("mkfifo " + path_.string());
        ::setenv("HOSTALIASES", path_.c_str(), 1);
        writer_ = std::thread([this] {
            writer_fd_ = ::open(path_.c_str(), O_WRONLY);  // returns once a lookup has opened the file
            reached_ = true;
            opened_.set_value();
        });
    }
    HangingName(const HangingName&) = delete;
    HangingName& operator=(const HangingName&) = delete;
    ~HangingName() {
        // A reader of our own lets the writer's open return when no lookup ever came.
        const int reader = reached_ ? -1 : ::open(path_.c_str(), O_RDONLY | O_NONBLOCK);
        writer_.join();
        if (reader >= 0) ::close(reader);
        // The writer stays open for the rest of the process: a lookup that saw the file end would go on to ask a
        // name server.
        std::filesystem::remove(path_);
    }

    // Whether a lookup has reached the file, and so hangs.
    bool reached() {
        return reached_ || opened_.get_future().wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    }

private:
    std::filesystem::path path_;
    std::thread writer_;
    int writer_fd_ = -1;
    std::atomic<bool> reached_{false};
    std::promise<void> opened_;
};

}  // namespace ov::test
