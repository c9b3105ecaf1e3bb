#include "RouterControl/routing/switching/outboundHold.h"

#include <map>
#include <utility>

#include "RouterControl/host/kernel/mutex.h"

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
// The sends of changes whose lists wait in a driver, by change (a leaf lock).
rtos::Mutex parkedMutex;
std::map<const void*, std::vector<std::function<void()>>> parked GUARDED_BY(parkedMutex);
}  // namespace

void OutboundHold::Park(const void* change) {
  if (held_.empty())
    return;
  rtos::LockGuard lock(parkedMutex);
  auto& sends = parked[change];
  for (std::function<void()>& send : held_) sends.push_back(std::move(send));
  held_.clear();
}

void OutboundHold::Unpark(const void* change, bool kept) {
  std::vector<std::function<void()>> sends;
  {
    rtos::LockGuard lock(parkedMutex);
    const auto at = parked.find(change);
    if (at == parked.end())
      return;
    sends = std::move(at->second);
    parked.erase(at);
  }
  if (!kept)
    return;
  for (std::function<void()>& send : sends) OutboundHold::Send(std::move(send));
}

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
