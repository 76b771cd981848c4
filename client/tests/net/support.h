#pragma once
// Test servers on 127.0.0.1 and throwaway certificates, for the transports' tests.

#include <boost/asio/awaitable.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace ov::test {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

// Waits until `done()` holds, giving up at the deadline. Returns whether it held.
bool eventually(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(20));

// An io_context of the test's own, run on its own thread until destruction.
class ServerThread {
public:
    ServerThread();
    ~ServerThread();
    asio::io_context& io() { return io_; }

private:
    asio::io_context io_;
    std::unique_ptr<asio::executor_work_guard<asio::io_context::executor_type>> work_;
    std::thread thread_;
};

// A key pair and a certificate, as PEM.
struct Credential {
    std::string certificate_pem;
    std::string key_pem;
};

// A throwaway certificate authority that issues server certificates.
class TestCa {
public:
    explicit TestCa(const std::string& name = "Test Root");
    ~TestCa();
    const std::string& root_pem() const { return root_.certificate_pem; }
    // A server certificate for the given subject alternative names ("IP:127.0.0.1,DNS:localhost"), valid from
    // `from` until `until` (seconds relative to now).
    Credential issue(const std::string& alt_names, long from = -3600, long until = 86400) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Credential root_;
};

// A server TLS context presenting `cred`.
std::shared_ptr<asio::ssl::context> server_tls(const Credential& cred);

// Accepts TCP connections on 127.0.0.1 and runs `on_accept` for each, as a coroutine on the server's thread.
class TcpServer {
public:
    using Handler = std::function<asio::awaitable<void>(tcp::socket)>;
    TcpServer(asio::io_context& io, Handler on_accept);
    ~TcpServer();  // NOLINT(bugprone-exception-escape): only a post out of memory throws
    std::uint16_t port() const { return port_; }

private:
    struct State;
    std::shared_ptr<State> state_;
    std::uint16_t port_ = 0;
};

// A port on 127.0.0.1 that refuses connections (bound once, then released).
std::uint16_t refused_port();

// The process's address space in bytes, as the system counts it.
std::size_t address_space();

}  // namespace ov::test
