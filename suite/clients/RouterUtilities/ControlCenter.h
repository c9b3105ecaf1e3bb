#pragma once
// What every router utility has of the control-center server: the set-change registration on
// its components (StartNotify, StopNotify, IsSetChanging; the components' own events carry
// ConfigChangeStarted), and a window's registration, started when the window loads and ended
// on every way out. UI thread only.

#include <cstdint>
#include <string>

#include "suite/lib/clientkit/AutomationError.h"

namespace suite::routerutils {

class ControlCenter {
 public:
  virtual ~ControlCenter() = default;
  virtual std::int32_t StartNotify(const std::string& description) = 0;
  virtual void StopNotify(std::int32_t cookie) = 0;
  virtual bool IsSetChanging() = 0;
};

// One window's registration for set changes.
class SetChangeRegistration {
 public:
  explicit SetChangeRegistration(ControlCenter& center) : center_(center) {}
  SetChangeRegistration(const SetChangeRegistration&) = delete;
  SetChangeRegistration& operator=(const SetChangeRegistration&) = delete;

  // Registers as `description`; true when a set change is already running. Raises the
  // control's clientkit::AutomationError.
  bool Start(const std::string& description) {
    cookie_ = center_.StartNotify(description);
    return center_.IsSetChanging();
  }
  // Ends the registration when there is one; the control's error is dropped, as the window is
  // closing either way.
  void End() noexcept {
    try {
      if (cookie_ != -1)
        center_.StopNotify(cookie_);
    } catch (const clientkit::AutomationError&) {
    }
    cookie_ = -1;
  }
  std::int32_t Cookie() const { return cookie_; }

 private:
  ControlCenter& center_;
  std::int32_t cookie_ = -1;
};

}  // namespace suite::routerutils
