#include "suite/lib/CorvaneSocket/util/CvRWLock.h"

namespace suite::socket {

void CvRWLock::ReadLock() {
  std::unique_lock lock(mutex_);
  const auto self = std::this_thread::get_id();
  changed_.wait(lock, [&] { return writer_ == self || writer_ == std::thread::id{}; });
  ++readers_;
}

void CvRWLock::ReadUnlock() {
  std::lock_guard lock(mutex_);
  if (--readers_ == 0)
    changed_.notify_all();
}

void CvRWLock::WriteLock() {
  std::unique_lock lock(mutex_);
  const auto self = std::this_thread::get_id();
  if (writer_ == self) {
    ++writerDepth_;
    return;
  }
  changed_.wait(lock, [&] { return writer_ == std::thread::id{} && readers_ == 0; });
  writer_ = self;
  writerDepth_ = 1;
}

void CvRWLock::WriteUnlock() {
  std::lock_guard lock(mutex_);
  if (--writerDepth_ == 0) {
    writer_ = std::thread::id{};
    changed_.notify_all();
  }
}

}  // namespace suite::socket
