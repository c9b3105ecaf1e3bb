#include "RouterControl/core/shell/boardFile.h"

#include <cerrno>
#include <cstring>

#include "RouterControl/host/disks.h"

namespace rc {

std::string boardPathOf(const char* name) {
  if (!name) {
    return {};
  }
  return name[0] == '/' ? std::string(name) : std::string(kCurrentDirectory) + name;
}

std::optional<std::filesystem::path> boardFile(const char* name) {
  if (!name || !*name) {
    return std::nullopt;
  }
  return rtos::Disks::resolve(boardPathOf(name));
}

std::FILE* boardOpen(const char* name, const char* mode) {
  const auto file = boardFile(name);
  if (!file) {
    errno = ENOENT;
    return nullptr;
  }
  return std::fopen(file->c_str(), mode);
}

void printErrnoLine(std::FILE* out, int error) {
  std::fprintf(out, "       (0x%X) %s\n", error, std::strerror(error));
}

}  // namespace rc

namespace rc {
void printError(std::FILE* out, const char* what, int error) {
  std::fprintf(out, "%s: %s\n", what, std::strerror(error));
}
}  // namespace rc
