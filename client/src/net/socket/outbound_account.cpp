// The account-service methods that scripts and the menu call, and the tracked requests behind the world's actions.
#include "common/log.h"
#include "net/socket/network_socket.h"

namespace ov {

void OvNetworkSocket::start_login(std::string, std::string) { log_debug("account service not connected yet"); }
void OvNetworkSocket::start_register(std::string, std::string, std::string) {
    log_debug("account service not connected yet");
}
void OvNetworkSocket::start_zone_token(std::uint64_t) { log_debug("account service not connected yet"); }

}  // namespace ov
