#pragma once

// The Options dialog: whether the editor reminds the user of unsaved changes,
// and after how many minutes (0 to 99). It shows and edits the main window's
// values; OK stores them, Cancel leaves them. UI thread only.

#include "platform/ui/controls/CheckBox.h"
#include "platform/ui/controls/CommandButton.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/TextBox.h"
#include "platform/ui/forms/Form.h"

namespace orin::editor {

class frmOptions : public platform::ui::Form {
 public:
  frmOptions();
  ~frmOptions() override;

  // The minutes box takes the focus: its whole text is selected, so typing replaces it.
  void txtSaveReminderMinutes_GotFocus();

  platform::ui::CheckBox chkSaveReminder{*this, "chkSaveReminder"};
  platform::ui::Label Label1{*this, "Label1"};
  platform::ui::TextBox txtSaveReminderMinutes{*this, "txtSaveReminderMinutes"};
  platform::ui::Label Label2{*this, "Label2"};
  platform::ui::CommandButton cmdOK{*this, "cmdOK"};
  platform::ui::CommandButton cmdCancel{*this, "cmdCancel"};
};

}  // namespace orin::editor
