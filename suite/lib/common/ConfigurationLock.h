#pragma once
// The machine-wide set lock that keeps a set change of the control center and the
// configuration server's readers of the active set apart: "Configuration Semaphore.lock"
// in the component layer's run directory, held with flock, so that the system lets it go
// when its holder dies.
//
// One object per process counts the holds of every user and thread: only the first hold
// waits for the file, only the last release lets it go. A wait gives up after the setting
// "Configuration Lock Timeout" (milliseconds, HKEY_LOCAL_MACHINE\SOFTWARE\Tarnwood\Corvane,
// default 60000); a wait that gives up or fails is a failure: its text is written as an
// error record and thrown (plain form) or answered (loop form), and no hold is counted.
// Thread-safe.

#include <kj/async.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/sys/LockFile.h"

namespace platform::com {
class Component;
}

namespace suite::common {

class ConfigurationLock {
 public:
  static constexpr const char* kFileName = "Configuration Semaphore.lock";
  static constexpr const char* kTimeoutSetting = "Configuration Lock Timeout";
  static constexpr std::chrono::milliseconds kDefaultTimeout{60000};

  static constexpr const char* kTooLong = "An object has held a lock on a TKS server for too long.";
  static constexpr const char* kWaitFailed =
      "An error occurred while waiting for a locked TKS server to become available.";
  static constexpr const char* kReleaseFailed = "An error occurred when attempting to release a TKS server.";
  static constexpr const char* kCreateFailed =
      "An error occurred when attempting to create a semaphore for a TKS server";

  // The lock of this process, on the run directory of its installation root.
  static ConfigurationLock& Process();

  // A lock on `path` (the run directory's file when empty, found at the first wait).
  explicit ConfigurationLock(std::filesystem::path path = {});
  ~ConfigurationLock();
  ConfigurationLock(const ConfigurationLock&) = delete;
  ConfigurationLock& operator=(const ConfigurationLock&) = delete;

  // Takes a hold; the hold count before the call. The first hold waits here, on the
  // caller's thread (never a server's loop); a second thread wanting a hold meanwhile waits
  // behind it. Throws FailureText with one of the texts above (after its error record).
  int Lock();
  // Gives a hold back; the count before the call (0: nothing happened).
  int Unlock();
  int HoldCount() const;

  // The form for a server's loop: the wait runs on a thread of its own and the loop serves
  // other calls meanwhile; waiting holds are answered in the order they were asked. The
  // promise answers the count before the hold, or the failure's text, whose record the
  // caller writes (a creation that fails writes one record of its text).
  struct Taken {
    bool held = false;
    int before = 0;
    std::string failure;
  };
  kj::Promise<Taken> LockOnLoop();

 private:
  std::filesystem::path path() const;
  std::chrono::milliseconds timeout() const;
  // Waits for the file; nothing with the failure's text (with `record`, its record written).
  std::optional<platform::sys::LockFile> wait(std::string& failure, bool record);
  void finishLoopWait(std::optional<platform::sys::LockFile> held, std::string failure);

  std::filesystem::path path_;
  mutable std::mutex mutex_;
  int count_ = 0;                                // guarded by mutex_
  std::optional<platform::sys::LockFile> held_;  // guarded by mutex_
  std::mutex waitMutex_;                         // one wait at a time
  // Holds asked on the loop while its wait runs (loop thread only).
  std::deque<kj::Own<kj::PromiseFulfiller<Taken>>> loopWaiters_;
  bool loopWaiting_ = false;
  std::unique_ptr<platform::com::Component> loopWork_;
};

}  // namespace suite::common
