#include "RouterControl/core/storyboard/answerGate.h"

#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <utility>

#include "RouterControl/host/kernel/semLib.h"

namespace rc {

namespace {

struct Waiting {
  std::uint64_t after;  // the last ticket taken before the answer
  std::function<void()> send;
};

std::mutex gateMutex;
std::uint64_t nextTicket = 1;
std::set<std::uint64_t> outstanding;
std::deque<Waiting> waiting;
bool draining = false;  // a task is sending the answers that may leave

// Sends, one at a time and in order, every waiting answer whose tickets are all in. Only one task
// drains at a time; what is sent meanwhile waits behind and goes with this drain.
void Drain(std::unique_lock<std::mutex>& lock) {
  if (draining)
    return;
  draining = true;
  while (!waiting.empty() && (outstanding.empty() || *outstanding.begin() > waiting.front().after)) {
    std::function<void()> send = std::move(waiting.front().send);
    waiting.pop_front();
    lock.unlock();
    send();
    lock.lock();
  }
  draining = false;
}

}  // namespace

std::uint64_t AnswerGate::Accept() {
  std::lock_guard lock(gateMutex);
  const std::uint64_t ticket = nextTicket++;
  outstanding.insert(ticket);
  return ticket;
}

void AnswerGate::Kept(std::uint64_t ticket) {
  if (ticket == 0)
    return;
  std::unique_lock lock(gateMutex);
  outstanding.erase(ticket);
  Drain(lock);
}

void AnswerGate::Send(std::function<void()> send) {
  std::unique_lock lock(gateMutex);
  if (outstanding.empty() && waiting.empty() && !draining) {
    lock.unlock();
    send();
    return;
  }
  waiting.push_back({nextTicket - 1, std::move(send)});
  Drain(lock);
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
  std::lock_guard lock(gateMutex);
  return static_cast<int>(outstanding.size());
}

int AnswerGate::Waiting() {
  std::lock_guard lock(gateMutex);
  return static_cast<int>(waiting.size());
}

}  // namespace rc
