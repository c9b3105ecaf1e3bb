#include "RouterControl/host/detail/boardLog.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <system_error>

namespace rtos::detail {

namespace {

std::mutex logMutex;
std::FILE* logFile = nullptr;  // guarded by logMutex
std::filesystem::path logPath;  // guarded by logMutex
std::uintmax_t logBytes = 0;    // of the current file; guarded by logMutex

std::filesystem::path Generation(const std::filesystem::path& file, int n) {
  return n == 0 ? file : std::filesystem::path(file.string() + "." + std::to_string(n));
}

void OpenCurrent() {
  logFile = std::fopen(logPath.c_str(), "a");
  logBytes = 0;
  if (logFile != nullptr) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(logPath, error);
    logBytes = error ? 0 : size;
  }
}

// The current file becomes generation 1 and the oldest goes; a fresh current file follows.
// A rename that fails leaves that generation where it is: the fresh file is still started,
// so the log never grows past its bound.
void Roll() {
  std::fclose(logFile);
  logFile = nullptr;
  std::error_code error;
  std::filesystem::remove(Generation(logPath, BoardLog::kFiles - 1), error);
  for (int n = BoardLog::kFiles - 2; n >= 0; --n) {
    if (std::filesystem::exists(Generation(logPath, n), error))
      std::filesystem::rename(Generation(logPath, n), Generation(logPath, n + 1), error);
  }
  std::filesystem::remove(logPath, error);
  OpenCurrent();
}

}  // namespace

void BoardLog::open(const std::filesystem::path& file) {
  std::lock_guard lock(logMutex);
  if (logFile != nullptr) {
    std::fclose(logFile);
    logFile = nullptr;
  }
  logPath = file;
  logBytes = 0;
  if (!file.empty())
    OpenCurrent();
}

void BoardLog::close() {
  open({});
}

void BoardLog::write(std::string_view text) {
  std::lock_guard lock(logMutex);
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
  if (logFile == nullptr)
    return;
  if (logBytes > 0 && logBytes + text.size() > kFileBytes) {
    Roll();
    if (logFile == nullptr)
      return;
  }
  // A single text longer than a whole file keeps its first 1 MiB.
  const std::size_t length = text.size() > kFileBytes ? static_cast<std::size_t>(kFileBytes) : text.size();
  logBytes += std::fwrite(text.data(), 1, length, logFile);
  std::fflush(logFile);
}

}  // namespace rtos::detail
