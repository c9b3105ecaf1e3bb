#include "cli/outputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace cli {

namespace {

// Writes all of `bytes` to `fd`; the errno of the failure, or 0.
int writeAll(int fd, std::string_view bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return n < 0 ? errno : EIO;
    }
    written += static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace

bool replaceFile(const std::filesystem::path& path, std::string_view bytes, std::string* error) {
  const auto fail = [&](int code) {
    *error = "cannot write " + path.string() + ": " + std::strerror(code);
    return false;
  };
  // A link is followed: the file it names is the one replaced, and the link stays.
  std::string target = path.string();
  struct stat info{};
  if (::stat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
    // A pipe, a device or a terminal (standard output among them) is written as it is:
    // nothing can be replaced there, and a file put in its place would hide it.
    const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
      return fail(errno);
    }
    int code = writeAll(fd, bytes);
    if (::close(fd) != 0 && code == 0 && errno != EINTR) {
      code = errno;
    }
    return code == 0 || fail(code);
  }
  std::error_code ignored;
  if (std::filesystem::is_symlink(path, ignored)) {
    const auto resolved = std::filesystem::canonical(path, ignored);
    if (!ignored) {
      target = resolved.string();
    }
  }
  std::string pattern = target + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) {
    return fail(errno);
  }
  if (const int code = writeAll(fd, bytes); code != 0) {
    ::close(fd);
    ::unlink(name.data());
    return fail(code);
  }
  // mkstemp creates the file for its owner only; an output file gets the usual mode.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  const bool synced = ::fsync(fd) == 0;
  const int syncError = errno;
  if (::close(fd) != 0 || !synced) {
    const int code = synced ? errno : syncError;
    ::unlink(name.data());
    return fail(code);
  }
  if (::rename(name.data(), target.c_str()) != 0) {
    const int code = errno;
    ::unlink(name.data());
    return fail(code);
  }
  return true;
}

}  // namespace cli
