#include "suite/programs/panels/core/RouterForm.h"

#include "suite/programs/panels/core/ConfigMgr.h"

namespace suite::panels {

RouterForm::RouterForm(ConfigMgr& core)
    : Form("RouterForm"),
      core_(core),
      RouterControl(host_.place<controls::MatrixControlCtl>("RouterControl")),
      RouterStatus(host_.place<controls::MatrixStatusCtl>("RouterStatus")) {
  MsgTimer.SetEnabled(false);
  MsgTimer.SetInterval(0);
  MsgTimer.on.Timer.connect([this] { tick(); });
  on.Load.connect([this] { load(); });
  on.Unload.connect([this](bool&) { unload(); });
  RouterStatus.on.RouterStatusChanged.connect(
      [this](std::int32_t, std::int16_t output, std::int16_t input, std::int16_t level, std::int16_t flags,
             std::int16_t, std::int16_t, double) { statusChanged(output, input, level, flags); });
  RouterStatus.on.SwitchResponse.connect([this](std::int32_t, std::int16_t output, std::int16_t input,
                                                std::int16_t level, std::int16_t value, std::int16_t panel,
                                                std::int16_t code, std::int16_t value8, double time) {
    if (!core_.ResponseShown)
      core_.ShowSwitchResponse(output, input, level, value, panel, code, value8, time);
  });
}

std::int16_t RouterForm::GetRouterStatusFlag(std::int16_t output, std::int16_t level) {
  return RouterStatus.GetStatus(output, level).flags;
}

std::string RouterForm::GetLockProtectStatus(std::int16_t flags) {
  static constexpr struct {
    std::uint16_t bit;
    const char* text;
  } kMarks[] = {{0x0002, " L"}, {0x0004, " P"}, {0x0008, " C"}, {0x0100, " R"}, {0x0200, " M"}};
  for (const auto& mark : kMarks)
    if (static_cast<std::uint16_t>(flags) & mark.bit)
      return mark.text;
  return "";
}

void RouterForm::load() {
  statusCookie = -1;
  statusCookie = RouterStatus.StartNotifyAll();
}

void RouterForm::unload() {
  if (statusCookie != -1)
    RouterStatus.StopNotifyAll(statusCookie);
  statusCookie = -1;
}

void RouterForm::statusChanged(std::int16_t output, std::int16_t input, std::int16_t level, std::int16_t flags) {
  if (!core_.ResponseShown && output == core_.SelectedOutput && core_.SelectedOutput != -1) {
    if (level == core_.StatusLabelLevel) {
      if (core_.StatusLabel) {
        core_.StatusLabel->SetCaption((flags & 0x0080) ? std::string(ConfigMgr::kNoSource)
                                                       : core_.GetLogicalName(true, input) + GetLockProtectStatus(flags));
        core_.StatusLabel->SetTag(std::to_string(input));
      }
      if (!core_.CurrentSource.empty())
        core_.CurrentSource[0] = input;
    } else if (const int i = core_.LevelIndexOf(level); i >= 0) {
      core_.CurrentSource[i] = input;
    }
  }
  core_.UpdateDisplaySlots(output, level, input, GetLockProtectStatus(flags));
}

void RouterForm::tick() {
  MsgTimer.SetInterval(0);
  MsgTimer.SetEnabled(false);
  core_.ResponseShown = false;
  if (core_.StatusLabel)
    core_.RefreshStatusLabel(core_.SelectedOutput, *core_.StatusLabel);
}

}  // namespace suite::panels
