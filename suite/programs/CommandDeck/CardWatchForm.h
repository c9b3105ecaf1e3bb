#pragma once
// The hidden relay of the board status control: every board's CRC, hello and pending-reboot
// information to the main window's board displays, and a poll of every board's hello status
// every 10 seconds. Loaded and unloaded with the main window's configuration controls. UI
// thread only.

#include <cstdint>
#include <memory>

#include "platform/ui/Timer.h"
#include "platform/ui/forms/Form.h"
#include "suite/programs/CommandDeck/DeckControls.h"

namespace suite::commanddeck {

class CommandDeckForm;

class CardWatchForm : public platform::ui::Form {
 public:
  static constexpr std::int16_t kMask = 100;  // CRC, hello and pending-reboot information

  CardWatchForm(CommandDeckForm& main, std::unique_ptr<BoardStatus> control);
  ~CardWatchForm() override;

  BoardStatus& CardWatch() { return *control_; }
  std::int32_t NotifyCookie() const { return notifyCookie_; }

  platform::ui::Timer CardWatchTimer{*this, "CardWatchTimer"};

 private:
  void FormLoad();
  void FormUnload();

  CommandDeckForm& main_;
  std::unique_ptr<BoardStatus> control_;
  std::int32_t notifyCookie_ = -1;
};

}  // namespace suite::commanddeck
