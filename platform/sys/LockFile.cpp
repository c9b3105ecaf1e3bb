#include "platform/sys/LockFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>
#include <thread>

namespace platform::sys {

std::optional<LockFile> LockFile::take(const std::filesystem::path& path, bool wait) {
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0)
    throw std::system_error(errno, std::generic_category(), "cannot open lock file " + path.string());
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB));
  } while (rc < 0 && errno == EINTR);
  if (rc < 0) {
    int e = errno;
    ::close(fd);
    if (e == EWOULDBLOCK)
      return std::nullopt;
    throw std::system_error(e, std::generic_category(), "cannot lock " + path.string());
  }
  return LockFile(fd);
}

LockFile LockFile::acquire(const std::filesystem::path& path) {
  return std::move(*take(path, true));
}

std::optional<LockFile> LockFile::tryAcquire(const std::filesystem::path& path) {
  return take(path, false);
}

std::optional<LockFile> LockFile::acquireFor(const std::filesystem::path& path, std::chrono::milliseconds timeout) {
  // A blocking flock cannot be given a deadline without a signal to the calling
  // thread, so the wait is made of attempts that never block, a short pause apart
  // (growing to 20 ms), ending at the deadline.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  auto pause = std::chrono::milliseconds(1);
  while (true) {
    if (auto lock = take(path, false))
      return lock;
    auto now = std::chrono::steady_clock::now();
    if (now >= deadline)
      return std::nullopt;
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, std::chrono::milliseconds(20));
  }
}

void LockFile::write(const std::string& text) {
  if (::ftruncate(fd_.get(), 0) != 0 ||
      ::pwrite(fd_.get(), text.data(), text.size(), 0) != static_cast<ssize_t>(text.size()))
    throw std::system_error(errno, std::generic_category(), "cannot write lock file");
}

}  // namespace platform::sys
