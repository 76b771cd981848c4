// The accounts kept from one run of the service to the next: what a pilot owns and its credentials come back after a
// restart, the password never stands in the file, a reset empties it, and a file that is not a store costs nothing
// but its accounts. Every test has a store of its own in a directory of its own.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/json.hpp>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "account_store.h"
#include "harness.h"

namespace ov::loopback::test {
namespace {

namespace fs = std::filesystem;

// Runs the service on an accounts file, stops it, and judges the file or what a second service
// makes of it. StoreDir gives the file a directory of its own, kept_in turns its path into service
// options, and contents and accounts_in read it back as bytes or as parsed accounts. Braces end
// the first service before its file is read or opened again, so their placing is part of each
// test. A StoreDir is declared ahead of the services that use it and so outlives them.
class StoreDir {
public:
    StoreDir() {
        // mkdtemp writes the real name over the X's in place, so it needs a writable string, which
        // afterwards holds the path to keep.
        std::string pattern = (fs::temp_directory_path() / "ov-store-test.XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "no temporary directory";
        dir_ = pattern;
    }
    ~StoreDir() {
        std::error_code ec;
        // The overload with an error code does not throw on a failed removal, which would end the
        // program from a destructor.
        fs::remove_all(dir_, ec);
    }
    // Names the file without creating it, so the first service on it starts with no store at all.
    fs::path file() const { return dir_ / "accounts.json"; }

private:
    fs::path dir_;
};

ServiceOptions kept_in(const fs::path& file, bool reset = false) {
    return ServiceOptions{.account_store = file, .reset_accounts = reset};
}

std::string contents(const fs::path& file) {
    // Binary mode hands the bytes over unchanged, which the comparison with a file set aside
    // relies on.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The temporary stream closes at the end of the statement, so the text is in the file before a
// service starts on it.
void write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

unsigned login_status(std::uint16_t port, const std::string& name, const std::string& password) {
    return post(port, "/v1/auth/login",
                boost::json::serialize(boost::json::object{{"password", password}, {"username", name}}))
        .status;
}

std::size_t accounts_in(const fs::path& file) {
    auto read = read_store(contents(file));
    // A store that does not parse fails the test here, so the 0 returned for it cannot pass for an
    // empty store.
    EXPECT_TRUE(read) << (read ? "" : read.error());
    return read ? read->size() : 0;
}

TEST(AccountStore, KeepsWhatAPilotOwnsAcrossARestartAndNoPasswordInTheClear) {
    StoreDir dir;
    const std::string password = "correct horse battery";
    PlayerAccount before;
    std::uint64_t id = 0;
    {
        Running service(kept_in(dir.file()));
        Session s = enter(service, "Ann");
        s.link->send(client_msg::BuyShip{.ship_def_id = "human_hornet", .slot = 1});
        s.link->next<server_msg::BuyShipOk>();
        s.link->send(client_msg::BuyModule{.module_type = "gun", .def_id = "mass_driver"});
        s.link->next<server_msg::ModuleInventoryState>();
        s.link.reset();
        // The same password for two pilots: their salts tell their hashes apart.
        sign_up(service.account_port(), "bob", password);
        sign_up(service.account_port(), "cy", password);
        // Logging in after both purchases were answered gives the reference for the restart: what
        // the first run served, not values written into the test.
        const Pilot again = log_in(service.account_port(), "ann");
        before = again.login.account;
        id = again.login.player_id;
    }
    const std::string text = contents(dir.file());
    EXPECT_EQ(text.find(password), std::string::npos) << "a password stands in the file";
    // With its quotes the search matches a whole JSON string, not a longer word that happens to
    // contain it.
    EXPECT_EQ(text.find("\"secret\""), std::string::npos) << "a password stands in the file";
    auto kept = read_store(text);
    ASSERT_TRUE(kept) << kept.error();
    ASSERT_EQ(kept->size(), 3u);
    std::set<std::string> hashes;
    // The set drops equal values: if bob and cy shared a hash, three accounts would leave two
    // entries.
    for (const Account& a : *kept) hashes.insert(a.password_hash);
    EXPECT_EQ(hashes.size(), 3u) << "two pilots with one password have one hash";
    struct stat st {};
    ASSERT_EQ(::stat(dir.file().c_str(), &st), 0);
    // The mask drops the file type bits: a regular file's 0100600 becomes 0600.
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "others can read the hashes";

    Running service(kept_in(dir.file()));
    const auto port = service.account_port();
    // A third spelling of the name entered as "Ann": the lookup ignores case after a restart too.
    const Pilot ann = log_in(port, "ANN");
    EXPECT_EQ(ann.login.player_id, id);
    EXPECT_EQ(ann.login.account, before) << "funds, hangar and the rest as they were";
    ASSERT_TRUE(ann.login.account.ships[1]);
    EXPECT_EQ(ann.login.account.ships[1]->ship_def_id, "human_hornet");
    log_in(port, "bob", password);
    // The start of bob's real password, which a comparison that stopped early would accept.
    EXPECT_EQ(login_status(port, "bob", "correct horse"), 401u) << "a wrong password after the restart";
    EXPECT_EQ(login_status(port, "cy", "secret"), 401u);
    EXPECT_EQ(post(port, "/v1/auth/register", R"({"email":"","password":"x","username":"ann"})").status, 409u)
        << "the name is still taken";

    // The module bought before the restart is still held: selling it pays.
    ZoneClient link(service.zone_port(), zone_token(port, ann, 200));
    link.until<server_msg::TrackerDocked>();
    link.send(client_msg::SellModule{.module_type = "gun", .def_id = "mass_driver"});
    const auto sold = link.next<server_msg::ModuleInventoryState>();
    EXPECT_TRUE(sold.inventory.empty());
    EXPECT_GT(sold.new_funds, before.funds);
}

TEST(AccountStore, ResetEmptiesIt) {
    StoreDir dir;
    {
        Running service(kept_in(dir.file()));
        sign_up(service.account_port(), "ann");
    }
    // One account must be there first, or the count of zero below would prove nothing.
    ASSERT_EQ(accounts_in(dir.file()), 1u);
    Running service(kept_in(dir.file(), /*reset=*/true));
    // Counted while the second service runs, so the emptying belongs to its start and not to its
    // end.
    EXPECT_EQ(accounts_in(dir.file()), 0u) << "emptied before the service serves";
    EXPECT_EQ(login_status(service.account_port(), "ann", "secret"), 401u);
    sign_up(service.account_port(), "ann");
}

// A file that cannot be read or is not a whole store: the service starts without accounts and keeps the file aside,
// untouched, instead of overwriting it or refusing to serve.
TEST(AccountStore, AFileThatIsNotAStoreIsSetAsideAndTheServiceStartsEmpty) {
    std::string whole;
    {
        StoreDir dir;
        {
            Running service(kept_in(dir.file()));
            sign_up(service.account_port(), "old");
        }
        whole = contents(dir.file());
    }
    // Cuts the one account object out of the list, from its opening brace to just before the
    // closing bracket. This relies on "id" being its first key.
    const std::string account = whole.substr(whole.find("{\"id\""), whole.rfind(']') - whole.find("{\"id\""));
    struct Case {
        const char* what;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"not JSON", "\x01\xff garbage"},
        {"cut short", whole.substr(0, whole.size() / 2)},
        {"an empty file", ""},
        {"another version", R"({"version":2,"accounts":[]})"},
        {"an account without its hash", R"({"version":1,"accounts":[{"id":100001,"name":"x"}]})"},
        {"one account twice", R"({"version":1,"accounts":[)" + account + "," + account + "]}"},
        {"a directory", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StoreDir dir;
        if (std::string_view(c.what) == "a directory")
            fs::create_directories(dir.file() / "inside");
        else
            write(dir.file(), c.text);
        {
            Running service(kept_in(dir.file()));
            // The doubled store holds old's valid account, yet the login fails: nothing is
            // salvaged from a refused file.
            EXPECT_EQ(login_status(service.account_port(), "old", "secret"), 401u);
            sign_up(service.account_port(), "new");
        }
        fs::path aside = dir.file();
        // Appends to the file name, giving accounts.json.bad, where /= would name a child of it.
        aside += ".bad";
        if (std::string_view(c.what) == "a directory")
            EXPECT_TRUE(fs::is_directory(aside / "inside"));
        else
            EXPECT_EQ(contents(aside), c.text) << "the file was not kept as it was";
        EXPECT_EQ(accounts_in(dir.file()), 1u) << "the new account is kept in a new store";
    }
}

}  // namespace
}  // namespace ov::loopback::test
