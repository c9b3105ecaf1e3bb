#include "RouterControl/core/shell/boardFile.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

#include "RouterControl/host/disks/disks.h"
#include "RouterControl/host/shell/shell.h"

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

std::optional<std::filesystem::path> existingBoardFile(const char* command, const char* name) {
  if (!name || !*name) {
    rtos::shellPrintf("%s: name a file, as \"/ata0/NAME\"\n", command);
    return std::nullopt;
  }
  const auto file = boardFile(name);
  if (!file) {
    rtos::shellPrintf("%s: \"%s\" is not on the board's disks\n", command, name);
    return std::nullopt;
  }
  std::error_code ec;
  const bool regular = std::filesystem::is_regular_file(*file, ec);
  if (!regular || ::access(file->c_str(), R_OK) != 0) {
    const int error = regular ? errno : (std::filesystem::exists(*file, ec) ? EISDIR : ENOENT);
    rtos::shellPrintf("%s: Can't open \"%s\"\n       (0x%X) %s\n", command, name, error, std::strerror(error));
    return std::nullopt;
  }
  return file;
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
