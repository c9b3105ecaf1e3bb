#include "suite/lib/CorvaneSocket/SocketErrorLog.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <iostream>
#include <string>
#include <system_error>

#include "suite/lib/common/InstallationFolders.h"

namespace suite::socket {

std::filesystem::path SocketErrorLogPath() {
  // BIN/logdata/ of the installation, where the suite's programs count as living: not the folder
  // of the program's file, which is the build's for an installation whose BIN/ holds links.
  return common::EventLogFolder() / "socketerrors.log";
}

void LogSocketError(std::string_view message) {
  const auto path = SocketErrorLogPath();
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0)
    return;
  ::flock(fd, LOCK_EX);  // serialises the writers of every process

  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char stamp[32] = {};
  std::strftime(stamp, sizeof stamp, "%a %b %d %H:%M:%S %Y\n", &local);
  const std::string record = std::string(stamp) + "," + std::string(message) + "\r\n";
  [[maybe_unused]] const auto written = ::write(fd, record.data(), record.size());

  ::flock(fd, LOCK_UN);
  ::close(fd);
}

void ShowSocketError(std::string_view caption, std::string_view message, std::string_view cause) {
  std::string line =
      std::string(program_invocation_short_name) + ": " + std::string(caption) + ": " + std::string(message);
  if (!cause.empty())
    line += " (" + std::string(cause) + ")";
  std::cerr << line + "\n";
}

}  // namespace suite::socket
