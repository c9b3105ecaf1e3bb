#include "RouterControl/host/disks/disks.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "RouterControl/host/boardIdentity.h"

namespace rtos {

namespace fs = std::filesystem;

namespace {

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::vector<std::string> components(std::string_view path) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : path) {
    if (c == '/' || c == '\\') {
      if (!part.empty()) {
        parts.push_back(part);
      }
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) {
    parts.push_back(part);
  }
  return parts;
}

}  // namespace

fs::path findIgnoringCase(const fs::path& dir, std::string_view name) {
  fs::path exact = dir / std::string(name);
  std::error_code ec;
  if (fs::exists(exact, ec)) {
    return exact;
  }
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (sameIgnoringCase(it->path().filename().string(), name)) {
      return it->path();
    }
  }
  return exact;
}

bool Disks::hasAuxDisk() {
  return !boardOptions().noAuxDisk;
}

std::optional<fs::path> Disks::resolve(std::string_view boardPath) {
  const fs::path& root = boardOptions().dir;
  if (boardPath.size() > kMaxBoardPath) {
    return std::nullopt;
  }
  auto parts = components(boardPath);
  if (root.empty() || parts.empty() || boardPath.empty() || (boardPath[0] != '/' && boardPath[0] != '\\')) {
    return std::nullopt;
  }
  std::string disk;
  if (sameIgnoringCase(parts[0], "ata0")) {
    disk = "ata0";
  } else if (sameIgnoringCase(parts[0], "ata1") && hasAuxDisk()) {
    disk = "ata1";
  } else {
    return std::nullopt;
  }
  fs::path path = root / disk;
  for (std::size_t i = 1; i < parts.size(); ++i) {
    if (parts[i] == "..") {
      return std::nullopt;
    }
    if (parts[i] != ".") {
      path = findIgnoringCase(path, parts[i]);
    }
  }
  return path;
}

std::int64_t Disks::freeBytes(std::string_view boardPath) {
  auto path = resolve(boardPath);
  std::error_code ec;
  if (!path) {
    return -1;
  }
  fs::path existing = *path;
  while (!fs::exists(existing, ec) && existing.has_parent_path()) {
    existing = existing.parent_path();
  }
  auto space = fs::space(existing, ec);
  return ec ? -1 : static_cast<std::int64_t>(space.available);
}

bool Disks::createContiguous(std::string_view boardPath, std::uint64_t bytes) {
  auto path = resolve(boardPath);
  if (!path) {
    errno = ENOENT;
    return false;
  }
  int fd = ::open(path->c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0644);
  if (fd < 0) {
    return false;
  }
  // posix_fallocate answers its error instead of setting errno; the caller reads errno.
  const int error = bytes == 0 ? 0 : ::posix_fallocate(fd, 0, static_cast<off_t>(bytes));
  ::close(fd);
  if (error != 0) {
    ::unlink(path->c_str());
    errno = error;
  }
  return error == 0;
}

}  // namespace rtos
