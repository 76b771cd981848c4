// The game quitting with links open, or with services that never answer: the engine unloads the library right
// after shutting it down, so it must end at once and leave nothing behind.
#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <memory>
#include <thread>

#include "game.h"

namespace ov::soak_test {
namespace {

namespace asio = boost::asio;
using Clock = std::chrono::steady_clock;

// A listener that takes connections and never says a word: a service that hangs.
class Silent {
public:
    Silent() : acceptor_(io_, {asio::ip::make_address("127.0.0.1"), 0}) {
        accept();
        thread_ = std::thread([this] { io_.run(); });
    }
    ~Silent() {
        io_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(acceptor_.local_endpoint().port()); }
    std::size_t accepted() const { return accepted_; }

private:
    void accept() {
        acceptor_.async_accept([this](boost::system::error_code ec, asio::ip::tcp::socket socket) {
            if (ec) return;
            held_.push_back(std::make_unique<asio::ip::tcp::socket>(std::move(socket)));
            ++accepted_;
            accept();
        });
    }
    asio::io_context io_;
    asio::ip::tcp::acceptor acceptor_;
    std::vector<std::unique_ptr<asio::ip::tcp::socket>> held_;
    std::atomic<std::size_t> accepted_ = 0;
    std::thread thread_;
};

void expect_quick_clean_shutdown(Game& game) {
    const std::size_t threads_before = threads();
    const auto start = Clock::now();
    game.host->shutdown();
    const auto took = Clock::now() - start;
    EXPECT_LT(took, 1s) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
    EXPECT_EQ(game.unexpected_errors(), std::vector<std::string>{});
    EXPECT_EQ(game.host->leaked(), 0);
    EXPECT_LT(threads(), threads_before) << "the network threads end with the library";
}

TEST(Quitting, InFlightWithBothLinksOpenEndsAtOnceAndCleanly) {
    Loopback services;
    Game game(services.accounts(), services.zones());
    ASSERT_TRUE(game.host->started());
    ASSERT_TRUE(game.frames_until([&] { return game.host->has_node(kHandler); }));
    game.sign_up("QUITTER");
    ASSERT_TRUE(game.frames_until([&] { return game.settled_in(200); }));
    ASSERT_TRUE(game.world("is_docked").as_bool());
    game.world("undock");
    ASSERT_TRUE(game.frames_until([&] { return !game.world("is_docked").as_bool(); }));
    expect_quick_clean_shutdown(game);
}

TEST(Quitting, WhileTheAccountServiceHangsEndsAtOnceAndCleanly) {
    Silent accounts, zones;
    Game game(accounts.url(), zones.url());
    ASSERT_TRUE(game.host->started());
    ASSERT_TRUE(game.frames_until([&] { return game.host->has_node(kHandler); }));
    game.sign_up("WAITER");
    ASSERT_TRUE(game.frames_until([&] { return accounts.accepted() >= 1; }));  // the request waits on it
    expect_quick_clean_shutdown(game);
}

TEST(Quitting, WhileTheZoneHangsEndsAtOnceAndCleanly) {
    Loopback services;
    Silent zones;
    Game game(services.accounts(), zones.url());
    ASSERT_TRUE(game.host->started());
    ASSERT_TRUE(game.frames_until([&] { return game.host->has_node(kHandler); }));
    game.sign_up("STALLED");
    // The account service's event stream is open and the zone link waits on its handshake.
    ASSERT_TRUE(game.frames_until([&] { return zones.accepted() >= 1; }));
    expect_quick_clean_shutdown(game);
}

}  // namespace
}  // namespace ov::soak_test
