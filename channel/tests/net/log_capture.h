#pragma once
// Collects what the code under test writes to the shared log, for as long as a capture lives.

#include "common/log.h"

#include <spdlog/sinks/base_sink.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ov::test {

class LogCapture {
public:
    struct Line {
        spdlog::level::level_enum level;
        std::string text;
        std::chrono::steady_clock::time_point at;  // when the line was written, on the writer's thread
    };

    LogCapture() {
        std::lock_guard lock(sink().mutex);
        sink().captures.push_back(this);
    }
    ~LogCapture() {
        std::lock_guard lock(sink().mutex);
        auto& c = sink().captures;
        c.erase(std::remove(c.begin(), c.end(), this), c.end());
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Line> lines() const {
        std::lock_guard lock(sink().mutex);
        return lines_;
    }
    // Lines at `level` that contain `part`.
    std::size_t count(spdlog::level::level_enum level, const std::string& part) const {
        auto all = lines();
        return static_cast<std::size_t>(std::count_if(all.begin(), all.end(), [&](const Line& l) {
            return l.level == level && l.text.find(part) != std::string::npos;
        }));
    }
    bool contains(const std::string& part) const {
        auto all = lines();
        return std::any_of(all.begin(), all.end(),
                           [&](const Line& l) { return l.text.find(part) != std::string::npos; });
    }

    // Installs the sink before any thread logs; called from a static initialiser below.
    static bool install() {
        sink();
        return true;
    }

private:
    struct Sink : spdlog::sinks::base_sink<spdlog::details::null_mutex> {
        void sink_it_(const spdlog::details::log_msg& msg) override {
            std::lock_guard lock(mutex);
            for (auto* c : captures)
                c->lines_.push_back(
                    {msg.level, std::string(msg.payload.data(), msg.payload.size()), std::chrono::steady_clock::now()});
        }
        void flush_() override {}
        std::mutex mutex;
        std::vector<LogCapture*> captures;
    };
    static Sink& sink() {
        static std::shared_ptr<Sink> s = [] {
            auto made = std::make_shared<Sink>();
            logger().sinks().push_back(made);
            return made;
        }();
        return *s;
    }
    std::vector<Line> lines_;
};

inline const bool log_capture_installed = LogCapture::install();

}  // namespace ov::test
