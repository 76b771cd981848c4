#pragma once
// The stand-in account service and zone server on 127.0.0.1: HTTP with JSON bodies and an event stream on one
// listener, the zone link (WebSocket, one binary frame per message) on another, which serves every zone and
// routes each link by its zone token. One thread runs everything, so the state needs no locks.
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "account_store.h"
#include "accounts.h"
#include "def/registry.h"
#include "hostile.h"
#include "protocol/account.h"
#include "zone.h"

namespace ov::loopback {

struct ServiceOptions {
    std::uint16_t account_port = 0;  // 0 picks a free port
    std::uint16_t zone_port = 0;
    float spinup_seconds = kSpinupSeconds;  // how long a warp gate spins up; tests of many warps shorten it
    // How long each zone frame takes to reach the client, as over a network: frames keep their order.
    float latency_seconds = 0.0F;
    // A hostile zone server for a while after each valid login, then a normal one; none: always normal.
    std::optional<HostileOptions> hostile;
    // The file that keeps the accounts from one run to the next; none: they live in memory and end with the service.
    std::optional<std::filesystem::path> account_store;
    bool reset_accounts = false;  // with a store: empty it before serving
};

class EventStream;

class Service final : public ZoneHost {
public:
    explicit Service(ServiceOptions options);
    ~Service() override;

    // Binds both listeners and starts serving once run() runs. Throws when a port cannot be bound.
    void start();
    std::uint16_t account_port() const noexcept { return account_port_; }
    std::uint16_t zone_port() const noexcept { return zone_port_; }
    std::string account_base_url() const;
    std::string zone_base_url() const;

    // Serves on the calling thread until stop().
    void run();
    // Safe from any thread.
    void stop();
    boost::asio::io_context& io() noexcept { return io_; }

    std::uint64_t now_ms() const override;
    float spinup_seconds() const override { return options_.spinup_seconds; }
    std::string zone_ws_url(std::uint64_t zone_id) const override;
    bool serves(std::uint64_t zone_id) const override;
    void relay(std::uint64_t from_zone, const ServerMsg& msg) override;
    void pilot_entered(const Account& account, std::uint64_t zone_id) override;
    void pilot_left(std::uint64_t account_id) override;

    Accounts& accounts() noexcept { return accounts_; }
    Zone* zone(std::uint64_t zone_id);

private:
    friend class EventStream;
    struct Reply;
    struct Request;

    void accept_accounts();
    void accept_zones();
    void schedule_tick();
    Reply route(const Request& request);
    void publish(const std::string& event_name, const std::string& data, std::uint64_t skip_zone = 0);
    std::string presence_snapshot() const;
    // Writes the accounts to the store, when there is one and they changed.
    void keep_accounts();

    boost::asio::io_context io_;
    ServiceOptions options_;
    boost::asio::ip::tcp::acceptor account_acceptor_;
    boost::asio::ip::tcp::acceptor zone_acceptor_;
    boost::asio::steady_timer ticker_;
    std::uint16_t account_port_ = 0, zone_port_ = 0;
    std::chrono::steady_clock::time_point started_;
    std::chrono::steady_clock::time_point next_tick_;

    Registry registry_;
    Accounts accounts_;
    std::optional<AccountStore> store_;
    unsigned ticks_since_kept_ = 0;
    std::map<std::uint64_t, std::unique_ptr<Zone>> zones_;
    std::unordered_map<std::uint64_t, PresenceEntry> presence_;  // pilots with a zone link, by account id
    std::map<EventStream*, std::weak_ptr<EventStream>> streams_;
    std::unique_ptr<HostileStream> hostile_;

    template <class Self>
    friend struct Sessions;
};

}  // namespace ov::loopback
