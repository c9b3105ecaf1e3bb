#pragma once
// The viewer's main window: the frame of the display windows, with the menus shown while no
// display window is active. UI thread only.
#include "platform/ui/controls/CommandButton.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/forms/MdiForm.h"
#include "suite/programs/JournalViewer/ViewerMenus.h"

namespace suite::journalviewer {

class MDIForm1 : public platform::ui::MdiForm {
 public:
  MDIForm1() : MdiForm("MDIForm1") {
    SetCaption("JournalViewer");
    Move(0, 0, 12000, 9000);
  }
  ViewerMenus menus{*this};
};

// The small window of the wait message.
class WaitForm : public platform::ui::Form {
 public:
  WaitForm() : Form("WaitForm") {
    SetCaption("JournalViewer");
    SetStartUpPosition(1);
    SetClientSize(4200, 900);
    Label1.Move(120, 120, 3960, 660);
  }
  platform::ui::Label Label1{*this, "Label1"};
};

// The progress window of an export or a print-out: loading it clears the cancel request,
// its button sets it (and leaves the window open).
class CancelForm : public platform::ui::Form {
 public:
  explicit CancelForm(bool& cancelRequested) : Form("CancelForm") {
    SetCaption("Export View");
    SetStartUpPosition(1);
    SetClientSize(4800, 1500);
    Label1.Move(120, 120, 4560, 660);
    CancelExport.Move(1800, 900, 1200, 420);
    CancelExport.SetCaption("Cancel");
    CancelExport.SetCancel(true);
    on.Load.connect([&cancelRequested] { cancelRequested = false; });
    CancelExport.on.Click.connect([&cancelRequested] { cancelRequested = true; });
  }
  platform::ui::Label Label1{*this, "Label1"};
  platform::ui::CommandButton CancelExport{*this, "CancelExport"};
};

}  // namespace suite::journalviewer
