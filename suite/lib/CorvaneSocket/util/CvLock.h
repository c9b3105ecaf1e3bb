#pragma once
// Scoped guard over an optional mutex: enters it when given, leaves it at Unlock or at
// the end of the scope. With no mutex it does nothing, for containers made without a lock.

#include <mutex>

namespace suite::socket {

class CvLock {
 public:
  explicit CvLock(std::mutex* mutex) : mutex_(mutex) {
    if (mutex_)
      mutex_->lock();
  }
  ~CvLock() { Unlock(); }
  CvLock(const CvLock&) = delete;
  CvLock& operator=(const CvLock&) = delete;

  void Unlock() {
    if (mutex_)
      mutex_->unlock();
    mutex_ = nullptr;
  }

 private:
  std::mutex* mutex_;
};

}  // namespace suite::socket
