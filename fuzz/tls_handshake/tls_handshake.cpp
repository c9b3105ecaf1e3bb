// What a PC sends the activator before its TLS session stands, of any bytes: the activator's
// server side (its key, certificate and the product CA, as corvane-activator reads them) takes
// the input as the peer's first bytes on an in-memory connection, and the peer then closes its
// sending side. The handshake must end, refused with a kj exception, never a crash or a hang;
// and it never stands, since no input can prove it holds a certificate of the product CA for
// this session. What the server answers is read and dropped.
#include <sys/stat.h>

#include <kj/async-io.h>
#include <kj/async.h>
#include <kj/compat/tls.h>

#include <cstdint>
#include <filesystem>
#include <memory>

#include "fuzz/fuzzCheck.h"
#include "platform/com/transport/Tls.h"

namespace {

namespace fs = std::filesystem;

struct Server {
  Server() {
    const fs::path from = fs::path(CORVANE_SOURCE_ROOT) / "platform/com/test/tls";
    const fs::path folder = fuzz::ProcessFolder() / "tls";
    fs::create_directories(folder);
    for (const char* name : {"ca.pem", "pc.pem", "pc.key"})
      fs::copy_file(from / name, folder / name, fs::copy_options::overwrite_existing);
    ::chmod((folder / "pc.key").c_str(), 0600);  // the key file is the owner's alone
    platform::com::ComSettings settings;
    settings.caFile = (folder / "ca.pem").string();
    settings.certificateFile = (folder / "pc.pem").string();
    settings.keyFile = (folder / "pc.key").string();
    setup = std::make_unique<platform::com::detail::TlsSetup>(settings, true);
  }
  kj::EventLoop loop;
  kj::WaitScope scope{loop};
  std::unique_ptr<platform::com::detail::TlsSetup> setup;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Server server;
  auto pipe = kj::newTwoWayPipe();
  auto peer = kj::mv(pipe.ends[1]);
  auto handshake = server.setup->context().wrapServer(kj::mv(pipe.ends[0]));
  // The peer writes the input and closes its side while it reads whatever the server answers.
  auto sent = peer->write(data, size).then([&peer] { peer->shutdownWrite(); }).eagerlyEvaluate(nullptr);
  auto answered = peer->readAllBytes().ignoreResult().eagerlyEvaluate(nullptr);
  bool stood = false;
  try {
    (void)handshake.wait(server.scope);
    stood = true;
  } catch (const kj::Exception&) {
  }
  fuzz::Require(!stood, "a handshake of the input's bytes never stands");
  return 0;
}
