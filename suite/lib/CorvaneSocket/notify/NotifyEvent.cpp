#include "suite/lib/CorvaneSocket/notify/NotifyEvent.h"

#include <map>

namespace suite::socket {

std::shared_ptr<NotifyEvent> NotifyEvent::Open(const std::string& name) {
  static std::mutex mutex;
  static std::map<std::string, std::weak_ptr<NotifyEvent>> events;  // guarded by mutex
  std::lock_guard lock(mutex);
  auto& slot = events[name];
  auto event = slot.lock();
  if (!event) {
    event = std::make_shared<NotifyEvent>();
    slot = event;
  }
  return event;
}

void NotifyEvent::Set() {
  std::lock_guard lock(mutex_);
  set_ = true;
  changed_.notify_all();
}

void NotifyEvent::Reset() {
  std::lock_guard lock(mutex_);
  set_ = false;
}

bool NotifyEvent::IsSet() const {
  std::lock_guard lock(mutex_);
  return set_;
}

bool NotifyEvent::Wait(std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return set_; });
}

}  // namespace suite::socket
