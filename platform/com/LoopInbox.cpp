#include "platform/com/LoopInbox.h"

#include <kj/debug.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace platform::com::detail {

namespace {

// Tells the processor that this thread is waiting in a loop.
inline void relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

}  // namespace

LoopInbox::LoopInbox(kj::UnixEventPort& port)
    : fd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)), observer_(port, fd_, kj::UnixEventPort::FdObserver::OBSERVE_READ) {
  KJ_REQUIRE(fd_.get() >= 0, "cannot make an eventfd");
}

LoopInbox::~LoopInbox() = default;

void LoopInbox::post(std::function<void()> work) {
  bool wake;
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(work));
    wake = !awaiting_;
    posted_.store(true, std::memory_order_release);
  }
  if (wake) {
    std::uint64_t one = 1;
    [[maybe_unused]] auto n = ::write(fd_, &one, sizeof one);
  }
}

void LoopInbox::drain() {
  std::uint64_t count;
  [[maybe_unused]] auto n = ::read(fd_, &count, sizeof count);
  runQueued();
}

bool LoopInbox::runQueued() {
  bool ran = false;
  for (;;) {
    std::function<void()> work;
    {
      std::lock_guard lock(mutex_);
      if (queue_.empty())
        return ran;
      work = std::move(queue_.front());
      queue_.pop_front();
    }
    work();
    ran = true;
  }
}

bool LoopInbox::awaitBriefly(std::chrono::nanoseconds limit) {
  {
    std::lock_guard lock(mutex_);
    awaiting_ = queue_.empty();
    posted_.store(false, std::memory_order_relaxed);
  }
  if (!awaiting_)
    return runQueued();
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (unsigned i = 1; !posted_.load(std::memory_order_acquire); ++i) {
    relax();
    if (i % 64 == 0 && std::chrono::steady_clock::now() >= deadline)
      break;
  }
  {
    // From here on posts wake the loop again; what came before is run now.
    std::lock_guard lock(mutex_);
    awaiting_ = false;
  }
  return runQueued();
}

kj::Promise<void> LoopInbox::run() {
  return observer_.whenBecomesReadable().then([this]() {
    drain();
    return run();
  });
}

}  // namespace platform::com::detail
