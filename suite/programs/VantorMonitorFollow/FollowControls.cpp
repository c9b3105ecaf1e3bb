#include "suite/programs/VantorMonitorFollow/FollowControls.h"

#include "platform/ui/forms/Form.h"
#include "suite/clients/CommandDeckCtl/CommandDeckCtl.h"
#include "suite/clients/VantorInfoCtl/VantorInfoCtl.h"
#include "suite/clients/controls/matrixcontrol/MatrixControlCtl.h"
#include "suite/clients/controls/setup/NetDescTableCtl.h"
#include "suite/clients/controls/setup/PanelSetKinds.h"
#include "suite/clients/controls/setup/SetupCtl.h"
#include "suite/clients/controls/setup/SwitcherDescTableCtl.h"
#include "suite/clients/controls/setup/SwitcherInTableCtl.h"
#include "suite/clients/controls/setup/SwitcherOutTableCtl.h"
#include "suite/clients/controls/setup/VantorDelegationCtl.h"
#include "suite/clients/controls/setup/VantorDescCtl.h"
#include "suite/clients/controls/setup/VantorSystemCtl.h"
#include "suite/lib/clientkit/ControlHost.h"

namespace monitor_follow {

namespace {

using namespace suite::controls;

// A hidden form with its control host.
struct HiddenForm {
  explicit HiddenForm(const char* name) : form(name), host(form) {}
  platform::ui::Form form;
  suite::clientkit::ControlHost host;
};

class TableControls final : public ActiveSetTables {
 public:
  TableControls()
      : systems_(form_.host.place<VantorSystemCtl>("VantorSystemCtl")),
        boards_(form_.host.place<NetDescTableCtl>("NetDescTableCtl")),
        setup_(form_.host.place<SetupCtl>("SetupCtl")),
        channels_(form_.host.place<VantorDescCtl>("VantorDescCtl")),
        panels_(form_.host.place<VantorDelegationCtl>("VantorDelegationCtl")),
        levels_(form_.host.place<SwitcherDescTableCtl>("SwitcherDescTableCtl")),
        inputs_(form_.host.place<SwitcherInTableCtl>("SwitcherInTableCtl")),
        outputs_(form_.host.place<SwitcherOutTableCtl>("SwitcherOutTableCtl")),
        levelSet_(form_.host.place<VantorLevelSetCtl>("VantorLevelSetCtl")),
        inputSet_(form_.host.place<VantorInputSetCtl>("VantorInputSetCtl")) {}

  std::int16_t NumSystems() override { return systems_.NumSystems(); }
  std::int16_t SystemChannel(std::int16_t s) override { return systems_.Channel(s); }
  std::string SystemInputSet(std::int16_t s) override { return systems_.InputSetName(s); }
  std::string SystemLevelSet(std::int16_t s) override { return systems_.LevelSetName(s); }
  std::int16_t NumBoards() override { return boards_.NumBoards(); }
  std::string BoardName(std::int16_t b) override { return boards_.BoardName(b); }
  std::int16_t SetCrc() override { return setup_.ActiveSetCRC(); }
  std::int16_t NumChannels() override { return channels_.NumChannels(); }
  std::string ChannelName(std::int16_t c) override { return channels_.ChannelName(c); }
  std::int16_t ChannelBoard(std::int16_t c) override { return channels_.Board(c); }
  std::int16_t NumPanels() override { return panels_.NumPanels(); }
  std::int16_t PanelBoard(std::int16_t r) override { return panels_.Board(r); }
  std::int16_t PanelChannel(std::int16_t r, std::int16_t k) override { return panels_.Channel(r, k); }
  std::int16_t NumLevels() override { return levels_.NumLevels(); }
  std::string LevelName(std::int16_t l) override { return levels_.LevelName(l); }
  std::string LevelSwitcherName(std::int16_t l) override { return levels_.SwitcherName(l); }
  std::int16_t NumInputs() override { return inputs_.NumInputs(); }
  std::string InputName(std::int16_t i) override { return inputs_.InputName(i); }
  std::int16_t InputOnLevel(std::int16_t i, std::int16_t l) override { return inputs_.PhysicalInput(i, l); }
  std::int16_t NumOutputs() override { return outputs_.NumOutputs(); }
  std::string OutputName(std::int16_t o) override { return outputs_.OutputName(o); }
  std::int16_t OutputOnLevel(std::int16_t o, std::int16_t l) override { return outputs_.PhysicalOutput(o, l); }
  void SelectLevelSet(const std::string& name) override { levelSet_.SetName(name); }
  std::int16_t LevelSetLevel(std::int16_t row) override {
    return levelSet_.ask(VantorLevelSetKind::RouterLevel, 0, row);
  }
  void SelectInputSet(const std::string& name) override { inputSet_.SetName(name); }
  std::int16_t InputSetEntries() override { return inputSet_.ask(VantorInputSetKind::NumEntries); }
  std::int16_t InputSetCategories() override { return inputSet_.ask(VantorInputSetKind::NumCategories); }
  std::int16_t CategoryFirstEntry(std::int16_t c) override { return inputSet_.ask(VantorInputSetKind::FirstEntry, c); }
  std::int16_t CategoryEntries(std::int16_t c) override {
    return inputSet_.ask(VantorInputSetKind::CategoryEntries, c);
  }
  std::string EntryName(std::int16_t e) override { return inputSet_.ask(VantorInputSetKind::EntryName, e); }
  bool EntryInternal(std::int16_t e, std::int16_t row) override {
    return inputSet_.ask(VantorInputSetKind::IsInternal, e, row);
  }
  std::int16_t EntryInput(std::int16_t e, std::int16_t row) override {
    return inputSet_.ask(VantorInputSetKind::InputNumber, e, row);
  }

 private:
  HiddenForm form_{"ConfigControlForm"};
  VantorSystemCtl& systems_;
  NetDescTableCtl& boards_;
  SetupCtl& setup_;
  VantorDescCtl& channels_;
  VantorDelegationCtl& panels_;
  SwitcherDescTableCtl& levels_;
  SwitcherInTableCtl& inputs_;
  SwitcherOutTableCtl& outputs_;
  VantorLevelSetCtl& levelSet_;
  VantorInputSetCtl& inputSet_;
};

class RouterControl final : public SwitchSender {
 public:
  void SwitchList(std::int16_t count, std::span<const std::int16_t> levels, std::span<const std::int16_t> inputs,
                  std::span<const std::int16_t> outputs) override {
    router_.Take(count, levels, inputs, outputs);
  }

 private:
  HiddenForm form_{"ConfigForm"};
  MatrixControlCtl& router_ = form_.host.place<MatrixControlCtl>("MatrixControlCtl");
};

class SuiteInfoControl final : public InfoControl {
 public:
  SuiteInfoControl() {
    info_.on.DelegationChanged.connect([this](std::int32_t, double) { onDelegationChanged(); });
    info_.on.SourcesChanged.connect([this](std::int16_t board, std::int32_t, double) { onSourcesChanged(board); });
  }
  std::int32_t StartNotify() override { return info_.StartNotify(); }
  void StopNotify(std::int32_t cookie) override { info_.StopNotify(cookie); }
  void GetSlots(std::int16_t board, std::span<std::int16_t, 18> slots) override { info_.GetSlots(board, slots); }
  void GetDelegations(std::span<std::int16_t, 15> states) override { info_.GetDelegations(states); }
  void FirstPassDone() override { info_.FirstPassDone(); }

 private:
  HiddenForm form_{"VantorInfoForm"};
  suite::vantorinfo::VantorInfoCtl& info_ = form_.host.place<suite::vantorinfo::VantorInfoCtl>("VantorInfoCtl");
};

class CommandDeckControl final : public SetChangeControl {
 public:
  CommandDeckControl() {
    deck_.on.ConfigChangeStarted.connect([this] { onConfigChangeStarted(); });
    deck_.on.ConfigChangeCompleted.connect([this] { onConfigChangeCompleted(); });
  }
  bool ActiveSetExists() override { return deck_.ActiveSetExists(); }
  bool IsSetChanging() override { return deck_.IsSetChanging(); }
  std::int32_t StartNotify(const std::string& description) override { return deck_.StartNotify(description); }
  void StopNotify(std::int32_t cookie) override { deck_.StopNotify(cookie); }
  void ReadyForConfigChange(std::int32_t cookie) override { deck_.ReadyForConfigChange(cookie); }

 private:
  HiddenForm form_{"CDForm"};
  suite::commanddeckctl::CommandDeckCtl& deck_ =
      form_.host.place<suite::commanddeckctl::CommandDeckCtl>("CommandDeckCtl");
};

class SuiteFactory final : public ControlFactory {
 public:
  std::unique_ptr<ActiveSetTables> MakeTables() override { return std::make_unique<TableControls>(); }
  std::unique_ptr<SwitchSender> MakeRouter() override { return std::make_unique<RouterControl>(); }
  std::unique_ptr<InfoControl> MakeInfo() override { return std::make_unique<SuiteInfoControl>(); }
  std::unique_ptr<SetChangeControl> MakeCommandDeck() override { return std::make_unique<CommandDeckControl>(); }
};

}  // namespace

std::unique_ptr<ControlFactory> SuiteControlFactory() {
  return std::make_unique<SuiteFactory>();
}

}  // namespace monitor_follow
