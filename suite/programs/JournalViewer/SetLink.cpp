#include "suite/programs/JournalViewer/SetLink.h"

#include "suite/clients/CommandDeckCtl/CommandDeckCtl.h"
#include "suite/clients/controls/cardwatch/CardWatchCtl.h"
#include "suite/clients/controls/deckstat/DeckStatCtl.h"
#include "suite/clients/controls/faultstat/FaultStatCtl.h"
#include "suite/clients/controls/matrixstatus/MatrixStatusCtl.h"
#include "suite/clients/controls/setup/DeckTableCtl.h"
#include "suite/clients/controls/setup/KPDDevicesCtl.h"
#include "suite/clients/controls/setup/NetDescTableCtl.h"
#include "suite/clients/controls/setup/SwitcherDescTableCtl.h"
#include "suite/clients/controls/setup/SwitcherInTableCtl.h"
#include "suite/clients/controls/setup/SwitcherOutTableCtl.h"
#include "suite/clients/controls/setup/VantorDescCtl.h"
#include "suite/programs/JournalViewer/Viewer.h"

namespace suite::journalviewer {

namespace {

class CommandDeckLink final : public SetLink {
 public:
  CommandDeckLink() {
    control_.on.ConfigChangeStarted.connect([this] { on.ConfigChangeStarted(); });
    control_.on.ConfigChangeCompleted.connect([this] { on.ConfigChangeCompleted(); });
    control_.on.SelectSetComplete.connect([this](bool, const std::string&) { on.SelectSetComplete(); });
  }
  bool ActiveSetExists() override { return control_.ActiveSetExists(); }
  bool IsSetChanging() override { return control_.IsSetChanging(); }
  std::int32_t StartNotify(const std::string& description) override { return control_.StartNotify(description); }
  void StopNotify(std::int32_t cookie) override { control_.StopNotify(cookie); }
  void ReadyForConfigChange(std::int32_t cookie) override { control_.ReadyForConfigChange(cookie); }

 private:
  commanddeckctl::CommandDeckCtl control_;
};

class TableControls final : public NameSource {
 public:
  std::int16_t count(NameCacheSet::Index list) override {
    switch (list) {
      case NameCacheSet::Boards:
        return boards_.NumBoards();
      case NameCacheSet::Outputs:
        return outputs_.NumOutputs();
      case NameCacheSet::Inputs:
        return inputs_.NumInputs();
      case NameCacheSet::Levels:
        return levels_.NumLevels();
      case NameCacheSet::Panels:
        return panels_.NumPanels();
      case NameCacheSet::Machines:
        return machines_.NumEntries();
      case NameCacheSet::Channels:
        return channels_.NumChannels();
    }
    return 0;
  }
  std::string name(NameCacheSet::Index list, std::int16_t i) override {
    switch (list) {
      case NameCacheSet::Boards:
        return boards_.BoardName(i);
      case NameCacheSet::Outputs:
        return outputs_.OutputName(i);
      case NameCacheSet::Inputs:
        return inputs_.InputName(i);
      case NameCacheSet::Levels:
        return levels_.LevelName(i);
      case NameCacheSet::Panels:
        return panels_.PanelName(i);
      case NameCacheSet::Machines:
        return machines_.EntryName(i);
      case NameCacheSet::Channels:
        return channels_.ChannelName(i);
    }
    return {};
  }
  bool redundant(std::int16_t board) override { return boards_.IsRedundant(board); }

 private:
  controls::NetDescTableCtl boards_;
  controls::SwitcherOutTableCtl outputs_;
  controls::SwitcherInTableCtl inputs_;
  controls::SwitcherDescTableCtl levels_;
  controls::KPDDevicesCtl panels_;
  controls::DeckTableCtl machines_;
  controls::VantorDescCtl channels_;
};

// The board feed: every board (-1), every information type (mask 63).
class BoardFeed final : public StatusFeed {
 public:
  explicit BoardFeed(Viewer& v) {
    auto& on = control_.on;
    on.Memory.connect([&v](std::int16_t b, const controls::MemoryInfo& i, double t) {
      v.UpdateDynamicMemBoardViews(b, i.app, i.heap, i.list, i.persistent, t);
    });
    on.Crc.connect(
        [&v](std::int16_t b, const controls::CrcInfo& i, double t) { v.UpdateDynamicCrcBoardViews(b, i.code, i.config, t); });
    on.Hello.connect([&v](std::int16_t b, const controls::HelloInfo& i, double t) {
      v.UpdateDynamicHalloBoardViews(b, i.state, i.timeSource, i.ticks, t);
    });
    on.General.connect([&v](std::int16_t b, const controls::GeneralInfo& i, double t) {
      v.UpdateDynamicGeneralBoardViews(b, i.appName, i.address, i.ticks, i.version, t);
    });
    on.Remap.connect([&v](std::int16_t b, const controls::RemapInfo& i, double t) {
      v.UpdateDynamicRemapBoardViews(b, i.inputRemap, i.outputRemap, i.inputCrc, i.outputCrc, i.inputError,
                                     i.outputError, t);
    });
    on.IoSet.connect([&v](std::int16_t b, const controls::IoSetInfo& i, double t) {
      v.UpdateDynamicIosetBoardViews(b, i.table, i.error, i.crc, t);
    });
  }
  std::int32_t Start() override { return control_.StartNotify(-1, 63); }
  void Stop(std::int32_t cookie) override { control_.StopNotify(-1, cookie); }

 private:
  controls::CardWatchCtl control_;
};

class ErrorFeed final : public StatusFeed {
 public:
  explicit ErrorFeed(Viewer& v) {
    control_.on.ErrorStatus.connect(
        [&v](std::int32_t, std::int16_t board, std::int32_t mask, std::int16_t, const std::string& msg, double t) {
          v.UpdateDynamicErrorViews(board, mask, msg, t);
        });
  }
  std::int32_t Start() override { return control_.StartNotify(); }
  void Stop(std::int32_t cookie) override { control_.StopNotify(cookie); }

 private:
  controls::FaultStatCtl control_;
};

class MachineFeed final : public StatusFeed {
 public:
  explicit MachineFeed(Viewer& v) {
    control_.on.MachineStatus.connect([&v](std::int32_t, std::int16_t machine, std::int16_t state, double t) {
      v.UpdateDynamicMachineViews(machine, state, t);
    });
  }
  std::int32_t Start() override { return control_.StartNotify(-1); }
  void Stop(std::int32_t cookie) override { control_.StopNotify(-1, cookie); }

 private:
  controls::DeckStatCtl control_;
};

class RouterFeed final : public StatusFeed {
 public:
  explicit RouterFeed(Viewer& v) {
    control_.on.RouterStatusChanged.connect([&v](std::int32_t, std::int16_t outp, std::int16_t inp, std::int16_t lev,
                                                 std::int16_t flg, std::int16_t pnl, std::int16_t rsp, double t) {
      v.UpdateDynamicRouterViews(outp, inp, lev, flg, pnl, rsp, t);
    });
  }
  std::int32_t Start() override { return control_.StartNotifyAll(); }
  void Stop(std::int32_t cookie) override { control_.StopNotifyAll(cookie); }

 private:
  controls::MatrixStatusCtl control_;
};

}  // namespace

std::unique_ptr<StatusFeed> ControlFeed(Feed feed, Viewer& viewer) {
  switch (feed) {
    case Feed::Board:
      return std::make_unique<BoardFeed>(viewer);
    case Feed::Error:
      return std::make_unique<ErrorFeed>(viewer);
    case Feed::Machine:
      return std::make_unique<MachineFeed>(viewer);
    case Feed::Router:
      return std::make_unique<RouterFeed>(viewer);
  }
  return nullptr;
}

Links ControlLinks() {
  return {[] { return std::make_unique<CommandDeckLink>(); }, [] { return std::make_unique<TableControls>(); },
          ControlFeed};
}

std::string LiveBoardName(const std::string& name, bool redundant) {
  if (!redundant)
    return name + "  ";
  auto end = name.find_last_not_of(' ');
  std::string text = (end == std::string::npos ? std::string() : name.substr(0, end + 1)) + "-R       ";
  return text.substr(0, 10);
}

}  // namespace suite::journalviewer
