#include "suite/lib/clientkit/ControlHost.h"

#include "platform/ui/services/UiServices.h"

namespace suite::clientkit {

ControlHost::ControlHost(platform::ui::Form& form) : form_(form) {
  if (platform::com::installedDelivery() == nullptr) {
    delivery_ = std::make_unique<LoopDelivery>(platform::ui::services().loop());
    platform::com::setDelivery(delivery_.get());
  }
}

ControlHost::~ControlHost() {
  while (!controls_.empty()) controls_.pop_back();
  if (delivery_ && platform::com::installedDelivery() == delivery_.get())
    platform::com::setDelivery(nullptr);
}

Dispatchable* ControlHost::find(std::string_view name) const {
  for (const auto& p : controls_)
    if (sameName(p.name, name))
      return p.control.get();
  return nullptr;
}

bool ControlHost::remove(std::string_view name) {
  for (auto it = controls_.begin(); it != controls_.end(); ++it)
    if (sameName(it->name, name)) {
      controls_.erase(it);
      return true;
    }
  return false;
}

void ControlHost::defer(std::function<void()> work) {
  platform::ui::services().loop().post(std::move(work));
}

}  // namespace suite::clientkit
