#include "suite/JournalViewer/SetLink.h"

#include "suite/CommandDeckCtl/CommandDeckCtl.h"
#include "suite/controls/DeckTableCtl.h"
#include "suite/controls/KPDDevicesCtl.h"
#include "suite/controls/NetDescTableCtl.h"
#include "suite/controls/SwitcherDescTableCtl.h"
#include "suite/controls/SwitcherInTableCtl.h"
#include "suite/controls/SwitcherOutTableCtl.h"
#include "suite/controls/VantorDescCtl.h"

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

}  // namespace

Links ControlLinks() {
  return {[] { return std::make_unique<CommandDeckLink>(); }, [] { return std::make_unique<TableControls>(); }};
}

std::string LiveBoardName(const std::string& name, bool redundant) {
  if (!redundant)
    return name + "  ";
  auto end = name.find_last_not_of(' ');
  std::string text = (end == std::string::npos ? std::string() : name.substr(0, end + 1)) + "-R       ";
  return text.substr(0, 10);
}

}  // namespace suite::journalviewer
