// The activator before a client's TLS handshake is done: clients of several loopback addresses
// connect to a corvane-activator this target starts (with this PC's test certificate), and send
// nothing, a part of a TLS client hello, bytes that are no TLS (a plain component-layer frame
// among them), or close at once; some connections stay open while others come.
// Input: operations, each a byte (its low two bits the kind, the rest its argument) and, for a
// step of a connection, a byte that picks the connection.
// Checks: bytes that are no TLS record, sent first, end their connection without an answer of
// another kind (at most a TLS alert); the activator keeps running; and once every client of the
// input has gone, it still accepts and ends a connection of no TLS, and a client with the right
// certificate completes its handshake (for every fourth length of input: a handshake is dear).
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "fuzz/byteReader.h"
#include "fuzz/fuzzCheck.h"
#include "platform/com/common/ComSettings.h"
#include "platform/registry/SettingsStore.h"

extern char** environ;

// A namespace of its own: the corpus replays compile several harnesses as one source.
namespace activator_prehandshake_fuzz {

namespace fs = std::filesystem;

fs::path TlsFile(const char* name) {
  return fs::path(CORVANE_SOURCE_ROOT) / "platform" / "com" / "test" / "tls" / name;
}

const std::string& Bytes(int i) {
  // The start of a TLS 1.2 client hello record, a plain frame of the component layer, an HTTP
  // request, a TLS record of an unknown type, and an alert record.
  static const std::vector<std::string> kinds = {
      std::string("\x16\x03\x01\x00\xc8\x01\x00\x00\xc4\x03\x03", 11),
      std::string("\0\0\0\0\x02\0\0\0plain capnp message", 27),
      "GET / HTTP/1.0\r\n\r\n",
      std::string("\x63\x03\x03\x00\x02\xff\xff", 7),
      std::string("\x15\x03\x03\x00\x02\x02\x28", 7),
  };
  return kinds[static_cast<std::size_t>(i) % kinds.size()];
}

// A TCP port of the loopback that nothing listens on at the moment of asking.
std::uint16_t FreeLoopbackPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

struct Lab {
  pid_t activator = -1;
  std::uint16_t port = 0;
  SSL_CTX* client = nullptr;

  Lab() {
    const fs::path root = fuzz::ProcessFolder() / "installation";
    fs::create_directories(root);
    ::setenv("CORVANE_ROOT", root.c_str(), 1);
    platform::registry::SettingsStore store;
    using platform::registry::Hive;
    const char* key = platform::com::ComSettings::kKey;
    store.setNumber(Hive::LocalMachine, key, "Remote Access", 1);
    store.setNumber(Hive::LocalMachine, key, "Port", FreeLoopbackPort());
    store.setNumber(Hive::LocalMachine, key, "Peer Connections Per Minute", 4000000000u);
    store.setText(Hive::LocalMachine, key, "CA File", TlsFile("ca.pem").string());
    store.setText(Hive::LocalMachine, key, "Certificate File", TlsFile("pc.pem").string());
    const fs::path keyFile = root / "pc.key";
    fs::copy_file(TlsFile("pc.key"), keyFile, fs::copy_options::overwrite_existing);
    fs::permissions(keyFile, fs::perms::owner_read | fs::perms::owner_write);
    store.setText(Hive::LocalMachine, key, "Key File", keyFile.string());
    Start();
    client = SSL_CTX_new(TLS_client_method());
    fuzz::Require(client != nullptr &&
                      SSL_CTX_use_certificate_file(client, TlsFile("pc.pem").c_str(), SSL_FILETYPE_PEM) == 1 &&
                      SSL_CTX_use_PrivateKey_file(client, keyFile.c_str(), SSL_FILETYPE_PEM) == 1 &&
                      SSL_CTX_load_verify_locations(client, TlsFile("ca.pem").c_str(), nullptr) == 1,
                  "the client's certificate is loaded");
    SSL_CTX_set_verify(client, SSL_VERIFY_PEER, nullptr);
    std::atexit([] {
      ::kill(LabOf().activator, SIGTERM);
      ::waitpid(LabOf().activator, nullptr, 0);
    });
  }

  // The activator beside this program in the build, its first line read for its port.
  void Start() {
    const fs::path program =
        fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "platform/com/activator/corvane-activator";
    int out[2];
    fuzz::Require(::pipe(out) == 0, "a pipe for the activator's output");
    std::string path = program.string(), listen = "--listen", address = "127.0.0.1";
    char* argv[] = {path.data(), listen.data(), address.data(), nullptr};
    const pid_t parent = ::getpid();
    activator = ::fork();
    fuzz::Require(activator >= 0, "the activator starts");
    if (activator == 0) {
      // The activator ends with this process, however it ends.
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (::getppid() != parent)
        ::_exit(1);
      ::dup2(out[1], 1);
      ::close(out[0]);
      ::execve(path.c_str(), argv, environ);
      ::_exit(127);
    }
    ::close(out[1]);
    std::string line;
    char c;
    while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
    ::close(out[0]);
    const std::string said = "listening on port ";
    fuzz::Require(line.rfind(said, 0) == 0, "the activator listens");
    port = static_cast<std::uint16_t>(std::stoi(line.substr(said.size())));
  }

  static Lab& LabOf() {
    static auto* lab = new Lab;  // lives for the process, as the activator does
    return *lab;
  }
};

// A connection from 127.0.0.`host`, closed with a reset (no time-wait left behind).
int Connect(int host) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int on = 1;
  ::setsockopt(fd, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &on, sizeof on);
  const linger reset{1, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(0x7f000000u | static_cast<std::uint32_t>(host));
  fuzz::Require(::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0, "a client binds its address");
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(Lab::LabOf().port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const int result = fuzz::ConnectThroughInterrupts(fd, to);
  fuzz::Require(result == 0, "the activator takes connections");
  return fd;
}

// What a connection that sent no TLS gets: its end, at most after a TLS alert record.
void RequireEndedWithoutAnswer(int fd) {
  std::string heard;
  const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 1000) == 1) {
      char buffer[512];
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n < 0 && errno == EINTR)
        continue;
      if (n <= 0)
        break;
      heard.append(buffer, static_cast<std::size_t>(n));
    }
    fuzz::Require(std::chrono::steady_clock::now() < guard, "a connection that sent no TLS is ended");
  }
  fuzz::Require(heard.empty() || heard[0] == '\x15', "no TLS is answered by the connection's end, or an alert");
}

// A client with this PC's certificate completes its handshake.
void RequireHandshake() {
  auto& lab = Lab::LabOf();
  const int fd = Connect(1);
  SSL* ssl = SSL_new(lab.client);
  SSL_set_fd(ssl, fd);
  // The fuzzer's timer interrupts the reads and writes of the handshake: each goes on.
  int done;
  while ((done = SSL_connect(ssl)) != 1) {
    const int why = SSL_get_error(ssl, done);
    if ((why != SSL_ERROR_WANT_READ && why != SSL_ERROR_WANT_WRITE) || errno != EINTR)
      break;
    ERR_clear_error();
  }
  if (done != 1) {
    char reason[256] = "";
    ERR_error_string_n(ERR_peek_last_error(), reason, sizeof reason);
    std::fprintf(stderr, "handshake failed: %d, %s\n", SSL_get_error(ssl, done), reason);
  }
  ERR_clear_error();
  SSL_free(ssl);
  ::close(fd);
  fuzz::Require(done == 1, "a client with the right certificate completes its handshake");
}

}  // namespace activator_prehandshake_fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace activator_prehandshake_fuzz;
  if (size > 48)
    return 0;
  auto& lab = Lab::LabOf();
  struct Client {
    int fd;
    bool helloBegun = false;  // part of a client hello sent: what follows is its rest
  };
  std::vector<Client> open;
  fuzz::ByteReader in{data, size};
  for (int steps = 0; in.More() && steps < 12; ++steps) {
    const std::uint8_t op = in.Next();
    switch (op & 3) {
      case 0:  // a client of one of twelve addresses connects and says nothing yet
        if (open.size() < 10)
          open.push_back({Connect(2 + (op >> 2) % 12)});
        break;
      case 1:  // a part of a client hello: the handshake waits for the rest
        if (!open.empty()) {
          auto& c = open[in.Next() % open.size()];
          const std::string& hello = Bytes(0);
          (void)::send(c.fd, hello.data(), 1 + (op >> 2) % hello.size(), MSG_NOSIGNAL);
          c.helloBegun = true;
        }
        break;
      case 2:  // bytes that are no TLS: the activator ends a connection that had said nothing
        if (!open.empty()) {
          const std::size_t at = in.Next() % open.size();
          const std::string& bytes = Bytes(1 + (op >> 2) % 4);
          (void)::send(open[at].fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
          if (!open[at].helloBegun) {
            RequireEndedWithoutAnswer(open[at].fd);
            ::close(open[at].fd);
            open.erase(open.begin() + static_cast<long>(at));
          }
        }
        break;
      default:  // a client goes
        if (!open.empty()) {
          const std::size_t at = in.Next() % open.size();
          ::close(open[at].fd);
          open.erase(open.begin() + static_cast<long>(at));
        }
        break;
    }
  }
  for (const auto& c : open) ::close(c.fd);
  fuzz::Require(::waitpid(lab.activator, nullptr, WNOHANG) == 0, "the activator keeps running");
  // The activator still accepts: a new connection that sends no TLS is looked at and ended.
  const int probe = Connect(1);
  const std::string& bytes = Bytes(1);
  (void)::send(probe, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  RequireEndedWithoutAnswer(probe);
  ::close(probe);
  if (size % 4 == 0)
    RequireHandshake();
  return 0;
}
