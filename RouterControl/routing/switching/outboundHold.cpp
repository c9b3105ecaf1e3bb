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

void OutboundHold::Hold(std::function<void()>&& send) {
  // Room in place is used only while nothing went past it, so the order stays the order asked.
  if (inPlaceCount_ < kInPlace) {
    new (inPlace_ + inPlaceCount_ * sizeof(std::function<void()>)) std::function<void()>(std::move(send));
    ++inPlaceCount_;
  } else
    more_.push_back(std::move(send));
}

template <class Take>
void OutboundHold::TakeHeld(Take&& take) {
  if (inPlaceCount_ == 0)
    return;  // nothing held (nothing goes past the room in place before it is full)
  const int inPlace = inPlaceCount_;
  inPlaceCount_ = 0;
  for (int k = 0; k < inPlace; ++k) {
    std::function<void()> send = std::move(*InPlace(k));
    InPlace(k)->~function();
    take(std::move(send));
  }
  std::vector<std::function<void()>> more = std::move(more_);
  more_.clear();
  for (std::function<void()>& send : more) take(std::move(send));
}

void OutboundHold::Park(const void* change) {
  if (inPlaceCount_ == 0)
    return;
  rtos::LockGuard lock(parkedMutex);
  auto& sends = parked[change];
  TakeHeld([&sends](std::function<void()>&& send) { sends.push_back(std::move(send)); });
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
  if (inPlaceCount_ == 0)
    return;  // nothing held: nothing went past the room in place either
  if (dropped_) {
    for (int k = 0; k < inPlaceCount_; ++k) InPlace(k)->~function();
    return;  // what went past the room in place goes with more_
  }
  TakeHeld([this](std::function<void()>&& send) {
    if (outer_ != nullptr)
      outer_->Hold(std::move(send));
    else
      send();
  });
}

void OutboundHold::Send(std::function<void()> send) {
  if (OutboundHold* current = Current())
    current->Hold(std::move(send));
  else
    send();
}

bool OutboundHold::Holding() {
  return Current() != nullptr;
}

}  // namespace rc
