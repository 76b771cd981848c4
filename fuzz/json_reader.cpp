// Event data and reply bodies as the account service might send them, read by every entry point that takes text
// from the network. Reading fails with an error or gives a record; it must not crash, leak or recurse deeply.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "protocol/account.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::span<const std::uint8_t> bytes(data, size);
    (void)ov::read_envelope<ov::CrossZonePayload>(text);
    (void)ov::read_envelope<ov::PresenceSnapshotPayload>(text);
    (void)ov::read_envelope<ov::PlayerChangedZonePayload>(text);
    (void)ov::decode_server_msg_json(text);
    (void)ov::read_json_bytes<ov::LoginResp>(bytes);
    (void)ov::read_json_bytes<ov::ZoneTokenResp>(bytes);
    return 0;
}
