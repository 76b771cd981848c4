#include "protocol/server_msg.h"

#include "protocol/wire_codec.h"

namespace ov {

Result<ServerMsg, DecodeError> decode_server_msg(std::span<const std::uint8_t> frame) {
    return wire::decode<ServerMsg>(frame);
}

void encode_server_msg(const ServerMsg& msg, WireWriter& out) { wire::write(out, msg); }

}  // namespace ov
