#pragma once
// The board's network identity and what the PC side expects it to run: its IP
// address, mask and gateway, the boot server, the installation's communication and
// reboot ports, and the names and CRC-16 of the code and configuration files.
// Learned by a BOOTP exchange, else from the reply saved in BOOTP.DAT, else from the
// boot line; then the board's network interface is set up from it.
//
// Written only by Init (start-up task, later the control-center task); other tasks
// read the fields without a lock.

#include <cstdint>
#include <string>

#include "RouterControl/config/net/bootpMessage.h"

namespace rc {

class BootpInfo {
 public:
  enum SOURCE { FROM_SERVER = 0, FROM_SAVED = 1, FROM_BOOTLINE = 2 };

  static constexpr std::uint16_t kDefaultCommPort = 0x1F00;
  static constexpr std::uint16_t kDefaultRebootPort = 0x1E00;
  static constexpr const char* kFactoryAddress = "192.168.1.010";

  static BootpInfo& Instance();
  // Forgets the instance (tests).
  static void Reset();

  // 0 when a source was accepted and the interface set up; -1 when the board still
  // carries the factory address (the interface is then left alone).
  int Init();
  int SetFromServer();
  int SetFromSavedDefaults();
  int SetFromBootline();
  // Takes the values out of one reply; 0, or -1 (event 39 or 40) when it lacks the
  // vendor area or the installation's option 130, and then every value stays as it was.
  int ExtractInfo(const bootp_msg& reply);
  // Writes the reply to BOOTP.DAT; 0 or -1.
  int SaveDefaults(const bootp_msg& reply);
  void NetworkInit();
  void Show();

  int Source() const { return source_; }
  std::uint16_t CommPort() const { return commPort_; }
  std::uint16_t RebootPort() const { return rebootPort_; }
  std::uint16_t AppCrc() const { return appCrc_; }
  std::uint16_t ConfigCrc() const { return configCrc_; }
  std::uint32_t SubnetMask() const { return subnetMask_; }
  const char* InterfaceName() const { return ifName_; }
  const std::uint8_t* EnetAddress() const { return enetAddr_; }
  const char* SubnetMaskText() const { return subnetText_; }
  const char* GatewayText() const { return gatewayText_; }
  const char* ServerText() const { return serverText_; }
  const char* BoardIpText() const { return boardIpText_; }
  const char* AppPath() const { return appPath_; }
  const char* ConfigPath() const { return configPath_; }

  // The BOOTP exchange's ports and tries; tests of the exchange change them.
  static std::uint16_t serverPort;
  static std::uint16_t clientPort;
  static int transmissions;

 private:
  BootpInfo();
  BootpInfo(const BootpInfo&) = default;
  BootpInfo& operator=(const BootpInfo&) = default;
  // ExtractInfo's work on a copy: fills the values from `reply`, the application name
  // into `appName`; 0 or -1 as ExtractInfo.
  int Read(const bootp_msg& reply, std::string& appName);

  static BootpInfo* thisInstance;

  int source_ = 0;
  std::uint16_t commPort_ = 0;
  std::uint16_t rebootPort_ = 0;
  std::uint16_t appCrc_ = 0;
  std::uint16_t configCrc_ = 0;
  std::uint32_t subnetMask_ = 0;  // network byte order; 0 = not known
  char ifName_[41] = "";
  std::uint8_t enetAddr_[6] = {};
  char subnetText_[18] = "";
  char gatewayText_[18] = "";
  char serverText_[18] = "";
  char boardIpText_[18] = "";
  char appPath_[256] = "";
  char configPath_[256] = "";
};

int bootpShow();
const char* enetInterfaceName();

}  // namespace rc
