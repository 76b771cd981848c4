#include "protocol/snapshot.h"

#include "protocol/wire_codec.h"

namespace ov {

Result<World, DecodeError> decode_world_snapshot(std::span<const std::uint8_t> bytes) {
    return wire::decode<World>(bytes);
}

std::vector<std::uint8_t> encode_world_snapshot(const World& world) {
    WireWriter w;
    wire::write(w, world);
    return std::move(w).take();
}

}  // namespace ov
