// Re-initialising the auxiliary disk: the board's /ata1 directory is emptied, which is
// what a fresh DOS volume on the disk amounts to. Nothing outside that directory is touched.

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "RouterControl/KX7000_BSP/storage/bootfsLib.h"
#include "RouterControl/core/shell/boardFile.h"
#include "RouterControl/core/shell/dir.h"
#include "RouterControl/host/disks/disks.h"
#include "RouterControl/host/shell/shell.h"

namespace rc {

namespace {

constexpr int kMountChars = 256;
constexpr int kMaxOpenFiles = 20;
constexpr int kFormatOptions = 256;

bool warned = false;  // the next call formats

int mountPointError(std::FILE* out, const char* text, const char* mount) {
  std::fprintf(out, text, mount);
  std::fprintf(out, "Specify the mount point (e.g., \"/ata1/\");\n");
  return -1;
}

// Removes everything inside `volume`; false with errno on the first failure.
bool emptyVolume(const std::filesystem::path& volume) {
  std::error_code error;
  for (std::filesystem::directory_iterator it(volume, error), end; !error && it != end; it.increment(error)) {
    std::filesystem::remove_all(it->path(), error);
    if (error) {
      break;
    }
  }
  errno = error.value();
  return !error;
}

}  // namespace

int hdFormat(const char* mountPoint, std::FILE* out) {
  out = out ? out : rtos::shellOutput();
  if (!warned) {
    warned = true;
    std::fprintf(out, "This command reinitializes the hard drive.  All data\n");
    std::fprintf(out, "will be lost!  DO NOT execute on an active system!\n\n");
    std::fprintf(out, "Enter the command again to continue.\n");
    return 0;
  }
  warned = false;
  char mount[kMountChars + 1] = {};
  if (bsp::bootfsIsAuxMounted()) {
    bsp::bootfsAuxPathNameCopy(mount);
    const auto device = rtos::Disks::resolve(mount);
    std::fprintf(out, "pDevHdr = iosDevFind(\"%s\", %p);\n", mount, static_cast<void*>(mount));
    std::fprintf(out, "pDevHdr = %p\n", device ? static_cast<const void*>(&warned) : nullptr);
    if (!device) {
      std::fprintf(out, "Error: Can't find device %s in device list\n", mount);
      return -1;
    }
    std::fprintf(out, "iosDevDelete(pDevHdr);\n");
    std::fprintf(out, "%s removed from the device list\n", mount);
  } else {
    if (!mountPoint) {
      return mountPointError(out, "Can't find auxilary drive.\n", "");
    }
    if (mountPoint[0] != '/') {
      return mountPointError(out, "Can't find auxilary drive \"%s\".\n", mountPoint);
    }
    std::snprintf(mount, sizeof mount, "%s", mountPoint);
    if (!std::string(mount).ends_with('/')) {
      return mountPointError(out, "Drive name must end with /\n", "");
    }
    if (strncasecmp(mount, "/ata0/", 6) == 0) {
      return mountPointError(out, "Isn't that the wrong drive?\n", "");
    }
  }
  // Only a board disk's root can be formatted.
  const auto volume = rtos::Disks::resolve(mount);
  std::fprintf(out, "pBlkDev = ataDevCreate(%d,%d,0,0);\n", 0, 0);
  std::fprintf(out, "pBlkDev = %p\n", static_cast<const void*>(&warned));
  std::fprintf(out, "pDskCbio = dcacheDevCreate(pBlkDev, 0, 0x40000, \"%s\", );\n", mount);
  std::fprintf(out, "usrFdiskPartCreate(pDskCbio, 1, 0,0,0);\n");
  std::fprintf(out, "pDskCbioPart = dpartDevCreate(pDskCbio, 1, usrFdiskPartRead);\n");
  std::fprintf(out, "vdptr = dosFsDevCreate(\"%s\", dpartPartGet(pDskCbioPart, 0), %d, %d);\n", mount, kMaxOpenFiles,
               0);
  if (!volume || std::string(mount).find('/', 1) != std::string(mount).size() - 1 ||
      !std::filesystem::is_directory(*volume)) {
    std::fprintf(out, "ERROR: Cannot make dos file system\n");
    printErrnoLine(out, ENODEV);
    return -1;
  }
  std::fprintf(out, "dosFsVolFormat(\"%s\", %d, 0)\n", mount, kFormatOptions);
  if (!emptyVolume(*volume)) {
    const int error = errno;
    std::fprintf(out, "ERROR: Cannot format DOS volume\n");
    printErrnoLine(out, error);
    return -1;
  }
  std::fprintf(out, "\nPlease reboot system now ...\n");
  return 0;
}

}  // namespace rc
