#pragma once
// A test sink that keeps what is posted, or answers a chosen result, and installs itself
// for the life of the object.

#include <mutex>
#include <vector>

#include "RouterControl/core/log/events/eventSink.h"
#include "RouterControl/core/log/events/exlogLib.h"

namespace rc::test {

class CapturingEventSink : public EventSink {
 public:
  CapturingEventSink() { setEventSink(this); }
  ~CapturingEventSink() override { setEventSink(nullptr); }

  PostResult PostEvent(const LogEvent& event) override {
    std::lock_guard lock(mutex_);
    if (result == PostResult::QUEUED)
      events.push_back(event);
    return result;
  }

  PostResult PostDebug(const DebugEvent& event, bool waitForRoom) override {
    std::lock_guard lock(mutex_);
    debugWaits.push_back(waitForRoom);
    if (result != PostResult::QUEUED && !waitForRoom)
      return result;
    debugs.push_back(event);
    return PostResult::QUEUED;
  }

  // A copy of the events posted so far, taken under the sink's lock: for a reader while a
  // board task may still be posting.
  std::vector<LogEvent> Posted() const {
    std::lock_guard lock(mutex_);
    return events;
  }

  PostResult result = PostResult::QUEUED;  // what every post answers; set before posting
  std::vector<LogEvent> events;
  std::vector<DebugEvent> debugs;
  std::vector<bool> debugWaits;

 private:
  mutable std::mutex mutex_;
};

}  // namespace rc::test
