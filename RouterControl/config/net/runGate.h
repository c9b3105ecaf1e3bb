#pragma once
// The run gate of a task that serves datagrams: made by the task itself, it waits at
// the rendezvous until the system is engaged; the task then holds its gate while it
// works and gives it back while it waits for the next datagram.

#include <utility>

#include "RouterControl/core/tasks/realtimeTask.h"
#include "RouterControl/core/tasks/rendezvous.h"
#include "RouterControl/host/kernel/semLib.h"

namespace rc {

class RunGate {
 public:
  RunGate() {
    Rendezvous* rendezvous = Rendezvous::Instance();
    rendezvous->ConditionWait(SYSTEM_ENGAGED);
    gate_ = rendezvous->GetSemaphore();
  }

  // Runs `wait` (a blocking receive) with the gate given back; returns what it returns.
  template <typename Wait>
  auto Waiting(Wait&& wait) {
    if (gate_ != nullptr) rtos::semGive(gate_);
    auto result = std::forward<Wait>(wait)();
    if (gate_ != nullptr) rtos::semTake(gate_, rtos::WAIT_FOREVER);
    return result;
  }

 private:
  rtos::SEM_ID gate_ = nullptr;
};

}  // namespace rc
