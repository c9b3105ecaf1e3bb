#pragma once
// RouterTool's hidden form: the panel devices, set, switcher input, router and
// control-center controls behind its main window. UI thread only.

#include "suite/clients/RouterUtilities/ControlCenterForm.h"
#include "suite/clients/controls/matrixcontrol/MatrixControlCtl.h"
#include "suite/clients/controls/matrixstatus/MatrixStatusCtl.h"
#include "suite/clients/controls/setup/KPDDevicesCtl.h"
#include "suite/clients/controls/setup/PanelSetKinds.h"
#include "suite/clients/controls/setup/SwitcherInTableCtl.h"
#include "suite/programs/RouterTool/ToolComponents.h"

namespace suite::routertool {

class CCForm final : public routerutils::ControlCenterForm<ToolComponents> {
 public:
  CCForm();

  std::int16_t SetCount(SetKind kind) override;
  std::string SetName(SetKind kind, std::int16_t index) override;
  void LoadSet(SetKind kind, const std::string& name) override;
  std::int16_t Pages(SetKind kind) override;
  std::int16_t PageEntries(SetKind kind, std::int16_t page) override;
  std::string EntryName(SetKind kind, std::int16_t page, std::int16_t entry) override;
  std::int16_t EntryNumber(SetKind kind, std::int16_t page, std::int16_t entry) override;
  std::int16_t NumSwitcherInputs() override { return ins_.NumInputs(); }
  std::int32_t StartNotifyAll() override { return status_.StartNotifyAll(); }
  void StopNotifyAll(std::int32_t cookie) override { status_.StopNotifyAll(cookie); }
  std::int16_t RoutedInput(std::int16_t output, std::int16_t level) override {
    return status_.RoutedInput(output, level);
  }
  std::int16_t StatusFlags(std::int16_t output, std::int16_t level) override {
    return status_.StatusFlags(output, level);
  }
  void Take(const std::vector<std::int16_t>& levels, const std::vector<std::int16_t>& inputs,
            const std::vector<std::int16_t>& outputs) override {
    control_.Take(static_cast<std::int16_t>(levels.size()), levels, inputs, outputs);
  }

 private:
  controls::KPDDevicesCtl& kpd_;
  controls::SwitcherInTableCtl& ins_;
  controls::DestSetTableCtl& outputSet_;
  controls::SourceSetTableCtl& inputSet_;
  controls::LevelSetTableCtl& levelSet_;
  controls::MatrixStatusCtl& status_;
  controls::MatrixControlCtl& control_;
};

}  // namespace suite::routertool
