#pragma once
// Pilots' accounts, held in memory: credentials (salted and hashed, never kept in the clear), the sessions' bearer
// credentials and the single-use zone tokens. Everything a pilot owns lives here between zone links.
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/seeded_hash.h"
#include "def/registry.h"
#include "protocol/account.h"
#include "state/loadout.h"

namespace ov::loopback {

struct Account {
    std::uint64_t id = 0;
    std::string name;  // as registered, for display
    std::string email;
    std::string salt;
    std::string password_hash;
    std::int64_t funds = 0;
    std::int32_t score = 0, bounty = 0, kills = 0, deaths = 0;
    std::uint8_t team = 0;
    std::vector<std::optional<ShipLoadout>> hangar;  // four slots; the last is the capital ship's
    std::uint8_t selected_slot = 0;
    IdMap<std::string, std::vector<std::string>> modules;  // module type -> ids held, as the world's pilot record
    std::uint64_t last_zone = 0;
};

// How a zone token lets its holder in: docked at the zone's first station, or flying near a point (a warp arrival).
struct Arrival {
    float x = 0, y = 0, heading = 0;
};

struct ZoneTicket {
    std::uint64_t account_id = 0;
    std::uint64_t zone_id = 0;
    std::optional<Arrival> arrival;
    std::chrono::steady_clock::time_point expires;
};

enum class RegisterResult { Created, NameTaken, Invalid };

class Accounts {
public:
    explicit Accounts(const Registry& registry);

    RegisterResult register_account(const std::string& name, const std::string& password, const std::string& email);
    // The new bearer of a session, or none when the name or password does not match.
    std::optional<std::string> login(const std::string& name, const std::string& password);
    bool change_password(std::uint64_t account_id, const std::string& old_password, const std::string& new_password);
    // The account that a bearer belongs to.
    Account* by_bearer(std::string_view bearer);
    Account* by_id(std::uint64_t id);
    Account* by_name(const std::string& name);

    std::string issue_zone_token(std::uint64_t account_id, std::uint64_t zone_id, std::optional<Arrival> arrival);
    // Takes a token: each one admits one link, for a short while.
    std::optional<ZoneTicket> redeem_zone_token(std::string_view token);

    // The login reply's account record.
    PlayerAccount account_record(const Account& a) const;

    // Every account, by id.
    const std::map<std::uint64_t, Account>& all() const noexcept { return accounts_; }
    // Takes back the accounts kept from an earlier run, all or none: what is wrong with them (an id out of range,
    // an id or a name held twice or already held), or an empty text when all were taken.
    std::string restore(std::vector<Account> kept);

private:
    std::string random_token();
    std::string hash(const std::string& salt, const std::string& password) const;

    std::mt19937_64 rng_;
    std::map<std::uint64_t, Account> accounts_;
    std::unordered_map<std::string, std::uint64_t> by_name_;  // by the upper-cased name
    std::unordered_map<std::string, std::uint64_t> bearers_;
    std::unordered_map<std::string, ZoneTicket> tickets_;
    const Registry& registry_;
};

}  // namespace ov::loopback
