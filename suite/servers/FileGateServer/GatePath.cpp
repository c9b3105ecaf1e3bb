#include "suite/servers/FileGateServer/GatePath.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/sys/NameLookup.h"
#include "platform/sys/OpenBeneath.h"

namespace suite::filegate {

std::optional<std::string> CheckName(const char* name, const char* length, bool given, std::uint16_t size,
                                     std::string_view text) {
  if (!given)
    return std::string(name);
  if (size == 0)
    return std::string(length);
  // The array the client sent: the text and its terminating NUL, as far as the length
  // reaches; the name is the string up to the first NUL.
  const std::size_t array = std::min<std::size_t>(size, text.size() + 1);
  const auto nul = text.find('\0');
  const std::string_view s = text.substr(0, std::min(nul, array));
  const std::string n(name);
  if (s.find('\\') != std::string_view::npos)
    return "strchr((const char *)" + n + ",'\\\\')==NULL";
  if (s.find(':') != std::string_view::npos)
    return "strchr((const char *)" + n + ",':')==NULL";
  if (s.find("..") != std::string_view::npos)
    return "strstr((const char *)" + n + ",\"..\")==NULL";
  if (std::min(nul, text.size()) + 1 > array)
    return "memchr(" + n + ",0," + length + ")";
  // Linux splits paths at "/" too; a control character or a NUL before the end of the
  // text names no file a client could mean.
  if (s.find('/') != std::string_view::npos)
    return "strchr((const char *)" + n + ",'/')==NULL";
  if (nul != std::string_view::npos && nul < text.size())
    return "no NUL inside " + n;
  if (std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }))
    return "no control character in " + n;
  return std::nullopt;
}

std::optional<std::string> NormalizeString(std::string_view name) {
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
  if (name.empty())
    return std::nullopt;
  std::string upper(name);
  for (auto& c : upper)
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

std::optional<std::vector<std::string>> LocationFolders(std::uint16_t location) {
  std::vector<std::string> folders;
  const bool appData = location & 0x0002;
  if (appData)
    folders.push_back("AppData");
  switch (location & 0x001C) {
    case 0x00:
      if (!appData)
        return std::nullopt;
      break;
    case 0x04:
      folders.push_back("active");
      break;
    case 0x08:
      folders.push_back("config");
      break;
    case 0x0C:
      folders.push_back("SignalEditor");
      break;
    case 0x10:
      folders.push_back("PMap");
      break;
    default:
      return std::nullopt;
  }
  return folders;
}

namespace {
// Links inside the gate's folder are followed: the kernel still keeps every step beneath it.
int OpenAt2(int dir, const std::string& path, int flags, mode_t mode) {
  return platform::sys::OpenBeneath(dir, path, flags, mode, platform::sys::Links::kFollowedInside);
}
}  // namespace

Beneath::Beneath(const std::filesystem::path& root) {
  root_ = ::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (root_ < 0)
    throw std::system_error(errno, std::generic_category(), "cannot open " + root.string());
}

Beneath::~Beneath() {
  if (root_ >= 0)
    ::close(root_);
}

std::vector<std::string> Beneath::List(const std::string& folder) {
  std::vector<std::string> names;
  int fd = OpenAt2(root_, folder, O_RDONLY | O_DIRECTORY, 0);
  if (fd < 0)
    return names;
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return names;
  }
  while (auto* e = ::readdir(dir)) {
    std::string n = e->d_name;
    if (n != "." && n != "..")
      names.push_back(n);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

std::string Beneath::Resolve(const std::string& folder, std::string_view name) {
  // An entry of exactly that name is the one (as the lookup in the listing prefers it),
  // found without reading the folder; a link is the entry itself, not where it leads.
  if (!name.empty()) {
    const int fd = OpenAt2(root_, Join(folder, name), O_PATH | O_NOFOLLOW, 0);
    if (fd >= 0) {
      ::close(fd);
      return std::string(name);
    }
  }
  return platform::sys::findIgnoringCase(List(folder), name).value_or(std::string(name));
}

std::optional<std::string> Beneath::MakeFolders(const std::vector<std::string>& folders, const std::string& from) {
  std::string reached = from;
  for (const auto& f : folders) {
    // A folder of exactly that name is the one, as Resolve would find it; none is made.
    if (!f.empty()) {
      const int exact = OpenAt2(root_, Join(reached, f), O_PATH | O_DIRECTORY | O_NOFOLLOW, 0);
      if (exact >= 0) {
        ::close(exact);
        reached = Join(reached, f);
        continue;
      }
    }
    const auto name = Resolve(reached, f);
    int dir = OpenAt2(root_, reached, O_PATH | O_DIRECTORY, 0);
    if (dir < 0)
      return std::nullopt;
    ::mkdirat(dir, name.c_str(), 0777);  // an existing folder is fine
    ::close(dir);
    reached = Join(reached, name);
  }
  int check = OpenAt2(root_, reached, O_PATH | O_DIRECTORY, 0);
  if (check < 0)
    return std::nullopt;
  ::close(check);
  return reached;
}

int Beneath::Open(const std::string& relative, int flags, mode_t mode) {
  // Without O_NONBLOCK the open of a named pipe waits for its other end, and the gate's one
  // loop with it; the type is checked on what was opened, so nothing swapped in after a
  // look at the name gets past.
  const int fd = OpenAt2(root_, relative, flags | O_NOCTTY | O_NONBLOCK, mode);
  if (fd < 0) {
    // A pipe opened for writing with no reader, or a socket.
    if (errno == ENXIO || errno == EOPNOTSUPP)
      errno = EACCES;
    return -1;
  }
  if (platform::sys::KeepPlainFile(fd, !(flags & O_NONBLOCK)) < 0) {
    // A folder keeps its own answer; a pipe, a device or a socket is refused as access.
    if (errno == EINVAL)
      errno = EACCES;
    return -1;
  }
  return fd;
}

int Beneath::Stat(const std::string& relative, struct stat* st) {
  int fd = OpenAt2(root_, relative, O_PATH, 0);
  if (fd < 0)
    return -1;
  int rc = ::fstat(fd, st);
  const int saved = errno;
  ::close(fd);
  errno = saved;
  return rc;
}

int Beneath::Unlink(const std::string& folder, const std::string& name) {
  int dir = OpenAt2(root_, folder, O_PATH | O_DIRECTORY, 0);
  if (dir < 0)
    return -1;
  int rc = ::unlinkat(dir, name.c_str(), 0);
  const int saved = errno;
  ::close(dir);
  errno = saved;
  return rc;
}

}  // namespace suite::filegate
