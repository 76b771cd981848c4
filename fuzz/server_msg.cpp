// Any frame either decodes to a message that writes back to a frame decoding to the same message, or fails with a
// decode error; nothing else may happen.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "protocol/server_msg.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto msg = ov::decode_server_msg(std::span(data, size));
    if (!msg) return 0;
    ov::WireWriter w;
    ov::encode_server_msg(*msg, w);
    const auto again = ov::decode_server_msg(w.bytes());
    if (!again || again->index() != msg->index()) std::abort();
    ov::WireWriter w2;
    ov::encode_server_msg(*again, w2);
    if (w2.bytes() != w.bytes()) std::abort();  // bytes, not values: NaN payloads compare unequal
    return 0;
}
