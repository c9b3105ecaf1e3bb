#include "RouterControl/routing/status/feedbackHandler.h"

#include "RouterControl/host/kernel/taskLib.h"

namespace rc {

const RealtimeTask::TaskParameters FeedbackHandler::taskParams = {"tSwStatus", 0,  rtos::TASK_SHARES_CARRIER,
                                                                  4092,        -2, 0};

FeedbackHandler::FeedbackHandler() : PeriodicTask(taskParams, SYSTEM_ENGAGED) {
  Release();
}

FeedbackHandler::~FeedbackHandler() {
  RealtimeTask::AssertNeverDestroyed(__FILE__, __LINE__);
}

}  // namespace rc
