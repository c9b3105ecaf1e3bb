#pragma once
// Moves the calling test process, and every process it starts from then on, into a network
// namespace of its own with only loopback, where the control network's multicast groups are
// routed: nothing sent reaches another machine, and the boards' fixed ports are free.

#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace test {

// Empty, or why the namespace cannot be made.
inline std::string OwnNetwork() {
  if (::geteuid() != 0)
    return "network namespaces need root";
  if (::unshare(CLONE_NEWNET) != 0)
    return std::string("no network namespace can be made here: ") + std::strerror(errno);
  if (std::system("ip link set lo up && ip route add 224.0.0.0/4 dev lo") != 0)
    return "loopback could not be set up in the namespace";
  return {};
}

}  // namespace test
