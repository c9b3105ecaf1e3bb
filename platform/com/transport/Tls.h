#pragma once
// This PC's TLS identity for the components between PCs (TlsSetup): the key, certificate and
// product CA the settings name, for the activator's side and a client's.

#include <kj/compat/tls.h>

#include <memory>
#include <optional>

#include "platform/com/common/ComSettings.h"
#include "platform/com/transport/TlsClient.h"

namespace platform::com::detail {

// This PC's TLS identity for the components between PCs: its key and certificate and the
// product CA, from the files the settings name. TLS 1.2 or later; the peer must present
// a certificate of the product CA (client certificates are required of clients).
class TlsSetup {
 public:
  // Throws ComError(E_ACCESSDENIED) when a file is missing or unreadable, or the key file
  // may be read or written by others than its owner. `requireKeypair`: a server must have one.
  TlsSetup(const ComSettings& settings, bool requireKeypair);
  ~TlsSetup();
  // The server side (the activator).
  kj::TlsContext& context() { return *context_; }
  // The client side: the peer's certificate must name the host asked for, as a DNS name or,
  // for an address, as an IP address.
  TlsClient& client() { return *client_; }

 private:
  kj::TlsCertificate ca_;
  kj::Maybe<kj::TlsKeypair> keypair_;
  kj::Own<kj::TlsContext> context_;
  std::unique_ptr<TlsClient> client_;
};

}  // namespace platform::com::detail
