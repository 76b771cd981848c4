#pragma once
// Warnings raised entry by entry while one server message is applied. The first warning of each kind is written as
// it reads; its repeats in the same message are only counted, and the count closes that line, so a message of two
// thousand entries nobody knows costs one line, not two thousand.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/log.h"

namespace ov::world {

class WarningTally {
public:
    explicit WarningTally(engine::SourceLocation where = engine::SourceLocation::current()) : where_(where) {}
    WarningTally(const WarningTally&) = delete;
    WarningTally& operator=(const WarningTally&) = delete;
    // A message that stops half-way still reports what it warned of.
    ~WarningTally() {
        try {
            flush();
        } catch (...) {  // NOLINT(bugprone-empty-catch): a warning that cannot be written is not worth a crash
        }
    }

    // One warning of `kind`; `line` makes its text, and is called for the first of its kind only.
    template <class Line>
    void add(std::string_view kind, Line&& line) {
        for (Entry& e : entries_) {
            if (e.kind == kind) {
                ++e.count;
                return;
            }
        }
        entries_.push_back({std::string(kind), std::forward<Line>(line)(), 1});
    }

    // Writes one line per kind, in the order the kinds first came, and starts afresh.
    void flush() {
        std::vector<Entry> entries = std::exchange(entries_, {});
        for (const Entry& e : entries) {
            if (e.count == 1)
                engine::warn_as(e.kind, e.line, where_);
            else
                engine::warn_as(e.kind, fmt::format("{} (and {} more like it in this message)", e.line, e.count - 1),
                                where_);
        }
    }

private:
    struct Entry {
        std::string kind;
        std::string line;
        std::size_t count = 0;
    };
    engine::SourceLocation where_;
    std::vector<Entry> entries_;
};

}  // namespace ov::world
