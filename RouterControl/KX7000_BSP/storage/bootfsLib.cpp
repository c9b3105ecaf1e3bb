#include "RouterControl/KX7000_BSP/storage/bootfsLib.h"

#include <cstring>
#include <filesystem>
#include <string>

#include "RouterControl/KX7000_BSP/board/driverError.h"
#include "RouterControl/KX7000_BSP/board/sysLib.h"
#include "RouterControl/host/boardIdentity.h"
#include "RouterControl/host/bootLine.h"
#include "RouterControl/host/disks/disks.h"

namespace bsp {
namespace {

struct FsDev {
  int controller;
  int drive;
  int mounted;
  int checked;
  int kind;  // 0 boot, 1 auxiliary
  char name[12];
};

struct BootState {
  FsDev devs[2] = {{0, 1, 0, 0, 0, "/ata0"}, {0, 0, 0, 0, 1, "/ata1"}};
  char bootMount[12] = "";
  char auxMount[12] = "";
  int bootController = 0;
  int bootDrive = 0;
  int bootPresent = 0;
  int auxPresent = 0;
  int floppyPresent = 0;
  int remoteBoot = 0;
};

BootState boot;

bool startsWith(const std::string& text, const char* prefix) {
  return text.rfind(prefix, 0) == 0;
}

// The disk answers when its directory under the board directory exists.
bool configureDisk(const FsDev& dev) {
  if (dev.kind == 1 && !rtos::Disks::hasAuxDisk()) {
    return false;
  }
  auto path = rtos::Disks::resolve(dev.name);
  std::error_code ec;
  return path && std::filesystem::is_directory(*path, ec);
}

void copyName(char (&to)[12], const std::string& from) {
  std::strncpy(to, from.c_str(), sizeof to - 1);
  to[sizeof to - 1] = '\0';
}

void checkDisk(FsDev& dev) {
  // The disks are host directories: the check is that the disk still answers.
  if (configureDisk(dev)) {
    dev.checked = 1;
  }
}

bool prefixOf(const char* dev, const char* name) {
  return std::strncmp(name, dev, std::strlen(dev)) == 0;
}

}  // namespace

std::string bootLineGet() {
  if (!rtos::boardOptions().bootLine.empty()) {
    return rtos::boardOptions().bootLine;
  }
  char stored[kNvRamSize + 1] = "";
  if (!rtos::boardOptions().dir.empty() && std::filesystem::exists(rtos::boardOptions().dir / "nvram") &&
      sysNvRamGet(stored, kNvRamSize, 0) == 0 && stored[0] != '\0') {
    return stored;
  }
  return "ata(0,0)host:/ata0/vxWorks o=gei";
}

int bootfsInit() {
  rtos::BootParams params;
  if (auto parsed = rtos::BootLine::parse(bootLineGet())) {
    params = *parsed;
  }
  if (startsWith(params.bootDev, "lnPci") || startsWith(params.bootDev, "fei") || startsWith(params.bootDev, "gei")) {
    boot.remoteBoot = 1;
  }
  if (boot.bootPresent) {
    return 0;
  }
  for (auto& dev : boot.devs) {
    if (dev.mounted || !configureDisk(dev)) {
      continue;
    }
    dev.mounted = 1;
    if (dev.kind == 0) {
      if (startsWith(params.bootDev, "ata")) {
        auto slash = params.bootFile.rfind('/');
        copyName(boot.bootMount, slash == std::string::npos || slash == 0
                                     ? std::string(dev.name)
                                     : params.bootFile.substr(0, std::min<std::size_t>(slash, 9)));
        boot.bootController = dev.controller;
        boot.bootDrive = dev.drive;
      } else {
        copyName(boot.bootMount, boot.devs[1].name);
        boot.bootController = boot.devs[1].controller;
        boot.bootDrive = boot.devs[1].drive;
      }
      boot.bootPresent = 1;
    } else {
      copyName(boot.auxMount, dev.name);
      boot.auxPresent = 1;
    }
  }
  return 0;
}

void bootfsCheckDisk(const char* name) {
  for (auto& dev : boot.devs) {
    if (name ? prefixOf(dev.name, name) : !dev.checked) {
      checkDisk(dev);
    }
  }
}

void bootfsSetCheckDisk(const char* name) {
  for (auto& dev : boot.devs) {
    if (!name || prefixOf(dev.name, name)) {
      dev.checked = 0;
    }
  }
}

int bootfsIsDiskChecked(int index) {
  return index == 0 || index == 1 ? boot.devs[index].checked : 0;
}

const char* bootfsDiskName(int index) {
  return index == 0 || index == 1 ? boot.devs[index].name : nullptr;
}

void bootfsPathNameCopy(char* buffer) {
  if (!boot.bootPresent) {
    DRIVER_ERROR(kErrNoBootDisk);
    return;
  }
  std::strcpy(buffer, boot.bootMount);
  std::strcat(buffer, "/");
}

const char* bootfsMountName() {
  if (!boot.bootPresent) {
    DRIVER_ERROR(kErrNoBootDisk);
    return nullptr;
  }
  return boot.bootMount;
}

void bootfsAuxPathNameCopy(char* buffer) {
  if (!boot.auxPresent) {
    DRIVER_ERROR(kErrNoAuxDisk);
    return;
  }
  std::strcpy(buffer, boot.auxMount);
  std::strcat(buffer, "/");
}

const char* bootfsAuxMountName() {
  if (!boot.auxPresent) {
    DRIVER_ERROR(kErrNoAuxDisk);
    return nullptr;
  }
  return boot.auxMount;
}

const char* bootfsFloppyMountName() {
  DRIVER_ERROR(kErrNoFloppy);
  return nullptr;
}

int bootfsIsRemoteBooted() {
  return boot.remoteBoot;
}
int bootfsIsFloppyBooted() {
  return boot.floppyPresent;
}
int bootfsIsAuxMounted() {
  return boot.auxPresent;
}

int bootfsBootParamsGet(int* controller, int* drive) {
  if (!boot.bootPresent) {
    DRIVER_ERROR(kErrNoBootDisk);
    return -1;
  }
  *controller = boot.bootController;
  *drive = boot.bootDrive;
  return 0;
}

int bootfsDiskParamsGet(int index, int* controller, int* drive) {
  if ((index != 0 && index != 1) || !boot.devs[index].mounted) {
    return -1;
  }
  *controller = boot.devs[index].controller;
  *drive = boot.devs[index].drive;
  return 0;
}

void bootfsReset() {
  boot = BootState{};
}

}  // namespace bsp
