#pragma once
// The hidden relay of the control-center control: it starts set selections and backup
// restores for the main window, brackets every set change (the main window's configuration
// controls are released and the change acknowledged when it starts, and loaded again when
// it completes) and lists the BOOTP messages. Completion and change events are not handled
// inside the control's event: each is posted to the loop and handled when it runs. UI
// thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/forms/Form.h"
#include "suite/programs/CommandDeck/DeckControls.h"

namespace suite::commanddeck {

class CommandDeckForm;

class CCControlForm : public platform::ui::Form {
 public:
  // The deferred events, by the code they carry.
  enum Code { kSelectSetComplete = 1, kRestoreSetComplete = 2, kConfigChangeStarted = 3, kConfigChangeCompleted = 4 };

  CCControlForm(CommandDeckForm& main, std::unique_ptr<ControlCenter> control);
  ~CCControlForm() override;

  // Selects the set; with `reboot`, the server then tells the new set's boards to take it up
  // (CommandDeck's "Select and Reboot").
  void SelectSet(const std::string& name, bool reboot);
  void RestoreBackup();
  bool ChangeInProgress() const { return changeInProgress_; }
  ControlCenter& CCControl() { return *control_; }
  std::int32_t NotifyCookie() const { return notifyCookie_; }
  std::int32_t BootpCookie() const { return bootpCookie_; }

  // A deferred event arrives: code, and the success flag of a completion.
  void FormMouseDown(int code, int flag);

 private:
  void FormLoad();
  void FormUnload();
  void Message(const std::string& text, bool info);
  void Post(int code, int flag);

  CommandDeckForm& main_;
  std::unique_ptr<ControlCenter> control_;
  std::int32_t notifyCookie_ = -1;
  std::int32_t bootpCookie_ = -1;
  std::string completionText_;
  bool changeInProgress_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // posted events of a gone form do nothing
};

}  // namespace suite::commanddeck
