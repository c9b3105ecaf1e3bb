#pragma once
// The board's end of the control-center link. At start-up it brings the code and the
// configuration file up to date with what the BOOTP information names (a TFTP download
// of every file whose CRC-16 differs), restores the set and rotates the set archives.
// Then its task tCntrlCtrd obeys the board commands that arrive on the reboot port and
// list this board's Ethernet address.
//
// Commands are taken only from the boot server or from an address of the allow-list
// (the boot-disk file CMDALLOW.TXT, one dotted address a line); any other sender is
// refused and logged. Set archives are uploaded only to the boot server.
//
// The task alone parses commands; the watchdog routines only clear the pending marks.

#include <netinet/in.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "RouterControl/config/bootNames.h"
#include "RouterControl/config/net/rebootObserver.h"
#include "RouterControl/host/kernel/mutex.h"
#include "RouterControl/host/kernel/threadSafety.h"
#include "RouterControl/host/kernel/wdLib.h"

namespace rc {

class BootpInfo;
class BoardConfig;
class UdpPort;

class CommandDeck {
 public:
  static constexpr const char* engageMagic = "ENGAGE";
  static constexpr const char* activateMagic = "ACTVAT";
  static constexpr const char* rebootMagic = "REBOOT";
  static constexpr const char* pmemMagic = "CLRPMM";
  static constexpr const char* mortemMagic = "PSTMRT";
  static constexpr const char* flashMagic = "CLRFLS";
  static constexpr const char* uploadMagic = "UPLOAD";
  static constexpr const char* DefaultZipFile = "_Active.zip";
  static constexpr const char* PreviousZipFile = "_Prev.zip";
  static constexpr const char* UploadDirectory = "../logdata/";
  static constexpr const char* kAllowListName = "CMDALLOW.TXT";
  static constexpr int kMaxDatagram = 1500;
  static constexpr int kRebootFrames = 30;

  // Hands an observer to the storyboard for its next slack time with no deferred work
  // due within `frames`; without a storyboard the observer runs at once. Tests replace it.
  static std::function<void(Observer*, int frames)> slackTimeScheduler;
  // Clears the routing engine's persistent status; installed by the routing engine.
  static std::function<void()> clearPersistence;

  // `spawnTask` false builds the object without its task (tests drive ParseMsg).
  explicit CommandDeck(bool spawnTask = true);
  ~CommandDeck();

  // 0 when the set was restored, -1 otherwise.
  int Initialize();
  // Obeys one datagram from `sender`.
  void ParseMsg(const std::uint8_t* datagram, int length, in_addr sender);
  void UpdateRuntimeCode();
  bool UpdateAsRequired(BootNames::TYPE kind, const char* remote, std::uint16_t expectedCrc);
  int DownloadFile(const char* remote, const char* local, std::uint16_t expectedCrc);
  void DownloadConfigZip();
  int ActiveToPrevious();
  void ActivateConfigZip();
  static void FilenameCreate(const char* ending, char* result, const char* prefix);
  static bool FileExists(const char* path);
  static void ConfigSwapped(bool success);
  void DoReboot();
  // Whether commands from `sender` are obeyed.
  bool SenderAllowed(in_addr sender) const;
  void AllowSender(in_addr sender);

  static std::atomic<bool> cfgChangePending;
  static std::atomic<bool> sysChangePending;
  static CommandDeck* thisPtr;

  // Tests: the TFTP server port (0: the standard one).
  static int tftpPort;

 private:
  void TaskMainLoop();
  int DependInit();
  void ScheduleReboot();
  void LoadAllowList();
  static void WatchdogRoutine(rtos::Arg mark);

  BootpInfo& bootpInfo_;
  BootNames& bootName_;
  BoardConfig& boardConfig_;
  std::unique_ptr<UdpPort> port_;
  RebootObserver rebootObserver_;
  rtos::WDOG_ID rebootDog_ = nullptr;
  rtos::WDOG_ID activateDog_ = nullptr;
  std::atomic<bool> activatePending_{false};
  std::atomic<bool> rebootPending_{false};
  std::atomic<bool> engagePending_{false};
  mutable rtos::Mutex allowLock_;
  std::set<std::uint32_t> allowed_ GUARDED_BY(allowLock_);  // network order
};

int doReboot();

}  // namespace rc
