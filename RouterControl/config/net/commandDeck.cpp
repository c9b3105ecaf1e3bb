#include "RouterControl/config/net/commandDeck.h"

#include <arpa/inet.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "RouterControl/KX7000_BSP/board/kxAssert.h"
#include "RouterControl/KX7000_BSP/board/sysLib.h"
#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/KX7000_BSP/storage/bootfsLib.h"
#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/hostPath.h"
#include "RouterControl/config/net/boardInformation.h"
#include "RouterControl/config/net/bootpInfo.h"
#include "RouterControl/config/net/runGate.h"
#include "RouterControl/config/net/udpPort.h"
#include "RouterControl/core/log/events/exlogLib.h"
#include "RouterControl/core/net/tftpClient.h"
#include "RouterControl/core/storyboard/storyboard.h"
#include "RouterControl/core/util/crc16.h"
#include "RouterControl/host/clock/tickLib.h"
#include "RouterControl/host/disks/disks.h"
#include "RouterControl/host/kernel/taskLib.h"

namespace rc {
namespace {

void Event(std::uint16_t number, std::initializer_list<EventArg> args = {}, Severity severity = Severity::INFO,
           std::source_location where = std::source_location::current()) {
  logEvent(severity, Component::LEGACY, Effects::OPERATIONS, number, args, where);
}

void Debug(Severity severity, const char* format, std::initializer_list<EventArg> values,
           std::source_location where = std::source_location::current()) {
  if (debugFilterPasses(static_cast<std::uint32_t>(severity) | static_cast<std::uint32_t>(Component::LEGACY))) {
    exlogDebug(format, values, where);
  }
}

std::string AuxName(const char* ending) {
  char directory[256] = "";
  bsp::bootfsAuxPathNameCopy(directory);
  return std::string(directory) + ending;
}

// False when the file could not be renamed (the target, if any, is left as it was).
bool Rename(const std::string& from, const std::string& to) {
  std::error_code ec;
  std::filesystem::rename(HostPath(from), HostPath(to), ec);
  return !ec;
}

void Remove(const std::string& name) {
  std::error_code ec;
  std::filesystem::remove(HostPath(name), ec);
}

void Delay(double seconds) { rtos::taskDelay(static_cast<int>(seconds * rtos::sysClkRateGet())); }

}  // namespace

std::function<void(Observer*, int)> CommandDeck::slackTimeScheduler = [](Observer* observer, int frames) {
  // Without a storyboard, or with its slack-time places full, the observer runs at once:
  // a reboot that was asked for is not lost.
  if (Storyboard::Current() == nullptr ||
      Storyboard::StaticAddSlackTimeObserver(observer, static_cast<unsigned>(frames)) != 0) {
    observer->Update(nullptr);
  }
};
std::function<void()> CommandDeck::clearPersistence = [] {};
std::atomic<bool> CommandDeck::cfgChangePending{false};
std::atomic<bool> CommandDeck::sysChangePending{false};
CommandDeck* CommandDeck::thisPtr = nullptr;
int CommandDeck::tftpPort = 0;

CommandDeck::CommandDeck(bool spawnTask)
    : bootpInfo_(BootpInfo::Instance()),
      bootName_(BootNames::Instance()),
      boardConfig_(BoardConfig::Instance()),
      port_(std::make_unique<UdpPort>()) {
  rebootDog_ = rtos::wdCreate();
  KX_ASSERT(rebootDog_ != (rtos::WDOG_ID) nullptr);
  activateDog_ = rtos::wdCreate();
  KX_ASSERT(activateDog_ != (rtos::WDOG_ID) nullptr);
  LoadAllowList();
  if (spawnTask && rtos::taskSpawn("tCntrlCtrd", 250, 0, 8192, [this] { TaskMainLoop(); }) == rtos::ERROR) {
    bsp::kx7000DiagDisplayPost(71);
    Event(71, {"tCntrlCtrd"}, Severity::ERROR);
    return;
  }
  thisPtr = this;
}

CommandDeck::~CommandDeck() {
  rtos::wdDelete(rebootDog_);
  rtos::wdDelete(activateDog_);
  if (thisPtr == this) thisPtr = nullptr;
}

void CommandDeck::LoadAllowList() {
  char prefix[256] = "";
  bsp::bootfsPathNameCopy(prefix);
  std::ifstream in(HostPath(std::string(prefix) + kAllowListName));
  std::string line;
  while (std::getline(in, line)) {
    line = line.substr(0, line.find('#'));
    char text[64] = "";
    in_addr address{};
    if (std::sscanf(line.c_str(), "%63s", text) == 1 && inet_pton(AF_INET, text, &address) == 1) {
      AllowSender(address);
    }
  }
}

void CommandDeck::AllowSender(in_addr sender) {
  rtos::LockGuard lock(allowLock_);
  allowed_.insert(sender.s_addr);
}

bool CommandDeck::SenderAllowed(in_addr sender) const {
  in_addr server{};
  if (inet_pton(AF_INET, bootpInfo_.ServerText(), &server) == 1 && server.s_addr == sender.s_addr &&
      server.s_addr != INADDR_ANY) {
    return true;
  }
  rtos::LockGuard lock(allowLock_);
  return allowed_.count(sender.s_addr) != 0;
}

int CommandDeck::Initialize() {
  if (bootpInfo_.Source() == BootpInfo::FROM_SERVER) {
    if (UpdateAsRequired(BootNames::SYSTEM_FILE, bootpInfo_.AppPath(), bootpInfo_.AppCrc())) {
      Delay(1.0);
      rtos::reboot(rtos::BOOT_QUICK_AUTOBOOT);
    }
    if (UpdateAsRequired(BootNames::CONFIG_FILE, bootpInfo_.ConfigPath(), bootpInfo_.ConfigCrc())) {
      DownloadConfigZip();
    }
  }
  const std::string& config = bootName_.Name(BootNames::CONFIG_FILE, BootNames::CURRENT);
  if (boardConfig_.RestoreAtStart(config) == BoardConfig::RESTORED) {
    Event(59);
    if (FileExists(AuxName(DefaultZipFile).append("d").c_str())) {
      ActiveToPrevious();
      ActivateConfigZip();
    }
    return 0;
  }
  Debug(Severity::INFO, "Config swap failed for file %s", {config});
  return -1;
}

bool CommandDeck::UpdateAsRequired(BootNames::TYPE kind, const char* remote, std::uint16_t expectedCrc) {
  const std::string& current = bootName_.Name(kind, BootNames::CURRENT);
  const std::string& download = bootName_.Name(kind, BootNames::DOWNLOAD);
  const std::string& previous = bootName_.Name(kind, BootNames::PREVIOUS);
  // A boot line without a boot file names no code file: there is nothing to replace.
  if (current.empty() || current.back() == '/' || remote == nullptr || remote[0] == '\0') {
    return false;
  }
  Event(52, {current});
  if (GetFileCrc16(HostPath(current), current) == expectedCrc) {
    Event(53, {current});
    return false;
  }
  if (DownloadFile(remote, download.c_str(), expectedCrc) != 0) {
    return false;
  }
  Remove(previous);
  Rename(current, previous);  // fails harmlessly when there is no current copy yet
  Event(54, {current, previous});
  // The rename replaces the current copy in one step; when it fails the download stays
  // where it is and nothing is reported as replaced.
  if (!Rename(download, current)) {
    Debug(Severity::ERROR, "Can't rename %s to %s", {download, current});
    return false;
  }
  return true;
}

int CommandDeck::DownloadFile(const char* remote, const char* local, std::uint16_t expectedCrc) {
  Event(55, {remote});
  bool crcFailure = false;
  int error = 0;
  std::uint16_t computed = 0;
  long milliseconds = 0;
  TftpClient tftp(bootpInfo_.ServerText(), tftpPort);
  const auto path = HostPath(local);
  for (int attempt = 0; attempt < 3; ++attempt) {
    auto start = std::chrono::steady_clock::now();
    std::error_code ec;
    std::filesystem::remove(path, ec);
    int result = tftp.Get(remote, path);
    if (result != 0) {
      error = result;
      Debug(Severity::ERROR, "Can't tftp file \"%s\" (Error number 0x%X: %s)", {remote, error, tftp.LastError()});
      continue;
    }
    milliseconds = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
    computed = GetFileCrc16(path, local);
    if (computed == expectedCrc) {
      auto size = std::filesystem::file_size(path, ec);
      Event(58, {local, static_cast<int>(ec ? 0 : size), milliseconds});
      return 0;
    }
    Debug(Severity::ERROR, "%s CRC failure, Computed=0x%04x Expected=0x%04x", {local, computed, expectedCrc});
    crcFailure = true;
  }
  if (crcFailure) {
    bsp::kx7000DiagDisplayPost(57);
    Event(57, {local, computed, expectedCrc}, Severity::ERROR);
  } else {
    bsp::kx7000DiagDisplayPost(56);
    Event(56, {remote, error, std::strerror(error)}, Severity::ERROR);
  }
  return -1;
}

void CommandDeck::FilenameCreate(const char* ending, char* result, const char* prefix) {
  char path[256];
  std::snprintf(path, sizeof path, "%s", BootpInfo::Instance().AppPath());
  for (char* c = path; *c != '\0'; ++c) {
    if (*c == '\\') *c = '/';
  }
  if (char* slash = std::strrchr(path, '/')) slash[1] = '\0';
  std::snprintf(result, 256, "%s%s%s", path, prefix != nullptr ? prefix : "", ending);
}

void CommandDeck::DownloadConfigZip() {
  char remote[256];
  FilenameCreate(DefaultZipFile, remote, nullptr);
  const auto local = HostPath(AuxName(DefaultZipFile).append("d"));
  if (TftpClient(bootpInfo_.ServerText(), tftpPort).Get(remote, local) != 0) {
    // A partial archive must not be activated in place of the good one.
    Debug(Severity::ERROR, "Can't tftp file \"%s\"", {remote});
    std::error_code ec;
    std::filesystem::remove(local, ec);
  }
}

int CommandDeck::ActiveToPrevious() {
  // A rename onto an existing archive replaces it: the older archive goes.
  Rename(AuxName(DefaultZipFile), AuxName(PreviousZipFile));
  return 0;
}

void CommandDeck::ActivateConfigZip() { Rename(AuxName(DefaultZipFile).append("d"), AuxName(DefaultZipFile)); }

bool CommandDeck::FileExists(const char* path) {
  KX_ASSERT(path);
  std::FILE* f = std::fopen(HostPath(path).c_str(), "r+");
  if (f == nullptr) return false;
  std::fclose(f);
  return true;
}

void CommandDeck::ConfigSwapped(bool success) {
  if (success) Event(59);
}

void CommandDeck::WatchdogRoutine(rtos::Arg mark) { reinterpret_cast<std::atomic<bool>*>(mark)->store(false); }

void CommandDeck::ScheduleReboot() {
  Event(50);
  Delay(0.5);
  slackTimeScheduler(&rebootObserver_, kRebootFrames);
}

void CommandDeck::TaskMainLoop() {
  RunGate gate;
  if (DependInit() != 0) {
    bsp::kx7000DiagDisplayPost(11);
    bsp::kx7000AbdicateControl();
    Event(11, {}, Severity::FATAL);
    return;
  }
  std::uint8_t datagram[kMaxDatagram];
  for (;;) {
    if (gate.Waiting([&] { return port_->GenericReceive(datagram, sizeof datagram, 0); }) == 0) {
      ParseMsg(datagram, port_->ReceivedLength(), port_->GetLastSrcAddr().sin_addr);
    }
  }
}

int CommandDeck::DependInit() { return port_->OpenAbsolute(bootpInfo_.RebootPort()); }

void CommandDeck::ParseMsg(const std::uint8_t* datagram, int length, in_addr sender) {
  if (length < 6) return;
  std::uint8_t own[6];
  bsp::sysEnetAddrGet(0, own);
  static const std::uint8_t empty[6] = {};
  const int secondsTicks = 15 * rtos::sysClkRateGet();
  for (int at = 6; at + 6 <= length && std::memcmp(datagram + at, empty, 6) != 0; at += 6) {
    if (std::memcmp(datagram + at, own, 6) != 0) continue;
    if (!SenderAllowed(sender)) {
      char reason[80];
      std::snprintf(reason, sizeof reason, "Board command from %s refused", inet_ntoa(sender));
      logEvent(Severity::WARN, Component::LEGACY, Effects::NOTHING, 124, {reason, EACCES, std::strerror(EACCES)});
      return;
    }
    const char* word = reinterpret_cast<const char*>(datagram);
    auto is = [word](const char* magic) { return std::memcmp(word, magic, 6) == 0; };
    if (is(engageMagic) || is(activateMagic)) {
      std::atomic<bool>& mark = is(engageMagic) ? engagePending_ : activatePending_;
      if (!mark.exchange(true)) {
        if (is(activateMagic)) Event(44);
        bootpInfo_.Init();
        if (bootpInfo_.Source() == BootpInfo::FROM_SERVER) UpdateRuntimeCode();
      }
      rtos::wdStart(activateDog_, secondsTicks, &WatchdogRoutine, reinterpret_cast<rtos::Arg>(&mark));
    } else if (is(rebootMagic)) {
      if (!rebootPending_.exchange(true)) {
        Event(45);
        ScheduleReboot();
      }
      rtos::wdStart(rebootDog_, secondsTicks, &WatchdogRoutine, reinterpret_cast<rtos::Arg>(&rebootPending_));
    } else if (is(pmemMagic)) {
      Event(46);
      clearPersistence();
      ScheduleReboot();
    } else if (is(mortemMagic)) {
      Event(47);
      bsp::kx7000WatchDogDisable();
    } else if (is(flashMagic)) {
      std::error_code ec;
      if (auto aux = rtos::Disks::resolve("/ata1")) {
        for (const auto& entry : std::filesystem::directory_iterator(*aux, ec)) {
          std::filesystem::remove_all(entry.path(), ec);
        }
      }
      Delay(2.0);
      bsp::reset();
    } else if (is(uploadMagic)) {
      Event(48);
      TftpClient tftp(bootpInfo_.ServerText(), tftpPort);
      for (const char* ending : {DefaultZipFile, PreviousZipFile}) {
        char remote[256];
        FilenameCreate(ending, remote, UploadDirectory);
        tftp.Put(HostPath(AuxName(ending)), remote);
      }
    } else {
      char text[7] = {};
      std::memcpy(text, word, 6);
      Event(49, {text}, Severity::WARN);
    }
  }
}

void CommandDeck::UpdateRuntimeCode() {
  bool codeReplaced = UpdateAsRequired(BootNames::SYSTEM_FILE, bootpInfo_.AppPath(), bootpInfo_.AppCrc());
  if (activatePending_ && codeReplaced) sysChangePending = true;
  bool configReplaced = UpdateAsRequired(BootNames::CONFIG_FILE, bootpInfo_.ConfigPath(), bootpInfo_.ConfigCrc());
  if (activatePending_ && configReplaced) cfgChangePending = true;
  if (codeReplaced) {
    if (engagePending_) ScheduleReboot();
    return;
  }
  if (!configReplaced) return;
  DownloadConfigZip();
  const std::string& config = bootName_.Name(BootNames::CONFIG_FILE, BootNames::CURRENT);
  if (!engagePending_) {
    Debug(Severity::INFO, "Config swap failed for file %s", {config});
    return;
  }
  // The set holder swaps a set whose images can all change while running at once, and
  // refuses one that needs a reboot.
  int result = boardConfig_.Restore(config, false);
  if (result == BoardConfig::RESTORED) {
    Event(51);
    ConfigSwapped(true);
  } else if (result == BoardConfig::NEEDS_REBOOT) {
    ScheduleReboot();
  }
}

void CommandDeck::DoReboot() {
  const int ticks = 15 * rtos::sysClkRateGet();
  if (!rebootPending_.exchange(true)) {
    Delay(0.5);
    slackTimeScheduler(&rebootObserver_, kRebootFrames);
  }
  rtos::wdStart(rebootDog_, ticks, &WatchdogRoutine, reinterpret_cast<rtos::Arg>(&rebootPending_));
}

void pendingRebootBoardInfo(BoardInformation* reply) {
  reply->brdInfoLen = 2;
  reply->data[0] = CommandDeck::sysChangePending ? 1 : 0;
  reply->data[1] = CommandDeck::cfgChangePending ? 1 : 0;
}

int doReboot() {
  if (CommandDeck::thisPtr != nullptr) CommandDeck::thisPtr->DoReboot();
  return 0;
}

}  // namespace rc
