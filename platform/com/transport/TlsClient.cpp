#include "platform/com/transport/TlsClient.h"

#include <arpa/inet.h>
#include <kj/compat/readiness-io.h>
#include <kj/debug.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

#include "platform/com/common/HResult.h"
#include "platform/com/transport/StreamOver.h"

namespace platform::com::detail {

namespace {

// The reasons OpenSSL queued for its last failure, on one line.
std::string opensslErrors() {
  std::string text;
  while (unsigned long code = ERR_get_error()) {
    char line[256];
    ERR_error_string_n(code, line, sizeof line);
    text += (text.empty() ? "" : "; ") + std::string(line);
  }
  return text.empty() ? "no reason given" : text;
}

struct BioFree {
  void operator()(BIO* b) const { BIO_free(b); }
};
struct X509Free {
  void operator()(X509* x) const { X509_free(x); }
};
struct KeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct ContextFree {
  void operator()(SSL_CTX* c) const { SSL_CTX_free(c); }
};
using X509Ptr = std::unique_ptr<X509, X509Free>;

std::unique_ptr<BIO, BioFree> memory(const std::string& pem) {
  return std::unique_ptr<BIO, BioFree>(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
}

// Every certificate of a PEM text, in its order.
std::vector<X509Ptr> certificates(const std::string& pem) {
  std::vector<X509Ptr> all;
  auto bio = memory(pem);
  while (X509* x = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)) all.emplace_back(x);
  ERR_clear_error();  // the end of the text is queued as an error
  return all;
}

// A broken connection, with its reason.
kj::Exception broken(const std::string& text) {
  return kj::Exception(kj::Exception::Type::DISCONNECTED, __FILE__, __LINE__, kj::heapString(text.c_str()));
}

[[noreturn]] void refuse(const std::string& text) {
  throw ComError(E_ACCESSDENIED, text);
}

// OpenSSL run over another stream. OpenSSL reads and writes through a BIO of our own whose
// calls answer "not yet" until the wrapped stream has bytes or room; the stream then waits
// for that and calls OpenSSL again.
class TlsStream final : public StreamOver {
 public:
  TlsStream(kj::Own<kj::AsyncIoStream> inner, SSL* ssl)
      : StreamOver(kj::mv(inner)), in_(*inner_), out_(*inner_), ssl_(ssl) {
    BIO* bio = BIO_new(bioMethod());
    if (bio == nullptr) {
      SSL_free(ssl_);
      throw broken("TLS cannot start: " + opensslErrors());
    }
    BIO_set_data(bio, this);
    BIO_set_init(bio, 1);
    SSL_set_bio(ssl_, bio, bio);
  }
  ~TlsStream() noexcept(false) { SSL_free(ssl_); }

  kj::Promise<void> handshake() {
    return call([this] { return SSL_connect(ssl_); }).then([this](std::size_t) {
      X509Ptr peer(SSL_get1_peer_certificate(ssl_));
      if (!peer)
        return kj::Promise<void>(KJ_EXCEPTION(DISCONNECTED, "the peer showed no certificate"));
      if (SSL_get_verify_result(ssl_) != X509_V_OK)
        return kj::Promise<void>(broken(refusal()));
      return kj::Promise<void>(kj::READY_NOW);
    });
  }

  kj::Promise<std::size_t> tryRead(void* buffer, std::size_t minBytes, std::size_t maxBytes) override {
    return read(static_cast<kj::byte*>(buffer), minBytes, maxBytes, 0);
  }
  kj::Promise<void> write(const void* buffer, std::size_t size) override {
    return writeAll(kj::arrayPtr(static_cast<const kj::byte*>(buffer), size));
  }
  kj::Promise<void> write(kj::ArrayPtr<const kj::ArrayPtr<const kj::byte>> pieces) override {
    if (pieces.size() == 0)
      return kj::READY_NOW;
    return writeAll(pieces[0]).then([this, rest = pieces.slice(1, pieces.size())] { return write(rest); });
  }
  void shutdownWrite() override {
    if (shutdown_ != nullptr)
      return;
    // The first call sends the close notice and answers 0 until the peer's comes.
    shutdown_ = call([this] {
                  int r = SSL_shutdown(ssl_);
                  return r == 0 ? 1 : r;
                })
                    .ignoreResult()
                    .eagerlyEvaluate([](kj::Exception&&) {});
  }

 private:
  kj::Promise<std::size_t> read(kj::byte* at, std::size_t minBytes, std::size_t maxBytes, std::size_t done) {
    return call([this, at, maxBytes] {
             return SSL_read(ssl_, at, static_cast<int>(std::min<std::size_t>(maxBytes, INT_MAX)));
           })
        .then([this, at, minBytes, maxBytes, done](std::size_t n) -> kj::Promise<std::size_t> {
          if (n == 0 || n >= minBytes)
            return done + n;
          return read(at + n, minBytes - n, maxBytes - n, done + n);
        });
  }

  kj::Promise<void> writeAll(kj::ArrayPtr<const kj::byte> bytes) {
    if (bytes.size() == 0)
      return kj::READY_NOW;
    return call([this, bytes] {
             return SSL_write(ssl_, bytes.begin(), static_cast<int>(std::min<std::size_t>(bytes.size(), INT_MAX)));
           })
        .then([this, bytes](std::size_t n) -> kj::Promise<void> {
          if (n == 0)
            return KJ_EXCEPTION(DISCONNECTED, "the TLS connection ended during a write");
          return writeAll(bytes.slice(n, bytes.size()));
        });
  }

  // Why the peer's certificate was not accepted.
  std::string refusal() const {
    return std::string("the peer's certificate is not accepted: ") +
           X509_verify_cert_error_string(SSL_get_verify_result(ssl_));
  }

  // Runs an OpenSSL call to its end: bytes done (0 at the end of the connection), waiting on
  // the wrapped stream whenever OpenSSL asks for it.
  template <typename F>
  kj::Promise<std::size_t> call(F f) {
    if (closed_)
      return std::size_t(0);
    ERR_clear_error();
    const int r = f();
    if (r > 0)
      return static_cast<std::size_t>(r);
    switch (SSL_get_error(ssl_, r)) {
      case SSL_ERROR_ZERO_RETURN:
        closed_ = true;
        return std::size_t(0);
      case SSL_ERROR_WANT_READ:
        return in_.whenReady().then([this, f]() mutable { return call(f); });
      case SSL_ERROR_WANT_WRITE:
        return out_.whenReady().then([this, f]() mutable { return call(f); });
      case SSL_ERROR_SYSCALL:
        if (ERR_peek_error() == 0) {
          closed_ = true;  // the peer went without a close notice
          return std::size_t(0);
        }
        break;
      default:
        if (SSL_get_verify_result(ssl_) != X509_V_OK) {
          ERR_clear_error();
          return broken(refusal());
        }
        break;
    }
    return broken("TLS failed: " + opensslErrors());
  }

  static int bioRead(BIO* bio, char* out, int size) {
    BIO_clear_retry_flags(bio);
    auto* self = static_cast<TlsStream*>(BIO_get_data(bio));
    KJ_IF_MAYBE (n, self->in_.read(kj::arrayPtr(reinterpret_cast<kj::byte*>(out), static_cast<std::size_t>(size)))) {
      return static_cast<int>(*n);
    }
    BIO_set_retry_read(bio);
    return -1;
  }
  static int bioWrite(BIO* bio, const char* in, int size) {
    BIO_clear_retry_flags(bio);
    auto* self = static_cast<TlsStream*>(BIO_get_data(bio));
    KJ_IF_MAYBE (n, self->out_.write(
                        kj::arrayPtr(reinterpret_cast<const kj::byte*>(in), static_cast<std::size_t>(size)))) {
      return static_cast<int>(*n);
    }
    BIO_set_retry_write(bio);
    return -1;
  }
  static long bioControl(BIO*, int command, long, void*) { return command == BIO_CTRL_FLUSH ? 1 : 0; }
  static BIO_METHOD* bioMethod() {
    static BIO_METHOD* const method = [] {
      BIO_METHOD* m = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "corvane stream");
      BIO_meth_set_read(m, bioRead);
      BIO_meth_set_write(m, bioWrite);
      BIO_meth_set_ctrl(m, bioControl);
      return m;
    }();
    return method;
  }

  kj::ReadyInputStreamWrapper in_;
  kj::ReadyOutputStreamWrapper out_;
  SSL* ssl_;  // owns the BIO
  bool closed_ = false;
  kj::Maybe<kj::Promise<void>> shutdown_;  // goes first: it calls into ssl_
};

}  // namespace

TlsClient::TlsClient(const std::string& caPem, const std::string& certificatePem, const std::string& keyPem) {
  std::unique_ptr<SSL_CTX, ContextFree> context(SSL_CTX_new(TLS_client_method()));
  if (!context)
    refuse("TLS cannot start: " + opensslErrors());
  SSL_CTX_set_min_proto_version(context.get(), TLS1_2_VERSION);
  SSL_CTX_set_verify(context.get(), SSL_VERIFY_PEER, nullptr);
  // Only the product CA is trusted, not the system's store.
  auto cas = certificates(caPem);
  if (cas.empty())
    refuse("the CA file holds no certificate");
  for (auto& ca : cas)
    if (X509_STORE_add_cert(SSL_CTX_get_cert_store(context.get()), ca.get()) != 1)
      refuse("the CA certificate is not usable: " + opensslErrors());
  if (!certificatePem.empty() || !keyPem.empty()) {
    auto chain = certificates(certificatePem);
    auto bio = memory(keyPem);
    std::unique_ptr<EVP_PKEY, KeyFree> key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
    if (chain.empty() || !key)
      refuse("the key or certificate file is not usable");
    bool usable = SSL_CTX_use_certificate(context.get(), chain.front().get()) == 1 &&
                  SSL_CTX_use_PrivateKey(context.get(), key.get()) == 1 &&
                  SSL_CTX_check_private_key(context.get()) == 1;
    for (std::size_t i = 1; usable && i < chain.size(); ++i)
      usable = SSL_CTX_add1_chain_cert(context.get(), chain[i].get()) == 1;
    if (!usable)
      refuse("the key or certificate file is not usable: " + opensslErrors());
  }
  context_ = context.release();
}

TlsClient::~TlsClient() {
  SSL_CTX_free(static_cast<SSL_CTX*>(context_));
}

bool TlsClient::isAddress(const std::string& host) {
  in_addr v4{};
  in6_addr v6{};
  return ::inet_pton(AF_INET, host.c_str(), &v4) == 1 || ::inet_pton(AF_INET6, host.c_str(), &v6) == 1;
}

kj::Promise<kj::Own<kj::AsyncIoStream>> TlsClient::wrap(kj::Own<kj::AsyncIoStream> stream, const std::string& host) {
  SSL* ssl = SSL_new(static_cast<SSL_CTX*>(context_));
  if (ssl == nullptr)
    return broken("TLS cannot start: " + opensslErrors());
  // The name the certificate must carry: an address among its IP addresses, a host name
  // (also sent to the peer) among its DNS names.
  X509_VERIFY_PARAM* expected = SSL_get0_param(ssl);
  const bool named = isAddress(host) ? X509_VERIFY_PARAM_set1_ip_asc(expected, host.c_str()) == 1
                                     : SSL_set_tlsext_host_name(ssl, host.c_str()) == 1 &&
                                           X509_VERIFY_PARAM_set1_host(expected, host.c_str(), host.size()) == 1;
  if (!named) {
    SSL_free(ssl);
    return broken("\"" + host + "\" cannot be checked against a certificate: " + opensslErrors());
  }
  auto secured = kj::heap<TlsStream>(kj::mv(stream), ssl);
  auto handshake = secured->handshake();
  return handshake.then(
      [secured = kj::mv(secured)]() mutable -> kj::Own<kj::AsyncIoStream> { return kj::mv(secured); });
}

}  // namespace platform::com::detail
