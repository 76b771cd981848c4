#pragma once
// Accounts kept from one run of the service to the next, in one JSON file of their own: every account with what it
// owns, its password only as the salt and the salted hash the service checks it against. Sessions and zone tokens
// are not kept; a pilot logs in again after a restart.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "accounts.h"
#include "protocol/result.h"

namespace ov::loopback {

// The store's text for these accounts.
std::string store_text(const Accounts& accounts);
// The accounts that a store's text holds, or why the text is not a store. Nothing of a text that is not one is used.
Result<std::vector<Account>, std::string> read_store(std::string_view text);

class AccountStore {
public:
    explicit AccountStore(std::filesystem::path path) : path_(std::move(path)) {}
    const std::filesystem::path& path() const noexcept { return path_; }

    // Takes the file's accounts into `accounts`, which holds none yet. No file is an empty store. A file that cannot
    // be read or is not a store is set aside beside it (its name with ".bad" added), never overwritten, and the
    // service starts without accounts; when it cannot even be set aside, this run keeps its accounts in memory only.
    void load(Accounts& accounts);
    // Empties the store: the file then holds no account, whatever it held before (a file that is not a store is
    // replaced too, since emptying it is what was asked).
    void reset();
    // Writes the accounts when they differ from what the file holds: to a new file beside it, then put in its place,
    // so that the file is always one whole store. A write that fails is logged and tried again at the next save.
    void save(const Accounts& accounts);

private:
    bool write(const std::string& text);

    std::filesystem::path path_;
    std::string written_;  // what the file holds, as this run last read or wrote it
    bool writable_ = true;
    bool failing_ = false;  // the last write failed (logged once until one succeeds)
};

}  // namespace ov::loopback
