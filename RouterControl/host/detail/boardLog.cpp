#include "RouterControl/host/detail/boardLog.h"

#include <cstdio>
#include <mutex>

namespace rtos::detail {

namespace {

std::mutex logMutex;
std::FILE* logFile = nullptr;  // guarded by logMutex

}  // namespace

void BoardLog::open(const std::filesystem::path& file) {
  std::lock_guard lock(logMutex);
  if (logFile != nullptr) {
    std::fclose(logFile);
    logFile = nullptr;
  }
  if (!file.empty()) {
    logFile = std::fopen(file.c_str(), "a");
  }
}

void BoardLog::close() {
  open({});
}

void BoardLog::write(std::string_view text) {
  std::lock_guard lock(logMutex);
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
  if (logFile != nullptr) {
    std::fwrite(text.data(), 1, text.size(), logFile);
    std::fflush(logFile);
  }
}

}  // namespace rtos::detail
