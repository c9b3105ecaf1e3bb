#include "RouterControl/config/net/netInterface.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <net/route.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

#include "RouterControl/host/kernel/mutex.h"

namespace rc {
namespace {

rtos::Mutex tableLock;
std::map<std::string, in_addr> table;  // guarded by tableLock

// Runs one interface or route request on a throw-away socket.
int Request(unsigned long request, void* argument) {
  int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  int result = ::ioctl(fd, request, argument);
  int error = errno;
  ::close(fd);
  errno = error;
  return result < 0 ? -1 : 0;
}

bool Address(const char* text, in_addr& out) {
  if (std::strcmp(text, "default") == 0 || std::strcmp(text, "0") == 0) {
    out.s_addr = INADDR_ANY;
    return true;
  }
  return hostGetByName(text, out);
}

int Interface(const char* name, unsigned long request, in_addr value) {
  ifreq ifr{};
  std::strncpy(ifr.ifr_name, name, IFNAMSIZ - 1);
  auto* sin = reinterpret_cast<sockaddr_in*>(&ifr.ifr_addr);
  sin->sin_family = AF_INET;
  sin->sin_addr = value;
  return Request(request, &ifr);
}

// The name of the interface whose address the host would send to `gateway` from.
bool InterfaceTowards(in_addr gateway, char (&name)[IFNAMSIZ]) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr = gateway;
  to.sin_port = htons(9);
  sockaddr_in local{};
  socklen_t size = sizeof local;
  const bool known = ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0 &&
                     ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size) == 0;
  ::close(fd);
  if (!known) return false;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return false;
  bool found = false;
  for (ifaddrs* i = list; i != nullptr && !found; i = i->ifa_next) {
    if (i->ifa_addr != nullptr && i->ifa_addr->sa_family == AF_INET &&
        reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr == local.sin_addr.s_addr) {
      std::strncpy(name, i->ifa_name, IFNAMSIZ - 1);
      found = true;
    }
  }
  ::freeifaddrs(list);
  return found;
}

int Route(unsigned long request, const char* destination, const char* gateway) {
  in_addr to{}, via{};
  if (!Address(destination, to) || !Address(gateway, via)) {
    errno = EINVAL;
    return -1;
  }
  rtentry route{};
  char device[IFNAMSIZ] = {};
  if (IN_MULTICAST(ntohl(to.s_addr)) && InterfaceTowards(via, device)) {
    // A group is reached on the gateway's network, not through the gateway: the board's own
    // stack sent group datagrams to the group's link address on that interface, and a route
    // through the gateway would send them to the gateway alone.
    auto* sin = reinterpret_cast<sockaddr_in*>(&route.rt_dst);
    sin->sin_family = AF_INET;
    sin->sin_addr = to;
    sin = reinterpret_cast<sockaddr_in*>(&route.rt_genmask);
    sin->sin_family = AF_INET;
    sin->sin_addr.s_addr = INADDR_BROADCAST;
    route.rt_flags = RTF_UP | RTF_HOST;
    route.rt_dev = device;
    return Request(request, &route);
  }
  auto set = [](sockaddr& field, in_addr a) {
    auto* sin = reinterpret_cast<sockaddr_in*>(&field);
    sin->sin_family = AF_INET;
    sin->sin_addr = a;
  };
  bool host = to.s_addr != INADDR_ANY;
  set(route.rt_dst, to);
  set(route.rt_gateway, via);
  set(route.rt_genmask, in_addr{host ? INADDR_BROADCAST : INADDR_ANY});
  route.rt_flags = RTF_UP | RTF_GATEWAY | (host ? RTF_HOST : 0);
  return Request(request, &route);
}

}  // namespace

int ifAddrSet(const char* interfaceName, const char* address) {
  in_addr a{};
  if (inet_pton(AF_INET, address, &a) != 1) {
    errno = EINVAL;
    return -1;
  }
  if (Interface(interfaceName, SIOCSIFADDR, a) != 0) return -1;
  ifreq ifr{};
  std::strncpy(ifr.ifr_name, interfaceName, IFNAMSIZ - 1);
  if (Request(SIOCGIFFLAGS, &ifr) != 0) return -1;
  ifr.ifr_flags |= IFF_UP;
  return Request(SIOCSIFFLAGS, &ifr);
}

int ifMaskSet(const char* interfaceName, std::uint32_t maskHostOrder) {
  return Interface(interfaceName, SIOCSIFNETMASK, in_addr{htonl(maskHostOrder)});
}

int routeAdd(const char* destination, const char* gateway) {
  if (Route(SIOCADDRT, destination, gateway) != 0) {
    return errno == EEXIST ? 0 : -1;
  }
  return 0;
}

int routeDelete(const char* destination, const char* gateway) { return Route(SIOCDELRT, destination, gateway); }

int hostAdd(const char* name, const char* address) {
  in_addr a{};
  if (inet_pton(AF_INET, address, &a) != 1) {
    errno = EINVAL;
    return -1;
  }
  std::lock_guard lock(tableLock);
  table[name] = a;
  return 0;
}

bool hostGetByName(const char* name, in_addr& address) {
  if (inet_pton(AF_INET, name, &address) == 1) {
    return true;
  }
  std::lock_guard lock(tableLock);
  auto at = table.find(name);
  if (at == table.end()) return false;
  address = at->second;
  return true;
}

}  // namespace rc
