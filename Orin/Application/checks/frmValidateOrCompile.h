#pragma once

// The dialog before a compile: validate all tables first, compile now, or
// cancel. The caller reads the choice after the dialog has closed, with the
// hidden request (F11, F12, V typed on "&Compile Now") to put the number of
// tables with findings on the clipboard. UI thread only.

#include "Orin/Application/lifecycle/HiddenKeySequence.h"
#include "platform/ui/controls/CommandButton.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/forms/Form.h"

namespace orin::editor {

class frmValidateOrCompile : public platform::ui::Form {
 public:
  frmValidateOrCompile();
  ~frmValidateOrCompile() override;

  bool ValidateAllTables() const { return validate_; }
  bool CompileNow() const { return compile_; }
  bool ShouldValidationTableCountBeCopiedToClipboard() const { return copyCount_; }

  // A key pressed while "&Compile Now" has the focus; KeyCode 0 when it was swallowed.
  void cmdCompile_KeyDown(int& KeyCode, int Shift);

  platform::ui::CommandButton cmdCompile{*this, "cmdCompile"};
  platform::ui::CommandButton cmdCancel{*this, "cmdCancel"};
  platform::ui::CommandButton cmdValidateAllTables{*this, "cmdValidateAllTables"};
  platform::ui::Label lblComment{*this, "lblComment"};
  // The button with the keyboard focus ("&Compile Now" when the dialog opens); the form's
  // keys reach the hidden sequence only while it is "&Compile Now".
  platform::ui::Control* focused = &cmdCompile;

 private:
  void Init();
  void BackDoorRequest(int& KeyCode, int Shift);

  bool validate_ = false;
  bool compile_ = false;
  bool copyCount_ = false;
  HiddenKeySequence keys_;
};

}  // namespace orin::editor
