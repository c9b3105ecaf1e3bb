#include "suite/programs/CommandDeck/ServerControls.h"

#include "platform/sys/Process.h"
#include "suite/clients/CommandDeckCtl/CommandDeckCtl.h"
#include "suite/clients/controls/cardwatch/CardWatchCtl.h"
#include "suite/clients/controls/clocksync/ClockSyncCtl.h"
#include "suite/clients/controls/filexfer/FileXferCtl.h"
#include "suite/clients/controls/setup/ActiveSetInfoCtl.h"
#include "suite/clients/controls/setup/CrvRegCtl.h"
#include "suite/clients/controls/setup/NetDescTableCtl.h"

namespace suite::commanddeck {

namespace {

class ServerConfig final : public ConfigControls {
 public:
  void Refresh() override { info_.Refresh(); }
  std::int16_t NumBoards() override { return info_.NumBoards(); }
  std::int32_t ConvertAddress(std::int32_t a) override { return info_.ConvertAddress(a); }
  std::string EthernetAddress(std::int16_t b) override { return info_.EthernetAddress(b); }
  std::int16_t BoardCRC(std::int16_t b) override { return info_.BoardCRC(b); }
  std::string BoardName(std::int16_t b) override { return info_.BoardName(b); }
  std::int32_t BoardAddress(std::int16_t b) override { return info_.BoardAddress(b); }
  std::string BoardType(std::int16_t b) override {
    // A board without a type letter (a zero byte) has the empty letter.
    auto letter = net_.BoardType(b);
    return letter == std::string(1, '\0') ? std::string() : letter;
  }
  std::string RegistryPath() override { return registry_.Path(); }
  std::int16_t NumImages() override { return registry_.NumImages(); }
  Image GetImage(std::int16_t index) override {
    auto image = registry_.GetImage(index);
    return {image.name, image.crc};
  }

 private:
  controls::ActiveSetInfoCtl info_;
  controls::NetDescTableCtl net_;
  controls::CrvRegCtl registry_;
};

class ServerBoardStatus final : public BoardStatus {
 public:
  ServerBoardStatus() {
    ctl_.on.Crc.connect([this](std::int16_t b, const CrcInfo& c, double) { on.Crc(b, c); });
    ctl_.on.Hello.connect([this](std::int16_t b, const HelloInfo& h, double) { on.Hello(b, h); });
    ctl_.on.PendingReboot.connect(
        [this](std::int16_t b, const PendingRebootInfo& p, double) { on.PendingReboot(b, p); });
  }
  std::int32_t StartNotify(std::int16_t b, std::int16_t mask) override { return ctl_.StartNotify(b, mask); }
  void StopNotify(std::int16_t b, std::int32_t cookie) override { ctl_.StopNotify(b, cookie); }
  GeneralInfo GetGeneralInfo(std::int16_t b) override { return ctl_.GetGeneralInfo(b); }
  CrcInfo GetCRCInfo(std::int16_t b) override { return ctl_.GetCRCInfo(b); }
  HelloInfo GetHelloStatus(std::int16_t b) override { return ctl_.GetHelloStatus(b); }
  void RequestAllBoardInfo() override { ctl_.RequestAllBoardInfo(); }
  PendingRebootInfo GetPendingRebootInfo(std::int16_t b) override { return ctl_.GetPendingRebootInfo(b); }
  void RequestBoardInfo(std::int16_t b) override { ctl_.RequestBoardInfo(b); }

 private:
  controls::CardWatchCtl ctl_;
};

class ServerControlCenter final : public ControlCenter {
 public:
  ServerControlCenter() {
    ctl_.on.SelectSetComplete.connect([this](bool ok, const std::string& t) { on.SelectSetComplete(ok, t); });
    ctl_.on.RestoreSetComplete.connect([this](bool ok, const std::string& t) { on.RestoreSetComplete(ok, t); });
    ctl_.on.ConfigChangeStarted.connect([this] { on.ConfigChangeStarted(); });
    ctl_.on.ConfigChangeCompleted.connect([this] { on.ConfigChangeCompleted(); });
    ctl_.on.Fatal.connect([this](const std::string& t) { on.Fatal(t); });
    ctl_.on.NonFatal.connect([this](const std::string& t) { on.NonFatal(t); });
    ctl_.on.Info.connect([this](const std::string& t) { on.Info(t); });
  }
  bool BackupExists() override { return ctl_.BackupExists(); }
  bool IsSetChanging() override { return ctl_.IsSetChanging(); }
  std::string ActiveSetName() override { return ctl_.ActiveSetName(); }
  std::string BackupSetName() override { return ctl_.BackupSetName(); }
  bool ActiveSetExists() override { return ctl_.ActiveSetExists(); }
  std::vector<std::string> GetConfigFiles() override { return ctl_.GetConfigFiles(); }
  void SelectSet(const std::string& name) override { ctl_.SelectSet(name); }
  void SelectAndReboot(const std::string& name, std::int16_t requested) override {
    ctl_.SelectAndReboot(name, requested);
  }
  void RestoreBackup() override { ctl_.RestoreBackup(); }
  void SendCommand(std::int16_t code, std::int16_t count, std::span<const std::int16_t> boards) override {
    ctl_.SendCommand(code, count, boards);
  }
  std::int32_t StartNotify(const std::string& d) override { return ctl_.StartNotify(d); }
  void StopNotify(std::int32_t cookie) override { ctl_.StopNotify(cookie); }
  void ReadyForConfigChange(std::int32_t cookie) override { ctl_.ReadyForConfigChange(cookie); }
  std::int32_t StartBootpNotify() override { return ctl_.StartBootpNotify(); }
  void StopBootpNotify(std::int32_t cookie) override { ctl_.StopBootpNotify(cookie); }

 private:
  commanddeckctl::CommandDeckCtl ctl_;
};

class ServerTransfer final : public TransferControl {
 public:
  ServerTransfer() {
    ctl_.on.Status.connect(
        [this](std::int32_t a, std::int16_t, std::int16_t s, const std::string& t) { on.Status(a, s, t); });
    ctl_.on.Progress.connect(
        [this](std::int32_t a, std::int16_t id, std::int32_t bytes, std::int32_t) { on.Progress(a, id, bytes); });
    ctl_.on.Started.connect([this](std::int32_t a, std::int16_t id, const std::string& p, std::int32_t size) {
      on.Started(a, id, p, size);
    });
  }
  std::int32_t StartNotify() override { return ctl_.StartNotify(); }
  void StopNotify(std::int32_t cookie) override { ctl_.StopNotify(cookie); }
  void SetDrive(const std::string& letter) override { ctl_.SetDrive(letter); }
  void Resume(std::int32_t cookie) override { ctl_.Resume(cookie); }

 private:
  controls::FileXferCtl ctl_;
};

class ServerClockSync final : public ClockSync {
 public:
  void Start() override { ctl_.StartSync(); }

 private:
  controls::ClockSyncCtl ctl_;
};

}  // namespace

std::unique_ptr<ConfigControls> ServerControls::MakeConfigControls() {
  return std::make_unique<ServerConfig>();
}
std::unique_ptr<BoardStatus> ServerControls::MakeBoardStatus() {
  return std::make_unique<ServerBoardStatus>();
}
std::unique_ptr<ControlCenter> ServerControls::MakeControlCenter() {
  return std::make_unique<ServerControlCenter>();
}
std::unique_ptr<TransferControl> ServerControls::MakeTransferControl() {
  return std::make_unique<ServerTransfer>();
}
std::unique_ptr<ClockSync> ServerControls::MakeClockSync() {
  return std::make_unique<ServerClockSync>();
}

bool ServerControls::StartProgram(const std::vector<std::string>& argv) {
  if (argv.empty())
    return false;
  try {
    // Sessions that ended are reaped; the others run on.
    std::erase_if(sessions_,
                  [](platform::sys::Process& p) { return p.wait(std::chrono::milliseconds(0)).has_value(); });
    sessions_.push_back(platform::sys::Process::start(argv.front(), {argv.begin() + 1, argv.end()}));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace suite::commanddeck
