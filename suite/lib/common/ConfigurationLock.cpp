#include "suite/lib/common/ConfigurationLock.h"

#include <sys/file.h>

#include <system_error>
#include <thread>

#include "platform/com/common/RunDirectory.h"
#include "platform/com/server/ServerLoop.h"
#include "platform/registry/SettingsStore.h"
#include "platform/sys/DetachedThread.h"
#include "suite/lib/common/ErrorRecord.h"
#include "suite/lib/failure/Check.h"

namespace suite::common {

ConfigurationLock& ConfigurationLock::Process() {
  static ConfigurationLock lock;
  return lock;
}

ConfigurationLock::ConfigurationLock(std::filesystem::path path) : path_(std::move(path)) {}

ConfigurationLock::~ConfigurationLock() {
  // A wait still running at the end of the process: its loop is gone already.
  (void)loopWork_.release();
  std::lock_guard guard(mutex_);
  count_ = 0;
  held_.reset();
}

std::filesystem::path ConfigurationLock::path() const {
  return path_.empty() ? platform::com::run::directory() / kFileName : path_;
}

std::chrono::milliseconds ConfigurationLock::timeout() const {
  try {
    platform::registry::SettingsStore store;
    auto value = store.number(platform::registry::Hive::LocalMachine, "SOFTWARE\\Tarnwood\\Corvane", kTimeoutSetting);
    if (value)
      return std::chrono::milliseconds(*value);
  } catch (const std::exception&) {
    // An unreadable store leaves the default.
  }
  return kDefaultTimeout;
}

std::optional<platform::sys::LockFile> ConfigurationLock::wait(std::string& failure, bool record) {
  const auto file = path();
  std::optional<platform::sys::LockFile> held;
  try {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    held = platform::sys::LockFile::acquireFor(file, timeout());
    if (!held)
      failure = kTooLong;
  } catch (const std::system_error& e) {
    failure = e.code().value() == EINTR ? kWaitFailed : kCreateFailed;
  } catch (const std::exception&) {
    failure = kWaitFailed;
  }
  if (!failure.empty() && record)
    ReportFailure(failure);
  return held;
}

int ConfigurationLock::Lock() {
  std::lock_guard waiting(waitMutex_);
  {
    std::lock_guard guard(mutex_);
    if (count_ > 0)
      return count_++;
  }
  std::string failure;
  auto held = wait(failure, true);
  if (!held)
    throw FailureText(failure);
  std::lock_guard guard(mutex_);
  held_ = std::move(held);
  return count_++;
}

int ConfigurationLock::Unlock() {
  std::lock_guard guard(mutex_);
  const int before = count_;
  if (count_ == 0)
    return 0;
  if (--count_ == 0) {
    if (held_ && ::flock(held_->fd(), LOCK_UN) != 0)
      ReportFailure(kReleaseFailed);
    held_.reset();
  }
  return before;
}

int ConfigurationLock::HoldCount() const {
  std::lock_guard guard(mutex_);
  return count_;
}

kj::Promise<ConfigurationLock::Taken> ConfigurationLock::LockOnLoop() {
  {
    std::lock_guard guard(mutex_);
    if (count_ > 0 && !loopWaiting_)
      return Taken{true, count_++, {}};
  }
  auto paf = kj::newPromiseAndFulfiller<Taken>();
  loopWaiters_.push_back(kj::mv(paf.fulfiller));
  if (!loopWaiting_) {
    loopWaiting_ = true;
    auto& loop = platform::com::ServerLoop::current();
    // The wait counts as live work of the server, which does not end in the middle of it.
    loopWork_ = std::make_unique<platform::com::Component>();
    platform::sys::StartDetached([this, &loop] {
      std::string failure;
      std::optional<platform::sys::LockFile> held;
      {
        std::lock_guard waiting(waitMutex_);
        held = wait(failure, false);
      }
      auto box = std::make_shared<std::optional<platform::sys::LockFile>>(std::move(held));
      loop.post([this, box, failure] { finishLoopWait(std::move(*box), failure); });
    });
  }
  return kj::mv(paf.promise);
}

void ConfigurationLock::finishLoopWait(std::optional<platform::sys::LockFile> held, std::string failure) {
  loopWaiting_ = false;
  loopWork_.reset();
  auto waiters = std::move(loopWaiters_);
  loopWaiters_.clear();
  if (!held) {
    for (auto& w : waiters) w->fulfill(Taken{false, 0, failure});
    return;
  }
  std::deque<int> befores;
  std::size_t dropped = 0;
  {
    std::lock_guard guard(mutex_);
    if (count_ == 0)
      held_ = std::move(held);  // else another thread's hold came first: this file lets go
    for (auto& w : waiters) {
      befores.push_back(count_++);
      if (!w->isWaiting())
        ++dropped;
    }
  }
  for (auto& w : waiters) {
    w->fulfill(Taken{true, befores.front(), {}});
    befores.pop_front();
  }
  // A waiter whose call went away (its client's connection broke) takes no hold.
  for (std::size_t i = 0; i < dropped; ++i) Unlock();
}

}  // namespace suite::common
