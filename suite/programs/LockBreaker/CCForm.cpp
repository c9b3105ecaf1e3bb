#include "suite/programs/LockBreaker/CCForm.h"

namespace suite::lockbreaker {

CCForm::CCForm()
    : ControlCenterForm("CCForm", "CommandDeck"),
      status_(host_.place<controls::MatrixStatusCtl>("MatrixStatusCtl1")),
      control_(host_.place<controls::MatrixControlCtl>("MatrixControlCtl1")),
      desc_(host_.place<controls::SwitcherDescTableCtl>("SwitcherDescTableCtl1")),
      outs_(host_.place<controls::SwitcherOutTableCtl>("SwitcherOutTableCtl1")),
      kpd_(host_.place<controls::KPDDevicesCtl>("KPDDevicesCtl1")) {
  status_.on.RouterStatusChanged.connect(
      [this](std::int32_t, std::int16_t output, std::int16_t input, std::int16_t level, std::int16_t flags,
             std::int16_t panel, std::int16_t rsp,
             double) { LockComponents::on.RouterStatusChanged(output, input, level, flags, panel, rsp); });
}

Status CCForm::GetStatus(std::int16_t output, std::int16_t level) {
  auto s = status_.GetStatus(output, level);
  return {s.input, s.flags, s.panel, s.rsp};
}

void CCForm::Security(const std::vector<SecurityEntry>& entries) {
  std::vector<std::int16_t> codes, levels, outputs;
  for (const auto& e : entries) {
    codes.push_back(e.code);
    levels.push_back(e.level);
    outputs.push_back(e.output);
  }
  control_.Security(static_cast<std::int16_t>(entries.size()), codes, levels, outputs);
}

}  // namespace suite::lockbreaker
