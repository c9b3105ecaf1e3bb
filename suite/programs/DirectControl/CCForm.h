#pragma once
// DirectControl's hidden form: the switcher description, physical status, router control
// and control-center controls behind its main window. UI thread only.

#include "suite/clients/RouterUtilities/ControlCenterForm.h"
#include "suite/clients/controls/matrixcontrol/MatrixControlCtl.h"
#include "suite/clients/controls/matrixstatus/MatrixPhysStatusCtl.h"
#include "suite/clients/controls/setup/SwitcherDescTableCtl.h"
#include "suite/programs/DirectControl/DirectComponents.h"

namespace suite::directcontrol {

class CCForm final : public routerutils::ControlCenterForm<DirectComponents> {
 public:
  CCForm();

  std::int16_t NumLevels() override { return desc_.NumLevels(); }
  std::string LevelName(std::int16_t level) override { return desc_.LevelName(level); }
  std::string SwitcherName(std::int16_t level) override { return desc_.SwitcherName(level); }
  std::int16_t NumInputs(std::int16_t level) override { return desc_.NumInputs(level); }
  std::int16_t NumOutputs(std::int16_t level) override { return desc_.NumOutputs(level); }
  std::int32_t RequestStatus(std::int16_t output, std::int16_t level) override {
    return phys_.RequestStatus(output, level);
  }
  void PhysicalTake(std::int16_t level, std::int16_t input, std::int16_t output) override {
    control_.PhysicalTake(1, level, input, output);
  }

 private:
  controls::MatrixPhysStatusCtl& phys_;
  controls::MatrixControlCtl& control_;
  controls::SwitcherDescTableCtl& desc_;
};

}  // namespace suite::directcontrol
