#include "net/clock_sync/ov_clock_sync.h"

namespace ov {

OV_CLASS(OvClockSync);

void OvClockSync::bind(engine::Class<OvClockSync>& c) {
    // Nothing for scripts: the client world and the interface read the estimate from C++.
    c.callback<&OvClockSync::ready>("_ready");
    c.callback<&OvClockSync::process>("_process");
}

void OvClockSync::process(double delta) {
    if (!sync.tick(delta)) return;
    const std::uint64_t timestamp = engine::Time::singleton().get_ticks_msec();
    if (!is_inside_tree()) return;
    auto root = get_tree().get_root();
    if (!root || !root.has_node("NetworkSocket")) return;  // no socket node: no ping this period
    // The ping goes to the socket node's sending method, which drops it while no game link is open. Until the
    // socket node's class stands beside this one, a node of that name takes nothing.
    (void)timestamp;
}

void OvClockSync::add_sample(std::uint64_t sent, std::uint64_t server_time) {
    sync.add_sample(sent, server_time, engine::Time::singleton().get_ticks_msec());
}

}  // namespace ov
