#include "suite/programs/CommandDeck/test/DeckFixture.h"

#include "suite/lib/clientkit/AutomationError.h"

namespace suite::commanddeck::testing {

namespace {

class Config final : public ConfigControls {
 public:
  explicit Config(Facility& f) : f_(f) { ++f_.configLoads; }
  void Refresh() override {
    if (f_.refreshFails)
      throw clientkit::AutomationError(clientkit::kInvalidPropertyValue, "Could not read the active set.");
  }
  std::int16_t NumBoards() override { return static_cast<std::int16_t>(f_.boards.size()); }
  std::int32_t ConvertAddress(std::int32_t a) override {
    const auto v = static_cast<std::uint32_t>(a);
    return static_cast<std::int32_t>((v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24));
  }
  std::string EthernetAddress(std::int16_t b) override { return at(b).ethernet; }
  std::int16_t BoardCRC(std::int16_t b) override { return at(b).configCrc; }
  std::string BoardName(std::int16_t b) override { return at(b).name; }
  // As the configuration server answers: the address's bytes in memory order.
  std::int32_t BoardAddress(std::int16_t b) override { return ConvertAddress(Key(at(b).ip)); }
  std::string BoardType(std::int16_t b) override { return at(b).type; }
  std::string RegistryPath() override { return "/opt/corvane"; }
  std::int16_t NumImages() override { return static_cast<std::int16_t>(f_.images.size()); }
  Image GetImage(std::int16_t i) override { return f_.images.at(i); }

 private:
  FixtureBoard& at(std::int16_t b) {
    if (b < 0 || b >= static_cast<int>(f_.boards.size()))
      throw clientkit::AutomationError(clientkit::kInvalidPropertyValue, "board_num < m_nNumBoards");
    return f_.boards[b];
  }
  Facility& f_;
};

class Status final : public BoardStatus {
 public:
  explicit Status(Facility& f) : f_(f) { f_.status = this; }
  ~Status() override { f_.status = nullptr; }
  std::int32_t StartNotify(std::int16_t, std::int16_t) override { return 7; }
  void StopNotify(std::int16_t, std::int32_t) override {}
  GeneralInfo GetGeneralInfo(std::int16_t b) override { return {f_.boards.at(b).appName, "", 0, 0, ""}; }
  CrcInfo GetCRCInfo(std::int16_t b) override { return f_.boards.at(b).crc; }
  HelloInfo GetHelloStatus(std::int16_t b) override { return f_.boards.at(b).hello; }
  void RequestAllBoardInfo() override { ++f_.boardRequests; }
  PendingRebootInfo GetPendingRebootInfo(std::int16_t b) override { return f_.boards.at(b).pending; }
  void RequestBoardInfo(std::int16_t) override { ++f_.boardRequests; }

 private:
  Facility& f_;
};

class Center final : public ControlCenter {
 public:
  explicit Center(Facility& f) : f_(f) { f_.center = this; }
  ~Center() override { f_.center = nullptr; }
  bool BackupExists() override { return f_.backup; }
  bool IsSetChanging() override { return f_.changing; }
  std::string ActiveSetName() override { return f_.activeName; }
  std::string BackupSetName() override { return f_.backupName; }
  bool ActiveSetExists() override { return f_.activeSet; }
  std::vector<std::string> GetConfigFiles() override {
    return f_.sets.empty() ? std::vector<std::string>{""} : f_.sets;
  }
  void SelectSet(const std::string& name) override {
    f_.selected.push_back(name);
    f_.rebootRequested.push_back(0);
  }
  void SelectAndReboot(const std::string& name, std::int16_t requested) override {
    f_.selected.push_back(name);
    f_.rebootRequested.push_back(requested);
  }
  void RestoreBackup() override { ++f_.restores; }
  void SendCommand(std::int16_t code, std::int16_t count, std::span<const std::int16_t> boards) override {
    if (!f_.sendFailure.empty())
      throw clientkit::AutomationError(clientkit::kInvalidPropertyValue, f_.sendFailure);
    f_.commands.push_back({code, {boards.begin(), boards.begin() + count}});
  }
  std::int32_t StartNotify(const std::string&) override { return 3; }
  void StopNotify(std::int32_t) override {}
  void ReadyForConfigChange(std::int32_t) override { ++f_.acknowledgements; }
  std::int32_t StartBootpNotify() override { return 4; }
  void StopBootpNotify(std::int32_t) override {}

 private:
  Facility& f_;
};

class Transfer final : public TransferControl {
 public:
  explicit Transfer(Facility& f) : f_(f) { f_.transfer = this; }
  ~Transfer() override { f_.transfer = nullptr; }
  std::int32_t StartNotify() override { return 9; }
  void StopNotify(std::int32_t) override {}
  void SetDrive(const std::string&) override {}
  void Resume(std::int32_t) override {}

 private:
  Facility& f_;
};

class Sync final : public ClockSync {
 public:
  explicit Sync(Facility& f) : f_(f) { ++f_.clockSyncs; }
  ~Sync() override { --f_.clockSyncs; }
  void Start() override { ++f_.clockSyncStarts; }

 private:
  Facility& f_;
};

}  // namespace

std::unique_ptr<ConfigControls> FixtureDeck::MakeConfigControls() {
  return std::make_unique<Config>(f_);
}
std::unique_ptr<BoardStatus> FixtureDeck::MakeBoardStatus() {
  return std::make_unique<Status>(f_);
}
std::unique_ptr<ControlCenter> FixtureDeck::MakeControlCenter() {
  return std::make_unique<Center>(f_);
}
std::unique_ptr<TransferControl> FixtureDeck::MakeTransferControl() {
  return std::make_unique<Transfer>(f_);
}
std::unique_ptr<ClockSync> FixtureDeck::MakeClockSync() {
  return std::make_unique<Sync>(f_);
}

}  // namespace suite::commanddeck::testing
