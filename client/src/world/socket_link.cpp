#include <stdexcept>

#include "net/socket/network_socket.h"
#include "world/world.h"

namespace ov {

void OvWorld::send_via_socket(const ClientMsg& msg) {
    if (!network_socket) return;
    auto* socket = network_socket->get();
    // The socket is an autoload that lives as long as the world; a freed one is a torn-down tree, not a lost link.
    if (socket == nullptr) throw std::logic_error("the network socket was freed while the client world knew it");
    socket->send_client_msg(msg);
}

}  // namespace ov
