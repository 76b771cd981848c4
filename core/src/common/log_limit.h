#pragma once
// Bounds on how much one kind of log line may write, whatever a server sends.
//
// `LogRateLimit` lets each kind (a call site, a format) write a few lines a second; the lines past that are only
// counted, and the count is written as one line once the second has passed. `WarningLatch` is for a warning whose
// cause can hold frame after frame: it is written when the cause appears or changes, not while it holds.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ov {

// The line written in place of the lines a kind left out, naming the kind by its name or its place:
// "N more like it suppressed (KIND)".
std::string suppressed_line(std::uint64_t count, std::string_view kind);

template <class Kind, class Hash = std::hash<Kind>>
class LogRateLimit {
public:
    static constexpr std::uint64_t kWindowMs = 1000;
    static constexpr std::uint32_t kLinesPerWindow = 5;

    struct Verdict {
        bool write = false;            // whether this line is written
        std::uint64_t suppressed = 0;  // lines of its kind left out before it, to be reported first
    };

    // One line of `kind` at `now_ms` (any clock that counts milliseconds). A clock that went back, as a new engine
    // session's does, opens a new window.
    Verdict admit(const Kind& kind, std::uint64_t now_ms) {
        auto [at, fresh] = windows_.try_emplace(kind);
        Window& w = at->second;
        Verdict out;
        if (fresh || now_ms < w.start || now_ms - w.start >= kWindowMs) {
            out.suppressed = w.suppressed;
            if (w.suppressed != 0) --pending_;
            w = Window{.start = now_ms, .written = 0, .suppressed = 0};
        }
        if (w.written < kLinesPerWindow) {
            ++w.written;
            out.write = true;
        } else if (w.suppressed++ == 0) {
            ++pending_;
        }
        return out;
    }

    // The kinds whose window has passed with lines left out, each with its count; those counts start afresh.
    // Nothing to do, and nothing allocated, while no kind is holding lines back.
    std::vector<std::pair<Kind, std::uint64_t>> expired(std::uint64_t now_ms) {
        std::vector<std::pair<Kind, std::uint64_t>> out;
        if (pending_ == 0) return out;
        for (auto& [kind, w] : windows_) {
            if (w.suppressed == 0 || (now_ms >= w.start && now_ms - w.start < kWindowMs)) continue;
            out.emplace_back(kind, w.suppressed);
            w.suppressed = 0;
            --pending_;
        }
        return out;
    }

    void clear() {
        windows_.clear();
        pending_ = 0;
    }

private:
    struct Window {
        std::uint64_t start = 0;
        std::uint32_t written = 0;
        std::uint64_t suppressed = 0;
    };
    std::unordered_map<Kind, Window, Hash> windows_;
    std::size_t pending_ = 0;  // windows with lines left out
};

class WarningLatch {
public:
    // Whether a warning of `cause` is to be written: true when no cause was held or another one was, and `cause` is
    // then the one held.
    bool changed(std::string_view cause) {
        if (held_ && *held_ == cause) return false;
        held_.emplace(cause);
        return true;
    }
    // The cause has gone: the next one is written again, even if it is the same.
    void clear() { held_.reset(); }
    bool holding() const { return held_.has_value(); }

private:
    std::optional<std::string> held_;
};

}  // namespace ov
