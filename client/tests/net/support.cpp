/*
 * Supplies what the transport tests run against: a thread driving an io_context, a TCP accept loop
 * on it, and certificates made with OpenSSL. TestCa signs its own root, then signs each server
 * certificate with the root's key; server_tls loads the resulting PEM into a context. TcpServer
 * keeps its acceptor and handler in a shared State, because the accept coroutine can outlast the
 * object. A failure caught by check() while making certificates is thrown as a runtime_error.
 */
#include "support.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <fstream>
#include <stdexcept>

namespace ov::test {

bool eventually(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The condition is tested before the clock, so it is tried at least once even with a limit of
    // zero.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

// The work guard exists before the thread starts; without it run() would return at once for lack
// of work.
ServerThread::ServerThread()
    : work_(std::make_unique<asio::executor_work_guard<asio::io_context::executor_type>>(io_.get_executor())),
      thread_([this] { io_.run(); }) {}

ServerThread::~ServerThread() {
    work_.reset();
    // Makes run() return even with accepts or timers pending; the join must then finish before io_
    // is destroyed.
    io_.stop();
    thread_.join();
}

namespace {

void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test certificate: ") + what);
}

std::string to_pem(X509* cert) {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, cert);
    char* data = nullptr;
    long n = BIO_get_mem_data(bio, &data);
    // The memory belongs to the BIO, so it is copied before the BIO is freed.
    std::string out(data, static_cast<std::size_t>(n));
    BIO_free(bio);
    return out;
}

std::string to_pem(EVP_PKEY* key) {
    BIO* bio = BIO_new(BIO_s_mem());
    // With no cipher given, the key is written unencrypted and loads without a passphrase.
    PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    long n = BIO_get_mem_data(bio, &data);
    std::string out(data, static_cast<std::size_t>(n));
    BIO_free(bio);
    return out;
}

void add_extension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The key identifier extensions are worked out from these two certificates; for the root, both
    // are the same one.
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    check(ext != nullptr, "extension");
    X509_add_ext(cert, ext, -1);
    // X509_add_ext stores a copy, so this one is still ours to free.
    X509_EXTENSION_free(ext);
}

// Returns an unsigned certificate that the caller owns. Extensions have to be added before
// signing, because the signature covers them.
X509* make_cert(EVP_PKEY* key, const std::string& cn, X509* issuer, EVP_PKEY* issuer_key, long from, long until,
                long serial) {
    X509* cert = X509_new();
    // The version is stored counting from zero: 2 means X.509 v3, the one that allows extensions.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
    // Offsets are seconds from now, so -3600 makes it valid since an hour ago.
    X509_gmtime_adj(X509_getm_notBefore(cert), from);
    X509_gmtime_adj(X509_getm_notAfter(cert), until);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn.c_str()), -1, -1, 0);
    X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : name);
    (void)issuer_key;
    return cert;
}

}  // namespace

struct TestCa::Impl {
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    // Both frees accept null, so this also cleans up when the TestCa constructor throws halfway.
    ~Impl() {
        X509_free(cert);
        EVP_PKEY_free(key);
    }
};

TestCa::TestCa(const std::string& name) : impl_(std::make_unique<Impl>()) {
    impl_->key = EVP_EC_gen("P-256");
    check(impl_->key != nullptr, "key");
    impl_->cert = make_cert(impl_->key, name, nullptr, nullptr, -86400, 86400L * 30, 1);
    add_extension(impl_->cert, impl_->cert, NID_basic_constraints, "critical,CA:TRUE");
    add_extension(impl_->cert, impl_->cert, NID_key_usage, "critical,keyCertSign,cRLSign");
    // Issued certificates copy this identifier: their "keyid:always" fails if the issuer has none.
    add_extension(impl_->cert, impl_->cert, NID_subject_key_identifier, "hash");
    check(X509_sign(impl_->cert, impl_->key, EVP_sha256()) > 0, "sign root");
    root_ = {to_pem(impl_->cert), to_pem(impl_->key)};
}

TestCa::~TestCa() = default;

Credential TestCa::issue(const std::string& alt_names, long from, long until) const {
    // Shared by all TestCa objects and raised before use, so the first certificate issued gets
    // serial 101.
    static long serial = 100;
    EVP_PKEY* key = EVP_EC_gen("P-256");
    check(key != nullptr, "key");
    X509* cert = make_cert(key, "test server", impl_->cert, impl_->key, from, until, ++serial);
    add_extension(cert, impl_->cert, NID_basic_constraints, "critical,CA:FALSE");
    add_extension(cert, impl_->cert, NID_subject_alt_name, alt_names.c_str());
    add_extension(cert, impl_->cert, NID_ext_key_usage, "serverAuth");
    add_extension(cert, impl_->cert, NID_authority_key_identifier, "keyid:always");
    check(X509_sign(cert, impl_->key, EVP_sha256()) > 0, "sign leaf");
    Credential out{to_pem(cert), to_pem(key)};
    X509_free(cert);
    EVP_PKEY_free(key);
    return out;
}

std::shared_ptr<asio::ssl::context> server_tls(const Credential& cred) {
    auto ctx = std::make_shared<asio::ssl::context>(asio::ssl::context::tls_server);
    ctx->use_certificate_chain(asio::buffer(cred.certificate_pem));
    ctx->use_private_key(asio::buffer(cred.key_pem), asio::ssl::context::pem);
    return ctx;
}

struct TcpServer::State {
    // Port 0 lets the system pick a free port, which the constructor reads back from the acceptor.
    explicit State(asio::io_context& io) : acceptor(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {}
    tcp::acceptor acceptor;
    Handler handler;
};

TcpServer::TcpServer(asio::io_context& io, Handler on_accept) : state_(std::make_shared<State>(io)) {
    state_->handler = std::move(on_accept);
    port_ = state_->acceptor.local_endpoint().port();
    asio::co_spawn(
        io,
        [s = state_]() -> asio::awaitable<void> {
            for (;;) {
                tcp::socket socket = co_await s->acceptor.async_accept(asio::use_awaitable);
                // Spawned on its own, not awaited, so the loop can accept the next connection
                // while this one is served.
                asio::co_spawn(s->acceptor.get_executor(), s->handler(std::move(socket)), asio::detached);
            }
        },
        asio::detached);
}

// NOLINTNEXTLINE(bugprone-exception-escape): only a post out of memory throws
TcpServer::~TcpServer() {
    // Closing from the server's own thread keeps the acceptor's use on one thread.
    auto s = state_;
    // Closing cancels the pending accept, whose exception ends the accept loop; detached discards
    // it. The captured state keeps the acceptor alive until then.
    asio::post(s->acceptor.get_executor(), [s] {
        boost::system::error_code ec;
        s->acceptor.close(ec);
    });
}

std::uint16_t refused_port() {
    asio::io_context io;
    tcp::acceptor a(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    return a.local_endpoint().port();
}

std::size_t address_space() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmSize:")) return std::stoull(line.substr(7)) * 1024;
    return 0;
}

}  // namespace ov::test
