#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/ui/controls/CheckBox.h"
#include "platform/ui/controls/CommandButton.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/forms/Form.h"

namespace orin::editor {

// The warning that a value read from the object model does not pass a grid
// column's check. Shown modally by modGlobal::MsgBox_InvalidOM, which reads
// ShowInvalidOM after the window has closed.
class frmInvalidOM : public platform::ui::Form {
 public:
  frmInvalidOM();
  ~frmInvalidOM() override;

  // The rows of Label1 / Label2 by index: 0 value, 1 table, 2 row, 3 column, 4 reason.
  enum Row { RowValue = 0, RowTable = 1, RowRow = 2, RowColumn = 3, RowReason = 4 };

  // The user's answer: True unless "Don't show me this in future." was ticked.
  // False until OK (or the close box) closes the window.
  bool ShowInvalidOM = false;

  // Puts the refused value (as text, in quotes), the field's class, the grid row
  // and column and the reason text into the window.
  void Fill(const std::string& sClassName, int32_t nRow, int32_t nColumn, const std::string& value,
            const std::string& reason);

  // OK, also Enter: keeps the answer and unloads the window.
  void btnOK_Click() { btnOK.click(); }

  platform::ui::Label lblWarning{*this, "lblWarning"};
  std::array<platform::ui::Label, 5> Label1{
      {{*this, "Label1(0)"}, {*this, "Label1(1)"}, {*this, "Label1(2)"}, {*this, "Label1(3)"}, {*this, "Label1(4)"}}};
  std::array<platform::ui::Label, 5> Label2{
      {{*this, "Label2(0)"}, {*this, "Label2(1)"}, {*this, "Label2(2)"}, {*this, "Label2(3)"}, {*this, "Label2(4)"}}};
  platform::ui::CheckBox chkDoNotShow{*this, "chkDoNotShow"};
  platform::ui::CommandButton btnOK{*this, "btnOK"};
};

}  // namespace orin::editor
