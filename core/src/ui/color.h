#pragma once
// Colours as the interface hands them to the engine: `Rgba`, four f32 channels from 0 to 1 (the content's colour
// type), and the byte an RGBA8 picture stores for a channel.
#include <cstdint>

#include "def/teams.h"

namespace ov {

// A channel as the byte that an RGBA8 picture stores: times 255 in f32, clamped to 0..255 and cut toward zero
// (the engine truncates, it does not round), NaN as 0. Chat colour codes use the same byte.
constexpr std::uint8_t channel_byte(float channel) noexcept {
    const float scaled = channel * 255.0F;
    if (!(scaled > 0.0F)) return 0;  // also NaN
    if (scaled >= 255.0F) return 255;
    return static_cast<std::uint8_t>(scaled);
}

}  // namespace ov
