#include "platform/com/common/ActivatorRecord.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/com/common/RunDirectory.h"

namespace platform::com::run {

namespace {

flock wholeFile(short type) {
  flock lock{};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;
  return lock;
}

}  // namespace

std::filesystem::path activatorRecordPath() {
  return directory() / "activator.lock";
}

std::optional<ActivatorRecord> ActivatorRecord::take() {
  const auto path = activatorRecordPath();
  // Readable by the servers of the product's group, which look at its lock.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0)
    throw std::system_error(errno, std::generic_category(), "cannot open " + path.string());
  auto lock = wholeFile(F_WRLCK);
  if (::fcntl(fd, F_SETLK, &lock) != 0) {
    const int e = errno;
    ::close(fd);
    if (e == EACCES || e == EAGAIN)
      return std::nullopt;
    throw std::system_error(e, std::generic_category(), "cannot lock " + path.string());
  }
  return ActivatorRecord(fd);
}

std::optional<pid_t> ActivatorRecord::holder() {
  int fd = ::open(activatorRecordPath().c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return std::nullopt;
  auto lock = wholeFile(F_WRLCK);
  const int rc = ::fcntl(fd, F_GETLK, &lock);
  ::close(fd);
  if (rc != 0 || lock.l_type == F_UNLCK || lock.l_pid <= 0)
    return std::nullopt;
  return lock.l_pid;
}

}  // namespace platform::com::run
