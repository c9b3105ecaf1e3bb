#include "RouterControl/core/tasks/idlePeriodicTask.h"

#include "RouterControl/host/rtosAssert.h"

namespace rc {

IdlePeriodicTask::IdlePeriodicTask(const TaskParameters& params, std::uint16_t waitCondition)
    : PeriodicTask(params, waitCondition) {}

IdlePeriodicTask::~IdlePeriodicTask() {
  RealtimeTask::AssertNeverDestroyed(__FILE__, __LINE__);
}

}  // namespace rc
