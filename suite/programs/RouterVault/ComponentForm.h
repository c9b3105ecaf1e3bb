#pragma once
// RouterVault's hidden form: the router, table and control-center controls that the
// program reaches the router, the active set and the control-center server through.
// UI thread only.

#include "suite/clients/RouterUtilities/ControlCenterForm.h"
#include "suite/clients/controls/matrixcontrol/MatrixControlCtl.h"
#include "suite/clients/controls/matrixstatus/MatrixStatusCtl.h"
#include "suite/clients/controls/setup/ActiveSetInfoCtl.h"
#include "suite/clients/controls/setup/NetDescTableCtl.h"
#include "suite/clients/controls/setup/SetupCtl.h"
#include "suite/clients/controls/setup/SwitcherDescTableCtl.h"
#include "suite/clients/controls/setup/SwitcherInTableCtl.h"
#include "suite/clients/controls/setup/SwitcherOutTableCtl.h"
#include "suite/programs/RouterVault/VaultComponents.h"

namespace suite::routervault {

class ComponentForm final : public routerutils::ControlCenterForm<VaultComponents> {
 public:
  ComponentForm();

  std::string ActiveSetName() override { return info_.ActiveSetName(); }
  std::int16_t ActiveSetNumber() override { return setup_.IsSetActive() ? setup_.ActiveSetCRC() : -1; }
  std::vector<std::string> BoardTypes() override;
  std::int16_t NumLevels() override { return desc_.NumLevels(); }
  std::int16_t NumOutputs() override { return outs_.NumOutputs(); }
  std::int16_t NumInputs() override { return ins_.NumInputs(); }
  std::string LevelName(std::int16_t level) override { return desc_.LevelName(level); }
  std::string SwitcherName(std::int16_t level) override { return desc_.SwitcherName(level); }
  std::string OutputName(std::int16_t output) override { return outs_.OutputName(output); }
  std::string InputName(std::int16_t input) override { return ins_.InputName(input); }
  RouterStatus GetStatus(std::int16_t output, std::int16_t level) override;
  std::int32_t StartNotifyAll() override { return status_.StartNotifyAll(); }
  std::int16_t GetRestoreGuard() override { return control_.GetRestoreGuard(); }
  void SetRestoreGuard(std::int16_t value) override { control_.SetRestoreGuard(value); }
  void Restore(const std::vector<RestoreEntry>& entries) override;

 private:
  controls::MatrixStatusCtl& status_;
  controls::MatrixControlCtl& control_;
  controls::SwitcherDescTableCtl& desc_;
  controls::SwitcherInTableCtl& ins_;
  controls::SwitcherOutTableCtl& outs_;
  controls::NetDescTableCtl& net_;
  controls::SetupCtl& setup_;
  controls::ActiveSetInfoCtl& info_;
};

}  // namespace suite::routervault
