#pragma once
// LockBreaker's hidden form: the router, table and control-center controls behind its
// main window. UI thread only.

#include "suite/clients/RouterUtilities/ControlCenterForm.h"
#include "suite/clients/controls/matrixcontrol/MatrixControlCtl.h"
#include "suite/clients/controls/matrixstatus/MatrixStatusCtl.h"
#include "suite/clients/controls/setup/KPDDevicesCtl.h"
#include "suite/clients/controls/setup/SwitcherDescTableCtl.h"
#include "suite/clients/controls/setup/SwitcherOutTableCtl.h"
#include "suite/programs/LockBreaker/LockComponents.h"

namespace suite::lockbreaker {

class CCForm final : public routerutils::ControlCenterForm<LockComponents> {
 public:
  CCForm();

  std::int16_t NumOutputs() override { return status_.NumOutputs(); }
  std::int16_t NumLevels() override { return status_.NumLevels(); }
  std::int32_t StartNotifyAll() override { return status_.StartNotifyAll(); }
  void StopNotifyAll(std::int32_t cookie) override { status_.StopNotifyAll(cookie); }
  Status GetStatus(std::int16_t output, std::int16_t level) override;
  void Security(const std::vector<SecurityEntry>& entries) override;
  std::string LevelName(std::int16_t level) override { return desc_.LevelName(level); }
  std::string OutputName(std::int16_t output) override { return outs_.OutputName(output); }
  std::string PanelName(std::int16_t panel) override { return kpd_.PanelName(panel); }

 private:
  controls::MatrixStatusCtl& status_;
  controls::MatrixControlCtl& control_;
  controls::SwitcherDescTableCtl& desc_;
  controls::SwitcherOutTableCtl& outs_;
  controls::KPDDevicesCtl& kpd_;
};

}  // namespace suite::lockbreaker
