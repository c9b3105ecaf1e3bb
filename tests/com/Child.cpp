#include "tests/com/Child.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/sys/Process.h"

namespace platform::com::testing {

std::filesystem::path makeTestFolder(const std::string& prefix) {
  std::string templ = (std::filesystem::temp_directory_path() / (prefix + ".XXXXXX")).string();
  if (::mkdtemp(templ.data()) == nullptr)
    throw std::runtime_error("cannot make a folder in " + std::filesystem::temp_directory_path().string());
  return templ;
}

bool processEnded(pid_t pid) {
  // Read with the system's calls: the process may end while its file is read.
  const int fd = ::open(("/proc/" + std::to_string(pid) + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return true;
  char buffer[512];
  const ssize_t n = ::read(fd, buffer, sizeof buffer);
  ::close(fd);
  if (n <= 0)
    return true;
  const std::string stat(buffer, static_cast<std::size_t>(n));
  const auto close = stat.rfind(')');
  return close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] == 'Z' || stat[close + 2] == 'X';
}

void killServers(const std::filesystem::path& root) {
  const std::string under = root.string() + "/";
  // The bound only ends the wait for a process that never ends, however loaded the machine.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(10);
  for (;;) {
    std::vector<pid_t> found;
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(root / "run", ec))
      if (e.path().extension() == ".lock") {
        std::ifstream in(e.path());
        pid_t pid = 0;
        if (in >> pid && pid > 0 && pid != ::getpid() && !processEnded(pid))
          found.push_back(pid);
      }
    for (auto& e : std::filesystem::directory_iterator("/proc", ec)) {
      const std::string name = e.path().filename().string();
      if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
        continue;
      const pid_t pid = static_cast<pid_t>(std::stol(name));
      if (pid == ::getpid() || processEnded(pid))
        continue;
      const auto args = platform::sys::processArguments(pid);
      const auto environment = platform::sys::processEnvironment(pid);
      if ((!args.empty() && args[0] == "/usr/sbin/dnsmasq" &&
           std::any_of(args.begin(), args.end(),
                       [&](const std::string& a) { return a.find(under) != std::string::npos; })) ||
          std::find(environment.begin(), environment.end(), "CORVANE_ROOT=" + root.string()) != environment.end())
        found.push_back(pid);
    }
    if (found.empty() || std::chrono::steady_clock::now() > deadline)
      return;
    for (pid_t pid : found) ::kill(pid, SIGKILL);
    for (pid_t pid : found)
      while (!processEnded(pid) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace platform::com::testing
