#include "platform/com/transport/Tls.h"

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/com/common/HResult.h"

namespace platform::com::detail {

namespace {

std::string readPem(const std::string& file, const char* what) {
  if (file.empty())
    throw ComError(E_ACCESSDENIED, std::string("no ") + what + " file is set in the components' settings");
  std::ifstream in(file, std::ios::binary);
  if (!in)
    throw ComError(E_ACCESSDENIED, std::string("cannot read the ") + what + " file " + file);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string readKey(const std::string& file) {
  struct stat st {};
  if (!file.empty() && ::stat(file.c_str(), &st) == 0 && (st.st_mode & 077) != 0)
    throw ComError(E_ACCESSDENIED, "the key file " + file + " may be read by others than its owner; refused");
  return readPem(file, "key");
}

kj::TlsCertificate certificate(const std::string& pem, const std::string& file) {
  try {
    return kj::TlsCertificate(pem);
  } catch (const kj::Exception& e) {
    throw ComError(E_ACCESSDENIED, "the certificate file " + file + " holds no certificate");
  }
}

}  // namespace

TlsSetup::TlsSetup(const ComSettings& settings, bool requireKeypair)
    : ca_(certificate(readPem(settings.caFile, "CA"), settings.caFile)) {
  std::string key, cert;
  if (requireKeypair || !settings.certificateFile.empty() || !settings.keyFile.empty()) {
    key = readKey(settings.keyFile);
    cert = readPem(settings.certificateFile, "certificate");
    try {
      keypair_ = kj::TlsKeypair{kj::TlsPrivateKey(key), kj::TlsCertificate(cert)};
    } catch (const kj::Exception& e) {
      throw ComError(E_ACCESSDENIED,
                     "the key or certificate file is not usable: " + std::string(e.getDescription().cStr()));
    }
  }
  kj::TlsContext::Options options;
  options.useSystemTrustStore = false;
  options.verifyClients = true;
  options.trustedCertificates = kj::arrayPtr(&ca_, 1);
  options.minVersion = kj::TlsVersion::TLS_1_2;
  KJ_IF_MAYBE (k, keypair_) {
    options.defaultKeypair = *k;
  }
  try {
    // OpenSSL may still refuse what it parsed (a certificate whose key is too small for its
    // security level): the same access error as a file that holds nothing usable.
    context_ = kj::heap<kj::TlsContext>(kj::mv(options));
  } catch (const kj::Exception& e) {
    throw ComError(E_ACCESSDENIED,
                   "the key or certificate file is not usable: " + std::string(e.getDescription().cStr()));
  }
  client_ = std::make_unique<TlsClient>(readPem(settings.caFile, "CA"), cert, key);
}

TlsSetup::~TlsSetup() = default;

}  // namespace platform::com::detail
