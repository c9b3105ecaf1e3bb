#include "RouterControl/config/bootNames.h"

#include "RouterControl/KX7000_BSP/storage/bootfsLib.h"
#include "RouterControl/KX7000_BSP/board/kxAssert.h"
#include "RouterControl/host/boardIdentity.h"
#include "RouterControl/host/bootLine.h"
#include "RouterControl/host/host.h"
#include "RouterControl/host/shell/shell.h"

namespace rc {

BootNames* BootNames::thisInstance = nullptr;
std::string BootNames::theirNames[2][3];
std::string BootNames::bootpName;
std::string BootNames::bootpAppName = "SYS";
std::string BootNames::corvaneSysName;

BootNames& BootNames::Instance() {
  if (thisInstance == nullptr) {
    new BootNames();
  }
  return *thisInstance;
}

void BootNames::Reset() {
  delete thisInstance;
  thisInstance = nullptr;
  bootpAppName = "SYS";
  corvaneSysName.clear();
}

BootNames::BootNames() {
  KX_ASSERT(thisInstance == (BootNames*)0);
  thisInstance = this;
  std::string bootFile;
  if (rtos::Host::running()) {
    if (auto params = rtos::BootLine::parse(rtos::boardOptions().bootLine)) {
      bootFile = params->bootFile;
    }
  }
  if (const auto slash = bootFile.find_last_of('/'); slash != std::string::npos) {
    bootFile = bootFile.substr(slash + 1);
  }
  char prefix[256] = "";
  bsp::bootfsPathNameCopy(prefix);
  const std::string p = prefix;
  theirNames[SYSTEM_FILE][CURRENT] = p + bootFile;
  theirNames[SYSTEM_FILE][DOWNLOAD] = p + "DNLOAD.SYS";
  theirNames[SYSTEM_FILE][PREVIOUS] = p + "PREVIOUS.SYS";
  theirNames[CONFIG_FILE][CURRENT] = p + "CONFIG.DAT";
  theirNames[CONFIG_FILE][DOWNLOAD] = p + "DNLOAD.CFG";
  theirNames[CONFIG_FILE][PREVIOUS] = p + "PREVIOUS.CFG";
  bootpName = p + "BOOTP.DAT";
}

int BootNames::Show() {
  rtos::shellPrintf("\n== BootNames ======================\n");
  rtos::shellPrintf("corvaneSysName:%s\n", corvaneSysName.c_str());
  rtos::shellPrintf("bootpAppName:%s\n", bootpAppName.c_str());
  rtos::shellPrintf("bootpName:%s\n", bootpName.c_str());
  rtos::shellPrintf(" Current Config:%s\n", theirNames[CONFIG_FILE][CURRENT].c_str());
  rtos::shellPrintf("     New Config:%s\n", theirNames[CONFIG_FILE][DOWNLOAD].c_str());
  rtos::shellPrintf("     Old Config:%s\n", theirNames[CONFIG_FILE][PREVIOUS].c_str());
  rtos::shellPrintf("\n====================== BootNames ==\n");
  return 0;
}

const char* systemName() {
  BootNames::Instance();
  return BootNames::Name(BootNames::SYSTEM_FILE, BootNames::CURRENT).c_str();
}

const char* configName() {
  BootNames::Instance();
  return BootNames::Name(BootNames::CONFIG_FILE, BootNames::CURRENT).c_str();
}

const char* serverName() {
  BootNames::Instance();
  return BootNames::corvaneSysName.c_str();
}

int bootNamesShow() {
  return BootNames::Instance().Show();
}

}  // namespace rc
