#pragma once
// What the socket node asks of the account service. The real one is the HTTPS client with its event stream; the
// world tests put a recorder in its place that answers with the events they choose.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "net/authd_http.h"

namespace ov {

class AccountService {
public:
    virtual ~AccountService() = default;
    // Tracked requests: superseded by the next connection attempt.
    virtual void login(std::string username, std::string password) = 0;
    virtual void register_account(std::string username, std::string password, std::string email) = 0;
    virtual void enter_zone(std::uint64_t zone_id) = 0;
    virtual void change_password(std::string old_password, std::string new_password) = 0;
    // Nothing comes back.
    virtual void post_json(const std::string& path, const JsonBody& body) = 0;
    virtual void begin_connection_attempt() = 0;
    virtual void start_event_stream() = 0;
    // The next result or event, without waiting.
    virtual std::optional<AuthEvent> next_event() = 0;
};

// The account service at its configured address.
std::unique_ptr<AccountService> authd_account_service();

}  // namespace ov
