#include "RouterControl/core/log/events/queueEventSink.h"

#include "RouterControl/host/kernel/errnoLib.h"
#include "RouterControl/host/logLib.h"

namespace rc {

namespace {

PostResult Send(rtos::MSG_Q_ID queue, const void* data, std::size_t length, int timeout, const char* what) {
  if (rtos::msgQSend(queue, static_cast<const char*>(data), length, timeout, rtos::MSG_PRI_NORMAL) == rtos::OK) {
    return PostResult::QUEUED;
  }
  const int error = rtos::errnoGet();
  if (error == rtos::S_objLib_OBJ_UNAVAILABLE) {
    return PostResult::FULL;
  }
  rtos::logMsg("%s msgQSend error 0x%08X (%s)\n", what, error, rtos::errnoText(error));
  return PostResult::FAILED;
}

}  // namespace

PostResult QueueEventSink::PostEvent(const LogEvent& event) {
  return Send(events_, event.Data(), event.Length(), rtos::NO_WAIT, "Exception");
}

PostResult QueueEventSink::PostDebug(const DebugEvent& event, bool waitForRoom) {
  return Send(debugs_, &event, sizeof event, waitForRoom ? rtos::WAIT_FOREVER : rtos::NO_WAIT, "Debug");
}

void QueueEventSink::Show(std::FILE* out) const {
  std::fprintf(out, "Debug queue:\n");
  rtos::msgQShow(debugs_, 1, out);
  std::fprintf(out, "Exception queue:\n");
  rtos::msgQShow(events_, 0, out);
}

}  // namespace rc
