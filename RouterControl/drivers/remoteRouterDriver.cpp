#include "RouterControl/drivers/remoteRouterDriver.h"

#include <algorithm>

#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/images/switcher/routerControlImage.h"
#include "RouterControl/config/images/switcher/switcherDescriptionImage.h"
#include "RouterControl/config/images/switcher/switcherInputImage.h"
#include "RouterControl/config/images/switcher/switcherOutputImage.h"
#include "RouterControl/routing/lists/routerControlBase.h"
#include "RouterControl/routing/lists/switchListQueue.h"

namespace rc {

namespace {
using PSS = Status::PhysicalStatusStruct;
constexpr std::uint16_t kRemoteRouterDriverNone = 0xFFFF;
}  // namespace

RemoteRouterDriver::RemoteRouterDriver() {
  BoardConfig& config = BoardConfig::Instance();
  description = config.GetSwitcherDescriptionImage();
  outputs = config.GetSwitcherOutputImage();
  inputs = config.GetSwitcherInputImage();
  routerImage = config.GetRouterControlImage();
  numberOfLevels = static_cast<std::uint16_t>(description->GetNoSystemLevels());
  status = StatusFactory::GetStatus();
  statusQueue = RouterControlBase::GetStatusQueue();
  scan.outputs = description->GetNoOfOutp(0);
}

bool RemoteRouterDriver::AnswerEntry(RCData& entry, const PSS& physical) const {
  entry.SetResponseCpid(physical.cpid);
  entry.SetResponse(physical.response);
  entry.SetStatus(physical.status);
  if ((physical.status & Status::PENDING) != 0)
    return false;
  const auto input = static_cast<std::uint16_t>(physical.input);
  entry.SetPhysicalInput(input);
  entry.SetInput(inputs->GetLogicalInput(input, entry.GetLevel()));
  return true;
}

PSS* RemoteRouterDriver::ReportedEntry(std::uint16_t physicalLevel, std::uint16_t physicalOutput, std::uint16_t& level,
                                       std::uint16_t& output) const {
  level = routerImage->GetLogicalLevelMapped(physicalLevel, physicalOutput);
  output = level != kRemoteRouterDriverNone ? outputs->GetLogicalOutput(physicalOutput, level) : kRemoteRouterDriverNone;
  return output != kRemoteRouterDriverNone ? status->GetStatus(physicalLevel, physicalOutput) : nullptr;
}

bool RemoteRouterDriver::ClearUnconfirmed(PSS& entry) {
  if ((entry.status & Status::UNCONFIRM) == 0)
    return false;
  entry.status &= static_cast<std::uint16_t>(~Status::UNCONFIRM);
  return true;
}

}  // namespace rc
