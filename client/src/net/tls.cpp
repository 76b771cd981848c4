/*
 * Builds client TLS contexts that require a verified certificate chain, and ties single
 * connections to the host they mean to reach. The context holds the roots and is shared; the
 * expected name is set per connection, since a chain check alone would accept a valid certificate
 * issued for another host.
 */
#include "net/tls.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <boost/asio/ip/address.hpp>

#include <cstddef>
#include <mutex>
#include <stdexcept>

namespace ov::net {

namespace detail {
// Generated at build time from the system's bundle of public roots.
extern const unsigned char builtin_roots_pem[];
extern const std::size_t builtin_roots_pem_size;
}  // namespace detail

namespace {

namespace ssl = boost::asio::ssl;

// Adds every certificate of a PEM text to the store; returns how many.
int add_roots(X509_STORE* store, const void* pem, std::size_t size) {
    // The BIO reads the caller's memory without copying it, so pem must stay valid until BIO_free.
    BIO* bio = BIO_new_mem_buf(pem, static_cast<int>(size));
    if (!bio) return 0;
    int added = 0;
    while (X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) {
        if (X509_STORE_add_cert(store, cert) == 1) ++added;
        // The store takes its own reference, so ours is released whether or not the add succeeded.
        X509_free(cert);
    }
    BIO_free(bio);
    // Left in the thread's error queue, it could be taken for the failure of a later TLS call.
    ERR_clear_error();  // the loop ends on a "no start line" error by design
    return added;
}

}  // namespace

TlsContext make_tls_context(std::string_view extra_root_pem) {
    auto ctx = std::make_shared<ssl::context>(ssl::context::tls_client);
    SSL_CTX* native = ctx->native_handle();
    SSL_CTX_set_min_proto_version(native, TLS1_2_VERSION);
    X509_STORE* store = SSL_CTX_get_cert_store(native);
    if (add_roots(store, detail::builtin_roots_pem, detail::builtin_roots_pem_size) == 0)
        throw std::runtime_error("no built-in TLS roots");
    if (!extra_root_pem.empty() && add_roots(store, extra_root_pem.data(), extra_root_pem.size()) == 0)
        throw std::runtime_error("the extra TLS root holds no certificate");
    ctx->set_verify_mode(ssl::verify_peer);
    return ctx;
}

TlsContext default_tls_context() {
    static std::once_flag once;
    static TlsContext ctx;
    // If make_tls_context throws, the flag stays unset and the next call tries again.
    std::call_once(once, [] { ctx = make_tls_context(); });
    return ctx;
}

void expect_host(SSL* ssl, const std::string& host) {
    boost::system::error_code ec;
    boost::asio::ip::make_address(host, ec);
    X509_VERIFY_PARAM* param = SSL_get0_param(ssl);
    if (!ec) {
        X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str());
    } else {
        SSL_set_tlsext_host_name(ssl, host.c_str());
        X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
        X509_VERIFY_PARAM_set1_host(param, host.c_str(), host.size());
    }
}

std::string describe_tls_failure(const boost::system::error_code& ec, SSL* ssl) {
    if (ssl) {
        const long result = SSL_get_verify_result(ssl);
        if (result != X509_V_OK) return std::string("certificate rejected: ") + X509_verify_cert_error_string(result);
    }
    return ec.message();
}

}  // namespace ov::net
