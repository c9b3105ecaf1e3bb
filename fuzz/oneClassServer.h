#pragma once
// For a fuzz target that runs its own program again as a component server: the server of one
// class, whose objects answer queryInterface, and the command line to start it with.

#include <signal.h>
#include <sys/prctl.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/com/schema/com.capnp.h"
#include "platform/com/server/Server.h"

namespace fuzz {

class AnsweringObject final : public platform::com::schema::Unknown::Server {
 protected:
  kj::Promise<void> queryInterface(QueryInterfaceContext context) override {
    context.getResults().initStatus().setCode(0);
    return kj::READY_NOW;
  }
};

// This program as the server of `classId`: serves the class until it is asked to close.
[[noreturn]] inline void ServeOneClass(const char* classId) {
  using namespace platform::com;
  // The server ends with the process that started it, however that one ends.
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  ServerDescription description;
  description.applicationName = "fuzz server";
  FactoryEntry entry;
  entry.registration = {classId, "fuzz class", "", "", "", false};
  entry.create = [](std::uint64_t) {
    Created made;
    made.code = S_OK;
    made.object = capnp::Capability::Client(kj::heap<AnsweringObject>());
    return made;
  };
  description.classes.push_back(entry);
  char name[] = "fuzz-server";
  char* argv[] = {name, nullptr};
  std::_Exit(ServerMain(1, argv, description));
}

// This program's own command line, as it was started.
inline std::vector<std::string> OwnCommandLine() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string all{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<std::string> args;
  for (std::size_t at = 0; at < all.size();) {
    const std::size_t end = all.find('\0', at);
    args.push_back(all.substr(at, end - at));
    at = end == std::string::npos ? all.size() : end + 1;
  }
  return args;
}

}  // namespace fuzz
