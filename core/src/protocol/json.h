#pragma once
// Reading the account service's JSON: one forward pass straight into the record, no document tree. Every record is
// read under the same rules (object by key or array in field order, unknown keys skipped, duplicate and missing
// keys refused, optional fields none when absent or null, enums by variant name), with fixed message texts.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "protocol/result.h"

namespace ov {

struct JsonReadError {
    std::string message;
    std::size_t line = 1;           // from 1
    std::size_t column = 0;         // bytes of that line up to and including the one where reading stopped
    std::string to_string() const;  // "{} at line {} column {}"
    bool operator==(const JsonReadError&) const = default;
};

// One value of T from an event-stream text (valid UTF-8 as a whole) or from an HTTP body, whose strings are checked
// for UTF-8 as they are read. Only whitespace may follow the value. Instantiated for the records the client reads.
template <class T>
Result<T, JsonReadError> read_json_text(std::string_view text);
template <class T>
Result<T, JsonReadError> read_json_bytes(std::span<const std::uint8_t> bytes);

}  // namespace ov
