#include "protocol/client_msg.h"

#include "protocol/wire_codec.h"

namespace ov {

Result<void, std::string> encode_client_msg(const ClientMsg& msg, WireWriter& out) {
    wire::write(out, msg);
    return {};
}

Result<void, std::string> encode_zone_handshake(const ZoneHandshake& hs, WireWriter& out) {
    // The two leading bytes are constants of the protocol, whatever the record holds.
    out.write_u8(0x00);
    out.write_u8(0x01);
    out.write_str(hs.token);
    return {};
}

Result<ClientMsg, DecodeError> decode_client_msg(std::span<const std::uint8_t> frame) {
    return wire::decode<ClientMsg>(frame);
}

Result<ZoneHandshake, DecodeError> decode_zone_handshake(std::span<const std::uint8_t> frame) {
    return wire::decode<ZoneHandshake>(frame);
}

}  // namespace ov
