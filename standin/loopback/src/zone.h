#pragma once
// One zone of the stand-in galaxy: its simulation world, run by the shared core in authoritative mode, and the
// pilots linked to it. A pilot's frames come in through receive(); replies and broadcasts go out through the
// pilot's Link. Everything runs on the service's one thread.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "accounts.h"
#include "content.h"
#include "protocol/client_msg.h"
#include "protocol/server_msg.h"
#include "state/events.h"
#include "state/world.h"

namespace ov::loopback {

// Carries server messages to one client.
class Link {
public:
    virtual ~Link() = default;
    virtual void send(const ServerMsg& msg) = 0;
    virtual void close() = 0;
};

// What a zone needs from the galaxy around it.
class ZoneHost {
public:
    virtual ~ZoneHost() = default;
    virtual std::uint64_t now_ms() const = 0;
    virtual float spinup_seconds() const = 0;
    // The WebSocket address that a transfer into a zone names.
    virtual std::string zone_ws_url(std::uint64_t zone_id) const = 0;
    virtual bool serves(std::uint64_t zone_id) const = 0;
    // A message that pilots of every other zone should see too.
    virtual void relay(std::uint64_t from_zone, const ServerMsg& msg) = 0;
    virtual void pilot_entered(const Account& account, std::uint64_t zone_id) = 0;
    // The pilot's link ended with the pilot still in the zone.
    virtual void pilot_left(std::uint64_t account_id) = 0;
};

class Zone {
public:
    Zone(const ZoneLayout& layout, const Registry& registry, Accounts& accounts, ZoneHost& host);

    std::uint64_t id() const noexcept { return layout_.id; }
    const World& world() const noexcept { return world_; }

    // A link presented a valid ticket for this zone: the pilot enters, replacing any earlier link of the same pilot.
    void enter(const std::shared_ptr<Link>& link, const ZoneTicket& ticket);
    // One binary frame from the pilot's link. A frame that does not decode ends the link.
    void receive(std::uint64_t pilot, const Link* link, std::span<const std::uint8_t> frame);
    // The pilot's link is gone (a newer link of the same pilot is left alone).
    void leave(std::uint64_t pilot, const Link* link);
    bool has_pilot(std::uint64_t pilot) const { return pilots_.contains(pilot); }
    // The pilot is entering another zone: its link here ends, and nothing it does here counts any more.
    void evict(std::uint64_t pilot);
    // Advances the zone by dt seconds: the core's tick, then spin-ups.
    void step(float dt);
    // A message for every pilot of the zone.
    void broadcast(const ServerMsg& msg);

    void handle(std::uint64_t pilot, const ClientMsg& msg);

    // What a pilot's link gets on entering, in order: the login, the zone, the world, the pilots, the team and,
    // docked, the dock.
    std::vector<ServerMsg> entry_messages(std::uint64_t pilot) const;
    // The pilot enters again on its present link, docked at home: the login, the zone, the pilots, the world, the
    // stations and the dock.
    void reenter(std::uint64_t pilot);

private:
    struct Spinup {
        std::uint32_t gate_id = 0;
        float remaining = 0;
    };
    struct Pilot {
        std::shared_ptr<Link> link;
        bool docked = true;
        std::optional<Spinup> spinup;
    };

    void send(std::uint64_t pilot, const ServerMsg& msg);
    void to_others(std::uint64_t pilot, const ServerMsg& msg);
    void error(std::uint64_t pilot, ErrorCode code);
    Account& account(std::uint64_t pilot);
    Player& player(std::uint64_t pilot);
    // Copies what the zone changed about the pilot back into the account.
    void store(std::uint64_t pilot);
    void remove_ship(std::uint64_t pilot);
    // Takes the pilot out of the zone and returns its link, still open.
    std::shared_ptr<Link> detach(std::uint64_t pilot);
    std::vector<PlayerListEntry> player_list() const;
    ServerMsg undocked_message(std::uint64_t pilot) const;
    void publish(const std::vector<WorldEvent>& events);
    void announce_ai(const std::vector<std::uint64_t>& before);
    void fly_drones(float dt);
    void finish_spinup(std::uint64_t pilot, const Spinup& spinup);

    template <class M>
    void on(std::uint64_t pilot, Pilot& p, const M& msg);

    const ZoneLayout& layout_;
    const Registry& registry_;
    Accounts& accounts_;
    ZoneHost& host_;
    World world_;
    std::map<std::uint64_t, Pilot> pilots_;
    std::uint64_t ticks_ = 0;
};

}  // namespace ov::loopback
