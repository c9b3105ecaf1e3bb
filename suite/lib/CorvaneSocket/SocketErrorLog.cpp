#include "suite/lib/CorvaneSocket/SocketErrorLog.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <iostream>
#include <string>
#include <system_error>

namespace suite::socket {

std::filesystem::path SocketErrorLogPath() {
  std::error_code ec;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", ec);
  const auto folder = ec ? std::filesystem::current_path() : program.parent_path();
  return folder / "logdata" / "socketerrors.log";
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
