#include "suite/programs/RouterVault/ComponentForm.h"

namespace suite::routervault {

ComponentForm::ComponentForm()
    : ControlCenterForm("ComponentForm", "CommandDeckCtl1"),
      status_(host_.place<controls::MatrixStatusCtl>("MatrixStatusCtl1")),
      control_(host_.place<controls::MatrixControlCtl>("MatrixControlCtl1")),
      desc_(host_.place<controls::SwitcherDescTableCtl>("SwitcherDescTableCtl1")),
      ins_(host_.place<controls::SwitcherInTableCtl>("SwitcherInTableCtl1")),
      outs_(host_.place<controls::SwitcherOutTableCtl>("SwitcherOutTableCtl1")),
      net_(host_.place<controls::NetDescTableCtl>("NetDescTableCtl1")),
      setup_(host_.place<controls::SetupCtl>("SetupCtl1")),
      info_(host_.place<controls::ActiveSetInfoCtl>("ActiveSetInfoCtl1")) {
  status_.on.RouterStatusChanged.connect(
      [this](std::int32_t, std::int16_t output, std::int16_t input, std::int16_t level, std::int16_t flags,
             std::int16_t panel, std::int16_t,
             double) { VaultComponents::on.RouterStatusChanged(output, input, level, flags, panel); });
}

std::vector<std::string> ComponentForm::BoardTypes() {
  std::vector<std::string> types;
  const std::int16_t n = info_.NumBoards();
  for (std::int16_t i = 0; i < n; ++i) types.push_back(net_.BoardType(i));
  return types;
}

RouterStatus ComponentForm::GetStatus(std::int16_t output, std::int16_t level) {
  auto s = status_.GetStatus(output, level);
  return {s.input, s.flags, s.panel};
}

void ComponentForm::Restore(const std::vector<RestoreEntry>& entries) {
  const RestoreColumns c(entries);
  control_.Restore(static_cast<std::int16_t>(entries.size()), c.levels, c.inputs, c.outputs, c.codes, c.panels, 99);
}

}  // namespace suite::routervault
