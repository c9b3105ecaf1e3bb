#pragma once
// Controls that show nothing at run time (the control-center control, the database
// control) sit on a form of the user-interface model: the form's ControlHost owns them and
// delivers their events on the user-interface loop, one at a time, after the call that
// brought them has returned to the loop.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/com/common/Delivery.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/forms/Form.h"
#include "suite/lib/clientkit/Dispatch.h"

namespace suite::clientkit {

// The component layer's notify calls, run on a user-interface loop. Thread-safe.
class LoopDelivery final : public platform::com::Delivery {
 public:
  explicit LoopDelivery(platform::ui::EventLoop& loop) : loop_(loop) {}
  void post(std::function<void()> work) override { loop_.post(std::move(work)); }

 private:
  platform::ui::EventLoop& loop_;
};

// The owner of the non-visual controls placed on one form. While a host lives and no
// other Delivery is installed, notify calls of the process run on the loop of the
// process's UI services. Controls are destroyed with the host, the last placed first.
// Used on the user-interface thread.
class ControlHost {
 public:
  explicit ControlHost(platform::ui::Form& form);
  ~ControlHost();
  ControlHost(const ControlHost&) = delete;
  ControlHost& operator=(const ControlHost&) = delete;

  platform::ui::Form& form() const { return form_; }

  // Places a new control of type C under a name (made with `args`); the control.
  template <typename C, typename... A>
  C& place(std::string name, A&&... args) {
    auto control = std::make_unique<C>(std::forward<A>(args)...);
    C& ref = *control;
    controls_.push_back({std::move(name), std::move(control)});
    return ref;
  }
  // The control placed under that name (any letter case); null when none is.
  Dispatchable* find(std::string_view name) const;
  // Destroys the control placed under that name; false when none is.
  bool remove(std::string_view name);

  // Runs `work` on the user-interface loop after the current event handler has returned:
  // how a handler answers an event by calling the control that raised it.
  static void defer(std::function<void()> work);

 private:
  struct Placed {
    std::string name;
    std::unique_ptr<Dispatchable> control;
  };
  platform::ui::Form& form_;
  std::vector<Placed> controls_;
  std::unique_ptr<LoopDelivery> delivery_;  // installed by this host, when it installed one
};

}  // namespace suite::clientkit
