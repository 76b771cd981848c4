// A snapshot from the zone server is peer input: whatever decodes must also survive being simulated, in the
// client's mode and in the server's, with whatever ids, indices and counts it holds.
#include <cstddef>
#include <cstdint>
#include <span>

#include "def/registry.h"
#include "protocol/snapshot.h"
#include "state/tick.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const ov::Registry registry;
    auto world = ov::decode_world_snapshot(std::span(data, size));
    if (!world) return 0;
    ov::TickContext client;
    if (!world->ships.empty()) client.local_player_id = world->ships.front().id;
    ov::TickContext server;
    server.client = false;
    for (int i = 0; i < 3; ++i) (void)ov::tick(*world, registry, client, 1.0f / 60.0f);
    for (int i = 0; i < 3; ++i) (void)ov::tick(*world, registry, server, 0.25f);
    return 0;
}
