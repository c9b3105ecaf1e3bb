#pragma once
// Sends a benchmark's standard output and error to a log file for as long as it lives, so that
// the boards' console chatter stays out of the figures.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace bench {

class ConsoleToLog {
 public:
  explicit ConsoleToLog(const std::filesystem::path& log) {
    std::fflush(stdout);
    std::fflush(stderr);
    const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    out_ = ::dup(STDOUT_FILENO);
    err_ = ::dup(STDERR_FILENO);
    ::dup2(fd, STDOUT_FILENO);
    ::dup2(fd, STDERR_FILENO);
    ::close(fd);
  }
  ~ConsoleToLog() {
    std::fflush(stdout);
    std::fflush(stderr);
    ::dup2(out_, STDOUT_FILENO);
    ::dup2(err_, STDERR_FILENO);
    ::close(out_);
    ::close(err_);
  }
  ConsoleToLog(const ConsoleToLog&) = delete;
  ConsoleToLog& operator=(const ConsoleToLog&) = delete;

 private:
  int out_ = -1;
  int err_ = -1;
};

}  // namespace bench
