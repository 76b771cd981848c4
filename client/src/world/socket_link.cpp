#include <stdexcept>
#include <string>

#include "net/clock_sync/ov_clock_sync.h"
#include "net/socket/network_socket.h"
#include "world/world.h"

namespace ov {

void OvWorld::send_via_socket(const ClientMsg& msg) {
    if (!network_socket) return;
    auto* socket = network_socket->get();
    // The socket is an autoload that lives as long as the world; a freed one is a torn-down tree, not a lost link.
    if (socket == nullptr) throw std::logic_error("the network socket was freed while the client world knew it");
    static const std::string call = "OvWorld.send_via_socket";
    const auto held = engine::hold(*socket, engine::Access::Alone, call);
    socket->send_client_msg(msg);
}

void OvWorld::on_ping(std::uint64_t sent, std::uint64_t server_time) {
    if (auto* clock = engine::cast<OvClockSync>(get_tree().get_root().get_node_or_null("ClockSync")))
        clock->add_sample(sent, server_time);
}

}  // namespace ov
