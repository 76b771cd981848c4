#pragma once
// What the account-service tests share: an account service on 127.0.0.1 that the client's base address points at,
// and waiting for the client's events.

#include "net/authd_http.h"
#include "net/urls.h"

#include "http_server.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace ov::test {

using namespace std::chrono_literals;

// The reply of a successful login whose bearer is `bearer`.
inline std::string login_reply(const std::string& bearer) {
    return fmt::format(R"({{"bearer":"{}","player_id":7,"account":{{"funds":10,"score":0,"bounty":0,"kills":0,)"
                       R"("deaths":0,"ships":[],"selected_ship":0}},"session_timestamp":99}})",
                       bearer);
}

inline LoginResp login_resp(const std::string& bearer) {
    return LoginResp{.bearer = bearer, .player_id = 7, .account = PlayerAccount{.funds = 10}, .session_timestamp = 99};
}

class AuthdFixture : public ::testing::Test {
protected:
    // The runtime goes first: no task outlives the servers and state it talks to.
    void TearDown() override { net::shutdown_runtime(); }

    // Starts the account service and points the client's base address at it.
    void serve(HttpServerState::Handler handler) {
        service.emplace(server.io(), std::move(handler));
        set_address_variable(AddressVariable::AuthdBaseUrl, service->url());
    }

    // The next `n` events, or fewer at the deadline.
    static std::vector<AuthEvent> take(AuthdHttp& client, std::size_t n) {
        std::vector<AuthEvent> got;
        eventually([&] {
            for (auto e = client.try_recv(); e; e = client.try_recv()) got.push_back(std::move(*e.item));
            return got.size() >= n;
        });
        return got;
    }
    static std::optional<AuthEvent> next(AuthdHttp& client) {
        auto got = take(client, 1);
        return got.empty() ? std::nullopt : std::optional<AuthEvent>(std::move(got.front()));
    }

    ServerThread server;
    std::optional<HttpServer> service;
};

}  // namespace ov::test
