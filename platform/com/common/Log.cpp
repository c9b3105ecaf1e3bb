#include "platform/com/common/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

extern char* program_invocation_short_name;

namespace platform::com {

namespace {

std::mutex logMutex;
std::string logFile;  // guarded by logMutex; empty: standard error is not a log file of ours

// Sets the full log file aside and points standard output and error at a new one.
void setAsideIfFull() {
  struct stat st {};
  if (logFile.empty() || ::fstat(2, &st) != 0 || st.st_size < kLogSetAside)
    return;
  if (::rename(logFile.c_str(), (logFile + ".1").c_str()) != 0)
    return;
  int fd = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0)
    return;
  ::dup2(fd, 1);
  ::dup2(fd, 2);
  ::close(fd);
}

}  // namespace

void useLogFile(const std::string& file) {
  struct stat err {}, named {};
  std::lock_guard lock(logMutex);
  bool same = ::fstat(2, &err) == 0 && ::stat(file.c_str(), &named) == 0 && err.st_dev == named.st_dev &&
              err.st_ino == named.st_ino;
  logFile = same ? file : std::string();
}

const char* programName() {
  return program_invocation_short_name;
}

void logLine(const std::string& text) {
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  ::gmtime_r(&t, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tm);
  std::string line = std::string(stamp) + " " + programName() + "[" + std::to_string(::getpid()) + "]: " + text + "\n";
  std::lock_guard lock(logMutex);
  [[maybe_unused]] auto n = ::write(2, line.data(), line.size());
  setAsideIfFull();
}

}  // namespace platform::com
