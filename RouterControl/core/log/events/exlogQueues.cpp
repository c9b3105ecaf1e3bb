// The logger's two queues and the sink that posts to them.
#include "RouterControl/core/log/events/exlogLib.h"
#include "RouterControl/core/log/events/queueEventSink.h"

namespace rc {

namespace {

rtos::MSG_Q_ID eventQueue = nullptr;
rtos::MSG_Q_ID debugQueue = nullptr;

int Recreate(rtos::MSG_Q_ID& queue, int maxMsgs, std::size_t length) {
  setEventSink(nullptr);
  if (queue != nullptr) {
    rtos::msgQDelete(queue);
  }
  queue = rtos::msgQCreate(maxMsgs, static_cast<int>(length), rtos::MSG_Q_FIFO);
  if (queue == nullptr) {
    return -1;
  }
  if (eventQueue != nullptr && debugQueue != nullptr) {
    // Kept for the whole run: a poster may still hold the sink it found before.
    setEventSink(new QueueEventSink(eventQueue, debugQueue));
  }
  return 0;
}

}  // namespace

int exlogInit(int maxMsgs) {
  return Recreate(eventQueue, maxMsgs, LogEvent::kMaxBytes);
}

int exlogDebugInit(int maxMsgs) {
  return Recreate(debugQueue, maxMsgs, sizeof(DebugEvent));
}

rtos::MSG_Q_ID exceptionMsgQ() {
  return eventQueue;
}

rtos::MSG_Q_ID debugMsgQ() {
  return debugQueue;
}

void exlogQueuesForget() {
  setEventSink(nullptr);
  eventQueue = nullptr;
  debugQueue = nullptr;
}

}  // namespace rc
