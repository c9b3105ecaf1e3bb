#pragma once
// For a fuzz target that runs its own program again as a component server: the server of one
// class, whose objects answer queryInterface, and the command line to start it with.

#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "fuzz/fuzzCheck.h"
#include "platform/com/common/RunDirectory.h"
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

// Starts this very program again, told by `serveVariable` in its environment to serve, and
// waits until the server listens at `socket` (a bound only as the last guard); its process.
inline pid_t StartOwnServer(const char* serveVariable, const std::filesystem::path& socket) {
  const auto args = OwnCommandLine();
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t server = -1;
  ::setenv(serveVariable, "1", 1);
  const int spawned = ::posix_spawn(&server, "/proc/self/exe", nullptr, nullptr, argv.data(), environ);
  ::unsetenv(serveVariable);
  Require(spawned == 0, "the server starts");
  const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  int fd = -1;
  while ((fd = platform::com::run::connectUnix(socket)) < 0 && std::chrono::steady_clock::now() < guard)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  Require(fd >= 0, "the server listens");
  ::close(fd);
  return server;
}

}  // namespace fuzz
