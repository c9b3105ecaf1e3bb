#pragma once
// The small "Please Wait..." window with one centred prompt. UI thread only.

#include "platform/ui/controls/Label.h"
#include "platform/ui/forms/Form.h"

namespace suite::commanddeck {

class WaitForm : public platform::ui::Form {
 public:
  WaitForm() : Form("WaitForm") {
    SetCaption("Please Wait...");
    SetStartUpPosition(2);
    SetClientSize(4200, 900);
    Label1.Move(120, 300, 3960, 300);
    Label1.SetAlignment(2);
    Label1.SetCaption("Prompt Text Goes Here");
  }
  platform::ui::Label Label1{*this, "Label1"};
};

}  // namespace suite::commanddeck
