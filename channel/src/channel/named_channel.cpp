/*
 * Logs the backlog warning for the channel templates, whose header needs no logging include.
 */
#include "channel/named_channel.h"

#include "common/log.h"

namespace ov::channel_detail {

void warn_depth(std::string_view name, std::uint64_t depth) {
    log_warn("unbounded channel depth crossed threshold channel={} depth={}", name, depth);
}

}  // namespace ov::channel_detail
