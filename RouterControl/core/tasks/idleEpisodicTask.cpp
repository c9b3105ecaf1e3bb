#include "RouterControl/core/tasks/idleEpisodicTask.h"

#include "RouterControl/host/rtosAssert.h"

namespace rc {

IdleEpisodicTask::IdleEpisodicTask(const TaskParameters& params, std::uint16_t waitCondition)
    : EpisodicTask(params, waitCondition), events_(rtos::semCCreate(rtos::SEM_Q_FIFO, 0)) {}

IdleEpisodicTask::~IdleEpisodicTask() {
  RealtimeTask::AssertNeverDestroyed(__FILE__, __LINE__);
}

void IdleEpisodicTask::Post() {
  rtos::semGive(events_);
}

int IdleEpisodicTask::WaitForEvent() {
  return rtos::semTake(events_, rtos::WAIT_FOREVER);
}

}  // namespace rc
