#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/com/activation/Activation.h"
#include "platform/com/activation/Runtime.h"
#include "platform/com/transport/SocketStream.h"
#include "platform/com/transport/Tls.h"

namespace platform::com::detail {

namespace {

struct Address {
  sockaddr_storage bytes{};
  socklen_t length = 0;
};

// The addresses of `host`, looked up on the calling thread (a lookup can take a while, and the
// event loop is not to wait for it).
std::vector<Address> lookUp(const std::string& host, int port, const std::string& what) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const int rc = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
  if (rc != 0)
    throw ComError(RPC_S_SERVER_UNAVAILABLE, what + ": " + ::gai_strerror(rc));
  std::vector<Address> addresses;
  for (auto* a = found; a; a = a->ai_next) {
    if (a->ai_addrlen > sizeof(sockaddr_storage))
      continue;
    Address address;
    std::memcpy(&address.bytes, a->ai_addr, a->ai_addrlen);
    address.length = a->ai_addrlen;
    addresses.push_back(address);
  }
  ::freeaddrinfo(found);
  return addresses;
}

kj::Exception connectFailure(const std::string& what, int error) {
  return kj::Exception(kj::Exception::Type::DISCONNECTED, __FILE__, __LINE__,
                       kj::str(what.c_str(), ": connect: ", std::strerror(error)));
}

// Connects to the addresses in turn from `next` on, on the loop; the first that answers.
kj::Promise<kj::Own<kj::AsyncIoStream>> connectTo(std::shared_ptr<std::vector<Address>> addresses, std::size_t next,
                                                  std::string what, int lastError) {
  if (next >= addresses->size())
    return connectFailure(what, lastError);
  const auto& address = (*addresses)[next];
  int fd = ::socket(address.bytes.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0)
    return connectTo(addresses, next + 1, what, errno);
  int on = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address.bytes), address.length) == 0)
    return socketStream(Runtime::instance().reactor(), fd);
  if (errno != EINPROGRESS) {
    const int error = errno;
    ::close(fd);
    return connectTo(addresses, next + 1, what, error);
  }
  auto watch = Runtime::instance().reactor().watch(fd, Reactor::kWrite);
  auto written = watch->whenWritable();
  return written.attach(kj::mv(watch)).then([fd, addresses, next, what]() -> kj::Promise<kj::Own<kj::AsyncIoStream>> {
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
      error = errno;
    if (error == 0)
      return socketStream(Runtime::instance().reactor(), fd);
    ::close(fd);
    return connectTo(addresses, next + 1, what, error);
  });
}

}  // namespace

std::shared_ptr<ProxyCore> createRemoteInstance(const std::string& name, const std::string& host,
                                                const ComSettings& settings, std::uint64_t iid) {
  CheckHostName(host);
  settings.requireUsable({"Remote Access", "Port"});
  const std::string what = "class " + name + " on " + host + ":" + std::to_string(settings.port);
  if (!settings.remoteAccess)
    throw ComError(RPC_S_SERVER_UNAVAILABLE, what + ": remote access is off (setting \"Remote Access\")");
  auto tls = kj::heap<TlsSetup>(settings, false);
  auto& client = tls->client();
  auto addresses = std::make_shared<std::vector<Address>>(lookUp(host, settings.port, what));
  return createOver(
      [&]() -> kj::Promise<kj::Own<kj::AsyncIoStream>> {
        return connectTo(addresses, 0, what, EHOSTUNREACH)
            .then([&client, host](kj::Own<kj::AsyncIoStream> stream) { return client.wrap(kj::mv(stream), host); });
      },
      kj::mv(tls), name, iid, what, settings);
}

}  // namespace platform::com::detail

namespace platform::com {

void CheckHostName(const std::string& host) {
  auto refuse = [&] { throw ComError(E_INVALIDARG, "\"" + host + "\" is not a host name or address"); };
  in6_addr v6{};
  if (host.find(':') != std::string::npos) {
    if (::inet_pton(AF_INET6, host.c_str(), &v6) != 1)
      refuse();
    return;
  }
  std::string name = host;
  if (!name.empty() && name.back() == '.')
    name.pop_back();
  if (name.empty() || name.size() > 253)
    refuse();
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find('.', start);
    if (end == std::string::npos)
      end = name.size();
    const std::size_t length = end - start;
    if (length == 0 || length > 63 || name[start] == '-' || name[end - 1] == '-')
      refuse();
    for (std::size_t i = start; i < end; ++i) {
      const unsigned char c = static_cast<unsigned char>(name[i]);
      if (!std::isalnum(c) && c != '-')
        refuse();
    }
    start = end + 1;
  }
}

}  // namespace platform::com
