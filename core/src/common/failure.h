#pragma once
// A broken invariant that names the place in the game's source where it was found. The engine boundary reports the
// place beside the text, so that a failed call says where it failed.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ov {

// The place a failure names: a source file, a line and a column.
struct SourcePlace {
    std::string_view file{};
    std::uint32_t line = 0;
    std::uint32_t column = 0;
    friend bool operator==(const SourcePlace&, const SourcePlace&) = default;
};

class PlacedFailure : public std::logic_error {
public:
    PlacedFailure(const std::string& what, SourcePlace where) : std::logic_error(what), where_(where) {}
    const SourcePlace& where() const noexcept { return where_; }

private:
    SourcePlace where_;
};

}  // namespace ov
