#pragma once

#include <kj/compat/tls.h>

#include <optional>

#include "platform/com/ComSettings.h"

namespace platform::com::detail {

// This PC's TLS identity for the components between PCs: its key and certificate and the
// product CA, from the files the settings name. TLS 1.2 or later; the peer must present
// a certificate of the product CA (client certificates are required of clients).
class TlsSetup {
 public:
  // Throws ComError(E_ACCESSDENIED) when a file is missing or unreadable, or the key file
  // may be read or written by others than its owner. `requireKeypair`: a server must have one.
  TlsSetup(const ComSettings& settings, bool requireKeypair);
  kj::TlsContext& context() { return *context_; }

 private:
  kj::TlsCertificate ca_;
  kj::Maybe<kj::TlsKeypair> keypair_;
  kj::Own<kj::TlsContext> context_;
};

}  // namespace platform::com::detail
