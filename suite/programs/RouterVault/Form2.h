#pragma once
// RouterVault's "Select Outputs and Levels" dialog: which outputs (grid rows) and levels
// (grid columns) the main window shows. OK rebuilds the grid's headings and queues the
// cells whose place changed; Cancel changes nothing. UI thread only.

#include <functional>

#include "platform/ui/controls/CommandButton.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/forms/Form.h"

namespace suite::routervault {

class Form1;

class Form2 : public platform::ui::Form {
 public:
  Form2();

  // Keeps the main window, fills both lists and selects what its grid shows now.
  void Initialize(Form1& frm);

  platform::ui::Label Label1{*this, "Label1"};
  platform::ui::Label Label2{*this, "Label2"};
  platform::ui::ListBox listOutp{*this, "listOutp"};
  platform::ui::ListBox listLev{*this, "listLev"};
  platform::ui::CommandButton Command1{*this, "Command1"};
  platform::ui::CommandButton Command2{*this, "Command2"};

  int FirstOutput = -1, LastOutput = -1, FirstLevel = -1, LastLevel = -1;

 private:
  void Apply();
  Form1* frm_ = nullptr;
};

}  // namespace suite::routervault
