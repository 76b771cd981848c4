// The account service's results and events, each handed to the client world on its own.
#include "net/socket/network_socket.h"

namespace ov {

void OvNetworkSocket::drain_auth_events() {}

}  // namespace ov
