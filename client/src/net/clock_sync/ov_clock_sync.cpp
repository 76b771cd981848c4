#include "net/clock_sync/ov_clock_sync.h"

#include "net/socket/network_socket.h"

namespace ov {

OV_CLASS(OvClockSync);

void OvClockSync::bind(engine::Class<OvClockSync>& c) {
    c.describe(
        "Clock synchroniser, autoload \"ClockSync\": pings the zone server and estimates the offset of the server "
        "clock.[br]It sends a ping through the autoload \"NetworkSocket\" every two seconds (the socket drops it "
        "while no game link is open), and the client world runs on its estimate. It has nothing for scripts: a game "
        "project only adds it as the autoload \"ClockSync\".");
    // Nothing for scripts: the client world and the interface read the estimate from C++.
    c.callback<&OvClockSync::ready>("_ready");
    c.callback<&OvClockSync::process>("_process");
}

void OvClockSync::process(double delta) {
    if (!sync.tick(delta)) return;
    const std::uint64_t timestamp = engine::Time::singleton().get_ticks_msec();
    if (!is_inside_tree()) return;
    auto root = get_tree().get_root();
    if (!root) return;
    // No socket node: no ping this period. The socket drops it while no game link is open.
    if (auto* socket = root.find<OvNetworkSocket>("NetworkSocket")) {
        static const std::string call = "OvClockSync._process";
        const auto held = engine::hold(*socket, engine::Access::Alone, call);
        socket->send_client_msg(client_msg::Ping{.timestamp = timestamp});
    }
}

void OvClockSync::add_sample(std::uint64_t sent, std::uint64_t server_time) {
    sync.add_sample(sent, server_time, engine::Time::singleton().get_ticks_msec());
}

}  // namespace ov
