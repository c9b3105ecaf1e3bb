#include "RouterControl/host/kernel/msgQLib.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>

#include "RouterControl/host/kernel/detail/kernel.h"
#include "RouterControl/host/kernel/errnoLib.h"
#include "RouterControl/host/kernel/intLib.h"

namespace rtos {

namespace detail {

struct MessageQueue {
  int maxMsgs;
  std::size_t maxLength;
  std::deque<std::string> messages;
  WaitQueue receivers;
  WaitQueue senders;  // blocked on a full queue, their message in their task record
};

}  // namespace detail

namespace {

using detail::Kernel;
using detail::MessageQueue;
using detail::Tcb;
using detail::WakeStatus;

void enqueue(MessageQueue& queue, std::string message, int priority) {
  if (priority == MSG_PRI_URGENT) {
    queue.messages.push_front(std::move(message));
  } else {
    queue.messages.push_back(std::move(message));
  }
}

int waitError(WakeStatus status) {
  return detail::fail(status == WakeStatus::Deleted ? S_objLib_OBJ_DELETED : S_objLib_OBJ_TIMEOUT);
}

// The common start of a send or receive: refuses a wait in interrupt context and a bad
// id, then runs `f(lock, self)` under the kernel lock after the caller's checkpoint.
template <typename F>
int queueCall(MSG_Q_ID queue, int timeoutTicks, F f) {
  if (intContext() && timeoutTicks != NO_WAIT) {
    return detail::fail(S_msgQLib_NON_ZERO_TIMEOUT_AT_INT_LEVEL);
  }
  return detail::withObject(queue, [&](std::unique_lock<std::mutex>& lock) {
    Kernel& kernel = Kernel::instance();
    Tcb& self = kernel.self(lock);
    if (!intContext()) {
      kernel.checkpoint(lock, self);
    }
    return f(lock, self);
  });
}

}  // namespace

MSG_Q_ID msgQCreate(int maxMsgs, int maxMsgLength, int options) {
  if (maxMsgs <= 0 || maxMsgLength < 0 || (options & ~MSG_Q_PRIORITY) != 0) {
    detail::fail(S_msgQLib_INVALID_QUEUE_TYPE);
    return nullptr;
  }
  auto* queue = new MessageQueue{maxMsgs, static_cast<std::size_t>(maxMsgLength), {}, {}, {}};
  queue->receivers.byPriority = queue->senders.byPriority = (options & MSG_Q_PRIORITY) != 0;
  Kernel& kernel = Kernel::instance();
  std::lock_guard lock(kernel.mutex);
  kernel.addObject(queue);
  return queue;
}

STATUS msgQDelete(MSG_Q_ID queue) {
  Kernel& kernel = Kernel::instance();
  {
    std::lock_guard lock(kernel.mutex);
    if (!kernel.validObject(queue)) {
      return detail::fail(S_objLib_OBJ_ID_ERROR);
    }
    for (auto* waiting : {&queue->receivers, &queue->senders}) {
      while (Tcb* task = waiting->front()) {
        kernel.wake(*task, WakeStatus::Deleted);
      }
    }
    kernel.removeObject(queue);
  }
  delete queue;
  return OK;
}

STATUS msgQSend(MSG_Q_ID queue, const char* buffer, std::size_t nBytes, int timeoutTicks, int priority) {
  return queueCall(queue, timeoutTicks, [&](std::unique_lock<std::mutex>& lock, Tcb& self) {
    Kernel& kernel = Kernel::instance();
    if (nBytes > queue->maxLength) {
      return detail::fail(S_msgQLib_INVALID_MSG_LENGTH);
    }
    if (Tcb* receiver = queue->receivers.front()) {
      receiver->received = std::min(nBytes, receiver->receiveMax);
      std::memcpy(receiver->receiveBuffer, buffer, receiver->received);
      kernel.wake(*receiver, WakeStatus::Ok);
      return OK;
    }
    if (static_cast<int>(queue->messages.size()) < queue->maxMsgs) {
      enqueue(*queue, std::string(buffer, nBytes), priority);
      return OK;
    }
    if (timeoutTicks == NO_WAIT) {
      return detail::fail(S_objLib_OBJ_UNAVAILABLE);
    }
    self.sendBuffer = buffer;
    self.sendLength = nBytes;
    self.sendPriority = priority;
    WakeStatus status = kernel.block(lock, self, &queue->senders, timeoutTicks);
    return status == WakeStatus::Ok ? OK : waitError(status);
  });
}

int msgQReceive(MSG_Q_ID queue, char* buffer, std::size_t maxNBytes, int timeoutTicks) {
  return queueCall(queue, timeoutTicks, [&](std::unique_lock<std::mutex>& lock, Tcb& self) {
    Kernel& kernel = Kernel::instance();
    if (!queue->messages.empty()) {
      std::string message = std::move(queue->messages.front());
      queue->messages.pop_front();
      if (Tcb* sender = queue->senders.front()) {
        enqueue(*queue, std::string(sender->sendBuffer, sender->sendLength), sender->sendPriority);
        kernel.wake(*sender, WakeStatus::Ok);
      }
      std::size_t length = std::min(message.size(), maxNBytes);
      std::memcpy(buffer, message.data(), length);
      return static_cast<int>(length);
    }
    if (timeoutTicks == NO_WAIT) {
      return detail::fail(S_objLib_OBJ_UNAVAILABLE);
    }
    self.receiveBuffer = buffer;
    self.receiveMax = maxNBytes;
    self.received = 0;
    WakeStatus status = kernel.block(lock, self, &queue->receivers, timeoutTicks);
    return status == WakeStatus::Ok ? static_cast<int>(self.received) : waitError(status);
  });
}

int msgQNumMsgs(MSG_Q_ID queue) {
  return detail::withObject(queue, [&](auto&) { return static_cast<int>(queue->messages.size()); });
}

STATUS msgQShow(MSG_Q_ID queue, int verbose, std::FILE* out) {
  return detail::withObject(queue, [&](auto&) {
    std::fprintf(out, "Message Queue Id    : %p\n", static_cast<void*>(queue));
    std::fprintf(out, "Maximum Messages    : %d\n", queue->maxMsgs);
    std::fprintf(out, "Maximum Message Len : %zu\n", queue->maxLength);
    std::fprintf(out, "Messages Queued     : %zu\n", queue->messages.size());
    std::fprintf(out, "Receivers Blocked   : %zu\n", queue->receivers.waiters.size());
    std::fprintf(out, "Senders Blocked     : %zu\n", queue->senders.waiters.size());
    if (verbose) {
      int i = 0;
      for (const std::string& message : queue->messages) {
        std::fprintf(out, "    message %4d: length %zu\n", i++, message.size());
      }
    }
    return OK;
  });
}

}  // namespace rtos
