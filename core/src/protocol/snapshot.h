#pragma once
// The world snapshot: the zone's whole simulation state as one value of the zone-link encoding, carried as the
// bytes of a WorldSnapshot message. Its layout is the declared layout of World and of every record inside it.
#include <cstdint>
#include <span>
#include <vector>

#include "protocol/result.h"
#include "protocol/wire.h"
#include "state/world.h"

namespace ov {

// A complete World or the first error; never a partly filled one. Bytes after the document are ignored.
Result<World, DecodeError> decode_world_snapshot(std::span<const std::uint8_t> bytes);
// The zone server's side, for stand-in servers and tests.
std::vector<std::uint8_t> encode_world_snapshot(const World& world);

}  // namespace ov
