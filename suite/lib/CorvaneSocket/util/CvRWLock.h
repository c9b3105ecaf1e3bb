#pragma once
// Reader/writer lock of the suite's containers. Readers share; a writer excludes
// readers and other writers; the thread that holds the writer side may take it again
// and must release it as often as it took it. Thread-safe.

#include <condition_variable>
#include <mutex>
#include <thread>

namespace suite::socket {

class CvRWLock {
 public:
  CvRWLock() = default;
  CvRWLock(const CvRWLock&) = delete;
  CvRWLock& operator=(const CvRWLock&) = delete;

  void ReadLock();
  void ReadUnlock();
  // A thread that holds the writer side and asks for the reader side is let in as well.
  void WriteLock();
  void WriteUnlock();

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int readers_ = 0;           // guarded by mutex_
  std::thread::id writer_{};  // guarded by mutex_; empty when no writer
  int writerDepth_ = 0;       // guarded by mutex_
};

// Holds the writer side of an optional lock for a scope.
class CvWriteGuard {
 public:
  explicit CvWriteGuard(CvRWLock* lock) : lock_(lock) {
    if (lock_)
      lock_->WriteLock();
  }
  ~CvWriteGuard() {
    if (lock_)
      lock_->WriteUnlock();
  }
  CvWriteGuard(const CvWriteGuard&) = delete;
  CvWriteGuard& operator=(const CvWriteGuard&) = delete;

 private:
  CvRWLock* lock_;
};

}  // namespace suite::socket
