#include "suite/lib/common/SharedUse.h"

#include "platform/com/server/ServerLoop.h"
#include "suite/lib/common/ConfigurationLock.h"

namespace suite::common {

kj::Promise<std::string> SharedUse::Acquire(Open open, std::function<void()> close) {
  if (users_ > 0 && !opening_) {
    ++users_;
    return std::string();
  }
  auto paf = kj::newPromiseAndFulfiller<std::string>();
  waiters_.push_back(kj::mv(paf.fulfiller));
  if (!opening_) {
    opening_ = true;
    close_ = std::move(close);
    platform::com::ServerLoop::current().tasks().add(
        open().then([this](std::string failure) { finish(std::move(failure)); },
                    [this](kj::Exception&& e) { finish(e.getDescription().cStr()); }));
  }
  return kj::mv(paf.promise);
}

kj::Promise<std::string> SharedUse::AcquireUnderSetLock(std::function<void()> read, std::function<void()> drop) {
  using common::ConfigurationLock;
  auto open = [read, drop]() -> kj::Promise<std::string> {
    return ConfigurationLock::Process().LockOnLoop().then([read, drop](ConfigurationLock::Taken taken) {
      if (!taken.held)
        return taken.failure;
      try {
        read();
        return std::string();
      } catch (const std::exception& e) {
        drop();
        ConfigurationLock::Process().Unlock();
        return std::string(e.what());
      }
    });
  };
  return Acquire(kj::mv(open), [drop] {
    drop();
    ConfigurationLock::Process().Unlock();
  });
}

void SharedUse::finish(std::string failure) {
  opening_ = false;
  auto waiters = std::move(waiters_);
  waiters_.clear();
  if (!failure.empty()) {
    for (auto& w : waiters) w->fulfill(std::string(failure));
    return;
  }
  std::size_t dropped = 0;
  for (auto& w : waiters) {
    ++users_;
    if (w->isWaiting())
      w->fulfill(std::string());
    else
      ++dropped;  // its creation went away meanwhile
  }
  for (std::size_t i = 0; i < dropped; ++i) Release();
}

void SharedUse::Release() {
  if (users_ == 0)
    return;
  if (--users_ == 0 && close_)
    close_();
}

}  // namespace suite::common
