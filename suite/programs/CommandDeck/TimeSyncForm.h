#pragma once
// The hidden window of the time synchronisation: loading it starts the control's
// synchronisation of the boards' clocks, destroying it ends it. UI thread only.

#include <memory>

#include "platform/ui/forms/Form.h"
#include "suite/programs/CommandDeck/DeckControls.h"

namespace suite::commanddeck {

class TimeSyncForm : public platform::ui::Form {
 public:
  // Starts the synchronisation; raises the control's error.
  explicit TimeSyncForm(std::unique_ptr<ClockSync> control) : Form("TimeSyncForm"), control_(std::move(control)) {
    control_->Start();
  }

 private:
  std::unique_ptr<ClockSync> control_;
};

}  // namespace suite::commanddeck
