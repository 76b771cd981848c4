#include "net/urls.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>

namespace ov {
namespace {

// Starts each test with neither variable set, in the process or in its environment, and restores the environment.
// No network task runs here, so the test may write the environment itself.
class Addresses : public ::testing::Test {
protected:
    void SetUp() override {
        for (auto var : kBoth) {
            if (const char* v = std::getenv(address_variable_name(var))) saved_[index(var)] = v;
            unsetenv(address_variable_name(var));
            set_address_variable(var, std::nullopt);
        }
    }
    void TearDown() override {
        for (auto var : kBoth) {
            set_address_variable(var, std::nullopt);
            if (const auto& v = saved_[index(var)])
                setenv(address_variable_name(var), v->c_str(), 1);
            else
                unsetenv(address_variable_name(var));
        }
    }
    static constexpr AddressVariable kBoth[] = {AddressVariable::AuthdBaseUrl, AddressVariable::ZonedBaseUrl};
    static std::size_t index(AddressVariable var) { return var == AddressVariable::AuthdBaseUrl ? 0 : 1; }
    std::optional<std::string> saved_[2];
};

// Network tasks read the process environment without a lock (name lookups, TLS), so a value set here never goes into
// it; the environment's own value applies wherever none is set.
TEST_F(Addresses, ASetValueStandsInForTheEnvironmentWithoutWritingIt) {
    ::setenv("OV_AUTHD_BASE_URL", "http://from-environment", 1);
    EXPECT_EQ(authd_base_url(), "http://from-environment");
    set_address_variable(AddressVariable::AuthdBaseUrl, "http://127.0.0.1:8080");
    EXPECT_EQ(authd_base_url(), "http://127.0.0.1:8080");
    EXPECT_STREQ(std::getenv("OV_AUTHD_BASE_URL"), "http://from-environment");
    set_address_variable(AddressVariable::AuthdBaseUrl, std::nullopt);
    EXPECT_EQ(authd_base_url(), "http://from-environment");
}

TEST_F(Addresses, DefaultsAreTheBuiltInProductionServices) {
    const std::string authd = authd_base_url();
    EXPECT_EQ(authd.rfind("https://", 0), 0u);
    EXPECT_TRUE(authd.ends_with(".invalid"));
    EXPECT_EQ(authd_events_url(), authd + "/v1/events/stream");
    const std::string zone = zoned_base_url(300);
    EXPECT_EQ(zone.rfind("https://300.", 0), 0u);
    EXPECT_TRUE(zone.ends_with(".invalid"));  // no port: the scheme's own applies
    EXPECT_EQ(zoned_ws_url(300), "wss://" + zone.substr(8) + "/ws/game");
}

TEST_F(Addresses, ZoneBaseValues) {
    struct Case {
        const char* value;
        std::uint64_t zone;
        const char* base;
        const char* ws;
    };
    const Case cases[] = {
        {"http://127.0.0.1", 100, "http://127.0.0.1:2100", "ws://127.0.0.1:2100/ws/game"},
        {"https://zones.test:9000", 500, "https://zones.test:9000", "wss://zones.test:9000/ws/game"},
        {"https://zones.test", 100, "https://zones.test:2100", "wss://zones.test:2100/ws/game"},
        {"http://127.0.0.1", 42, "http://127.0.0.1", "ws://127.0.0.1/ws/game"},  // not in the zone table
        {"http://[::1]", 100, "http://[::1]", "ws://[::1]/ws/game"},             // the colon of the literal
        {"ws://h", 100, "ws://h", "ws://h/ws/game"},                             // another scheme keeps its colon
        {"HTTP://h", 100, "HTTP://h", "HTTP://h/ws/game"},                       // schemes compare exactly
        {"localhost", 700, "localhost:2700", "localhost:2700/ws/game"},
        {"http://h/", 300, "http://h:2300/", "ws://h:2300//ws/game"},  // the port goes after the host
        {"http://h/base", 300, "http://h:2300/base", "ws://h:2300/base/ws/game"},
        {"", 100, ":2100", ":2100/ws/game"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        set_address_variable(AddressVariable::ZonedBaseUrl, c.value);
        EXPECT_EQ(zoned_base_url(c.zone), c.base);
        EXPECT_EQ(zoned_ws_url(c.zone), c.ws);
    }
}

TEST_F(Addresses, AuthdValueIsUsedVerbatimAndReadAtEveryCall) {
    set_address_variable(AddressVariable::AuthdBaseUrl, "http://127.0.0.1:8080/");
    EXPECT_EQ(authd_events_url(), "http://127.0.0.1:8080//v1/events/stream");
    set_address_variable(AddressVariable::AuthdBaseUrl, "");
    EXPECT_EQ(authd_base_url(), "");
    EXPECT_EQ(authd_events_url(), "/v1/events/stream");
}

TEST_F(Addresses, AValueThatIsNotUtf8CountsAsUnset) {
    set_address_variable(AddressVariable::ZonedBaseUrl, "http://h\xff");
    EXPECT_FALSE(address_variable(AddressVariable::ZonedBaseUrl).has_value());
    EXPECT_EQ(zoned_base_url(100).rfind("https://100.", 0), 0u);
}

// Workers build addresses while development mode sets the variables.
TEST_F(Addresses, ReadersAndWritersMayRunAtOnce) {
    std::thread writer([] {
        for (int i = 0; i < 2000; ++i) {
            set_address_variable(AddressVariable::ZonedBaseUrl, i % 2 ? "http://a" : "http://b:1");
            set_address_variable(AddressVariable::AuthdBaseUrl, i % 2 ? "http://a" : "http://b");
        }
    });
    for (int i = 0; i < 2000; ++i) {
        const auto ws = zoned_ws_url(100);
        ASSERT_TRUE(ws == "ws://a:2100/ws/game" || ws == "ws://b:1/ws/game" || ws.rfind("wss://", 0) == 0) << ws;
        (void)authd_events_url();
    }
    writer.join();
}

}  // namespace
}  // namespace ov
