#include "platform/com/transport/LoopInbox.h"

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

// Runs what was queued when the inbox was read, and no more: the loop takes in its other
// descriptors' events before the next batch. Work posted from now on writes the eventfd after
// the read here, which the edge-triggered watch reports as a new event, so it runs in a later
// turn. Running until the queue is empty instead let a steady stream of posts (datagrams handed
// over by a socket's thread, each before the work of the last has ended) keep the loop from
// reading its connections for as long as the stream lasts: a status server's subscribers'
// answers waited unread until it dropped them as silent.
void LoopInbox::drain() {
  std::uint64_t count;
  [[maybe_unused]] auto n = ::read(fd_, &count, sizeof count);
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(queue_);
  }
  for (auto& work : batch) work();
}

kj::Promise<void> LoopInbox::run() {
  return watch_->whenReadable().then([this]() {
    drain();
    return run();
  });
}

}  // namespace platform::com::detail
