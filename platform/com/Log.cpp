#include "platform/com/Log.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>

extern char* program_invocation_short_name;

namespace platform::com {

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
  [[maybe_unused]] auto n = ::write(2, line.data(), line.size());
}

}  // namespace platform::com
