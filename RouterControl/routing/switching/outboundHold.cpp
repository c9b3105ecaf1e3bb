#include "RouterControl/routing/switching/outboundHold.h"

#include <utility>

namespace rc {

namespace {
thread_local OutboundHold* current = nullptr;
}  // namespace

OutboundHold::OutboundHold() : outer_(current) {
  current = this;
}

OutboundHold::~OutboundHold() {
  current = outer_;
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
  if (current != nullptr)
    current->held_.push_back(std::move(send));
  else
    send();
}

bool OutboundHold::Holding() {
  return current != nullptr;
}

}  // namespace rc
