// comtool's running servers: those whose instance lock is held, listed with their clients and
// subscriptions, asked to close, and a server program registered or unregistered.
#include "platform/com/tool/ComTool.h"

#include "platform/com/tool/SessionLines.h"

#include <capnp/dynamic.h>
#include <capnp/message.h>
#include <capnp/schema-parser.h>
#include <capnp/schema.h>
#include <fcntl.h>
#include <kj/filesystem.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <thread>

#include "cli/arguments.h"
#include "cli/program.h"
#include "platform/com/activation/ClientConnection.h"
#include "platform/com/activation/ComPtr.h"
#include "platform/com/activation/RegisteredMessage.h"
#include "platform/com/activation/Runtime.h"
#include "platform/com/common/ClassTable.h"
#include "platform/com/common/ComSettings.h"
#include "platform/com/common/Delivery.h"
#include "platform/com/common/RunDirectory.h"
#include "platform/com/test/test.capnp.h"
#include "platform/com/transport/SocketStream.h"
#include "platform/registry/InstallationRoot.h"
#include "platform/registry/SettingsStore.h"
#include "platform/sys/LockFile.h"
#include "platform/sys/Process.h"

#include "platform/com/tool/ComToolParts.h"

namespace platform::com {

namespace comtool {

// The servers of the run directory whose instance lock is held: app id and pid.
std::vector<std::pair<std::string, pid_t>> runningServers() {
  std::vector<std::pair<std::string, pid_t>> all;
  std::error_code ec;
  for (auto& e : std::filesystem::directory_iterator(run::directory(), ec)) {
    if (e.path().extension() != ".lock")
      continue;
    if (platform::sys::LockFile::tryAcquire(e.path()))
      continue;  // nobody holds it
    std::ifstream in(e.path());
    pid_t pid = 0;
    in >> pid;
    all.emplace_back(e.path().stem().string(), pid);
  }
  std::sort(all.begin(), all.end());
  return all;
}

int ps(std::ostream& out, std::ostream& err) {
  int status = 0;
  for (auto& [appId, pid] : runningServers()) {
    int fd = run::connectUnix(run::socketPath(appId));
    if (fd < 0) {
      out << appId << " pid " << pid << " not answering\n";
      continue;
    }
    std::string line;
    try {
      auto& runtime = detail::Runtime::instance();
      runtime.run(
          [&]() -> kj::Promise<void> {
            // It passes no sink: nothing of it is acknowledged.
            auto connection =
                kj::heap<detail::ClientConnection>(socketStream(runtime.reactor(), fd), capnp::ReaderOptions(), 0);
            auto factory = connection->factory();
            return factory.serverInfoRequest()
                .send()
                .then([&, appId = appId](auto&& r) {
                  line = appId + " pid " + std::to_string(r.getPid()) +
                         (r.getEmbedding() ? " started by a client" : " started by hand") + ", clients " +
                         std::to_string(r.getConnections() - 1) + ", components " + std::to_string(r.getComponents()) +
                         ", subscriptions " + std::to_string(r.getSubscriptions());
                })
                .attach(kj::mv(factory), kj::mv(connection));
          },
          "server " + appId);
    } catch (const ComError& e) {
      err << "comtool: " << e.what() << "\n";
      status = 1;
      continue;
    }
    out << line << "\n";
  }
  return status;
}

int stop(const std::string& name, std::ostream& out, std::ostream& err) {
  std::string appId = canonicalId(name);
  platform::registry::SettingsStore store;
  if (auto e = ClassTable(store).find(name))
    appId = canonicalId(e->appId.empty() ? e->clsid : e->appId);
  for (auto& [id, pid] : runningServers()) {
    if (id != appId)
      continue;
    if (pid <= 0 || ::kill(pid, SIGTERM) != 0) {
      err << "comtool: cannot ask server " << appId << " (pid " << pid << ") to close\n";
      return 1;
    }
    out << "asked " << appId << " (pid " << pid << ") to close\n";
    return 0;
  }
  err << "comtool: no server " << appId << " is running\n";
  return 1;
}

int runRegistration(const std::string& program, const char* flag, std::ostream& err) {
  try {
    auto p = platform::sys::Process::start(program, {flag}, {.outputFile = {}, .nullInput = true, .newSession = false});
    auto e = p.wait();
    if (e.signalled || e.code != 0) {
      err << "comtool: " << program << " " << flag << " ended with " << e.describe() << "\n";
      return 1;
    }
    return 0;
  } catch (const std::system_error& e) {
    err << "comtool: cannot run " << program << ": " << e.code().message() << "\n";
    return 1;
  }
}

}  // namespace comtool

}  // namespace platform::com
