#include "cli/outputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace cli {

bool replaceFile(const std::filesystem::path& path, std::string_view bytes, std::string* error) {
  const auto fail = [&](int code) {
    *error = "cannot write " + path.string() + ": " + std::strerror(code);
    return false;
  };
  std::string pattern = path.string() + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) {
    return fail(errno);
  }
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      const int code = n < 0 ? errno : EIO;
      ::close(fd);
      ::unlink(name.data());
      return fail(code);
    }
    written += static_cast<std::size_t>(n);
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
  if (::rename(name.data(), path.c_str()) != 0) {
    const int code = errno;
    ::unlink(name.data());
    return fail(code);
  }
  return true;
}

}  // namespace cli
