#pragma once
// The event sink of the running board: events and debug messages go on the logger's two
// message queues, which the logger task drains once a second.

#include "RouterControl/core/log/events/eventSink.h"
#include "RouterControl/host/kernel/msgQLib.h"

namespace rc {

class QueueEventSink : public EventSink {
 public:
  QueueEventSink(rtos::MSG_Q_ID eventQueue, rtos::MSG_Q_ID debugQueue) : events_(eventQueue), debugs_(debugQueue) {}

  PostResult PostEvent(const LogEvent& event) override;
  PostResult PostDebug(const DebugEvent& event, bool waitForRoom) override;
  void Show(std::FILE* out) const override;

 private:
  rtos::MSG_Q_ID events_;
  rtos::MSG_Q_ID debugs_;
};

}  // namespace rc
