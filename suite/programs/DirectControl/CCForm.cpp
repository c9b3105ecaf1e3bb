#include "suite/programs/DirectControl/CCForm.h"

namespace suite::directcontrol {

CCForm::CCForm()
    : ControlCenterForm("CCForm", "CommandDeck"),
      phys_(host_.place<controls::MatrixPhysStatusCtl>("PRouterStatus")),
      control_(host_.place<controls::MatrixControlCtl>("RouterControl")),
      desc_(host_.place<controls::SwitcherDescTableCtl>("SwitcherDescription")) {
  phys_.on.PhysicalStatus.connect([this](std::int32_t id, std::int16_t output, std::int16_t input, std::int16_t level,
                                         std::int16_t flags, std::int16_t, std::int16_t, double) {
    DirectComponents::on.PhysicalStatus(id, output, input, level, flags);
  });
}

}  // namespace suite::directcontrol
