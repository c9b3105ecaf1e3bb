#include "platform/sys/OpenBeneath.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace platform::sys {

int OpenBeneath(int dir, const std::string& path, int flags, mode_t mode, Links links) {
  open_how how{};
  how.flags = static_cast<std::uint64_t>(flags | O_CLOEXEC | (links == Links::kRefused ? O_NOFOLLOW : 0));
  how.mode = (flags & O_CREAT) ? mode : 0;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS | (links == Links::kRefused ? RESOLVE_NO_SYMLINKS : 0);
  for (;;) {
    long fd = ::syscall(SYS_openat2, dir, path.empty() ? "." : path.c_str(), &how, sizeof how);
    // EAGAIN: a rename elsewhere raced the lookup; the kernel asks for another try.
    if (fd >= 0 || errno != EAGAIN)
      return static_cast<int>(fd);
  }
}

int KeepPlainFile(int fd, bool blocking) {
  struct stat st {};
  int refused = 0;
  if (::fstat(fd, &st) != 0)
    refused = errno;
  else if (S_ISDIR(st.st_mode))
    refused = EISDIR;
  else if (!S_ISREG(st.st_mode))
    refused = EINVAL;
  else if (blocking && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
    refused = errno;
  if (refused == 0)
    return fd;
  ::close(fd);
  errno = refused;
  return -1;
}

}  // namespace platform::sys
