#include "platform/com/LoopInbox.h"

#include <kj/debug.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace platform::com::detail {

LoopInbox::LoopInbox(Reactor& reactor) : fd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
  KJ_REQUIRE(fd_.get() >= 0, "cannot make an eventfd");
  watch_ = reactor.watch(fd_, Reactor::kRead);
}

LoopInbox::~LoopInbox() = default;

void LoopInbox::post(std::function<void()> work) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(work));
  }
  std::uint64_t one = 1;
  [[maybe_unused]] auto n = ::write(fd_, &one, sizeof one);
}

void LoopInbox::drain() {
  std::uint64_t count;
  [[maybe_unused]] auto n = ::read(fd_, &count, sizeof count);
  for (;;) {
    std::function<void()> work;
    {
      std::lock_guard lock(mutex_);
      if (queue_.empty())
        return;
      work = std::move(queue_.front());
      queue_.pop_front();
    }
    work();
  }
}

kj::Promise<void> LoopInbox::run() {
  return watch_->whenReadable().then([this]() {
    drain();
    return run();
  });
}

}  // namespace platform::com::detail
