#include "RouterControl/drivers/owedAnswers.h"

#include <algorithm>

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/host/clock/tickLib.h"

namespace rc {

void OwedAnswers::Handed(std::uint16_t physicalLevel, std::uint16_t physicalOutput) {
  if (!bsp::kx7000IsActiveBoard())
    return;
  std::lock_guard lock(mutex_);
  Owed& o = owed_[{physicalLevel, physicalOutput}];
  ++o.records;
  o.handedAt = static_cast<std::uint32_t>(rtos::tickGet());
}

bool OwedAnswers::LaterRecordToCome(std::uint16_t physicalLevel, std::uint16_t physicalOutput) {
  std::lock_guard lock(mutex_);
  const auto found = owed_.find({physicalLevel, physicalOutput});
  if (found == owed_.end())
    return false;
  Owed& o = found->second;
  const auto patience = static_cast<std::uint32_t>(kPatienceSeconds * std::max(rtos::sysClkRateGet(), 1));
  if (static_cast<std::uint32_t>(rtos::tickGet()) - o.handedAt > patience || --o.records <= 0) {
    owed_.erase(found);
    return false;
  }
  return true;
}

}  // namespace rc
