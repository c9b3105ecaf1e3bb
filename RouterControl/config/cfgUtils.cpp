#include "RouterControl/config/cfgUtils.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/bootNames.h"
#include "RouterControl/core/buildIdentity.h"
#include "RouterControl/core/log/events/exlogLib.h"
#include "RouterControl/core/shell/boardFile.h"
#include "RouterControl/core/util/crc16.h"
#include "RouterControl/host/disks/disks.h"
#include "RouterControl/host/shell/shell.h"

namespace rc {
namespace {

namespace fs = std::filesystem;

std::optional<fs::path> hostPath(const char* boardPath) {
  if (boardPath == nullptr) {
    return std::nullopt;
  }
  return rtos::Disks::resolve(boardPath);
}

bool startsWith(const std::string& text, const std::string& prefix) {
  return !prefix.empty() && text.compare(0, prefix.size(), prefix) == 0;
}

// The text after the last '.', or the empty end when there is none.
std::string extension(const std::string& name) {
  const auto dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

bool matches(const std::string& name, int kind) {
  switch (kind) {
    case ANY_IMAGE:
      return isBootableImage(name.c_str()) || isConfigImage(name.c_str());
    case BOOTABLE_IMAGE:
      return isBootableImage(name.c_str());
    case CONFIG_IMAGE:
      return isConfigImage(name.c_str());
    default:
      return false;
  }
}

bool skippedDirectory(const std::string& name, bool skipRecycled) {
  return name.empty() || name == "." || name == ".." ||
         (skipRecycled && (name == "recycled" || name == "RECYCLED"));
}

// Walks `dir` (a board path) depth first in the file system's order, handing every
// regular file that matches `kind` to `take` with its board and host paths.
template <typename Take>
void walk(const std::string& dir, int kind, bool skipRecycled, const Take& take) {
  const auto host = rtos::Disks::resolve(dir);
  std::error_code error;
  if (!host) {
    return;
  }
  fs::directory_iterator it(*host, error);
  if (error) {
    return;
  }
  for (const auto& entry : it) {
    const std::string name = entry.path().filename().string();
    const std::string path = dir + "/" + name;
    if (entry.is_regular_file(error)) {
      if (matches(path, kind)) {
        take(path, entry.path());
      }
    } else if (entry.is_directory(error) && !skippedDirectory(name, skipRecycled)) {
      walk(path, kind, skipRecycled, take);
    }
  }
}

int listShow(const char* command, const char* dir, int kind, const char* format) {
  if (!isFSPresent(dir)) {
    rtos::shellPrintf("%s: \"%s\" is not a folder on the board's disks\n", command, dir == nullptr ? "" : dir);
    return -1;
  }
  const auto images = findAllImages(dir, kind);
  for (const auto& image : images) {
    rtos::shellPrintf(format, image.fileName.c_str());
  }
  return 0;
}

}  // namespace

bool isFSPresent(const char* path) {
  std::error_code error;
  const auto host = hostPath(path);
  if (host && fs::exists(*host, error)) {
    return true;
  }
  logEvent(Severity::WARN, Component::SYSTEM, Effects::NOTHING, 33, {path == nullptr ? "" : path});
  return false;
}

bool isBootableImage(const char* name) {
  if (name == nullptr) {
    return false;
  }
  const std::string text = name;
  BootNames::Instance();  // the names come from the boot line
  for (int copy = BootNames::CURRENT; copy <= BootNames::PREVIOUS; ++copy) {
    if (startsWith(text, BootNames::Name(BootNames::SYSTEM_FILE, static_cast<BootNames::COPY>(copy)))) {
      return true;
    }
  }
  if (text.find("VXWORKS") != std::string::npos) {
    return true;
  }
  return startsWith(extension(text), "SYS") && text.find("BOOTROM") == std::string::npos;
}

bool isConfigImage(const char* name) {
  if (name == nullptr) {
    return false;
  }
  const std::string text = name;
  BootNames::Instance();
  for (int copy = BootNames::CURRENT; copy <= BootNames::PREVIOUS; ++copy) {
    if (startsWith(text, BootNames::Name(BootNames::CONFIG_FILE, static_cast<BootNames::COPY>(copy)))) {
      return true;
    }
  }
  return startsWith(extension(text), "CFG");
}

std::vector<ImageEntry> findAllImages(const char* dir, int kind) {
  std::vector<ImageEntry> found;
  if (dir == nullptr) {
    return found;
  }
  walk(dir, kind, true, [&](const std::string& path, const fs::path& host) {
    ImageEntry entry;
    entry.kind = kind != ANY_IMAGE ? static_cast<ImageKind>(kind)
                                   : (isConfigImage(path.c_str()) ? CONFIG_IMAGE : BOOTABLE_IMAGE);
    entry.fileName = path;
    entry.size = computeSize(path.c_str());
    entry.crc16 = GetFileCrc16(host, path);
    // A find of both kinds gets the version of its own kind.
    extractVersion(path.c_str(), entry.version, entry.kind);
    const bool known = std::any_of(found.begin(), found.end(), [&](const ImageEntry& other) {
      return other.version == entry.version && other.size == entry.size && other.crc16 == entry.crc16;
    });
    if (!known) {
      found.insert(found.begin(), std::move(entry));
    }
  });
  return found;
}

int countImages(const char* dir, int kind) {
  if ((kind != BOOTABLE_IMAGE && kind != CONFIG_IMAGE) || !isFSPresent(dir)) {
    return 0;
  }
  int count = 0;
  walk(dir, kind, false, [&count](const std::string&, const fs::path&) { ++count; });
  return count;
}

std::uint32_t computeSize(const char* path) {
  std::error_code error;
  const auto host = hostPath(path);
  if (!host) {
    return 0;
  }
  const auto size = fs::file_size(*host, error);
  return error ? 0 : static_cast<std::uint32_t>(size);
}

int extractVersion(const char* path, std::string& version, int kind) {
  version.clear();
  if (kind == CONFIG_IMAGE && path != nullptr) {
    version = BoardConfig::Instance().GetConfigVersionFromFile(path);
  }
  return -1;
}

int bootablesShow(const char* dir) {
  return listShow("bootablesShow", dir, BOOTABLE_IMAGE, "%s is bootable\n");
}

int configsShow(const char* dir) {
  return listShow("configsShow", dir, CONFIG_IMAGE, "%s is a configuration file\n");
}

int versionStringShow(const char* file) {
  if (!existingBoardFile("versionStringShow", file)) {
    return -1;
  }
  const char* name = file;
  rtos::shellPrintf("%s: no version string present.\n", name);
  if (isBootableImage(name)) {
    rtos::shellPrintf("(Version string not found.)\n");
  } else {
    rtos::shellPrintf("('%s' is not a bootable image.)\n", name);
  }
  return -1;
}

int versionShow() {
  rtos::shellPrintf("* Ravelin Firmware %s *\n", prettyVersion);
  rtos::shellPrintf("Compiled: %s, By: %s, On: %s\n", creationDate, creationAuthor, creationHost);
  rtos::shellPrintf("CVS tag: %s.\n", cvsTagUsed);
  return 0;
}

std::uint64_t fsSpaceAvailable64(const char* path) {
  if (!isFSPresent(path)) {
    return 0;
  }
  const std::int64_t free = rtos::Disks::freeBytes(path);
  return free < 0 ? 0 : static_cast<std::uint64_t>(free);
}

std::uint32_t fsSpaceAvailable(const char* path) {
  const std::uint64_t free = fsSpaceAvailable64(path);
  return free > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<std::uint32_t>(free);
}

namespace {

// The shell's computeSize: a file that is not there is said, not answered as 0 bytes.
int computeSizeCommand(const char* path) {
  if (!existingBoardFile("computeSize", path)) {
    return -1;
  }
  return static_cast<int>(computeSize(path));
}

// The shell's fsSpaceAvailable: the answer is a 32-bit count, shown signed; a larger disk is
// answered with the largest positive count, and said.
int fsSpaceAvailableCommand(const char* path) {
  if (!isFSPresent(path)) {
    rtos::shellPrintf("fsSpaceAvailable: \"%s\" is not on the board's disks\n", path == nullptr ? "" : path);
    return -1;
  }
  const std::uint64_t free = fsSpaceAvailable64(path);
  constexpr std::uint64_t largest = 0x7FFFFFFF;
  if (free > largest) {
    rtos::shellPrintf("fsSpaceAvailable: %llu bytes free, more than the answer holds; it gives %llu\n",
                      static_cast<unsigned long long>(free), static_cast<unsigned long long>(largest));
    return static_cast<int>(largest);
  }
  return static_cast<int>(free);
}

}  // namespace

void cfgUtilsAdd() {
  auto& shell = rtos::Shell::instance();
  shell.addFunction("bootablesShow", "bootablesShow \"dir\": the bootable images under a directory", &bootablesShow);
  shell.addFunction("configsShow", "configsShow \"dir\": the configuration files under a directory", &configsShow);
  shell.addFunction("countImages", "countImages \"dir\", kind: bootable (1) or configuration (2) files",
                    &countImages);
  shell.addFunction("computeSize", "computeSize \"file\": the file's size in bytes", &computeSizeCommand);
  shell.addFunction("isFSPresent", "isFSPresent \"path\": whether the path is there", &isFSPresent);
  shell.addFunction("versionStringShow", "versionStringShow \"file\": the version string of an image",
                    &versionStringShow);
  shell.addFunction("versionShow", "the firmware's build identification", &versionShow);
  shell.addFunction("fsSpaceAvailable", "fsSpaceAvailable \"path\": free bytes of its disk (at most 2147483647)",
                    &fsSpaceAvailableCommand);
}

}  // namespace rc
