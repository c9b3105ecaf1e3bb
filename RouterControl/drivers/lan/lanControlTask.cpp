#include "RouterControl/drivers/lan/lanControlTask.h"

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/drivers/lanRouterDriver.h"

namespace rc {

LanControlTask::LanControlTask(const TaskParameters& params, const Feedback& feedback)
    : EpisodicTask(params, SYSTEM_ENGAGED), sinks(feedback) {}

bool LanControlTask::ActiveBoard() {
  return bsp::kx7000IsActiveBoard();
}

int LanControlTask::AddOutput(const WatchElement& watch) {
  return watchList->Add(watch) ? 0 : -1;
}

void LanControlTask::ClearLevels(std::uint16_t levels) {
  levelController.assign(levels, kNoLevel);
  levelNumber.assign(levels, kNoLevel);
  levelPhysical.assign(levels, kNoLevel);
}

void LanControlTask::FileLevel(std::uint16_t level, std::size_t controller, std::uint16_t physicalLevel) {
  levelController[level] = static_cast<std::uint16_t>(controller);
  levelPhysical[level] = physicalLevel;
  levelNumber[level] = physicalLevel == kNoLevel ? kNoLevel : static_cast<std::uint16_t>(physicalLevel % 100);
}

void LanControlTask::AddStatus(const StatusElement& element) {
  // A full list goes to the driver, and the reading goes on with an empty one.
  if (statusList->Full())
    HandOver();
  statusList->Add(element);
}

void LanControlTask::HandOver() {
  if (statusList->count == 0)
    return;
  HandingOver(statusList->count);
  if (sinks.status) {
    sinks.status(*statusList);
  } else {
    LanRouterDriver::Instance()->UpdateStatus(*statusList);
  }
  statusList->count = 0;
}

void LanControlTask::ControllerLost(int index) {
  for (std::uint16_t level = 0; level < levelController.size(); ++level) {
    if (levelController[level] != index)
      continue;
    if (sinks.lost) {
      sinks.lost(level);
    } else {
      LanRouterDriver::Instance()->ResetConfirmStatus(level);
    }
  }
}

}  // namespace rc
