#include "RouterControl/routing/switching/outboundHold.h"

#include <utility>

#include "RouterControl/host/kernel/taskLib.h"

namespace rc {

namespace {
// The running task's hold (its own slot: tasks taking turns on one thread hold apart).
OutboundHold* Current() {
  return static_cast<OutboundHold*>(rtos::taskHeldSends());
}
void SetCurrent(OutboundHold* hold) {
  rtos::taskHeldSends() = hold;
}
}  // namespace

OutboundHold::OutboundHold() : outer_(Current()) {
  SetCurrent(this);
}

OutboundHold::~OutboundHold() {
  SetCurrent(outer_);
  if (dropped_)
    return;
  for (std::function<void()>& send : held_) {
    if (outer_ != nullptr)
      outer_->held_.push_back(std::move(send));
    else
      send();
  }
}

void OutboundHold::Send(std::function<void()> send) {
  if (OutboundHold* current = Current())
    current->held_.push_back(std::move(send));
  else
    send();
}

bool OutboundHold::Holding() {
  return Current() != nullptr;
}

}  // namespace rc
