/*
 * Turns the account map into one JSON text and back, and keeps that text in a file that is
 * replaced as a whole. Loading runs from the file's text through read_store, which parses and
 * checks the accounts, to Accounts::restore; a failure on that path sets the file aside. Saving
 * runs from store_text to write. The two directions share written_, so a save whose text equals it
 * leaves the disk alone. Loading belongs before the first save, which would otherwise replace the
 * file's accounts with those in memory.
 */
#include "account_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/json.hpp>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <system_error>

#include "common/log.h"
#include "content.h"
#include "json_write.h"
#include "protocol/account.h"
#include "protocol/json.h"

namespace ov::loopback {

namespace json = boost::json;

namespace {

// Written by store_text and reset and demanded by read_store, so changing it makes files that
// carry the earlier number be set aside at load.
constexpr std::int64_t kStoreVersion = 1;

// An empty slot becomes a JSON null instead of being left out, so the slots after it keep their
// index. read_account turns the null back into an empty slot.
json::value loadout_json(const std::optional<ShipLoadout>& slot) { return slot ? to_json(*slot) : json::value(); }

// Reads the fields of one object, failing on the first one that is missing or of another kind.
class Fields {
public:
    // Both references are kept, so the object and the error text must outlive this reader.
    Fields(const json::object& o, std::string& error) : o_(o), error_(error) {}

    // A missing key is recorded and gives null. The readers below then return zero or an empty
    // text and reading goes on, so the caller tests the error once, at the end.
    const json::value* get(std::string_view key) {
        const json::value* v = o_.if_contains(key);
        if (v == nullptr) fail(key, "is missing");
        return v;
    }
    template <class Int>
    Int integer(std::string_view key) {
        const json::value* v = get(key);
        if (v == nullptr) return 0;
        std::error_code ec;
        // The kind is tested before converting, so 3.0 is refused although its value is whole.
        // to_number reports a value that does not fit Int: a team of 300 fails for std::uint8_t
        // instead of wrapping to 44.
        const auto n = v->is_int64() || v->is_uint64() ? v->to_number<Int>(ec) : Int{};
        if (!(v->is_int64() || v->is_uint64()) || ec) fail(key, "is not a whole number in range");
        return n;
    }
    std::string text(std::string_view key) {
        const json::value* v = get(key);
        if (v == nullptr) return {};
        if (!v->is_string()) fail(key, "is not a text");
        return v->is_string() ? std::string(v->get_string()) : std::string();
    }
    // Later failures leave the text alone: when both "id" and "name" are missing, the error speaks
    // of "id".
    void fail(std::string_view key, std::string_view what) {
        if (error_.empty()) error_ = fmt::format("\"{}\" {}", key, what);
    }

private:
    const json::object& o_;
    std::string& error_;
};

// Lower-case digits only, as Accounts::hash gives them. Hashes are compared byte by byte at login,
// so one kept in upper case would match no password.
bool is_hex(const std::string& s, std::size_t length) {
    return s.size() == length && s.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// Fills a default Account field by field without stopping at a failure. The closing checks run
// only while the error is still empty, and a half-filled account is dropped with the error
// returned in its place.
Result<Account, std::string> read_account(const json::value& v) {
    std::string error;
    if (!v.is_object()) return Failure{std::string("an account is not an object")};
    Fields f(v.get_object(), error);
    Account a;
    a.id = f.integer<std::uint64_t>("id");
    a.name = f.text("name");
    a.email = f.text("email");
    a.salt = f.text("salt");
    a.password_hash = f.text("password_hash");
    a.funds = f.integer<std::int64_t>("funds");
    a.score = f.integer<std::int32_t>("score");
    a.bounty = f.integer<std::int32_t>("bounty");
    a.kills = f.integer<std::int32_t>("kills");
    a.deaths = f.integer<std::int32_t>("deaths");
    a.team = f.integer<std::uint8_t>("team");
    a.selected_slot = f.integer<std::uint8_t>("selected_slot");
    a.last_zone = f.integer<std::uint64_t>("last_zone");
    if (const json::value* hangar = f.get("hangar")) {
        // The count must be exact because a slot's index has a meaning: account_record takes the
        // last slot as the capital ship.
        if (!hangar->is_array() || hangar->get_array().size() != kHangarSlots) {
            f.fail("hangar", fmt::format("is not a list of {} slots", kHangarSlots));
        } else {
            for (const json::value& slot : hangar->get_array()) {
                if (slot.is_null()) {
                    a.hangar.emplace_back();
                    continue;
                }
                // read_json_text works from text, so the parsed slot is serialized again before it
                // is read as a loadout.
                auto loadout = read_json_text<ShipLoadout>(json::serialize(slot));
                if (!loadout) {
                    f.fail("hangar", "holds a slot that is not a loadout: " + loadout.error().to_string());
                    break;
                }
                a.hangar.emplace_back(std::move(*loadout));
            }
        }
    }
    if (const json::value* modules = f.get("modules")) {
        if (!modules->is_object()) f.fail("modules", "is not an object");
        // An empty object stands in for a value of the wrong kind, so the loop has nothing to do
        // once the failure is recorded. The inner loop does the same with an empty array.
        for (const auto& [type, ids] : modules->is_object() ? modules->get_object() : json::object()) {
            // The entry is made before its ids are looked at, so a type held with an empty list
            // survives a save and a load.
            std::vector<std::string>& held = a.modules[std::string(type)];
            if (!ids.is_array()) f.fail("modules", "holds a type whose ids are not a list");
            for (const json::value& id : ids.is_array() ? ids.get_array() : json::array()) {
                if (!id.is_string()) f.fail("modules", "holds an id that is not a text");
                if (id.is_string()) held.emplace_back(id.get_string());
            }
        }
    }
    if (error.empty() && a.name.empty()) error = "an account has no name";
    // 64 digits are the 32 bytes that Accounts::hash writes in hex. A hash of another length could
    // match no password, so the text is refused instead of taking in an account nobody can log in
    // to.
    if (error.empty() && (a.salt.empty() || !is_hex(a.password_hash, 64)))
        error = fmt::format("account {} has no salted password hash", a.id);
    // selected_slot is an index into the hangar: with four slots 3 passes and 4 is refused.
    // Whether the slot holds a ship is not asked.
    if (error.empty() && a.selected_slot >= a.hangar.size())
        error = fmt::format("account {} has no hangar slot {}", a.id, a.selected_slot);
    if (!error.empty()) return Failure{std::move(error)};
    return a;
}

// The file's whole text, or why it cannot be had.
Result<std::string, std::string> read_file(const std::filesystem::path& path) {
    std::error_code ec;
    // This is also false when the path's status cannot be read, so that case ends here with the
    // same reason.
    if (!std::filesystem::is_regular_file(path, ec)) return Failure{std::string("it is not a file")};
    std::ifstream in(path, std::ios::binary);
    if (!in) return Failure{std::string(std::strerror(errno))};
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return Failure{std::string("it cannot be read")};
    return text;
}

}  // namespace

// save compares this text with the last one, so output that varied for unchanged accounts would
// make it write needlessly. Accounts come in id order from their map, and keys stay in the order
// given here. A field added here must be read in read_account too, where a missing key refuses the
// whole file.
std::string store_text(const Accounts& accounts) {
    json::array list;
    for (const auto& [id, a] : accounts.all()) {
        json::array hangar;
        for (const auto& slot : a.hangar) hangar.push_back(loadout_json(slot));
        // In the order of the types' names, so that the same accounts always give the same text.
        json::object modules;
        for (const auto& [type, ids] :
             std::map<std::string, std::vector<std::string>>(a.modules.begin(), a.modules.end()))
            modules[type] = to_json(ids);
        list.push_back(json::object{{"id", a.id},
                                    {"name", a.name},
                                    {"email", a.email},
                                    {"salt", a.salt},
                                    {"password_hash", a.password_hash},
                                    {"funds", a.funds},
                                    {"score", a.score},
                                    {"bounty", a.bounty},
                                    {"kills", a.kills},
                                    {"deaths", a.deaths},
                                    {"team", a.team},
                                    {"hangar", std::move(hangar)},
                                    {"selected_slot", a.selected_slot},
                                    {"modules", std::move(modules)},
                                    {"last_zone", a.last_zone}});
    }
    return json::serialize(json::object{{"version", kStoreVersion}, {"accounts", std::move(list)}}) + "\n";
}

// One bad account refuses the whole text: the accounts gathered so far are dropped and the first
// reason is returned. Ids and names held twice are not looked for here; Accounts::restore does
// that.
Result<std::vector<Account>, std::string> read_store(std::string_view text) {
    std::error_code ec;
    const json::value doc = json::parse(text, ec);
    if (ec) return Failure{"not JSON: " + ec.message()};
    const json::object* top = doc.if_object();
    if (top == nullptr) return Failure{std::string("not an object")};
    const json::value* version = top->if_contains("version");
    // The parser gives a plain whole number of this size as int64, so a version written as 1.0 or
    // as a text is refused.
    if (version == nullptr || !version->is_int64() || version->get_int64() != kStoreVersion)
        return Failure{fmt::format("not a store of version {}", kStoreVersion)};
    const json::value* list = top->if_contains("accounts");
    if (list == nullptr || !list->is_array()) return Failure{std::string("no list of accounts")};
    std::vector<Account> out;
    for (const json::value& v : list->get_array()) {
        auto account = read_account(v);
        if (!account) return Failure{std::move(account).error()};
        out.push_back(std::move(*account));
    }
    return out;
}

void AccountStore::load(Accounts& accounts) {
    std::error_code ec;
    // A file that is merely absent leaves ec clear. A set ec means the path could not be examined,
    // which must not pass for an empty store, so it goes on to the setting aside below.
    const bool exists = std::filesystem::exists(path_, ec);
    if (!exists && !ec) {
        log_info("[accounts] no store at {} yet: starting without accounts", path_.string());
        return;
    }
    // Each branch is reached only when the steps before it succeeded, so this holds the reason of
    // the first one that failed.
    std::string why;
    if (ec) {
        why = ec.message();
    } else if (auto text = read_file(path_); !text) {
        why = text.error();
    } else if (auto read = read_store(*text); !read) {
        why = read.error();
    } else if (auto refused = accounts.restore(std::move(*read)); !refused.empty()) {
        why = refused;
    } else {
        // Lets the next save skip the write while nothing has changed. A file laid out differently
        // from store_text's output is rewritten once, even with the same accounts.
        written_ = std::move(*text);
        log_info("[accounts] {} account(s) from {}", accounts.all().size(), path_.string());
        return;
    }
    std::filesystem::path aside = path_;
    aside += ".bad";
    // A file already at the ".bad" name is replaced. After a successful rename the store's own
    // name is free, so writable_ stays true and later saves start a new file.
    std::filesystem::rename(path_, aside, ec);
    if (ec) {
        // save returns at once from here on, so the file that could not be moved is not replaced
        // by a store without its accounts. Only reset turns writing on again.
        writable_ = false;
        log_warn(
            "[accounts] {} is not a store ({}) and cannot be set aside ({}): this run keeps its accounts in "
            "memory only",
            path_.string(), why, ec.message());
        return;
    }
    log_warn("[accounts] {} is not a store ({}): set aside as {}; starting without accounts", path_.string(), why,
             aside.string());
}

void AccountStore::reset() {
    std::error_code ec;
    // The rename in write cannot put a file over a directory, so a directory at this path has to
    // move away first. If it cannot, the write below fails and logs the reason.
    if (std::filesystem::is_directory(path_, ec)) {
        std::filesystem::path aside = path_;
        aside += ".bad";
        std::filesystem::rename(path_, aside, ec);
    }
    writable_ = true;
    // A store's text is never empty, so clearing this makes the next save write even when the
    // write below fails.
    written_.clear();
    if (write(json::serialize(json::object{{"version", kStoreVersion}, {"accounts", json::array()}}) + "\n"))
        log_info("[accounts] {} emptied", path_.string());
}

void AccountStore::save(const Accounts& accounts) {
    if (!writable_) return;
    std::string text = store_text(accounts);
    if (text == written_) return;
    write(text);
}

bool AccountStore::write(const std::string& text) {
    std::error_code ec;
    // A failure here is not tested, as opening the new file then fails and gives the reason.
    if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
    // Being in the same directory keeps both names on one file system, which lets the rename
    // replace the old file in a single step.
    std::filesystem::path temp = path_;
    temp += ".new";
    // Only its owner reads it: it holds the password hashes.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    bool ok = fd >= 0;
    std::string why = ok ? std::string() : std::strerror(errno);
    // One call may take only part of the text: if 4096 of 10000 bytes are taken, the next call
    // starts at offset 4096. A call interrupted by a signal is repeated from the same place.
    for (std::size_t done = 0; ok && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            why = std::strerror(errno);
        } else {
            done += static_cast<std::size_t>(n);
        }
    }
    // The contents must reach the disk before the rename. Otherwise a crash could leave the
    // store's name on an incomplete text, with the old file already gone.
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        why = std::strerror(errno);
    }
    if (fd >= 0) ::close(fd);
    if (ok) {
        std::filesystem::rename(temp, path_, ec);
        if (ec) {
            ok = false;
            why = ec.message();
        }
    }
    if (!ok) {
        // The reason was copied into why beforehand, so reusing ec here does not lose it. written_
        // is left as it was, which is what makes the next save try again.
        std::filesystem::remove(temp, ec);
        if (!failing_) log_warn("[accounts] cannot write {}: {} (tried again at each save)", path_.string(), why);
        failing_ = true;
        return false;
    }
    if (failing_) log_info("[accounts] {} written again", path_.string());
    failing_ = false;
    written_ = text;
    return true;
}

}  // namespace ov::loopback
