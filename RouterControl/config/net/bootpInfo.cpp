#include "RouterControl/config/net/bootpInfo.h"

#include <arpa/inet.h>
#include <net/if.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>

#include "RouterControl/KX7000_BSP/board/kxAssert.h"
#include "RouterControl/KX7000_BSP/board/sysLib.h"
#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/config/bootNames.h"
#include "RouterControl/config/hostPath.h"
#include "RouterControl/config/net/bootpClient.h"
#include "RouterControl/config/net/netInterface.h"
#include "RouterControl/core/log/events/exlogLib.h"
#include "RouterControl/core/util/crc16.h"
#include "RouterControl/host/boardIdentity.h"
#include "RouterControl/host/bootLine.h"
#include "RouterControl/host/disks/disks.h"
#include "RouterControl/host/host.h"
#include "RouterControl/host/kernel/mutex.h"
#include "RouterControl/host/shell/shell.h"

namespace rc {
namespace {

rtos::Mutex instanceLock;

rtos::BootParams BootParameters() {
  if (rtos::Host::running()) {
    if (auto params = rtos::BootLine::parse(rtos::boardOptions().bootLine)) {
      return *params;
    }
  }
  return {};
}

void Dotted(const std::uint8_t* address, char (&text)[18]) {
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", address[0], address[1], address[2], address[3]);
}

template <std::size_t N>
void CopyText(char (&to)[N], const char* from) {
  std::snprintf(to, N, "%s", from);
}

void LogFileError(const char* reason, int error, std::source_location where = std::source_location::current()) {
  bsp::kx7000DiagDisplayPost(124);
  logEvent(Severity::ERROR, Component::SYSTEM, Effects::NOTHING, 124, {reason, error, std::strerror(error)}, where);
}

}  // namespace

BootpInfo* BootpInfo::thisInstance = nullptr;
std::uint16_t BootpInfo::serverPort = 67;
std::uint16_t BootpInfo::clientPort = 68;
int BootpInfo::transmissions = 3;

BootpInfo& BootpInfo::Instance() {
  std::lock_guard lock(instanceLock);
  if (thisInstance == nullptr) {
    new BootpInfo();
  }
  return *thisInstance;
}

void BootpInfo::Reset() {
  std::lock_guard lock(instanceLock);
  delete thisInstance;
  thisInstance = nullptr;
}

BootpInfo::BootpInfo() {
  KX_ASSERT(thisInstance == (BootpInfo*)0);
  thisInstance = this;
  rtos::BootParams params = BootParameters();
  static const char* const kDiskDevices[] = {"scsi", "ide", "ata", "fd", "pcmcia", "tffs"};
  bool diskBoot = false;
  for (const char* device : kDiskDevices) {
    diskBoot = diskBoot || std::strncmp(params.bootDev.c_str(), device, std::strlen(device)) == 0;
  }
  if (!diskBoot) {
    std::snprintf(ifName_, sizeof ifName_, "%s%d", params.bootDev.c_str(), params.unitNum);
  } else if (!params.other.empty()) {
    std::snprintf(ifName_, sizeof ifName_, "%s%d", params.other.c_str(), params.unitNum);
  }
}

int BootpInfo::Init() {
  if (SetFromServer() != 0 && SetFromSavedDefaults() != 0) {
    SetFromBootline();
  }
  if (std::strcmp(boardIpText_, kFactoryAddress) == 0) {
    return -1;
  }
  NetworkInit();
  return 0;
}

int BootpInfo::SetFromServer() {
  const std::string& model = rtos::boardIdentity().model;
  if (model == "Ampro LB 700" || model == "PC PENTIUM4") {
    BootNames::bootpAppName = "LB7";
  } else if (model == "Ampro LB 800") {
    BootNames::bootpAppName = "LB8";
  }
  if (ifName_[0] == '\0' || if_nametoindex(ifName_) == 0) {
    int error = errno != 0 ? errno : ENODEV;
    char reason[64];
    if (std::strlen(ifName_) <= 9) {
      std::snprintf(reason, sizeof reason, "Device %s not found.", ifName_);
    } else {
      std::snprintf(reason, sizeof reason, "Invalid device name.");
    }
    logEvent(Severity::WARN, Component::LEGACY, Effects::NOTHING, 124, {reason, error, std::strerror(error)});
    return -1;
  }
  bootp_msg request{};
  request.op = kBootRequest;
  request.htype = 1;
  request.hlen = 6;
  bsp::sysEnetAddrGet(0, request.chaddr);
  std::snprintf(request.file, sizeof request.file, "%s", BootNames::bootpAppName.c_str());
  bootp_msg reply{};
  if (BootpClient(ifName_, serverPort, clientPort).Exchange(request, reply, transmissions) != 0) {
    logEvent(Severity::WARN, Component::LEGACY, Effects::NOTHING, 38);
    return -1;
  }
  if (ExtractInfo(reply) != 0) {
    return -1;
  }
  logEvent(Severity::INFO, Component::LEGACY, Effects::NOTHING, 41, {serverText_});
  SaveDefaults(reply);
  source_ = FROM_SERVER;
  return 0;
}

int BootpInfo::ExtractInfo(const bootp_msg& reply) {
  // The values are worked out on a copy and taken over only when the reply is accepted:
  // a refused reply leaves every value as it was (a mask it carried is not applied later).
  BootpInfo taken(*this);
  std::string appName;
  if (taken.Read(reply, appName) != 0) {
    return -1;
  }
  *this = taken;
  BootNames::corvaneSysName = appName;
  return 0;
}

int BootpInfo::Read(const bootp_msg& reply, std::string& appNameOut) {
  std::memcpy(enetAddr_, reply.chaddr, sizeof enetAddr_);
  gatewayText_[0] = '\0';
  Dotted(reply.yiaddr, boardIpText_);
  Dotted(reply.siaddr, serverText_);
  if (std::memcmp(reply.vend, kVendorCookie, sizeof kVendorCookie) != 0) {
    logEvent(Severity::INFO, Component::LEGACY, Effects::NOTHING, 39);
    return -1;
  }
  // The options may not run past the vendor area, the end of the message.
  const std::uint8_t* at = reply.vend + sizeof kVendorCookie;
  const std::uint8_t* const end = reply.vend + sizeof reply.vend;
  const std::uint8_t* text = nullptr;
  std::size_t textLength = 0;
  while (at < end && *at != kTagEnd) {
    std::uint8_t tag = *at++;
    if (tag == kTagPad) continue;
    if (at >= end) break;
    const std::size_t declared = *at++;
    std::size_t length = std::min<std::size_t>(declared, static_cast<std::size_t>(end - at));
    if (tag == kTagRouter && length >= 4) {
      Dotted(at, gatewayText_);
      if (length >= 8) {
        std::memcpy(&subnetMask_, at + 4, 4);
        Dotted(at + 4, subnetText_);
      }
    } else if (tag == kTagCorvane) {
      text = at;
      textLength = length;
    }
    at += length;
  }
  if (text == nullptr) {
    logEvent(Severity::INFO, Component::LEGACY, Effects::NOTHING, 40);
    return -1;
  }
  // The text has no terminator of its own: it is read from a terminated copy, and each
  // name is bounded. Fields the text lacks leave the names empty and the numbers as
  // they were.
  char fields[65] = "";
  std::memcpy(fields, text, std::min(textLength, sizeof fields - 1));
  char appName[100] = "";
  char configName[100] = "";
  std::sscanf(fields, "%99s %hx %99s %hx %hx %hx", appName, &appCrc_, configName, &configCrc_, &commPort_,
              &rebootPort_);
  char file[sizeof reply.file + 1] = "";
  std::memcpy(file, reply.file, sizeof reply.file);
  char* cut = std::strrchr(file, '/');
  if (cut == nullptr) cut = std::strrchr(file, '\\');
  if (cut != nullptr) cut[1] = '\0';
  appNameOut = appName;
  // A name the text lacks leaves its path empty, so that nothing is fetched for it.
  std::snprintf(appPath_, sizeof appPath_, "%s%s", appName[0] != '\0' ? file : "", appName);
  std::snprintf(configPath_, sizeof configPath_, "%s%s", configName[0] != '\0' ? file : "", configName);
  return 0;
}

int BootpInfo::SaveDefaults(const bootp_msg& reply) {
  auto path = HostPath(BootNames::Instance().bootpName);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) {
    return -1;
  }
  if (std::fwrite(&reply, 1, sizeof reply, f) != sizeof reply) {
    int error = errno;
    std::fclose(f);
    LogFileError("Can't save default bootp information", error);
    std::filesystem::remove(path);
    return -1;
  }
  std::fclose(f);
  return 0;
}

int BootpInfo::SetFromSavedDefaults() {
  const std::string name = BootNames::Instance().bootpName;
  auto path = HostPath(name);
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    return -1;
  }
  bootp_msg saved{};
  if (std::fread(&saved, 1, sizeof saved, f) != sizeof saved) {
    int error = errno != 0 ? errno : EIO;
    std::fclose(f);
    LogFileError("Can't read default bootp information", error);
    return -1;
  }
  std::fclose(f);
  if (ExtractInfo(saved) != 0) {
    std::filesystem::remove(path);
    return -1;
  }
  logEvent(Severity::WARN, Component::LEGACY, Effects::NOTHING, 42, {name});
  source_ = FROM_SAVED;
  return 0;
}

int BootpInfo::SetFromBootline() {
  commPort_ = kDefaultCommPort;
  rebootPort_ = kDefaultRebootPort;
  bsp::sysEnetAddrGet(0, enetAddr_);
  rtos::BootParams params = BootParameters();
  CopyText(boardIpText_, params.ead.substr(0, params.ead.find(':')).c_str());
  CopyText(serverText_, params.had.c_str());
  CopyText(gatewayText_, params.gad.c_str());
  auto& names = BootNames::Instance();
  // A file the board cannot read is named as the board knows it, by its board path.
  const std::string& app = names.Name(BootNames::SYSTEM_FILE, BootNames::CURRENT);
  const std::string& config = names.Name(BootNames::CONFIG_FILE, BootNames::CURRENT);
  appCrc_ = GetFileCrc16(HostPath(app), app);
  configCrc_ = GetFileCrc16(HostPath(config), config);
  source_ = FROM_BOOTLINE;
  logEvent(Severity::WARN, Component::LEGACY, Effects::NOTHING, 43);
  return 0;
}

void BootpInfo::NetworkInit() {
  // The interface is set up only when the board has one of its own; a board without
  // one keeps the values for its ports and transfers.
  if (ifName_[0] == '\0' || if_nametoindex(ifName_) == 0) {
    return;
  }
  if (subnetMask_ != 0) {
    ifMaskSet(ifName_, ntohl(subnetMask_));
  }
  if (boardIpText_[0] != '\0') {
    ifAddrSet(ifName_, boardIpText_);
    if (subnetMask_ != 0) {
      ifMaskSet(ifName_, ntohl(subnetMask_));  // setting the address resets the mask
    }
  }
  if (gatewayText_[0] != '\0') {
    hostAdd("default", "0.0.0.0");
    routeDelete("0", "default");
    routeAdd("default", gatewayText_);
  }
  hostAdd("bootHost", serverText_);
}

void BootpInfo::Show() {
  const char* from = nullptr;
  switch (source_) {
    case FROM_SERVER:
      from = serverText_;
      break;
    case FROM_SAVED:
      from = BootNames::Instance().bootpName.c_str();
      break;
    case FROM_BOOTLINE:
      from = "VxWorks bootline";
      break;
    default:
      KX_ASSERT(source_ >= FROM_SERVER && source_ <= FROM_BOOTLINE);
  }
  const char* note = source_ == FROM_BOOTLINE ? "(Default)" : "";
  rtos::shellPrintf("Bootp Info (from %s) ----------------------------------------\n\n", from);
  rtos::shellPrintf("Board MAC Address        : %02X:%02X:%02X:%02X:%02X:%02X\n", enetAddr_[0], enetAddr_[1],
                    enetAddr_[2], enetAddr_[3], enetAddr_[4], enetAddr_[5]);
  rtos::shellPrintf("Board Ethernet Interface : %s\n", ifName_);
  rtos::shellPrintf("Board IP Address         : %s\n", boardIpText_);
  rtos::shellPrintf("Server IP Address        : %s\n", serverText_);
  rtos::shellPrintf("Gateway IP Address       : %s\n", gatewayText_);
  rtos::shellPrintf("Subnet Mask              : %s\n", subnetText_);
  rtos::shellPrintf("Host Application Name    : %s\n", appPath_);
  rtos::shellPrintf("Application CRC          : 0x%04x\n", appCrc_);
  rtos::shellPrintf("Host Configuration Name  : %s\n", configPath_);
  rtos::shellPrintf("Configuration CRC        : 0x%04x\n", configCrc_);
  rtos::shellPrintf("Comm Port                : 0x%04x %s\n", commPort_, note);
  rtos::shellPrintf("Reboot Port              : 0x%04x %s\n", rebootPort_, note);
}

int bootpShow() {
  BootpInfo::Instance().Show();
  return 0;
}

const char* enetInterfaceName() { return BootpInfo::Instance().InterfaceName(); }

}  // namespace rc
