#pragma once
// The client side of a TLS connection to another PC's activator (TlsClient), over OpenSSL.

#include <kj/async-io.h>

#include <string>

namespace platform::com::detail {

// The client side of the TLS connection to another PC's activator, over OpenSSL. The peer
// must present a certificate of the product CA that names the host the client asked for:
// a host name among its DNS names, an address (IPv4 or IPv6) among its IP addresses.
// TLS 1.2 or later.
class TlsClient {
 public:
  // From PEM text: the CA certificates to trust, and this PC's certificate (with any chain
  // after it) and private key, or two empty texts for none. Throws ComError(E_ACCESSDENIED)
  // when a text holds nothing usable.
  TlsClient(const std::string& caPem, const std::string& certificatePem, const std::string& keyPem);
  ~TlsClient();
  TlsClient(const TlsClient&) = delete;
  TlsClient& operator=(const TlsClient&) = delete;

  // Runs the handshake over `stream` for `host`; the secured stream, or a DISCONNECTED
  // kj exception naming why the peer was not accepted.
  kj::Promise<kj::Own<kj::AsyncIoStream>> wrap(kj::Own<kj::AsyncIoStream> stream, const std::string& host);

  // True for a numeric IPv4 or IPv6 address.
  static bool isAddress(const std::string& host);

 private:
  void* context_;  // SSL_CTX, kept out of this header
};

}  // namespace platform::com::detail
