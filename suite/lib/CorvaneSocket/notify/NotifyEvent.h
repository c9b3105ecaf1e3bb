#pragma once
// A named manual-reset event of the process: the socket thread sets it when packets
// arrive for a client that gave no notification target, and the waiting side resets
// it. Opening a name again gives the same event while anyone holds it. Thread-safe.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

namespace suite::socket {

class NotifyEvent {
 public:
  // Made set or reset as `set` says: nobody can wait on it yet, so no lock is taken.
  explicit NotifyEvent(bool set = false) : set_(set) {}

  static std::shared_ptr<NotifyEvent> Open(const std::string& name);

  void Set();
  void Reset();
  bool IsSet() const;
  // True when the event is set, at once or within `timeout`.
  bool Wait(std::chrono::milliseconds timeout) const;

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  bool set_ = false;  // guarded by mutex_
};

}  // namespace suite::socket
