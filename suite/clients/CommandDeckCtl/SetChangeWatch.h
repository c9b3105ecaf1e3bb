#pragma once
// The common start of a client program that works with the active set, over its
// control-center control: it checks that an active set exists, registers for set-change
// events under the program's description (acknowledging at once when a change already
// runs), and reacts to ConfigChangeStarted after the event call has returned: it lets the
// program release what it holds of the set and then acknowledges and stays, or ends its
// registration and lets the program end. Every way out ends the registration.
// Used on the user-interface thread; the control outlives its watch.

#include <cstdint>
#include <functional>
#include <string>

#include "suite/clients/CommandDeckCtl/CommandDeckCtl.h"
#include "suite/lib/clientkit/AutomationError.h"

namespace suite::commanddeckctl {

class SetChangeWatch {
 public:
  enum class OnChange { Acknowledge, End };
  struct Options {
    std::string description;  // the program's client description
    OnChange onChange = OnChange::Acknowledge;
    // Whether start() registers only while an active set exists.
    bool needsActiveSet = true;
    // Before the acknowledgement (or the end): let go of the set's objects.
    std::function<void()> releasing = [] {};
    // After the registration ended because a change started (OnChange::End).
    std::function<void()> ending = [] {};
    // After ConfigChangeCompleted: the new active set can be read.
    std::function<void()> completed = [] {};
    // A member of the control failed during the deferred reaction.
    std::function<void(const clientkit::AutomationError&)> failed = [](const clientkit::AutomationError&) {};
  };

  SetChangeWatch(CommandDeckCtl& control, Options options);
  // Ends the registration when one is open (a failure is passed to `failed`).
  ~SetChangeWatch();
  SetChangeWatch(const SetChangeWatch&) = delete;
  SetChangeWatch& operator=(const SetChangeWatch&) = delete;

  // False when an active set is needed and there is none: nothing is registered. Raises
  // the control's errors.
  bool start();
  // Ends the registration; nothing when none is open.
  void stop();
  bool registered() const { return cookie_.has_value(); }
  std::int32_t cookie() const { return cookie_.value_or(-1); }

 private:
  void onStarted();

  CommandDeckCtl& control_;
  Options options_;
  std::optional<std::int32_t> cookie_;
  int startedId_ = 0, completedId_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // for deferred work after destruction
};

}  // namespace suite::commanddeckctl
