#include "RouterControl/core/storyboard/answerGate.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <set>
#include <utility>

#include "RouterControl/host/kernel/mutex.h"
#include "RouterControl/host/kernel/semLib.h"

namespace rc {

namespace {

struct HeldAnswer {
  std::uint64_t after;   // the last ticket taken before the answer
  std::uint64_t copies;  // the last copy sent before the answer
  std::function<void()> send;
};

// The gate's one lock, a leaf: nothing else is taken under it, and no send runs under it.
rtos::Mutex gateMutex;
std::uint64_t nextTicket GUARDED_BY(gateMutex) = 1;
std::set<std::uint64_t> outstanding GUARDED_BY(gateMutex);
std::uint64_t copiesHeld GUARDED_BY(gateMutex) = 0;
std::deque<HeldAnswer> waiting GUARDED_BY(gateMutex);
bool draining GUARDED_BY(gateMutex) = false;  // a task is sending the answers that may leave

bool MayLeave(const HeldAnswer& answer) REQUIRES(gateMutex) {
  return (outstanding.empty() || *outstanding.begin() > answer.after) && copiesHeld >= answer.copies;
}

// Sends, one at a time and in order, every waiting answer that may leave. Only one task
// drains at a time; what is sent meanwhile waits behind and goes with this drain.
void Drain() REQUIRES(gateMutex) {
  if (draining)
    return;
  draining = true;
  while (!waiting.empty() && MayLeave(waiting.front())) {
    std::function<void()> send = std::move(waiting.front().send);
    waiting.pop_front();
    gateMutex.unlock();
    send();
    gateMutex.lock();
  }
  draining = false;
}

}  // namespace

std::uint64_t AnswerGate::Accept() {
  rtos::LockGuard lock(gateMutex);
  const std::uint64_t ticket = nextTicket++;
  outstanding.insert(ticket);
  return ticket;
}

void AnswerGate::Kept(std::uint64_t ticket) {
  if (ticket == 0)
    return;
  rtos::LockGuard lock(gateMutex);
  outstanding.erase(ticket);
  // The change of the ticket copied itself to the partner before it was kept: the answers that
  // waited for it wait for those copies too.
  for (HeldAnswer& answer : waiting) {
    if (answer.after >= ticket)
      answer.copies = std::max(answer.copies, copiesSent.load());
  }
  Drain();
}

void AnswerGate::CopiesHeld(std::uint64_t upTo) {
  rtos::LockGuard lock(gateMutex);
  if (upTo <= copiesHeld)
    return;
  copiesHeld = std::min(upTo, copiesSent.load());
  if (!waiting.empty())  // the partner's acknowledgement of a take no answer waits for
    Drain();
}

void AnswerGate::Send(std::function<void()> send) {
  gateMutex.lock();
  if (outstanding.empty() && waiting.empty() && !draining && copiesHeld == copiesSent.load()) {
    gateMutex.unlock();
    send();
    return;
  }
  waiting.push_back({nextTicket - 1, copiesSent.load(), std::move(send)});
  Drain();
  gateMutex.unlock();
}

bool AnswerGate::Await(int ticks) {
  // The semaphore lives as long as the answer's place in the gate, which may outlast the wait.
  const std::shared_ptr<rtos::detail::Semaphore> passed(rtos::semBCreate(rtos::SEM_Q_FIFO, rtos::SEM_EMPTY),
                                                        [](rtos::SEM_ID s) { rtos::semDelete(s); });
  if (!passed)
    return false;
  Send([passed] { rtos::semGive(passed.get()); });
  return rtos::semTake(passed.get(), ticks) == rtos::OK;
}

int AnswerGate::Outstanding() {
  rtos::LockGuard lock(gateMutex);
  return static_cast<int>(outstanding.size());
}

std::uint64_t AnswerGate::CopiesOut() {
  rtos::LockGuard lock(gateMutex);
  return copiesSent.load() - copiesHeld;
}

int AnswerGate::Waiting() {
  rtos::LockGuard lock(gateMutex);
  return static_cast<int>(waiting.size());
}

}  // namespace rc
