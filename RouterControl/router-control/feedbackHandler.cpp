#include "RouterControl/router-control/feedbackHandler.h"

namespace rc {

const RealtimeTask::TaskParameters FeedbackHandler::taskParams = {"tSwStatus", 0, 0, 4092, -2, 0};

FeedbackHandler::FeedbackHandler() : IdlePeriodicTask(taskParams, SYSTEM_ENGAGED) {
  Release();
}

}  // namespace rc
