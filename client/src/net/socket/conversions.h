#pragma once
// Engine arguments to message fields: integers cut to the field's width by keeping the low bits, reals rounded to
// f32, packed ids unpacked. None of them checks a range: the engine side is trusted to pass its own ids back.
#include <cstdint>

#include "state/ids.h"

namespace ov {

inline std::uint64_t as_u64(std::int64_t v) { return static_cast<std::uint64_t>(v); }
inline std::uint32_t low_u32(std::int64_t v) { return static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)); }
inline std::int32_t low_i32(std::int64_t v) { return static_cast<std::int32_t>(low_u32(v)); }
inline std::uint8_t low_u8(std::int64_t v) { return static_cast<std::uint8_t>(static_cast<std::uint64_t>(v)); }
inline float as_f32(double v) { return static_cast<float>(v); }

template <class Id>
Id unpacked(std::int64_t packed) {
    return unpack_id<Id>(static_cast<std::uint64_t>(packed));
}
inline StationId station_of(std::int64_t packed) { return unpacked<StationId>(packed); }

}  // namespace ov
