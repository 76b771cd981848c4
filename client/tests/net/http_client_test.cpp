// The HTTP client against servers on 127.0.0.1: what it sends, TLS verification, and its bounds.

#include "net/http_client.h"
#include "net/runtime.h"

#include "http_server.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <future>

namespace ov::net {
namespace {

namespace asio = boost::asio;
using test::HttpPeer;
using namespace std::chrono_literals;

using Outcome = Result<HttpReply, std::string>;

asio::awaitable<void> run_send(HttpClient client, HttpRequest request, std::promise<Outcome>* done) {
    done->set_value(co_await client.send(std::move(request)));
}

class HttpClientTest : public ::testing::Test {
protected:
    void TearDown() override { shutdown_runtime(); }

    Outcome send(const HttpClient& client, HttpRequest request) {
        std::promise<Outcome> done;
        auto got = done.get_future();
        spawn([&](const std::shared_ptr<TaskControl>&) { return run_send(client, std::move(request), &done); });
        if (got.wait_for(20s) != std::future_status::ready) return Failure{std::string("no outcome")};
        return got.get();
    }
    Outcome post(const HttpClient& client, const std::string& url, std::string body = "{}") {
        HttpRequest r;
        r.url = url;
        r.headers = {{"content-type", "application/json"}};
        r.body = std::move(body);
        return send(client, std::move(r));
    }

    test::ServerThread server;
};

asio::awaitable<void> answer_hi(HttpPeer& peer) { co_await peer.reply(200, "hi", "text/plain"); }

TEST_F(HttpClientTest, SendsTheRequestAsGivenAndReadsTheWholeReply) {
    test::HttpServer http(server.io(), answer_hi);
    HttpClient client;
    auto reply = post(client, http.url() + "/v1/auth/login?x=1#top", R"({"a":1})");
    ASSERT_TRUE(reply) << reply.error();
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(reply->content_type, "text/plain");
    EXPECT_EQ(reply->body, "hi");

    auto seen = http.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].target, "/v1/auth/login?x=1");  // a fragment stays with the client
    EXPECT_EQ(seen[0].body, R"({"a":1})");
    // Host, the caller's headers and the length; nothing else.
    std::vector<std::pair<std::string, std::string>> fields = {{"Host", "127.0.0.1:" + std::to_string(http.port())},
                                                               {"content-type", "application/json"},
                                                               {"Content-Length", "7"}};
    EXPECT_EQ(seen[0].fields, fields);
}

TEST_F(HttpClientTest, HttpsVerifiesTheChainTheHostAndTheDates) {
    test::TestCa ca;
    test::TestCa stranger("Stranger Root");
    struct Case {
        const char* name;
        test::Credential cred;
        const char* host;     // as the address names it
        const char* failure;  // none: the request succeeds
    };
    const std::vector<Case> cases = {
        {"trusted", ca.issue("IP:127.0.0.1,DNS:localhost"), "127.0.0.1", nullptr},
        {"trusted by name", ca.issue("DNS:localhost"), "localhost", nullptr},
        {"unknown root", stranger.issue("IP:127.0.0.1"), "127.0.0.1",
         "certificate rejected: unable to get local issuer certificate"},
        {"wrong host name", ca.issue("DNS:elsewhere.test"), "localhost", "certificate rejected: hostname mismatch"},
        {"wrong address", ca.issue("DNS:localhost"), "127.0.0.1", "certificate rejected: IP address mismatch"},
        {"expired", ca.issue("IP:127.0.0.1", -7200, -3600), "127.0.0.1",
         "certificate rejected: certificate has expired"},
    };
    HttpClient client(HttpOptions{.tls = make_tls_context(ca.root_pem())});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::HttpServer https(server.io(), answer_hi, test::server_tls(c.cred));
        auto reply = post(client, fmt::format("https://{}:{}/", c.host, https.port()));
        if (!c.failure) {
            ASSERT_TRUE(reply) << reply.error();
            EXPECT_EQ(reply->body, "hi");
        } else {
            ASSERT_FALSE(reply);
            EXPECT_EQ(reply.error(), fmt::format("TLS handshake with {}: {}", c.host, c.failure));
            EXPECT_EQ(https.count(), 0u);
        }
    }
    // The built-in roots alone do not know the test's root.
    test::HttpServer https(server.io(), answer_hi, test::server_tls(ca.issue("IP:127.0.0.1")));
    auto reply = post(HttpClient(), https.url() + "/");
    ASSERT_FALSE(reply);
    EXPECT_NE(reply.error().find("unable to get local issuer certificate"), std::string::npos) << reply.error();
}

TEST_F(HttpClientTest, TheTotalTimeoutCutsASilentServer) {
    test::HttpServer silent(server.io(), [](HttpPeer& peer) -> asio::awaitable<void> { co_await peer.until_closed(); });
    HttpClient client(HttpOptions{.request_timeout = 200ms});
    auto reply = post(client, silent.url() + "/");
    ASSERT_FALSE(reply);
    EXPECT_EQ(reply.error(), "request timed out after 200 ms");
}

TEST_F(HttpClientTest, AReplyBodyPastItsBoundFails) {
    test::HttpServer big(
        server.io(), [](HttpPeer& peer) -> asio::awaitable<void> { co_await peer.reply(200, std::string(11, 'x')); });
    EXPECT_EQ(post(HttpClient(HttpOptions{.max_body_bytes = 11}), big.url() + "/")->body, std::string(11, 'x'));
    auto reply = post(HttpClient(HttpOptions{.max_body_bytes = 10}), big.url() + "/");
    ASSERT_FALSE(reply);
    EXPECT_EQ(reply.error(), "reply body exceeds 10 bytes");
}

TEST_F(HttpClientTest, FailuresBeforeAnyAnswerSayWhere) {
    test::HttpServer http(server.io(), answer_hi);
    HttpClient client;
    struct Case {
        const char* name;
        std::string url;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string starts;
    };
    const std::vector<Case> cases = {
        {"not an address", "no address", {}, "invalid address \"no address\""},
        {"another scheme", "ftp://127.0.0.1/", {}, "unsupported scheme \"ftp\""},
        {"refused", fmt::format("http://127.0.0.1:{}/", test::refused_port()), {}, "connect 127.0.0.1:"},
        {"line break in a header",
         http.url() + "/",
         {{"Authorization", "Bearer a\r\nX-Evil: 1"}},
         "header Authorization holds a line break"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HttpRequest r;
        r.url = c.url;
        r.headers = c.headers;
        auto reply = send(client, r);
        ASSERT_FALSE(reply);
        EXPECT_EQ(reply.error().substr(0, c.starts.size()), c.starts) << reply.error();
    }
    EXPECT_EQ(http.count(), 0u);
}

}  // namespace
}  // namespace ov::net
