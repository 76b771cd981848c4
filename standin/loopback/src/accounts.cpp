/*
 * Keeps the pilots' accounts and settles who may act for them. An Account lives in accounts_
 * alone; names, bearers and zone tickets lead to it by id. A login checks the password's hash and
 * hands out a random bearer, which by_bearer later turns back into the account. A zone token is
 * issued for one account and zone and is spent by the first redeem. Nothing here takes a lock, so
 * calls from several threads must be kept apart by the caller.
 */
#include "accounts.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <fmt/format.h>

#include <stdexcept>

#include "content.h"
#include "ui/unicode_text.h"

namespace ov::loopback {

namespace {

constexpr std::uint64_t kFirstAccountId = 100000;
constexpr std::uint64_t kLastAccountId = 262143;  // ids fit the 18 owner bits of packed ids
constexpr auto kTicketLifetime = std::chrono::seconds(60);

// Two digits for each byte, high half first: 0xa7 gives "a7".
std::string hex(const unsigned char* p, std::size_t n) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(n * 2);
    for (std::size_t i = 0; i < n; ++i) {
        out.push_back(digits[p[i] >> 4]);
        out.push_back(digits[p[i] & 15]);
    }
    return out;
}

// Names are matched as the client matches them: one account whatever the case a pilot types it in.
std::string name_key(const std::string& name) { return upper_unicode(name); }

// CRYPTO_memcmp takes the same time wherever the first difference lies, so timing does not tell
// how much of a hash matched. It needs equal lengths, hence the size test before it.
bool same_secret(const std::string& a, const std::string& b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

Accounts::Accounts(const Registry& registry) : rng_(std::random_device{}()), registry_(registry) {}

// 24 bytes give 48 hex digits, used for salts, bearers and zone tokens alike. The bytes come from
// OpenSSL and not from rng_, which only picks account ids and is not meant for secrets.
std::string Accounts::random_token() {
    unsigned char bytes[24];
    if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no random bytes for a token");
    return hex(bytes, sizeof bytes);
}

// The salt goes in as its hex text, not decoded to bytes. Changing that, the round count or the
// digest would make the hashes already in the store match no password.
std::string Accounts::hash(const std::string& salt, const std::string& password) const {
    unsigned char out[32];
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()), 1000,
                          EVP_sha256(), sizeof out, out) != 1)
        throw std::runtime_error("password hashing failed");
    return hex(out, sizeof out);
}

RegisterResult Accounts::register_account(const std::string& name, const std::string& password,
                                          const std::string& email) {
    if (name.empty() || password.empty()) return RegisterResult::Invalid;
    if (by_name_.contains(name_key(name))) return RegisterResult::NameTaken;
    // The range holds 162144 ids, so registration stops once that many accounts exist. Without
    // this test the search below would never find a free id and would not end.
    if (accounts_.size() > kLastAccountId - kFirstAccountId) return RegisterResult::Invalid;
    std::uniform_int_distribution<std::uint64_t> pick(kFirstAccountId, kLastAccountId);
    // Starts at a random id and steps to the next free one, going from 262143 back to 100000.
    std::uint64_t id = pick(rng_);
    while (accounts_.contains(id)) id = id == kLastAccountId ? kFirstAccountId : id + 1;

    Account a{.id = id, .name = name, .email = email, .salt = random_token()};
    a.password_hash = hash(a.salt, password);
    a.funds = kStartFunds;
    a.team = kStartTeam;
    a.hangar.assign(kHangarSlots, std::nullopt);
    // selected_slot starts at 0, so the first slot must hold a ship for a new pilot to have one
    // selected.
    a.hangar[0] = starter_loadout(registry_);
    a.last_zone = kStartZone;
    by_name_[name_key(name)] = id;
    accounts_.emplace(id, std::move(a));
    return RegisterResult::Created;
}

// An unknown name and a wrong password give the same empty result.
std::optional<std::string> Accounts::login(const std::string& name, const std::string& password) {
    Account* a = by_name(name);
    if (a == nullptr || !same_secret(hash(a->salt, password), a->password_hash)) return std::nullopt;
    std::string bearer = random_token();
    bearers_[bearer] = a->id;
    return bearer;
}

bool Accounts::change_password(std::uint64_t account_id, const std::string& old_password,
                               const std::string& new_password) {
    Account* a = by_id(account_id);
    if (a == nullptr || new_password.empty() || !same_secret(hash(a->salt, old_password), a->password_hash))
        return false;
    // The salt may change only after the old password has been checked against it, and must change
    // before the new hash is made from it.
    a->salt = random_token();
    a->password_hash = hash(a->salt, new_password);
    return true;
}

std::string Accounts::restore(std::vector<Account> kept) {
    // Works on copies, so a return halfway leaves the members untouched. Success replaces the
    // whole map, after which pointers that by_id gave out earlier are no longer valid.
    std::map<std::uint64_t, Account> accounts = accounts_;
    std::unordered_map<std::string, std::uint64_t> names = by_name_;
    for (Account& a : kept) {
        const std::uint64_t id = a.id;
        if (id < kFirstAccountId || id > kLastAccountId) return fmt::format("account id {} is out of range", id);
        // The name's key is taken before the account is moved from. "Ann" and "ANN" share one key,
        // so holding both is refused even under different ids.
        if (!names.emplace(name_key(a.name), id).second || !accounts.emplace(id, std::move(a)).second)
            return fmt::format("account {} is held twice", id);
    }
    accounts_ = std::move(accounts);
    by_name_ = std::move(names);
    return {};
}

Account* Accounts::by_bearer(std::string_view bearer) {
    auto it = bearers_.find(std::string(bearer));
    return it == bearers_.end() ? nullptr : by_id(it->second);
}

Account* Accounts::by_id(std::uint64_t id) {
    auto it = accounts_.find(id);
    return it == accounts_.end() ? nullptr : &it->second;
}

Account* Accounts::by_name(const std::string& name) {
    auto it = by_name_.find(name_key(name));
    return it == by_name_.end() ? nullptr : by_id(it->second);
}

std::string Accounts::issue_zone_token(std::uint64_t account_id, std::uint64_t zone_id,
                                       std::optional<Arrival> arrival) {
    const auto now = std::chrono::steady_clock::now();
    // Tokens that are never redeemed would otherwise pile up, so each issue first clears the
    // expired ones.
    std::erase_if(tickets_, [&](const auto& entry) { return entry.second.expires < now; });
    std::string token = random_token();
    tickets_[token] =
        ZoneTicket{.account_id = account_id, .zone_id = zone_id, .arrival = arrival, .expires = now + kTicketLifetime};
    return token;
}

std::optional<ZoneTicket> Accounts::redeem_zone_token(std::string_view token) {
    auto it = tickets_.find(std::string(token));
    if (it == tickets_.end()) return std::nullopt;
    ZoneTicket t = it->second;
    // Removed before its age is tested, so a token that came too late is used up as well.
    tickets_.erase(it);
    if (t.expires < std::chrono::steady_clock::now()) return std::nullopt;
    return t;
}

PlayerAccount Accounts::account_record(const Account& a) const {
    PlayerAccount out{.funds = a.funds,
                      .score = a.score,
                      .bounty = a.bounty,
                      .kills = a.kills,
                      .deaths = a.deaths,
                      .email = a.email.empty() ? std::nullopt : std::optional<std::string>(a.email),
                      .selected_ship = a.selected_slot,
                      .last_zone = std::to_string(a.last_zone)};
    // Every slot but the last goes to ships: with four slots, 0 to 2 here and 3 as the capital
    // ship. Writing i + 1 < size rather than i < size - 1 keeps an empty hangar from wrapping
    // around to a huge count.
    for (std::size_t i = 0; i + 1 < a.hangar.size(); ++i) out.ships.push_back(a.hangar[i]);
    if (!a.hangar.empty()) out.capital_ship = a.hangar.back();
    return out;
}

}  // namespace ov::loopback
