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

std::FILE* openInputFile(const char* name, std::FILE* out) {
  if (!boardFile(name)) {
    std::fprintf(out, "Input file %s is not on the board's disks.\n", name ? name : "");
    return nullptr;
  }
  std::FILE* in = boardOpen(name, "rb");
  if (!in) {
    std::fprintf(out, "Input file %s not found.\n", name);
  }
  return in;
}

std::FILE* openOutputFile(const char* name, std::FILE* out) {
  std::FILE* file = boardOpen(name, "w");
  if (!file) {
    const int error = errno;
    std::fprintf(out, "Unable to open output file %s.\n", name ? name : "");
    printErrnoLine(out, error);
  }
  return file;
}

bool closeOutputFile(std::FILE* file, const char* name, std::FILE* out) {
  const bool failed = std::ferror(file) != 0;
  int error = failed ? errno : 0;
  if (std::fclose(file) != 0 && !failed) {
    error = errno;
  }
  if (failed || error != 0) {
    std::fprintf(out, "Error: Can't write output file %s\n", name);
    printErrnoLine(out, error != 0 ? error : EIO);
    return false;
  }
  return true;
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
