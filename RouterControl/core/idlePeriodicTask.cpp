#include "RouterControl/core/idlePeriodicTask.h"

#include "RouterControl/host/rtosAssert.h"

namespace rc {

IdlePeriodicTask::IdlePeriodicTask(const TaskParameters& params, std::uint16_t waitCondition)
    : PeriodicTask(params, waitCondition) {}

IdlePeriodicTask::~IdlePeriodicTask() {
  RTOS_ASSERT(0);  // application tasks live as long as the system
}

}  // namespace rc
