#include "protocol/wire.h"

namespace ov {

std::string_view describe(DecodeError e) noexcept {
    switch (e) {
        case DecodeError::UnexpectedEnd:
            return "Hit the end of buffer, expected more data";
        case DecodeError::BadVarint:
            return "A varint did not terminate within its allowed length";
        case DecodeError::BadBool:
            return "Found a bool that wasn't 0 or 1";
        case DecodeError::BadUtf8:
            return "Tried to parse invalid utf-8";
        case DecodeError::BadOption:
            return "Found an Option discriminant that wasn't 0 or 1";
        case DecodeError::InvalidValue:
            return "Deserialization failed: a variant index out of range";
    }
    return "Deserialization failed";
}

bool WireReader::read_long_varint_u32(std::uint32_t& out) noexcept {
    std::uint64_t v = 0;
    if (!read_varint<5, 0x0F>(v)) return false;
    out = static_cast<std::uint32_t>(v);
    return true;
}

bool WireReader::read_long_varint_u64(std::uint64_t& out) noexcept { return read_varint<10, 0x01>(out); }

}  // namespace ov
