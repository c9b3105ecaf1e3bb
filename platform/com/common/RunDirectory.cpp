#include "platform/com/common/RunDirectory.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <vector>

#include "platform/com/common/ComSettings.h"
#include "platform/com/common/HResult.h"
#include "platform/registry/InstallationRoot.h"

namespace platform::com::run {

namespace {

std::optional<gid_t> groupId(const std::string& name) {
  std::vector<char> buffer(16384);
  group g{}, *result = nullptr;
  if (getgrnam_r(name.c_str(), &g, buffer.data(), buffer.size(), &result) != 0 || !result)
    return std::nullopt;
  return g.gr_gid;
}

// A socket address for `path`; when the path is too long, the address names it through
// an open descriptor of its directory, kept in `dirFd` for the caller to close.
bool makeAddress(const std::filesystem::path& path, sockaddr_un& addr, int& dirFd) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  std::string text = path.string();
  dirFd = -1;
  if (text.size() >= sizeof addr.sun_path) {
    dirFd = ::open(path.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
      return false;
    text = "/proc/self/fd/" + std::to_string(dirFd) + "/" + path.filename().string();
    if (text.size() >= sizeof addr.sun_path) {
      ::close(dirFd);
      dirFd = -1;
      errno = ENAMETOOLONG;
      return false;
    }
  }
  std::memcpy(addr.sun_path, text.c_str(), text.size() + 1);
  return true;
}

}  // namespace

std::filesystem::path directory() {
  return platform::registry::installationRoot() / "run";
}

std::filesystem::path socketPath(const std::string& appId) {
  return directory() / (appId + ".sock");
}
std::filesystem::path instanceLockPath(const std::string& appId) {
  return directory() / (appId + ".lock");
}
std::filesystem::path startLockPath(const std::string& appId) {
  return directory() / (appId + ".start");
}
std::filesystem::path logPath(const std::string& appId) {
  return directory() / (appId + ".log");
}

void prepare(const ComSettings& settings) {
  auto dir = directory();
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  mode_t mode = 0700;
  if (!settings.group.empty()) {
    auto gid = groupId(settings.group);
    if (!gid)
      throw ComError(E_ACCESSDENIED, "the group \"" + settings.group + "\" of the components' settings is unknown");
    if (::chown(dir.c_str(), static_cast<uid_t>(-1), *gid) != 0)
      throw ComError(E_ACCESSDENIED,
                     "cannot give " + dir.string() + " to group " + settings.group + ": " + std::strerror(errno));
    mode = 02770;
  }
  if (::chmod(dir.c_str(), mode) != 0)
    throw ComError(E_ACCESSDENIED, "cannot set the mode of " + dir.string() + ": " + std::strerror(errno));
}

std::filesystem::path prepareFolder(const ComSettings& settings, const std::string& name) {
  prepare(settings);
  auto dir = directory() / name;
  std::error_code ec;
  std::filesystem::create_directory(dir, ec);
  struct stat parent {};
  // The folder takes the run directory's group (set-group bit) and mode.
  if (::stat(directory().c_str(), &parent) != 0 || ::chmod(dir.c_str(), parent.st_mode & 07777) != 0)
    throw ComError(E_ACCESSDENIED, "cannot prepare " + dir.string() + ": " + std::strerror(errno));
  return dir;
}

mode_t socketMode(const ComSettings& settings) {
  return settings.group.empty() ? 0600 : 0660;
}

int connectUnix(const std::filesystem::path& path) {
  sockaddr_un addr;
  int dirFd;
  if (!makeAddress(path, addr, dirFd))
    return -1;
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int rc = fd < 0 ? -1 : ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  int e = errno;
  if (dirFd >= 0)
    ::close(dirFd);
  if (rc < 0) {
    if (fd >= 0)
      ::close(fd);
    errno = e;
    return -1;
  }
  return fd;
}

int sendDatagram(const std::filesystem::path& path, const void* data, std::size_t size) {
  sockaddr_un addr;
  int dirFd;
  if (!makeAddress(path, addr, dirFd))
    return errno;
  int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  int e = 0;
  if (fd < 0 || ::sendto(fd, data, size, MSG_DONTWAIT | MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&addr),
                         sizeof addr) < 0)
    e = errno;
  if (fd >= 0)
    ::close(fd);
  if (dirFd >= 0)
    ::close(dirFd);
  return e;
}

int listenUnix(const std::filesystem::path& path, mode_t mode, int type) {
  const bool datagram = type == SOCK_DGRAM;
  // A stream socket's file appears under its name only once the socket listens: bound there
  // at once, it would refuse a client that finds the file before listen(), and that client
  // would take the server for gone. So it is bound under a name of this process's own beside
  // it, listens, and is then renamed into place (never over a file that is there).
  static std::atomic<unsigned> binds{0};
  const std::filesystem::path bound =
      datagram ? path
               : path.parent_path() / ("." + path.filename().string() + "." + std::to_string(::getpid()) + "." +
                                       std::to_string(binds++) + ".binding");
  sockaddr_un addr;
  int dirFd;
  if (!makeAddress(bound, addr, dirFd))
    throw std::system_error(errno, std::generic_category(), path.string());
  int fd = ::socket(AF_UNIX, (datagram ? SOCK_DGRAM | SOCK_NONBLOCK : SOCK_STREAM) | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    const int e = errno;
    if (dirFd >= 0)
      ::close(dirFd);
    throw std::system_error(e, std::generic_category(), "socket");
  }
  // The socket file takes its mode from the umask at bind time.
  mode_t old = ::umask(0777 & ~mode);
  int rc = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  int e = errno;
  ::umask(old);
  const bool madeFile = rc == 0 && !datagram;
  if (rc == 0 && !datagram && ::listen(fd, 64) != 0) {
    rc = -1;
    e = errno;
  }
  if (rc == 0 && !datagram && ::renameat2(AT_FDCWD, bound.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) != 0) {
    rc = -1;
    // As bind() says of a name that is taken.
    e = errno == EEXIST ? EADDRINUSE : errno;
  }
  if (dirFd >= 0)
    ::close(dirFd);
  if (rc != 0) {
    if (madeFile)
      ::unlink(bound.c_str());
    ::close(fd);
    throw std::system_error(e, std::generic_category(), "cannot listen on " + path.string());
  }
  return fd;
}

bool peerAllowed(uid_t uid, const ComSettings& settings) {
  return peerAllowed(uid, ::geteuid(), settings);
}

bool peerAllowed(uid_t uid, uid_t owner, const ComSettings& settings) {
  if (uid == owner)
    return true;
  if (settings.group.empty())
    return false;
  auto gid = groupId(settings.group);
  if (!gid)
    return false;
  std::vector<char> buffer(16384);
  passwd pw{}, *result = nullptr;
  if (getpwuid_r(uid, &pw, buffer.data(), buffer.size(), &result) != 0 || !result)
    return false;
  if (pw.pw_gid == *gid)
    return true;
  int count = 64;
  std::vector<gid_t> groups(count);
  if (getgrouplist(pw.pw_name, pw.pw_gid, groups.data(), &count) < 0) {
    groups.resize(count);
    if (getgrouplist(pw.pw_name, pw.pw_gid, groups.data(), &count) < 0)
      return false;
  }
  groups.resize(count);
  for (gid_t g : groups)
    if (g == *gid)
      return true;
  return false;
}

}  // namespace platform::com::run
