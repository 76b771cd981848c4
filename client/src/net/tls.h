#pragma once
// TLS for the account service and the zone links: the chain and the host name are verified against the public roots
// built into the library. Nothing turns verification off; tests add a root of their own.

#include <boost/asio/ssl/context.hpp>
#include <boost/system/error_code.hpp>
#include <memory>
#include <string>
#include <string_view>

struct ssl_st;

namespace ov::net {

using TlsContext = std::shared_ptr<boost::asio::ssl::context>;

// A client context trusting the built-in roots and, when given, the roots in `extra_root_pem` too.
TlsContext make_tls_context(std::string_view extra_root_pem = {});

// The built-in roots alone, made once and shared.
TlsContext default_tls_context();

// Sets the server name and the name (or address) the certificate must carry, on one connection before its handshake.
void expect_host(ssl_st* ssl, const std::string& host);

// One line on why a handshake failed; names the certificate check that refused the server, when one did.
std::string describe_tls_failure(const boost::system::error_code& ec, ssl_st* ssl);

}  // namespace ov::net
