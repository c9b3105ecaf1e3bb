#include "RouterControl/protocols/device/controlInterface.h"

#include <algorithm>

#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/images/engine/configData.h"
#include "RouterControl/config/images/panels/switcherCpSpecImage.h"

namespace rc {

ControlInterface& ControlInterface::Instance() {
  static ControlInterface* single = new ControlInterface();
  return *single;
}

void ControlInterface::SetSink(Sink s) {
  sink = std::move(s);
}

void ControlInterface::SetMessage(const PT::GangMessage& m) {
  // The command type is kept with the rest so that only gang codes 0 and 1 are repeated.
  message.commandType = m.commandType;
  message.device = m.device;
  message.panel = m.panel;
  message.count = m.count;
  if (m.count < PT::kMaxGangWords)
    std::copy_n(m.destinations, m.count, message.destinations);
}

void ControlInterface::DisperseMessage() {
  if (message.commandType == 0)
    ChangeGangDestination();
}

void ControlInterface::ChangeGangDestination() {
  const SwitcherCpSpecImage* spec = BoardConfig::Instance().GetSwitcherCpSpecImage();
  const std::uint16_t gangPanel = spec->GetMainPanel(message.panel, ConfigData::CURRENT_IMAGE);
  message.gangDestination = static_cast<std::uint16_t>(spec->GetLogCPIdNo(gangPanel));
  if (sink)
    sink(message);
}

}  // namespace rc
