#include "platform/com/common/Delivery.h"

#include <atomic>

namespace platform::com {

namespace {
std::atomic<Delivery*> theDelivery{nullptr};
// Held while a notify is posted to the installed Delivery and while another is installed: once
// setDelivery has returned, no post into the Delivery it replaced is under way, and its owner may
// end it. Every post only queues its work, so the lock is held briefly.
std::mutex installing;
}

void PostedQueue::post(std::function<void()> work) {
  // Woken under the lock: once the owner has taken the work (under the lock too) it may end the
  // queue, whose condition a wake after the unlock would still touch.
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(work));
  wake_.notify_all();
}

std::size_t PostedQueue::runPending() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(queue_);
  }
  for (auto& work : batch) work();
  return batch.size();
}

std::size_t PostedQueue::runPendingWithin(std::chrono::milliseconds wait) {
  std::deque<std::function<void()>> batch;
  {
    std::unique_lock lock(mutex_);
    wake_.wait_for(lock, wait, [&] { return !queue_.empty(); });
    batch.swap(queue_);
  }
  for (auto& work : batch) work();
  return batch.size();
}

void PostedQueue::runUntil(const std::function<bool()>& done) {
  while (!done()) {
    std::function<void()> work;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return !queue_.empty(); });
      work = std::move(queue_.front());
      queue_.pop_front();
    }
    work();
  }
}

void setDelivery(Delivery* delivery) {
  std::lock_guard lock(installing);
  theDelivery = delivery;
}

Delivery* installedDelivery() {
  return theDelivery;
}

void deliver(std::function<void()> work) {
  std::unique_lock lock(installing);
  if (auto* d = theDelivery.load()) {
    d->post(std::move(work));
  } else {
    lock.unlock();
    work();
  }
}

}  // namespace platform::com
